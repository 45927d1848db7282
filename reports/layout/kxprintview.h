#pragma once

#include "kit/notificationcenter.h"
#include "reports/layout/printdrawcontext.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class KXPrintInfo;
class KXPrintPage;
class QPagedPaintDevice;
class QTextDocument;
class QUrl;
class VLDocument;
class VLMeeting;
class VLPrintingPart;
class VLProject;

// Posted through NotificationCenter::defaultCenter() with the view as object: before a change
// of the view's settings is laid out, and after any change of its pages or current page.
inline const QString KXPrintViewWillChangeNotification = QStringLiteral("KXPrintViewWillChange");
inline const QString KXPrintViewDidChangeNotification = QStringLiteral("KXPrintViewDidChange");

// The paginating base of every report. From its own copy of the report settings it works out
// the page, its margins, header and footer bands and the content area; a subclass builds the
// pages out of printing parts, which the view places page by page. The view draws one page
// at a time, on screen, into a PDF or on a printer, always from the same layout measured at
// 72 dots per inch. It holds its project and document by reference and its meeting shared,
// since a sample meeting belongs to no project. Main thread only.
class KXPrintView : public QObject
{
    Q_OBJECT

public:
    // Prints a view: runs the print dialog and prints, telling `finished` whether pages went
    // to a printer. The widget layer installs it (reports/reportprinting.h).
    using Printer = std::function<void(KXPrintView& view, std::function<void(bool)> finished)>;
    static void setPrinter(Printer printer);

    // A report over the project, or over one of its meetings. Nothing is laid out yet.
    explicit KXPrintView(VLProject* project, std::shared_ptr<VLMeeting> meeting = nullptr);
    ~KXPrintView() override;

    // Makes a view and lays it out with the settings its project keeps for its report.
    template <class View, class... Arguments>
    static std::unique_ptr<View> create(Arguments&&... arguments)
    {
        auto view = std::make_unique<View>(std::forward<Arguments>(arguments)...);
        view->loadStoredConfig();
        return view;
    }
    // setConfig() with the project's settings for reportName(); nothing when it has none.
    void loadStoredConfig();

    // The view's own copy of the settings, which previews edit; null before the first
    // setConfig(). Its changes are laid out, or only re-tiled when they need no new pages.
    KXPrintInfo* config() const { return m_config.get(); }
    // The same, for an editor that must keep the settings it edits until it is done, even
    // when the view takes new ones meanwhile.
    const std::shared_ptr<KXPrintInfo>& sharedConfig() const { return m_config; }
    void setConfig(const KXPrintInfo& config);

    VLProject* project() const { return m_project; }
    VLDocument* document() const { return m_document; }
    const std::shared_ptr<VLMeeting>& meeting() const { return m_meeting; }
    const QString& previewTitle() const { return m_previewTitle; }
    void setPreviewTitle(const QString& title) { m_previewTitle = title; }
    const QString& printJobTitle() const { return m_printJobTitle; }
    void setPrintJobTitle(const QString& title) { m_printJobTitle = title; }

    // The report fonts: all six in the family, or in "Helvetica Neue" when the family cannot
    // be shown.
    const QString& fontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString& family);
    const QFont& titleFont() const { return m_titleFont; }
    const QFont& subjectFont() const { return m_subjectFont; }
    const QFont& sectionTitleFont() const { return m_sectionTitleFont; }
    const QFont& contentFont() const { return m_contentFont; }
    const QFont& boldContentFont() const { return m_boldContentFont; }
    const QFont& smallHeaderFont() const { return m_smallHeaderFont; }
    const QColor& attentionColor() const { return m_attentionColor; }
    void setAttentionColor(const QColor& color) { m_attentionColor = color; }

    // What a report answers of itself.
    virtual QString reportName() const;
    virtual QSizeF minimumPageSize() const;
    // A new view of the same kind over the same data, laid out with the stored settings, for
    // printing without disturbing a preview.
    virtual std::unique_ptr<KXPrintView> printViewForPrinting() const;
    // The value of a print field of header and footer texts; `found` tells whether the name
    // (compared without regard to case) is a print field.
    virtual QString displayValueForPrintField(const QString& field, bool* found) const;
    // The wall-clock moment the date and time fields show: now.
    virtual QDateTime printFieldDateTime() const;

    // Layout. Every layout builds all pages anew; tile() only fits the frame.
    void calculateLayout();
    void tile();
    // The view's size: the page at the preview's zoom.
    QRectF frame() const { return m_frame; }
    QRectF pageRect() const { return m_pageRect; }
    QRectF printableRect() const { return m_printableRect; }
    QRectF contentRect() const { return m_contentRect; }
    QRectF headerRect() const { return m_headerRect; }
    QRectF footerRect() const { return m_footerRect; }
    qreal marginLeft() const { return m_marginLeft; }
    qreal marginRight() const { return m_marginRight; }
    qreal marginTop() const { return m_marginTop; }
    qreal marginBottom() const { return m_marginBottom; }
    const std::vector<std::unique_ptr<KXPrintPage>>& pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }

    // Why the last layout made no pages.
    bool hadError() const { return m_hadError; }
    const QString& errorMsg() const { return m_errorMsg; }
    bool hadPaperSizeError() const { return m_hadPaperSizeError; }
    QSizeF neededSize() const { return m_neededSize; }
    // Paper sizes in the user's length unit: " (Minimum 8 x 12 in)", "8 x 12 in".
    QString localizedPaperSizeLabel(const QSizeF& size) const;
    QString localizedPaperSizeLabelForPopover(const QSizeF& size) const;
    // A length in inches, or in whole millimetres where the unit is the centimetre.
    static qreal localizedPaperSizeFromPoints(qreal length);

    // Pixels per inch of the main screen, and 72 divided by it.
    qreal screenResolution() const { return m_screenResolution; }
    qreal mainScreenCompensationFactor() const { return 72.0 / m_screenResolution; }
    // Pixels per inch from a screen's pixel width and physical width; the logical resolution
    // where the screen reports no physical size.
    static qreal resolutionOfScreen(qreal pixelWidth, qreal physicalWidthMillimetres,
                                    qreal logicalDotsPerInch);

    // The page shown, printed or written now, from 0. Moving beyond the pages is ignored;
    // every move posts KXPrintViewDidChange.
    int curPage() const { return m_curPage; }
    void setCurPage(int page);
    void firstPage();
    void lastPage();
    void nextPage();
    void priorPage();
    // The number printed on the page whose header and footer are drawn.
    quint64 currentPageNumber() const;

    // Draws the current page whole, in page points: paper, header, footer and content.
    void drawPage(QPainter& painter, PrintOutput output);
    // Draws the content of the current page into the rect at the settings' zoom, the content
    // rect's top-left corner at the origin.
    void drawPreviewContentInRect(QPainter& painter, const QRectF& rect);
    // Paints every page on the device, one device page each, the painter scaled to the
    // device's resolution. `pageDone` learns of each finished page and stops the job by
    // answering false. Answers whether all pages were painted.
    bool paintPages(QPagedPaintDevice& device, const std::function<bool(int)>& pageDone = {});
    // Through the installed printer; `finished` learns whether pages were printed, false at
    // once when there are none or no printer is installed.
    void print(std::function<void(bool printed)> finished = {});
    // Writes the whole report as a PDF file with real text; leaves nothing at the URL and
    // answers false when that fails.
    bool generatePdfDataAtURL(const QUrl& url);

    // A copy of the text in which every print field token shows its value.
    std::unique_ptr<QTextDocument>
    textStorageForDisplayPrintFields(const QTextDocument& text) const;
    static bool isPrintFieldIdentifier(const QString& name);

protected:
    virtual qreal titleFontSize() const;
    // Called right before the pages are built.
    virtual void printViewWillBeginCalculatingPages();
    // Builds the pages with addPrintingPart() and addPrintingParts(), starting at the top of
    // the first page. The base adds nothing.
    virtual void calculatePages();

    // Places a part, or a group of parts that stays together on one page where it can; the
    // pages keep the parts.
    void addPrintingPart(std::unique_ptr<VLPrintingPart> part);
    void addPrintingParts(std::vector<std::unique_ptr<VLPrintingPart>> parts);
    // A report that cannot lay itself out says why; the layout then counts as failed.
    void setErrorMsg(const QString& message);

private:
    void onPrintInfoDidChange();
    void resetLayout();
    void layOutPages();
    bool checkPaperSize();
    void placePart(std::shared_ptr<VLPrintingPart> part);
    void addPage();
    void drawPageAtIndex(QPainter& painter, int index, PrintOutput output);
    void drawBand(QPainter& painter, bool header);
    void drawContentOfPage(const KXPrintPage& page, const PrintDrawContext& context) const;
    QString paperSizeText(const QSizeF& size) const;
    void post(const QString& notification);

    VLProject* m_project = nullptr;
    VLDocument* m_document = nullptr;
    std::shared_ptr<VLMeeting> m_meeting;
    std::shared_ptr<KXPrintInfo> m_config;
    ObserverToken m_configObserver;
    QString m_previewTitle;
    QString m_printJobTitle;

    QString m_fontFamily;
    QFont m_titleFont;
    QFont m_subjectFont;
    QFont m_sectionTitleFont;
    QFont m_contentFont;
    QFont m_boldContentFont;
    QFont m_smallHeaderFont;
    QColor m_attentionColor;
    qreal m_screenResolution = 72;

    QRectF m_frame;
    qreal m_marginLeft = 0;
    qreal m_marginRight = 0;
    qreal m_marginTop = 0;
    qreal m_marginBottom = 0;
    qreal m_headerHeight = 0;
    qreal m_footerHeight = 0;
    QRectF m_pageRect;
    QRectF m_printableRect;
    QRectF m_contentRect;
    QRectF m_headerRect;
    QRectF m_footerRect;
    QRectF m_remainingContentRect;
    std::vector<std::unique_ptr<KXPrintPage>> m_pages;
    KXPrintPage* m_currentPage = nullptr;
    int m_curPage = 0;
    // The page whose header and footer are being drawn, while one is.
    std::optional<int> m_drawnPage;

    bool m_hadError = false;
    QString m_errorMsg;
    bool m_hadPaperSizeError = false;
    QSizeF m_neededSize;
};
