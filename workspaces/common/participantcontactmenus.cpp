#include "workspaces/common/participantcontactmenus.h"

#include "app/mail/systemmailcomposer.h"
#include "app/mail/vlmeetingmail.h"
#include "controls/kithooks.h"
#include "controls/kxmenu.h"
#include "controls/vlbignumberviewcontroller.h"
#include "document/sessionfolder.h"
#include "document/vlproject.h"
#include "kit/defaults.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/filesystem.h"
#include "model/vlparticipant.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QSaveFile>
#include <QUrl>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// The desktop has no maps service of its own: the user may name a page that takes a search text
// appended to its address in "VLMapsURL"; without a usable one, this one serves.
const QString defaultMapsPage = u"https://www.openstreetmap.org/search?query="_s;

QString text(const QString& key)
{
    return Strings::text(u"VLParticipantsViewStrings"_s, key);
}

QString mapsPage()
{
    const QString page = Defaults::shared().stringValue(u"VLMapsURL"_s).trimmed();
    const QString scheme = QUrl(page).scheme();
    return scheme == u"https" || scheme == u"http" ? page : defaultMapsPage;
}

// Builds one of the three menus: its items, in order, send the handler their tag.
template <typename Handler>
std::unique_ptr<QMenu> makeMenu(ParticipantContactMenus& menus, const QStringList& titleKeys,
                                Handler handler)
{
    auto menu = std::make_unique<QMenu>();
    for (int tag = 1; tag <= titleKeys.size(); ++tag) {
        const auto run = [&menus, handler, tag] {
            (menus.*handler)(tag);
        };
        kx::addItemWithTitle(*menu, text(titleKeys[tag - 1]), &menus, run, {}, tag);
    }
    QMenu* shown = menu.get();
    QObject::connect(shown, &QMenu::aboutToShow, &menus, [&menus, shown] {
        const QList<QAction*> items = shown->actions();
        for (QAction* item : items)
            item->setEnabled(menus.validateMenuItem(*item));
    });
    return menu;
}

} // namespace

ParticipantContactMenus::ParticipantContactMenus(QObject* parent)
    : QObject(parent)
    , m_phone(makeMenu(*this, {u"ShowInLargeType"_s, u"Call"_s, u"SendMessage"_s},
                       &ParticipantContactMenus::onPhoneAction))
    , m_email(makeMenu(*this, {u"SendEmail"_s, u"SendMessage"_s, u"SendMyCard"_s},
                       &ParticipantContactMenus::onEmailAction))
    , m_address(makeMenu(*this,
                         {u"OpenInMaps"_s, u"GetDirections"_s, u"CopyAddress"_s, u"CopyMapURL"_s},
                         &ParticipantContactMenus::onAddressAction))
{}

ParticipantContactMenus::~ParticipantContactMenus() = default;

void ParticipantContactMenus::setParticipant(std::shared_ptr<VLParticipant> participant)
{
    m_participant = std::move(participant);
}

void ParticipantContactMenus::attach(QMenu& menu, QWidget& row)
{
    row.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        &row, &QWidget::customContextMenuRequested, &menu,
        [&menu, &row](const QPoint& position) { menu.popup(row.mapToGlobal(position)); });
}

bool ParticipantContactMenus::validateMenuItem(const QAction& item) const
{
    if (!m_participant)
        return false;
    const auto isIn = [&item](const QMenu& menu) {
        return menu.actions().contains(const_cast<QAction*>(&item));
    };
    const int tag = kx::menuItemTag(item);
    if (isIn(*m_phone))
        return tag != SendPhoneMessage && !kx::isNullOrEmpty(m_participant->phone());
    if (isIn(*m_email)) {
        if (tag == SendEmailMessage || kx::isNullOrEmpty(m_participant->email()))
            return false;
        return tag != SendMyCard ||
               (m_participant->project() && m_participant->project()->author());
    }
    if (isIn(*m_address))
        return !kx::isNullOrEmpty(m_participant->displayAddress());
    return true;
}

QUrl ParticipantContactMenus::mapsUrl(const QString& searchText)
{
    // The text is percent-encoded already and goes in as it is.
    return QUrl(mapsPage() + searchText, QUrl::StrictMode);
}

QUrl ParticipantContactMenus::mailtoUrl(const QString& address)
{
    // The address is the URL's path: a "?" in it stays a character and never starts the
    // headers, body or attachments of a mail.
    QUrl url;
    url.setScheme(u"mailto"_s);
    url.setPath(address, QUrl::DecodedMode);
    return url;
}

// Only what a dial pad sends goes into the number, so nothing in it can become a query or a
// fragment of the URL.
QUrl ParticipantContactMenus::telephoneUrl(const QString& number)
{
    static const QString dialCharacters = u"0123456789+*#,;()-."_s;
    QString dialed;
    for (const QChar character : number) {
        if (character == u' ')
            dialed += u'-';
        else if (dialCharacters.contains(character))
            dialed += character;
    }
    QUrl url;
    url.setScheme(u"tel"_s);
    url.setPath(dialed, QUrl::DecodedMode);
    return url;
}

void ParticipantContactMenus::onPhoneAction(int tag)
{
    const QString number = m_participant ? m_participant->phone() : QString();
    if (kx::isNullOrEmpty(number))
        return;
    if (tag == ShowInLargeType)
        VLBigNumberViewController::showWithNumber(number);
    else if (tag == Call)
        kx::openUrl(telephoneUrl(number));
}

void ParticipantContactMenus::onEmailAction(int tag)
{
    const QString address = m_participant ? m_participant->email() : QString();
    if (kx::isNullOrEmpty(address))
        return;
    if (tag == SendEmail)
        kx::openUrl(mailtoUrl(address));
    else if (tag == SendMyCard)
        sendAuthorsCard();
}

// The author's vCard as "<name>.vcard" in a new session folder of the project, attached to a
// new mail in the desktop's mail program. The mail program reads the file after xdg-email has
// returned, so it stays until the project lets its session folders go; a mail that cannot be
// started takes its file away at once.
void ParticipantContactMenus::sendAuthorsCard()
{
    auto* project = dynamic_cast<VLProject*>(m_participant->project());
    const std::shared_ptr<VLParticipant> author = project ? project->author() : nullptr;
    if (!author)
        return;
    KXError error;
    const std::shared_ptr<const SessionFolder> folder = project->createNewSessionDir(&error);
    if (!folder) {
        kx::presentError(error);
        return;
    }
    QSaveFile card(folder->path() + u'/' +
                   kx::makeValidFilename(author->displayName() + u".vcard"_s));
    if (!card.open(QIODevice::WriteOnly) ||
        card.write(author->vCardRepresentation().toUtf8()) < 0 || !card.commit()) {
        kx::presentError(
            KXError(FileSystem::errorDomain, FileSystem::CannotWrite,
                    {{KXError::localizedDescriptionKey,
                      Strings::text(u"LocalizeableStrings"_s, u"CardNotWrittenFormat"_s)
                          .arg(card.errorString())}}));
        return;
    }
    composeWithSystemMail(
        {}, {}, {m_participant->email()}, {card.fileName()},
        [path = card.fileName()](const QString& reason) {
            QFile::remove(path);
            kx::presentError(
                KXError(VLMeetingMail::errorDomain, VLMeetingMail::ComposerFailed,
                        {{KXError::localizedDescriptionKey,
                          Strings::text(u"LocalizeableStrings"_s, u"MailComposerFailed"_s)},
                         {KXError::localizedFailureReasonKey, reason}}));
        });
}

void ParticipantContactMenus::onAddressAction(int tag)
{
    if (!m_participant || kx::isNullOrEmpty(m_participant->displayAddress()))
        return;
    const QUrl search = mapsUrl(m_participant->mapsSearchString());
    switch (tag) {
    // No start point is known here, so the directions begin with the address found.
    case OpenInMaps:
    case GetDirections:
        kx::openUrl(search);
        break;
    case CopyAddress:
        QGuiApplication::clipboard()->setText(m_participant->displayAddress());
        break;
    case CopyMapUrl:
        QGuiApplication::clipboard()->setText(search.toString());
        break;
    default:
        break;
    }
}
