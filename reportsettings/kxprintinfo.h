#pragma once

#include "model/vldataobject.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <functional>
#include <memory>

class DVUndoManager;
class KXError;
class PrintInfoDocument;
class QTextDocument;

// Posted through NotificationCenter::defaultCenter() with the settings record as object.
inline const QString KXPrintInfoDidChangeNotification = QStringLiteral("KXPrintInfoDidChange");
inline const QString KXPrintInfoZoomLevelDidChangeNotification =
    QStringLiteral("KXPrintInfoZoomLevelDidChange");

// The report kinds, the keys under which a project keeps its settings.
inline const QString VLReportInvitation = QStringLiteral("VLReportInvitation");
inline const QString VLReportMeetingMinutes = QStringLiteral("VLReportMeetingMinutes");
inline const QString VLReportMeetingEntries = QStringLiteral("VLReportMeetingEntries");

// The pasteboard format of copied report settings.
inline const QString KXPrintInfoPasteboardType = QStringLiteral("falkenrod.printInfoPBoardType");

// The page layout and content settings of one report kind: paper, margins, page header and
// footer with their texts and images, page numbering, font, accent colour and the sections
// shown. Every change goes through an undoable setter that posts KXPrintInfoDidChange; the
// record keeps its own undo manager. Main thread only.
class KXPrintInfo : public VLDataObject
{
public:
    enum class Band { Header, Footer };
    enum class Cell { Left, Middle, Right };

    // Defaults of a new record, the paper taken from the document's print information.
    // The document is not owned and may be null (then the locale's paper is used).
    explicit KXPrintInfo(PrintInfoDocument* document);
    ~KXPrintInfo() override;
    KXPrintInfo(const KXPrintInfo&) = delete;
    KXPrintInfo& operator=(const KXPrintInfo&) = delete;

    // The settings a new project gets for the report kind: title and section switches of
    // the kind, undo registration and notifications on.
    static std::shared_ptr<KXPrintInfo> newForReport(PrintInfoDocument* document,
                                                     const QString& reportName);

    // An independent record of the same document with every value of this one.
    std::shared_ptr<KXPrintInfo> copy() const;

    // Whole-record changes. updateData() takes over every value and clears what the kind
    // lacks; loadData() takes over the layout and keeps this record's kind; both end with
    // undo registration and notifications on.
    void updateData(const KXPrintInfo& other);
    void loadData(const KXPrintInfo& other);
    // loadData() as one undo step on the document's undo manager, announced only when
    // notifications were on: the record keeps its notification setting.
    void loadValuesFrom(const KXPrintInfo& other);
    // Back to the defaults of the report kind, as one undo step.
    void reset();
    // Restores the saved state, registering the present one as its inverse on the manager.
    void undoPrintInfoChange(const std::shared_ptr<const KXPrintInfo>& saved,
                             DVUndoManager& undoManager);

    // The print fields of header and footer texts, and the list for menus ("-" separates).
    static const QStringList& printFieldNames();
    static const QStringList& printFieldNamesForUi();
    // A copy of the text in which every "[FieldName]" (exact case) became a token.
    static std::unique_ptr<QTextDocument> tokenizedText(const QTextDocument& text);
    // Makes the target's content a copy of the source's, tokens and default font included.
    static void replaceContent(QTextDocument& target, const QTextDocument& source);

    // The exchange forms: the ReportConfig element, settings files and the pasteboard.
    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    QString xmlRepresentationWithIndentationIncludeImages(const QString& indentation,
                                                          bool includeImages) const;
    void xmlParserDidStartElement(const QString& elementName) override;
    void xmlParserDidEndElement(const QString& elementName) override;
    // The settings file text: the XML declaration, then the element with its images.
    QByteArray settingsFileData() const;
    bool saveToFile(const QString& path, KXError* error) const;
    // Takes over the layout of a settings file as one undo step; false, with nothing
    // changed, when the file cannot be read or holds no report settings.
    bool loadFromFile(const QString& path, KXError* error);
    // The stable serialisation that travels on the pasteboard.
    QByteArray archivedData() const;
    void copyToPasteboard() const;
    // Takes over the layout of pasted settings as one undo step; false when the pasteboard
    // holds none.
    bool pasteFromPasteboard();

    PrintInfoDocument* document() const { return m_document; }
    void setDocument(PrintInfoDocument* document) { m_document = document; }
    DVUndoManager& undoManager() const { return *m_undoManager; }

    const QString& reportName() const { return m_reportName; }
    void setReportName(const QString& reportName) { m_reportName = reportName; }
    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    const QString& printerName() const { return m_printerName; }
    void setPrinterName(const QString& printerName);

    // The paper as laid out: width and height swapped in landscape.
    QSizeF paperSize() const { return m_paperSize; }
    void setPaperSize(const QSizeF& paperSize);
    void setPaperSizePaperName(const QSizeF& paperSize, const QString& paperName);
    const QString& paperName() const { return m_paperName; }
    void setPaperName(const QString& paperName) { m_paperName = paperName; }
    // 0 portrait, 1 landscape.
    int paperOrientation() const { return m_paperOrientation; }
    void setPaperOrientation(int paperOrientation);
    // The paper in portrait form.
    QSizeF naturalPaperSize() const;

    double marginTop() const { return m_marginTop; }
    void setMarginTop(double margin);
    double marginBottom() const { return m_marginBottom; }
    void setMarginBottom(double margin);
    double marginLeft() const { return m_marginLeft; }
    void setMarginLeft(double margin);
    double marginRight() const { return m_marginRight; }
    void setMarginRight(double margin);

    bool drawsHeader() const { return m_drawsHeader; }
    void setDrawsHeader(bool draws);
    bool drawsFooter() const { return m_drawsFooter; }
    void setDrawsFooter(bool draws);
    double headerHeight() const { return m_headerHeight; }
    void setHeaderHeight(double height);
    double footerHeight() const { return m_footerHeight; }
    void setFooterHeight(double height);
    // The text cells of a band, 1 to 3; other counts are refused.
    int headerColumns() const { return m_headerColumns; }
    void setHeaderColumns(int columns);
    int footerColumns() const { return m_footerColumns; }
    void setFooterColumns(int columns);
    static constexpr int maximumColumns = 3;
    static bool isValidColumnCount(qint64 columns)
    {
        return columns >= 1 && columns <= maximumColumns;
    }

    // Images are stored at most 300 points high.
    const QImage& headerImage() const { return m_headerImage; }
    void setHeaderImage(const QImage& image);
    const QImage& footerImage() const { return m_footerImage; }
    void setFooterImage(const QImage& image);
    static QImage convertImage(const QImage& image);
    static constexpr int maximumImageHeight = 300;
    bool headerImageChanged() const { return m_headerImageChanged; }
    void setHeaderImageChanged(bool changed) { m_headerImageChanged = changed; }
    bool footerImageChanged() const { return m_footerImageChanged; }
    void setFooterImageChanged(bool changed) { m_footerImageChanged = changed; }
    QString headerImageFileName() const;
    QString footerImageFileName() const;

    // The cell texts with their print field tokens; callers edit the documents themselves.
    QTextDocument& text(Band band, Cell cell) const;
    QTextDocument& headerLeftText() const { return text(Band::Header, Cell::Left); }
    QTextDocument& headerMiddleText() const { return text(Band::Header, Cell::Middle); }
    QTextDocument& headerRightText() const { return text(Band::Header, Cell::Right); }
    QTextDocument& footerLeftText() const { return text(Band::Footer, Cell::Left); }
    QTextDocument& footerMiddleText() const { return text(Band::Footer, Cell::Middle); }
    QTextDocument& footerRightText() const { return text(Band::Footer, Cell::Right); }

    bool customPageNumbers() const { return m_customPageNumbers; }
    // Off also sets the start back to 1.
    void setCustomPageNumbers(bool custom);
    quint64 customPageNumberStart() const { return m_customPageNumberStart; }
    void setCustomPageNumberStart(quint64 start);

    bool registerUndo() const { return m_registerUndo; }
    void setRegisterUndo(bool registerUndo) { m_registerUndo = registerUndo; }
    bool notify() const { return m_notify; }
    void setNotify(bool notify) { m_notify = notify; }
    // Whether the last layout change needs a new pagination of the report.
    bool needsRebuild() const { return m_needsRebuild; }
    void setNeedsRebuild(bool needsRebuild) { m_needsRebuild = needsRebuild; }

    // The kind switches: plain setters, never changed by the inspector.
    bool hasParticipants() const { return m_hasParticipants; }
    void setHasParticipants(bool has) { m_hasParticipants = has; }
    bool hasObjectives() const { return m_hasObjectives; }
    void setHasObjectives(bool has) { m_hasObjectives = has; }
    bool hasAgenda() const { return m_hasAgenda; }
    void setHasAgenda(bool has) { m_hasAgenda = has; }
    bool hasAttachments() const { return m_hasAttachments; }
    void setHasAttachments(bool has) { m_hasAttachments = has; }
    bool hasEntries() const { return m_hasEntries; }
    void setHasEntries(bool has) { m_hasEntries = has; }
    bool canGroupEntries() const { return m_canGroupEntries; }
    void setCanGroupEntries(bool can) { m_canGroupEntries = can; }
    bool drawsParticipantsPresence() const { return m_drawsParticipantsPresence; }
    void setDrawsParticipantsPresence(bool draws) { m_drawsParticipantsPresence = draws; }

    bool drawsParticipants() const { return m_drawsParticipants; }
    void setDrawsParticipants(bool draws);
    bool drawsParticipantsIds() const { return m_drawsParticipantsIds; }
    void setDrawsParticipantsIds(bool draws);
    // 0: a table; other values: one running list of names.
    int participantsRenderMode() const { return m_participantsRenderMode; }
    void setParticipantsRenderMode(int mode);
    bool drawsObjectives() const { return m_drawsObjectives; }
    void setDrawsObjectives(bool draws);
    bool drawsObjectivesIds() const { return m_drawsObjectivesIds; }
    void setDrawsObjectivesIds(bool draws);
    bool drawsAgenda() const { return m_drawsAgenda; }
    void setDrawsAgenda(bool draws);
    bool drawsAgendaIds() const { return m_drawsAgendaIds; }
    void setDrawsAgendaIds(bool draws);
    bool drawsAgendaResponsible() const { return m_drawsAgendaResponsible; }
    void setDrawsAgendaResponsible(bool draws);
    bool drawsAgendaAppointments() const { return m_drawsAgendaAppointments; }
    void setDrawsAgendaAppointments(bool draws);
    bool drawsAttachments() const { return m_drawsAttachments; }
    void setDrawsAttachments(bool draws);
    bool drawsAttachmentsIds() const { return m_drawsAttachmentsIds; }
    void setDrawsAttachmentsIds(bool draws);
    bool drawsEntries() const { return m_drawsEntries; }
    void setDrawsEntries(bool draws);
    bool drawsEntriesIds() const { return m_drawsEntriesIds; }
    void setDrawsEntriesIds(bool draws);
    // 0: entries grouped by entry type; other values: by agenda item.
    int entriesGroupingMode() const { return m_entriesGroupingMode; }
    void setEntriesGroupingMode(int mode);

    // The zoom of the print preview; not a layout value.
    double uiScaleFactor() const { return m_uiScaleFactor; }
    void setUiScaleFactor(double factor);

    const QString& fontFamily() const { return m_fontFamily; }
    // Also moves every run of the six texts that has a font to the family.
    void setFontFamily(const QString& family);
    const QColor& highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor& color);
    const QColor& defaultHighlightColor() const { return m_defaultHighlightColor; }
    void setDefaultHighlightColor(const QColor& color) { m_defaultHighlightColor = color; }

    static const QString defaultFontFamily;
    static const QColor defaultAccentColor;

private:
    struct ElementReader;
    class SilentChanges;
    enum class Rebuild { Unchanged, Yes, No };

    static const QList<ElementReader>& elementReaders();

    template <typename T>
    void changeValue(T KXPrintInfo::*field, const T& value, const QString& actionKey,
                     Rebuild rebuild);
    void changeImage(QImage KXPrintInfo::*field, bool KXPrintInfo::*changedFlag,
                     const QImage& image, const QString& actionKey);
    void restorePaperSizePaperName(const QSizeF& paperSize, const QString& paperName);
    void restoreCustomPageNumbers(bool custom, quint64 start);
    void registerCustomPageNumbersUndo();
    void registerOwnUndo(const QString& actionKey, const QString& selector,
                         std::function<void()> call);
    void registerWholeRecordUndo(DVUndoManager& undoManager, bool nameAction);
    void applyRebuild(Rebuild rebuild);
    void postDidChange() const;

    void takeOverLayout(const KXPrintInfo& other, DVUndoManager* undoManager, bool notify = true);
    std::shared_ptr<KXPrintInfo> readSettings(const QByteArray& xml, KXError* error) const;
    void takeLayout(const KXPrintInfo& other);
    void takeTexts(const KXPrintInfo& other);
    void clearSectionsTheKindLacks();
    void setKindSwitchesForReset();
    void deriveKindFromReportName();
    void takeDefaultPaper();
    // One bit for each text, in the order of m_texts.
    using TextSet = std::bitset<6>;
    static size_t textIndex(Band band, Cell cell);
    void convertFontFamilyOfTexts(TextSet texts);
    void readTextElement(size_t index);
    void readFontFamilyElement();

    PrintInfoDocument* m_document = nullptr;
    QString m_printerName;
    QSizeF m_paperSize;
    int m_paperOrientation = 0;
    double m_marginTop = 28;
    double m_marginBottom = 28;
    double m_marginLeft = 28;
    double m_marginRight = 28;
    bool m_drawsHeader = false;
    bool m_drawsFooter = false;
    double m_headerHeight = 24;
    double m_footerHeight = 24;
    int m_headerColumns = 3;
    int m_footerColumns = 3;
    QImage m_headerImage;
    QImage m_footerImage;
    // Header left, middle, right, then footer left, middle, right.
    std::array<std::unique_ptr<QTextDocument>, 6> m_texts;
    bool m_customPageNumbers = false;
    quint64 m_customPageNumberStart = 1;
    bool m_registerUndo = true;
    bool m_notify = true;
    bool m_needsRebuild = false;
    bool m_headerImageChanged = false;
    bool m_footerImageChanged = false;
    bool m_hasParticipants = true;
    bool m_drawsParticipants = true;
    bool m_drawsParticipantsIds = true;
    bool m_drawsParticipantsPresence = false;
    bool m_hasObjectives = true;
    bool m_drawsObjectives = true;
    bool m_drawsObjectivesIds = true;
    bool m_hasAgenda = true;
    bool m_drawsAgenda = true;
    bool m_drawsAgendaIds = true;
    bool m_drawsAgendaResponsible = true;
    bool m_drawsAgendaAppointments = true;
    bool m_hasAttachments = true;
    bool m_drawsAttachments = true;
    bool m_drawsAttachmentsIds = true;
    bool m_hasEntries = false;
    bool m_canGroupEntries = false;
    bool m_drawsEntries = false;
    bool m_drawsEntriesIds = false;
    int m_participantsRenderMode = 0;
    int m_entriesGroupingMode = 0;
    std::unique_ptr<DVUndoManager> m_undoManager;
    QString m_reportName;
    double m_uiScaleFactor = 1;
    QString m_paperName;
    QString m_title;
    QString m_fontFamily;
    QColor m_highlightColor;
    QColor m_defaultHighlightColor;
    // Set when a ReportConfig element has been read to its end.
    bool m_readCompleteElement = false;
    // While a ReportConfig element is read: the texts that move to its font family once the
    // whole element has been read, all but those read after the family.
    TextSet m_textsBeforeFontFamily;
};
