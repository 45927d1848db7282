#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

// Asks, before the listed entries are printed or exported, whether all of them or only the
// selected ones are meant: a window-modal sheet over the window, made anew for each run.
class VLEntriesRangePanelController : public QDialog
{
    Q_OBJECT

public:
    // The response (1 for OK, 0 for Cancel) and whether all entries were chosen.
    using CompletionHandler = std::function<void(int response, bool allEntries)>;

    // Shows a sheet titled with the title over the window; the selected entries are chosen
    // when there are any. The sheet deletes itself when it has told the handler.
    static VLEntriesRangePanelController* runSheet(quint64 selectionCount, const QString& title,
                                                   QWidget* window, CompletionHandler handler);

private:
    VLEntriesRangePanelController(const QString& title, QWidget* window);

    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblRange = nullptr;
    QRadioButton* m_rbAllEntries = nullptr;
    QRadioButton* m_rbSelectedEntries = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnOk = nullptr;
};
