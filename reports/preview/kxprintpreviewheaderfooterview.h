#pragma once

#include "reportsettings/kxprintinfo.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QTextCharFormat>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class FrameFade;
class KXPrintPreviewPageController;
class KXPrintTokenTextView;
class KXPrintView;
class QMenu;
class QTextDocument;
class ScaledCellEditor;

// The page header or footer of the preview, edited in place. It draws the band's image and
// its cell texts with the print fields showing their values; a click into a cell lays a
// token text editor over it that edits the settings text itself, and ending the edit is one
// undo step on the settings. Images are dropped in, dragged out or deleted. Every change
// goes to the settings of the previewed report.
class KXPrintPreviewHeaderFooterView : public QWidget
{
    Q_OBJECT

public:
    enum ViewType { HeaderType = 0, FooterType = 1 };

    explicit KXPrintPreviewHeaderFooterView(QWidget* parent = nullptr);
    ~KXPrintPreviewHeaderFooterView() override;

    // The previewed report, whose settings are edited; not owned.
    KXPrintView* printView() const;
    void setPrintView(KXPrintView* printView);
    KXPrintPreviewPageController* controller() const { return m_controller; }
    // Hides the controller's text format controls, which show only while a cell is edited.
    void setController(KXPrintPreviewPageController* controller);
    // 0 header, 1 footer; another type edits nothing.
    int viewType() const { return m_viewType; }
    void setViewType(int viewType) { m_viewType = viewType; }

    // Reads the zoom, the number of cells, their texts and the image from the settings
    // again, and places the cells.
    void printInfoDidChange();
    // Ends any editing, then places the image and the cells in the view.
    void tile();

    // The geometry of the last tile().
    QRectF imageRect() const { return m_imageRect; }
    QRectF textContainerRect() const { return m_textContainerRect; }
    int fieldCount() const { return m_fieldCount; }
    QRectF fieldRect(int cell) const;
    int currentCellIndex() const { return m_currentCellIndex; }
    bool isImageSelected() const { return m_isImageSelected; }
    const QImage& image() const { return m_image; }
    double scaleFactor() const { return m_scaleFactor; }

    // The settings text a cell edits (none beyond the third cell), and the cell's alignment.
    QTextDocument* stringValueForCellAtIndex(int cell) const;
    Qt::Alignment alignmentForCellAtIndex(int cell) const;

    // Editing a cell. The event, when it is a left-button press, places the insertion point.
    void startEditingWithEvent(const QMouseEvent* event);
    void endEditing();
    // Ends editing when a cell is edited; answers whether one was.
    bool abortEditing();
    KXPrintTokenTextView* currentEditor() const;
    ScaledCellEditor* currentEditorHost() const { return m_editorHost; }
    // Inserts a print field token into the current cell, or into the first cell when none is
    // current, starting its editing; names that are no print field are ignored.
    void insertToken(const QString& fieldName);
    // Adds the field and alignment menus to the editor's context menu.
    void decorateContextMenu(QMenu& menu);

    // Keeps the image and stores it in the settings, undoably; a null image removes it.
    void setImage(const QImage& image);
    // The delete commands: they remove the selected image from the settings.
    void deleteForward();
    void deleteBackward();

    bool mouseOverPage() const;
    void setMouseOverPage(bool over);
    FrameFade& frameFade() { return *m_frameFade; }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }
    bool drawTopBorder() const { return m_drawTopBorder; }
    void setDrawTopBorder(bool draw) { m_drawTopBorder = draw; }
    bool drawBottomBorder() const { return m_drawBottomBorder; }
    void setDrawBottomBorder(bool draw) { m_drawBottomBorder = draw; }
    bool drawLeftBorder() const { return m_drawLeftBorder; }
    void setDrawLeftBorder(bool draw) { m_drawLeftBorder = draw; }
    bool drawRightBorder() const { return m_drawRightBorder; }
    void setDrawRightBorder(bool draw) { m_drawRightBorder = draw; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TextLayoutProperties;

    KXPrintInfo* settings() const;
    std::optional<KXPrintInfo::Band> band() const;
    std::optional<KXPrintInfo::Cell> cellOfIndex(int cell) const;
    void rebuildDisplayText(int cell);
    void cellTextDidChange(KXPrintInfo::Band band, KXPrintInfo::Cell cell);
    void removeSelectedImage();
    void showTextFormatContainer(bool show);
    void drawEdges(QPainter& painter);
    void drawSeparators(QPainter& painter);
    void drawCellTexts(QPainter& painter);

    static void registerCellTextUndo(KXPrintInfo& settings, KXPrintInfo::Band band,
                                     KXPrintInfo::Cell cell,
                                     std::shared_ptr<const QTextDocument> text,
                                     QPointer<KXPrintPreviewHeaderFooterView> view);
    static void setCellTextForUndo(KXPrintInfo& settings, KXPrintInfo::Band band,
                                   KXPrintInfo::Cell cell, const QTextDocument& text,
                                   QPointer<KXPrintPreviewHeaderFooterView> view);

    QPointer<KXPrintView> m_printView;
    QPointer<KXPrintPreviewPageController> m_controller;
    int m_viewType = HeaderType;
    double m_scaleFactor = 1;
    QImage m_image;
    QRectF m_imageRect;
    QRectF m_textContainerRect;
    std::array<QRectF, KXPrintInfo::maximumColumns> m_fieldRects{};
    int m_fieldCount = 0;
    std::array<std::unique_ptr<QTextDocument>, KXPrintInfo::maximumColumns> m_displayTexts;
    // The typing attributes of a new text: the settings' family, regular, 8 points, black.
    QTextCharFormat m_standardTextAttributes;

    int m_currentCellIndex = -1;
    bool m_isImageSelected = false;
    bool m_trackingImage = false;

    // The editing of a cell: its host, the text it edits and how that text was before.
    ScaledCellEditor* m_editorHost = nullptr;
    std::shared_ptr<KXPrintInfo> m_editedSettings;
    QTextDocument* m_editedText = nullptr;
    std::optional<KXPrintInfo::Band> m_editedBand;
    std::optional<KXPrintInfo::Cell> m_editedCell;
    std::shared_ptr<const QTextDocument> m_oldValue;
    std::unique_ptr<TextLayoutProperties> m_savedLayout;

    FrameFade* m_frameFade = nullptr;
    QColor m_backgroundColor = Qt::white;
    QColor m_borderColor = Qt::lightGray;
    bool m_drawTopBorder = true;
    bool m_drawBottomBorder = true;
    bool m_drawLeftBorder = false;
    bool m_drawRightBorder = false;
};
