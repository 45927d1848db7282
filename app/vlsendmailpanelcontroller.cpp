/*
 * Runs the sheet that collects mail recipients under a preview of the document to send. The token
 * list is the single record of who gets the mail: addresses handed in, typed text and deletions in
 * the field change it, and the field is then filled from it again. Opening the sheet does not
 * block. However the dialog ends, its finished signal leads to the method that detaches it from
 * the window and hands the return code to the completion, which can then read the recipients.
 */
#include "app/vlsendmailpanelcontroller.h"

#include "controls/vlpdfpreviewview.h"
#include "document/vlproject.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "model/vlparticipant.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStringListModel>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLPrintPreviewViewStrings"_s, key);
}

// One recipient in the token field.
class AddressToken final : public RWTokenItemRepresentedObject
{
public:
    explicit AddressToken(const QString& address)
        : m_address(address)
    {}
    QString tokenTitle() const override { return m_address; }
    QImage tokenImage() const override { return {}; }

private:
    QString m_address;
};

} // namespace

VLSendMailPanelController& VLSendMailPanelController::sharedController()
{
    // The sheet is a child of the window it is shown on while it is shown; should that window
    // go meanwhile, it takes the sheet along, and the next use makes a new one.
    static QPointer<VLSendMailPanelController> shared;
    if (!shared)
        shared = new VLSendMailPanelController;
    return *shared;
}

VLSendMailPanelController::VLSendMailPanelController(QWidget* parent)
    : QDialog(parent)
    , m_previewView(new VLPDFPreviewView)
    , m_edtRecipients(new RWTokenField)
    , m_editor(new QLineEdit)
{
    auto* previewArea = new QScrollArea;
    previewArea->setWidget(m_previewView);
    previewArea->setAlignment(Qt::AlignHCenter);
    previewArea->setMinimumSize(360, 320);

    auto* recipientsArea = new QScrollArea;
    recipientsArea->setWidget(m_edtRecipients);
    recipientsArea->setWidgetResizable(true);
    recipientsArea->setFixedHeight(64);
    m_edtRecipients->setDelegate(this);

    auto* completer = new QCompleter(this);
    // beginSheetModalForWindow() casts this model back to QStringListModel without a check, so the
    // type has to stay the same.
    completer->setModel(new QStringListModel(completer));
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_editor->setCompleter(completer);
    connect(m_editor, &QLineEdit::returnPressed, this, [this] {
        addTypedText(m_editor->text());
        m_editor->clear();
    });
    // textEdited reports only the user's edits, so the setText() below does not bring this handler
    // in again. Text before the last separator is handed over and the rest stays for more typing:
    // "a;b;c" passes on "a;b" and leaves "c".
    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const qsizetype split = typed.lastIndexOf(u';');
        if (split < 0)
            return;
        addTypedText(typed.left(split));
        m_editor->setText(typed.mid(split + 1));
    });

    // Return belongs to the recipient editor: no button is the default.
    auto* btnCancel = new QPushButton(text(u"Cancel"_s));
    auto* btnSend = new QPushButton(text(u"Send"_s));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {btnCancel, btnSend}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // An address typed without Return still counts. It has to become a token before done(), which
    // runs the completion that reads recipients().
    connect(btnSend, &QPushButton::clicked, this, [this] {
        addTypedText(m_editor->text());
        m_editor->clear();
        done(Sent);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(Cancelled); });
    // Escape and closing the dialog end in reject(), whose code 0 equals Cancelled, so they come
    // through here as well.
    connect(this, &QDialog::finished, this, &VLSendMailPanelController::sheetDidEnd);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(previewArea, 1);
    layout->addWidget(new QLabel(text(u"Recipients"_s)));
    layout->addWidget(recipientsArea);
    layout->addWidget(m_editor);
    layout->addLayout(buttons);
}

void VLSendMailPanelController::beginSheetModalForWindow(QWidget* window, VLProject& project,
                                                         const QUrl& document,
                                                         const QStringList& recipients,
                                                         std::function<void(int)> completion)
{
    QStringList participants;
    for (const auto& [uid, participant] : project.participants()) {
        if (!participant->email().isEmpty())
            participants << participant->email();
    }
    static_cast<QStringListModel*>(m_editor->completer()->model())->setStringList(participants);
    m_previewView->setDocumentURL(document);
    setRecipients(recipients);
    m_editor->clear();
    m_completion = std::move(completion);
    // Giving the dialog a new parent hides it and sets its window flags, so this comes before
    // open().
    setParent(window, Qt::Sheet);
    setWindowModality(Qt::WindowModal);
    open();
}

void VLSendMailPanelController::sheetDidEnd(int returnCode)
{
    // Without a parent the sheet outlives the window it was shown on.
    setParent(nullptr);
    // The member is emptied before the call, so a completion that shows the sheet again does not
    // lose the one it stores.
    if (const std::function<void(int)> completion = std::exchange(m_completion, nullptr))
        completion(returnCode);
}

QStringList VLSendMailPanelController::recipients() const
{
    QStringList addresses;
    for (const RWTokenObject& token : m_tokens)
        addresses << token->tokenTitle();
    return addresses;
}

void VLSendMailPanelController::addTypedText(const QString& typed)
{
    static const QRegularExpression separators(u"[;\n]"_s);
    // The split skips only parts of zero length; one made of blanks is trimmed to empty text and
    // then faces the check like the others. An address already in the list is added again.
    for (const QString& part : typed.split(separators, Qt::SkipEmptyParts)) {
        const QString address = part.trimmed();
        if (stringIsValidEmail(address))
            m_tokens << std::make_shared<AddressToken>(address);
    }
    showTokens();
}

bool VLSendMailPanelController::stringIsValidEmail(const QString& text)
{
    return kx::isValidEmail(text);
}

void VLSendMailPanelController::setRecipients(const QStringList& addresses)
{
    // The sheet is shared, so the tokens of the previous showing must go first.
    m_tokens.clear();
    for (const QString& address : addresses)
        m_tokens << std::make_shared<AddressToken>(address);
    showTokens();
}

void VLSendMailPanelController::showTokens()
{
    m_edtRecipients->setObjectValue(m_tokens);
}

bool VLSendMailPanelController::tokenFieldDeleteRepresentedObjects(
    RWTokenField*, const QList<RWTokenObject>& objects)
{
    // Tokens are matched as objects, not by their titles; those left keep their order.
    m_tokens.removeIf([&objects](const RWTokenObject& token) { return objects.contains(token); });
    showTokens();
    return true;
}
