/*
 * Shows a password prompt without blocking and hands the result to a callback. ask() picks the
 * window to cover, builds the prompt and ties two signals, its finish and its destruction, to one
 * shared reply, of which the first to arrive wins. The constructor lays out the fields and lets OK
 * follow the password field.
 */
#include "app/preferences/smtppasswordprompt.h"

#include "controls/windowplacement.h"
#include "kit/strings.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLPreferencesWindowStrings"_s, key);
}

// User and host are the user's own input: shown as typed, wrapped within the prompt.
QLabel* plainLabel(const QString& shown)
{
    // Left to detect the format itself, a label would render typed text that looks like markup.
    auto* label = new QLabel(shown);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

void SmtpPasswordPrompt::ask(const QString& userName, const QString& host, Answer answer)
{
    // An open modal dialog blocks input to the windows beneath it, so the prompt has to be its
    // child to be usable.
    QWidget* over = QApplication::activeModalWidget();
    if (!over)
        over = QApplication::activeWindow();
    auto* prompt = new SmtpPasswordPrompt(userName, host, over);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    // Answered once: by OK or Cancel, else as declined when the window below takes the prompt
    // with it, after that window is gone.
    auto once = std::make_shared<Answer>(std::move(answer));
    const auto reply = [once](std::optional<QString> password) {
        // Emptied before it is called, so a second signal, or one arriving during the call, finds
        // nothing left to run.
        if (*once)
            std::exchange(*once, nullptr)(std::move(password));
    };
    // Reads the field while the prompt still exists; deletion on close comes later.
    connect(prompt, &QDialog::finished, prompt, [prompt, reply](int result) {
        reply(result == QDialog::Accepted ? std::optional(prompt->edtPassword()->text())
                                          : std::nullopt);
    });
    // The prompt cannot be the receiver of its own end, so the application is. This also fires
    // after a normal answer, when the reply is already spent.
    connect(prompt, &QObject::destroyed, qApp, [reply] {
        QMetaObject::invokeMethod(
            qApp, [reply] { reply(std::nullopt); }, Qt::QueuedConnection);
    });
    windowplacement::placeOverParent(*prompt, over);
    prompt->open();
}

// Both values go into arg() in one call, so a "%2" typed in the user name is not replaced by the
// host.
SmtpPasswordPrompt::SmtpPasswordPrompt(const QString& userName, const QString& host,
                                       QWidget* parent)
    : QDialog(parent)
    , m_lblText(plainLabel(text(u"PasswordPromptText"_s).arg(userName, host)))
    , m_lblNote(plainLabel(text(u"PasswordPromptNote"_s)))
    , m_edtPassword(new QLineEdit)
    , m_btnOK(new QPushButton(text(u"OK"_s)))
    , m_btnCancel(new QPushButton(text(u"Cancel"_s)))
{
    setWindowTitle(text(u"PasswordPromptTitle"_s));
    if (parent)
        setWindowModality(Qt::WindowModal);
    m_edtPassword->setEchoMode(QLineEdit::Password);
    m_edtPassword->setMinimumWidth(240);
    m_btnOK->setDefault(true);
    // The field starts empty and textChanged reports only later changes, so the initial state is
    // set by hand.
    m_btnOK->setEnabled(false);
    // Keeps Return on OK even while Cancel has the focus.
    m_btnCancel->setAutoDefault(false);

    auto* field = new QFormLayout;
    field->addRow(text(u"Password"_s), m_edtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblText);
    layout->addLayout(field);
    layout->addWidget(m_lblNote);
    layout->addLayout(buttons);

    connect(m_edtPassword, &QLineEdit::textChanged, this,
            [this](const QString& typed) { m_btnOK->setEnabled(!typed.isEmpty()); });
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}
