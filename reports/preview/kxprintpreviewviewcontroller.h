#pragma once

#include "controls/filedialogrunner.h"
#include "kit/notificationcenter.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class DVUndoManager;
class KXPrintPreviewCenterPageView;
class KXPrintPreviewInspector;
class KXPrintView;
class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QToolBar;
class QToolButton;
class QWidget;
class VLDocument;

// The print preview of a report: the page area shows one page at a chosen zoom with page
// navigation, the inspector beside it edits the report view's own copy of the settings (the
// working copy, undone on its own undo manager), and the report is printed or saved as PDF
// from there. The document window shows its view and toolbar in place of its own. Main thread
// only.
class KXPrintPreviewViewController : public QObject
{
    Q_OBJECT

public:
    static const QString inspectorWidthKey;
    static constexpr int minimumInspectorWidth = 260;
    static constexpr int maximumInspectorWidth = 350;
    // The zoom pop-up's automatic entry.
    static constexpr int autoZoomIndex = 6;
    static constexpr int autoZoomTag = -1;

    explicit KXPrintPreviewViewController(const QSize& contentSize, QObject* parent = nullptr);
    ~KXPrintPreviewViewController() override;

    QWidget* view() const { return m_view; }
    QToolBar* toolbar() const { return m_toolbar; }
    QPushButton* buttonDone() const { return m_btnDone; }
    QPushButton* buttonPrint() const { return m_btnPrint; }

    VLDocument* document() const { return m_document; }
    void setDocument(VLDocument* document);

    // The report shown; its settings are the working copy. None clears the page area.
    KXPrintView* printView() const { return m_printView.get(); }
    void setPrintView(std::shared_ptr<KXPrintView> printView);
    // Several reports, offered in the report pop-up; the first is shown.
    const std::vector<std::shared_ptr<KXPrintView>>& printViews() const { return m_printViews; }
    void setPrintViews(std::vector<std::shared_ptr<KXPrintView>> printViews);

    // The working copy's undo manager; null without a report.
    DVUndoManager* undoManager() const;

    const QUrl& documentUrl() const { return m_documentUrl; }
    void setDocumentUrl(const QUrl& url) { m_documentUrl = url; }
    // Run by the window when a preview opened before sending is confirmed or cancelled.
    const std::function<void(bool)>& completionHandler() const { return m_completionHandler; }
    void setCompletionHandler(std::function<void(bool)> handler)
    {
        m_completionHandler = std::move(handler);
    }

    double standardZoomLevel() const { return m_standardZoomLevel; }
    double zoomLevel() const { return m_zoomLevel; }
    // For screens other than the main one, and tests.
    void setStandardZoomLevel(double level) { m_standardZoomLevel = level; }

    // Print: a beep when the layout failed, else the print dialog for the working copy; a
    // printer that cannot print is shown as an error (reports/reportprinting.h).
    void print();
    // Save as PDF: asks for a file, then writes the report as shown; a file that cannot be
    // written is shown as an error.
    void saveAsPDF();
    // Writes the report laid out with the working copy; false when that fails.
    bool generatePdfDataAtURL(const QUrl& url) const;
    // The file name Save as PDF proposes for the shown report: its document title, or empty
    // for a report of another kind.
    QString proposedPdfFileName() const;
    // The runner of the save dialog and of the inspector's image dialogs.
    void setFileDialogRunner(FileDialogRunner runner);

    // Re-reads the inspector, the page label and the paper error from the working copy.
    void updateData();

    KXPrintPreviewCenterPageView* centerView() const { return m_centerView; }
    KXPrintPreviewInspector* inspector() const { return m_inspector; }
    QSplitter* splitView() const { return m_splitView; }
    QScrollArea* scrollView() const { return m_scrollView; }
    QComboBox* printViewsPopup() const { return m_pbPrintViews; }
    QComboBox* zoomPopup() const { return m_pbZoomLevel; }
    QLabel* pageLabel() const { return m_lblPageNumber; }
    QToolButton* firstPageButton() const { return m_btnFirstPage; }
    QToolButton* priorPageButton() const { return m_btnPriorPage; }
    QToolButton* nextPageButton() const { return m_btnNextPage; }
    QToolButton* lastPageButton() const { return m_btnLastPage; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makePageArea();
    QWidget* makeInspectorPane();
    void fillZoomPopup();
    void onPrintViewChanged(int index);
    void onZoomChanged(int index);
    void calcAutoZoomLevel();
    void updatePageNumbersAndNavigationButtons();
    void placeSplitDivider();
    void storeInspectorWidth();

    QPointer<QWidget> m_view;
    QToolBar* m_toolbar = nullptr;
    QSplitter* m_splitView = nullptr;
    QScrollArea* m_scrollView = nullptr;
    KXPrintPreviewCenterPageView* m_centerView = nullptr;
    KXPrintPreviewInspector* m_inspector = nullptr;
    QComboBox* m_pbPrintViews = nullptr;
    QToolButton* m_btnFirstPage = nullptr;
    QToolButton* m_btnPriorPage = nullptr;
    QToolButton* m_btnNextPage = nullptr;
    QToolButton* m_btnLastPage = nullptr;
    QLabel* m_lblPageNumber = nullptr;
    QComboBox* m_pbZoomLevel = nullptr;
    QPushButton* m_btnDone = nullptr;
    QPushButton* m_btnPrint = nullptr;
    QPushButton* m_btnPDF = nullptr;

    VLDocument* m_document = nullptr;
    std::shared_ptr<KXPrintView> m_printView;
    std::vector<std::shared_ptr<KXPrintView>> m_printViews;
    ObserverToken m_printViewObserver;
    QUrl m_documentUrl;
    std::function<void(bool)> m_completionHandler;
    FileDialogRunner m_fileDialogRunner;
    QString m_pageLabelFormat;
    double m_standardZoomLevel = 1;
    double m_zoomLevel = 1;
    bool m_dividerPlaced = false;
};
