#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

// The sheet telling that a meeting moved to the Plan or to the Perform workspace, with a button
// to go there and a box to stop such notices. No command of the application shows it yet.
class VLStatusChangeNotificationSheetController : public QDialog
{
    Q_OBJECT

public:
    static const QString stringsTable;
    static constexpr int goToResponse = -1002;
    static constexpr int okResponse = 1;

    // Opens the sheet window-modal on the window: statusChange 0 tells of a move to Plan, any
    // other value of a move to Perform. When the sheet ends the handler, when given, gets the
    // response, and the sheet goes.
    static VLStatusChangeNotificationSheetController*
    showSheetForStatusChange(int statusChange, QWidget* window,
                             std::function<void(int response)> completionHandler);

    int statusChange() const { return m_statusChange; }
    // "VLHideStateChangeNotificationPlanning" or "VLHideStateChangeNotificationPerform", which
    // the box writes as it is ticked or cleared.
    QString hideNoticeKey() const;

    QLabel& titleLabel() const { return *m_lblTitle; }
    QLabel& descriptionLabel() const { return *m_lblDescription; }
    QCheckBox& dontShowThisAgainBox() const { return *m_cbDontShowThisAgain; }
    QPushButton& goToButton() const { return *m_btnGoTo; }
    QPushButton& okButton() const { return *m_btnOk; }

private:
    VLStatusChangeNotificationSheetController(int statusChange, QWidget* window);
    void endSheet(int response);

    int m_statusChange;
    QLabel* m_lblTitle;
    QLabel* m_lblDescription;
    QCheckBox* m_cbDontShowThisAgain;
    QPushButton* m_btnGoTo;
    QPushButton* m_btnOk;
};
