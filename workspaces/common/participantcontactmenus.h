#pragma once

#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QUrl;
class QWidget;
class VLParticipant;

// The phone, e-mail and address menus of a participant card and what their items do: large
// type, call, write, send the project author's card, open the address in the maps service and
// copy it. The participant cards of the Plan, Perform and Initiate workspaces share them; a
// card tells whom it shows, and the items act on that person.
class ParticipantContactMenus : public QObject
{
    Q_OBJECT

public:
    // The items, by the tags they carry.
    enum PhoneItem { ShowInLargeType = 1, Call, SendPhoneMessage };
    enum EmailItem { SendEmail = 1, SendEmailMessage, SendMyCard };
    enum AddressItem { OpenInMaps = 1, GetDirections, CopyAddress, CopyMapUrl };

    explicit ParticipantContactMenus(QObject* parent = nullptr);
    ~ParticipantContactMenus() override;

    // Null: no one, and every item is disabled.
    void setParticipant(std::shared_ptr<VLParticipant> participant);

    QMenu& phoneMenu() const { return *m_phone; }
    QMenu& emailMenu() const { return *m_email; }
    QMenu& addressMenu() const { return *m_address; }
    // Hangs the menu on a card's row: a secondary click anywhere on it opens the menu.
    static void attach(QMenu& menu, QWidget& row);

    // Whether the item may run for the person shown: phone items need a phone number, e-mail
    // items an address ("SendMyCard" a project author as well), address items an address.
    // This platform has no messaging service, so the two "SendMessage" items never run.
    bool validateMenuItem(const QAction& item) const;

    // The maps page of a search text that is percent-encoded already: the page named by the
    // setting "VLMapsURL" (http or https), else a public one, with the text appended.
    static QUrl mapsUrl(const QString& searchText);
    // "mailto:" with the address, nothing but the address.
    static QUrl mailtoUrl(const QString& address);
    // "tel:" with the number's dial characters (digits and "+*#,;()-."), its blanks made "-".
    static QUrl telephoneUrl(const QString& number);

private:
    void onPhoneAction(int tag);
    void onEmailAction(int tag);
    void onAddressAction(int tag);
    void sendAuthorsCard();

    std::unique_ptr<QMenu> m_phone;
    std::unique_ptr<QMenu> m_email;
    std::unique_ptr<QMenu> m_address;
    std::shared_ptr<VLParticipant> m_participant;
};
