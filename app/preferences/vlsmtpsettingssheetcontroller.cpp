/*
 * Edits the SMTP account in a window-modal sheet that can try the connection and saves on OK.
 * Account fields go to the defaults, while the password goes only to the password store, whose
 * answers come through callbacks; guarded pointers protect those against a sheet already closed.
 * Whether the user typed in the password field is tracked separately, because the field may hold a
 * mere placeholder, and that flag decides between the field's text and the store for both testing
 * and saving. A test reports back through two delegate methods, and closing the sheet by any route
 * ends it first.
 */
#include "app/preferences/vlsmtpsettingssheetcontroller.h"

#include "app/mail/smtpaccount.h"
#include "app/mail/smtpdefaults.h"
#include "app/mail/smtppasswordstore.h"
#include "app/preferences/smtpsettingsform.h"
#include "controls/kithooks.h"
#include "controls/kxerrorpopover.h"
#include "controls/vlexpansiontooltipcontroller.h"
#include "controls/vlwindow.h"
#include "controls/windowplacement.h"
#include "document/vlproject.h"
#include "kit/defaults.h"
#include "kit/kximage.h"
#include "kit/strings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace smtpdefaults;
// Used twice: written into the port field when automatic settings are switched on, and given to
// the test while they are on.
constexpr int automaticPort = 587;
constexpr int statusImageSize = 16;

// Lets the label wrap within the width the rest of the sheet gives it, so that a long text
// makes the sheet taller, never wider.
void wrapWithinSheet(QLabel* label)
{
    label->setWordWrap(true);
    // Ignored keeps the text's own width out of the sheet's size. A fresh policy has no
    // height-for-width flag, so it has to be set here for the wrapped lines to count in the
    // height.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
}

QString text(const QString& key)
{
    return Strings::text(u"VLPreferencesWindowStrings"_s, key);
}

QPixmap cautionImage()
{
    return QPixmap::fromImage(kx::imageNamed(u"WarningIcon"_s))
        .scaled(statusImageSize, statusImageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// It tells that a password exists and is not one itself. The field's text is used as a password
// only when m_passwordEdited is set, and setting this text from code does not set that flag.
const QString VLSMTPSettingsSheetController::passwordPlaceholder = u"***Password***"_s;

// Returns while the sheet is still open. The sheet deletes itself on closing, so the caller must
// not delete it or use the returned pointer afterwards. The handler, which may be empty, gets the
// dialog's result after OK and after cancelling alike.
VLSMTPSettingsSheetController*
VLSMTPSettingsSheetController::showSheetForWindow(QWidget* window, SmtpPasswordStore& store,
                                                  std::function<void(int)> completionHandler)
{
    auto* sheet = new VLSMTPSettingsSheetController(store, window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, sheet,
            [completion = std::move(completionHandler)](int result) {
                if (completion)
                    completion(result);
            });
    windowplacement::placeOverParent(*sheet, window);
    sheet->open();
    return sheet;
}

VLSMTPSettingsSheetController::VLSMTPSettingsSheetController(SmtpPasswordStore& store,
                                                             QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_edtFromName(new QLineEdit)
    , m_edtFromEmail(new QLineEdit)
    , m_edtUserName(new QLineEdit)
    , m_edtPassword(new QLineEdit)
    , m_edtHostName(new QLineEdit)
    , m_edtPort(new QLineEdit)
    , m_btnPreviewDocs(new QCheckBox)
    , m_cbAutoSettings(new QCheckBox)
    , m_cbUseTLSSSL(new QCheckBox)
    , m_accountForm(new QFormLayout)
    , m_btnTest(new QPushButton)
    , m_progressIndicator(new QProgressBar)
    , m_statusImage(new QLabel)
    , m_lblStatus(new QLabel)
    , m_statusButton(new QToolButton)
    , m_lblPasswordLocation(new QLabel)
    , m_btnOK(new QPushButton)
    , m_btnCancel(new QPushButton)
{
    // The order of these calls counts: windowDidLoad makes the connections, and initData relies on
    // the one that reacts to the automatic settings box.
    setWindowModality(Qt::WindowModal);
    windowDidLoad();
    initData();
    notePasswordLocation();
}

VLSMTPSettingsSheetController::~VLSMTPSettingsSheetController() = default;

// Asks the form's row rather than the check box, so it tells what is really shown. The port and
// TLS rows are switched together.
bool VLSMTPSettingsSheetController::showsConnectionSettings() const
{
    return m_accountForm->isRowVisible(m_edtPort);
}

void VLSMTPSettingsSheetController::windowDidLoad()
{
    setWindowTitle(text(u"SMTPSettingsTitle"_s));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    m_btnPreviewDocs->setText(text(u"AlwaysPreviewDocuments"_s));
    m_cbAutoSettings->setText(text(u"AutoSettings"_s));
    m_cbUseTLSSSL->setText(text(u"UseTLSSSL"_s));
    m_btnTest->setText(text(u"Test"_s));
    m_btnCancel->setText(text(u"Cancel"_s));
    m_btnOK->setText(text(u"OK"_s));
    m_btnOK->setDefault(true);
    // OK stays the default button while Test or Cancel has the focus.
    m_btnTest->setAutoDefault(false);
    m_btnCancel->setAutoDefault(false);
    m_statusButton->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_statusButton->setToolTip(text(u"ShowLastError"_s));
    m_statusButton->setAccessibleName(text(u"ShowLastError"_s));
    setStatusButtonEnabled(false);
    m_statusImage->setPixmap(cautionImage());
    m_statusImage->hide();
    // Busy: a test tells its steps, not how far it is.
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setMaximumWidth(80);
    m_progressIndicator->hide();
    m_lblStatus->hide();
    // The status may be the server's reply, the location a path.
    m_lblStatus->setTextFormat(Qt::PlainText);
    wrapWithinSheet(m_lblStatus);
    m_lblPasswordLocation->setTextFormat(Qt::PlainText);
    wrapWithinSheet(m_lblPasswordLocation);
    m_lblPasswordLocation->hide();

    m_accountForm->addRow(text(u"FromName"_s), m_edtFromName);
    m_accountForm->addRow(text(u"FromEmailAddress"_s), m_edtFromEmail);
    m_accountForm->addRow(text(u"UserName"_s), m_edtUserName);
    m_accountForm->addRow(text(u"Password"_s), m_edtPassword);
    m_accountForm->addRow(text(u"HostName"_s), m_edtHostName);
    m_accountForm->addRow(QString(), m_cbAutoSettings);
    m_accountForm->addRow(text(u"Port"_s), m_edtPort);
    m_accountForm->addRow(QString(), m_cbUseTLSSSL);

    auto* status = new QHBoxLayout;
    status->addWidget(m_progressIndicator);
    status->addWidget(m_statusImage);
    status->addWidget(m_lblStatus, 1);
    status->addWidget(m_statusButton);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnTest);
    buttons->addStretch(1);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_accountForm);
    layout->addWidget(m_btnPreviewDocs);
    layout->addWidget(m_lblPasswordLocation);
    layout->addLayout(status);
    layout->addLayout(buttons);
    // The sheet follows its layout, growing and shrinking as rows and status texts come and go;
    // resizeEvent then deals with the screen's edges.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_edtFromName->setMinimumWidth(280);

    // toggled also fires when code changes the box, which initData depends on; clicked would not.
    connect(m_cbAutoSettings, &QCheckBox::toggled, this,
            &VLSMTPSettingsSheetController::onAutoSettingsChanged);
    // textEdited reports the user's editing alone, not setText or clear, so showing the
    // placeholder leaves the flag unset.
    connect(m_edtPassword, &QLineEdit::textEdited, this, [this] { m_passwordEdited = true; });
    connect(m_btnTest, &QPushButton::clicked, this,
            &VLSMTPSettingsSheetController::onBtnTestClicked);
    connect(m_statusButton, &QToolButton::clicked, this,
            &VLSMTPSettingsSheetController::onStatusButtonClicked);
    connect(m_btnOK, &QPushButton::clicked, this, &VLSMTPSettingsSheetController::onBtnOKClicked);
    connect(m_btnCancel, &QPushButton::clicked, this, [this] {
        // Ends any field editing in progress before the sheet goes, as OK does too.
        kx::endEditing(this);
        reject();
    });
}

void VLSMTPSettingsSheetController::initData()
{
    const Defaults& defaults = Defaults::shared();
    m_edtFromName->setText(defaults.stringValue(fromNameKey));
    m_edtFromEmail->setText(defaults.stringValue(fromEmailKey));
    m_edtUserName->setText(defaults.stringValue(userNameKey));
    m_edtHostName->setText(defaults.stringValue(hostNameKey));
    m_edtPort->setText(defaults.stringValue(portKey));
    // The field must be empty and the flag down before the store is asked, since its answer puts
    // in the placeholder only under those two conditions.
    m_edtPassword->clear();
    m_passwordEdited = false;
    showWhetherPasswordIsSet();
    m_btnPreviewDocs->setChecked(defaults.boolValue(VLProject::alwaysPreviewDocumentsKey));
    m_cbUseTLSSSL->setChecked(defaults.boolValue(useTlsKey));
    // Comes after the port and TLS values on purpose: if automatic settings are stored, checking
    // the box triggers onAutoSettingsChanged, which replaces both with the automatic ones. If they
    // are not, the box was unchecked already and no signal comes, so the rows are set explicitly
    // below.
    m_cbAutoSettings->setChecked(defaults.boolValue(autoSettingsKey));
    showConnectionSettings();
}

void VLSMTPSettingsSheetController::showConnectionSettings()
{
    const bool manual = !m_cbAutoSettings->isChecked();
    m_accountForm->setRowVisible(m_edtPort, manual);
    m_accountForm->setRowVisible(m_cbUseTLSSSL, manual);
}

// Never the password itself: the placeholder where one is set, kept in memory or to be asked
// for, or in the keyring, which answers later; nothing where none is.
void VLSMTPSettingsSheetController::showWhetherPasswordIsSet()
{
    if (SmtpPasswordStore::isPasswordUnstored()) {
        m_edtPassword->setText(passwordPlaceholder);
        return;
    }
    QPointer<VLSMTPSettingsSheetController> self(this);
    // No password, an empty one or an error leaves the field empty; the error is not shown at this
    // point.
    m_store.readPassword([self](std::optional<QString> password, const QString&) {
        // What the user typed meanwhile stays.
        if (self && password && !password->isEmpty() && !self->m_passwordEdited &&
            self->m_edtPassword->text().isEmpty())
            self->m_edtPassword->setText(passwordPlaceholder);
    });
}

// The label was hidden by windowDidLoad and appears only for a password that is not stored, so
// otherwise it takes no room.
void VLSMTPSettingsSheetController::notePasswordLocation()
{
    if (!SmtpPasswordStore::isPasswordUnstored())
        return;
    m_lblPasswordLocation->setText(text(u"PasswordInMemory"_s));
    m_lblPasswordLocation->show();
}

// Switching to automatic puts 587 and TLS into the hidden fields, overwriting manual values.
// Switching back shows the rows with those values as the starting point.
void VLSMTPSettingsSheetController::onAutoSettingsChanged()
{
    if (m_cbAutoSettings->isChecked()) {
        m_edtPort->setText(QString::number(automaticPort));
        m_cbUseTLSSSL->setChecked(true);
    }
    showConnectionSettings();
}

// Returns true when testing or saving may go on. Otherwise it points at the first faulty field
// with a popover and a beep, and the caller has to stop.
bool VLSMTPSettingsSheetController::checkForm()
{
    const SmtpSettingsForm form{m_edtFromEmail->text(), m_edtHostName->text(), m_edtPort->text(),
                                m_cbAutoSettings->isChecked()};
    const std::optional<SmtpSettingsForm::Problem> problem = form.check();
    if (!problem)
        return true;
    // The port is the remaining case once the other two fields are ruled out below.
    QLineEdit* field = m_edtPort;
    if (problem->field == SmtpSettingsForm::Field::FromEmail)
        field = m_edtFromEmail;
    else if (problem->field == SmtpSettingsForm::Field::HostName)
        field = m_edtHostName;
    KXErrorPopover::showRelativeToRectOfViewErrorString(QRect(), field, text(problem->key));
    kx::beep();
    return false;
}

void VLSMTPSettingsSheetController::onBtnTestClicked()
{
    // m_testing covers the whole attempt, including the wait for the store's password, and is
    // lowered in showTestEnd or done.
    if (m_testing || !checkForm())
        return;
    m_testing = true;
    m_btnTest->setEnabled(false);
    // Clears what an earlier attempt left, so that its error cannot be shown beside the new
    // result.
    m_lastError.clear();
    setStatusButtonEnabled(false);
    m_statusImage->hide();
    m_progressIndicator->show();
    m_lblStatus->setText(text(u"ConnectAttempt"_s).arg(m_edtHostName->text(), m_edtPort->text()));
    m_lblStatus->show();
    // A typed password is tried directly, saved or not; an untouched field means asking the store.
    // An emptied field fails at once if there is a user name, but with no user name the test runs
    // with an empty password.
    if (m_passwordEdited) {
        // A login never goes without a password.
        if (m_edtPassword->text().isEmpty() && !m_edtUserName->text().isEmpty())
            showTestEnd(false, text(u"PasswordNotEntered"_s));
        else
            startTest(m_edtPassword->text());
        return;
    }
    QPointer<VLSMTPSettingsSheetController> self(this);
    const auto arrived = [self](std::optional<QString> password, const QString& error) {
        // The answer may come after the sheet is deleted, or after done has lowered m_testing;
        // either way no test may start.
        if (!self || !self->m_testing)
            return;
        if (password) {
            self->startTest(*password);
            return;
        }
        // No error: the password was asked for and not entered.
        self->m_lastError = error;
        self->showTestEnd(false, error.isEmpty() ? text(u"PasswordNotEntered"_s)
                                                 : text(u"PasswordNotRead"_s).arg(error));
    };
    m_store.passwordForLogin(m_edtUserName->text(), m_edtHostName->text(), arrived);
}

// Copies the fields into a new test, which replaces and destroys the previous one. Typing during
// the run therefore does not alter what is being tested.
void VLSMTPSettingsSheetController::startTest(const QString& password)
{
    m_test = std::make_unique<VLSMTPConnectionTest>();
    m_test->setDelegate(this);
    m_test->setSmtpUserName(m_edtUserName->text());
    m_test->setSmtpPassword(password);
    m_test->setSmtpHost(m_edtHostName->text());
    const bool automatic = m_cbAutoSettings->isChecked();
    m_test->setAutoSettings(automatic);
    // Automatic settings win over both fields: TLS is on and the port is 587 whatever they hold.
    // With manual settings "2525" gives 2525, and text without a usable port would give 0, which
    // checkForm has refused before.
    m_test->setUseSSL(automatic || m_cbUseTLSSSL->isChecked());
    m_test->setSmtpPort(automatic ? automaticPort
                                  : SmtpAccount::portFromText(m_edtPort->text()).value_or(0));
    m_test->testConnection();
}

void VLSMTPSettingsSheetController::VLSMTPConnectionTestDidDoneNextStep(VLSMTPConnectionTest* test)
{
    // During the run the status is a key to look up, with places for host and port. At a failed
    // end, in contrast, it is shown as it comes.
    m_lblStatus->setText(text(test->statusString()).arg(m_edtHostName->text(), m_edtPort->text()));
}

void VLSMTPSettingsSheetController::VLSMTPConnectionTestDidFinish(VLSMTPConnectionTest* test,
                                                                  bool succeeded)
{
    // Has to be set before showTestEnd, which offers the status button only if there is an error
    // text.
    if (!succeeded)
        m_lastError = test->lastError();
    // The password comes from the test and not from the field, which may hold just the placeholder
    // or have been edited since the test began.
    if (test->credentialsRefused())
        m_store.loginWasRefused(test->smtpPassword());
    showTestEnd(succeeded, succeeded ? text(u"ConnectionSuccessfull"_s) : test->statusString());
}

// Every attempt that reports a result ends here, including those that fail before a connection is
// tried. It allows the next test and swaps the busy bar for an image and text. After a success the
// status button stays hidden, as the start of the test left it.
void VLSMTPSettingsSheetController::showTestEnd(bool succeeded, const QString& status)
{
    m_testing = false;
    m_btnTest->setEnabled(true);
    m_progressIndicator->hide();
    if (succeeded) {
        showStatus(style()->standardPixmap(QStyle::SP_DialogApplyButton), status);
        return;
    }
    showFailure(status);
    setStatusButtonEnabled(!m_lastError.isEmpty());
}

void VLSMTPSettingsSheetController::setStatusButtonEnabled(bool enabled)
{
    // Only an error gives it something to show.
    m_statusButton->setEnabled(enabled);
    m_statusButton->setVisible(enabled);
}

void VLSMTPSettingsSheetController::showFailure(const QString& status)
{
    showStatus(cautionImage(), status);
}

void VLSMTPSettingsSheetController::showStatus(const QPixmap& image, const QString& status)
{
    m_statusImage->setPixmap(image);
    m_statusImage->show();
    m_lblStatus->setText(status);
    m_lblStatus->show();
}

void VLSMTPSettingsSheetController::onStatusButtonClicked()
{
    VLExpansionTooltipController::showForButton(m_statusButton, m_lastError);
}

// Saves in two stages: the account at once, then the password if there is anything to do. An
// untouched field with nothing held closes the sheet directly; in the other cases
// passwordStoreDidAnswer decides whether it closes.
void VLSMTPSettingsSheetController::onBtnOKClicked()
{
    kx::endEditing(this);
    if (!checkForm())
        return;
    // The account is kept whatever becomes of the password.
    writeAccount();
    // A password set before that no store took goes to the keyring now, if one takes it.
    const bool storeHeld = !m_passwordEdited && m_store.holdsPasswordToStore();
    if (!m_passwordEdited && !storeHeld) {
        accept();
        return;
    }
    // Neither button may end the sheet or start a second save while the store's answer is awaited.
    m_btnOK->setEnabled(false);
    m_btnCancel->setEnabled(false);
    QPointer<VLSMTPSettingsSheetController> self(this);
    // False only when the user emptied the field, that is, for a deletion. It decides whether a
    // failure message may say that a password is kept for the session.
    const bool kept = storeHeld || !m_edtPassword->text().isEmpty();
    const SmtpPasswordStore::DoneHandler stored = [self, kept](bool ok, const QString& error) {
        if (self)
            self->passwordStoreDidAnswer(ok, error, kept);
    };
    // A held password implies an unedited field that may show the placeholder, so the store is
    // told to use its own copy and the field's text is not passed.
    if (storeHeld)
        m_store.storeHeldPassword(stored);
    else if (!kept) // an emptied field leaves no password behind
        m_store.deletePassword(stored);
    else
        m_store.writePassword(m_edtPassword->text(), stored);
}

void VLSMTPSettingsSheetController::passwordStoreDidAnswer(bool ok, const QString& error, bool kept)
{
    m_btnOK->setEnabled(true);
    m_btnCancel->setEnabled(true);
    if (ok) {
        accept();
        return;
    }
    // The sheet stays open, for another try once the keyring can take the password; the
    // keyring's own words are behind the status button. Meanwhile the store keeps a password
    // in memory; OK again tries to store it, and closes the sheet, keeping it so, when it
    // fails as the sheet says already.
    m_passwordEdited = false;
    const bool keyring = m_store.keyringAnswered();
    QString status =
        keyring ? text(u"PasswordNotStoredInKeyring"_s) : text(u"PasswordNotStored"_s).arg(error);
    if (kept)
        status += u' ' + text(u"PasswordKeptForSession"_s);
    // The same message already showing means this try failed just as the one before, so the sheet
    // closes instead of trapping the user. A different failure is shown first.
    if (!m_lblStatus->isHidden() && m_lblStatus->text() == status) {
        accept();
        return;
    }
    // If the keyring did not answer, the error is already part of the status text, so the button
    // has nothing to add and stays hidden.
    m_lastError = keyring ? error : QString();
    // This note replaces the one about the password set before.
    m_lblPasswordLocation->hide();
    showFailure(status);
    setStatusButtonEnabled(!m_lastError.isEmpty());
    kx::beep();
}

// Port and TLS are written even under automatic settings, where they hold the automatic values.
// The password is left out, since it belongs to the store alone.
void VLSMTPSettingsSheetController::writeAccount()
{
    Defaults& defaults = Defaults::shared();
    defaults.setValue(fromNameKey, m_edtFromName->text());
    defaults.setValue(fromEmailKey, m_edtFromEmail->text());
    defaults.setValue(userNameKey, m_edtUserName->text());
    defaults.setValue(hostNameKey, m_edtHostName->text());
    defaults.setValue(portKey, m_edtPort->text());
    defaults.setValue(useTlsKey, m_cbUseTLSSSL->isChecked());
    defaults.setValue(autoSettingsKey, m_cbAutoSettings->isChecked());
    defaults.setValue(VLProject::alwaysPreviewDocumentsKey, m_btnPreviewDocs->isChecked());
    defaults.sync();
    // Takes away a popover left from an earlier check, now that the form has passed.
    KXErrorPopover::closePopover();
}

void VLSMTPSettingsSheetController::resizeEvent(QResizeEvent* event)
{
    // The base class goes first so the dialog has handled its new size. Before the sheet is shown,
    // its place is up to showSheetForWindow, hence the visibility test.
    QDialog::resizeEvent(event);
    // Grown by a status or the port rows, it stays whole on the screen.
    if (isVisible())
        windowplacement::keepOnScreen(*this);
}

void VLSMTPSettingsSheetController::done(int result)
{
    // The test's end would reach a sheet that is gone; its worker stops and is waited for.
    m_test.reset();
    // A password answer still on its way finds this lowered and starts no new test. OK, Cancel,
    // Escape and the close button all come through here, so this is the one place for the
    // clean-up, and it must precede the base call that announces the end.
    m_testing = false;
    QDialog::done(result);
}
