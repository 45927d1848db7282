#pragma once

#include "app/mail/vlsmtpconnectiontest.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPixmap;
class QProgressBar;
class QPushButton;
class QToolButton;
class SmtpPasswordStore;

// The sheet of the SMTP account: sender, login, password, server, port and TLS, with a test
// of the connection that runs in the background. It opens over its window, within the screen,
// and grows only downward, its texts wrapping within its width. OK checks the form and writes
// the account, then the password into the password store when the user edited the field (an
// emptied field removes it), or, the field untouched, the password set before that no store
// took; a password the store refuses keeps the sheet open saying why, and the store keeps it
// for this session. Cancel, or closing, writes nothing more and stops a running test.
class VLSMTPSettingsSheetController : public QDialog, private VLSMTPConnectionTestDelegate
{
    Q_OBJECT

public:
    // Shown in the password field where a password is set, in place of that password, which
    // the field never shows. Where none is set, the field is empty.
    static const QString passwordPlaceholder;

    // Opens a new sheet on the window; it goes away when it ends, and completion gets 1 after
    // OK, 0 after Cancel.
    static VLSMTPSettingsSheetController*
    showSheetForWindow(QWidget* window, SmtpPasswordStore& store,
                       std::function<void(int)> completionHandler);

    VLSMTPSettingsSheetController(SmtpPasswordStore& store, QWidget* parent);
    ~VLSMTPSettingsSheetController() override;

    // Ends the sheet with the result; a running test stops.
    void done(int result) override;

    bool isTesting() const { return m_testing; }
    // The full error of the last failed test, shown by the status button.
    QString lastError() const { return m_lastError; }

    QLineEdit* edtFromName() const { return m_edtFromName; }
    QLineEdit* edtFromEmail() const { return m_edtFromEmail; }
    QLineEdit* edtUserName() const { return m_edtUserName; }
    QLineEdit* edtPassword() const { return m_edtPassword; }
    QLineEdit* edtHostName() const { return m_edtHostName; }
    QLineEdit* edtPort() const { return m_edtPort; }
    QCheckBox* btnPreviewDocs() const { return m_btnPreviewDocs; }
    QCheckBox* cbAutoSettings() const { return m_cbAutoSettings; }
    QCheckBox* cbUseTLSSSL() const { return m_cbUseTLSSSL; }
    // The port and TLS rows are collapsed while automatic settings are ticked.
    bool showsConnectionSettings() const;
    QPushButton* btnTest() const { return m_btnTest; }
    QProgressBar* progressIndicator() const { return m_progressIndicator; }
    QLabel* statusImage() const { return m_statusImage; }
    QLabel* lblStatus() const { return m_lblStatus; }
    QToolButton* statusButton() const { return m_statusButton; }
    // Says where the password lives when no keyring holds it: in a file, or only in memory.
    QLabel* lblPasswordLocation() const { return m_lblPasswordLocation; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void windowDidLoad();
    void initData();
    void showConnectionSettings();
    void setStatusButtonEnabled(bool enabled);
    void onAutoSettingsChanged();
    void onBtnTestClicked();
    void onBtnOKClicked();
    // The store's answer to OK; kept tells whether a password stays in memory.
    void passwordStoreDidAnswer(bool ok, const QString& error, bool kept);
    void onStatusButtonClicked();
    bool checkForm();
    void startTest(const QString& password);
    void showTestEnd(bool succeeded, const QString& status);
    void showFailure(const QString& status);
    void showStatus(const QPixmap& image, const QString& status);
    void writeAccount();
    void showWhetherPasswordIsSet();
    void notePasswordLocation();
    void VLSMTPConnectionTestDidDoneNextStep(VLSMTPConnectionTest* test) override;
    void VLSMTPConnectionTestDidFinish(VLSMTPConnectionTest* test, bool succeeded) override;

    SmtpPasswordStore& m_store;
    std::unique_ptr<VLSMTPConnectionTest> m_test;
    bool m_testing = false;
    bool m_passwordEdited = false;
    QString m_lastError;

    QLineEdit* m_edtFromName;
    QLineEdit* m_edtFromEmail;
    QLineEdit* m_edtUserName;
    QLineEdit* m_edtPassword;
    QLineEdit* m_edtHostName;
    QLineEdit* m_edtPort;
    QCheckBox* m_btnPreviewDocs;
    QCheckBox* m_cbAutoSettings;
    QCheckBox* m_cbUseTLSSSL;
    QFormLayout* m_accountForm;
    QPushButton* m_btnTest;
    QProgressBar* m_progressIndicator;
    QLabel* m_statusImage;
    QLabel* m_lblStatus;
    QToolButton* m_statusButton;
    QLabel* m_lblPasswordLocation;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
};
