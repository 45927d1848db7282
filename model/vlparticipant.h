#pragma once

#include "model/vldataobject.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QVariant>

#include <memory>

class QMimeData;
class VLProjectServices;

// A person or company who can take part in the project's meetings. Derives every name the
// interface shows from its parts: a display name unique in the project, the names in the
// user's sort order, company and address lines, a maps query and a vCard.
class VLParticipant : public VLDataObject
{
public:
    static const QString elementName;
    // Pasteboard types of a dragged participant: its uid in decimal, and its vCard.
    static const QString pasteboardType;
    static const QString vCardPasteboardType;
    static const QString sortOrderDefaultsKey;

    // A new GUID, created now, changed.
    VLParticipant();

    // A new participant (own GUID and creation time) with this one's values.
    std::shared_ptr<VLParticipant> copy() const;
    // Copies project, uid, picture, the name parts, display name, organisation, address and
    // contact data; marks this participant changed.
    void updateValues(const VLParticipant& other);

    // Participants are equal when their uids are.
    bool isEqual(const VLParticipant& other) const { return m_uid == other.m_uid; }
    int compareUid(const VLParticipant& other) const;
    bool isInUse() const;

    QString imageFileName() const;
    QString fileName() const;

    QString generatedDisplayName() const;
    // The generated name made unique in the project by " 2", " 3", ...; "" when empty.
    void makeDisplayName();
    QString displayNameWithCompany() const;

    // The key whose value names and sorts participants in a sort order (0 last-first,
    // 1 first-last, 2 company-last-first, 3 company-first-last, other values as 0).
    static QString selectorNameForSortOrder(qint64 sortOrder);
    // The name in the form of the user's current sort order.
    QString sortNameNew() const;
    QString sortName() const { return sortNameNew(); }
    QString lastFirstName() const;
    QString firstLastName() const;
    QString companyLastFirstName() const;
    QString companyFirstLastName() const;

    QString displayCompany() const;
    QString displayAddress() const;
    QString mapsSearchString() const;
    QString vCardRepresentation() const;

    // One item per participant is what a drag carries: uids one per line, vCards one after
    // the other.
    static void writeToMimeData(const QList<std::shared_ptr<VLParticipant>>& participants,
                                QMimeData& mimeData);

    // Every stored key also marks the participant changed; the name keys remake the
    // display name.
    QVariant valueForKey(const QString& key) const;
    void setValueForKey(const QVariant& value, const QString& key);

    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

    qint64 dataVersion() const { return m_dataVersion; }
    bool imageChanged() const { return m_imageChanged; }
    void setImageChanged(bool imageChanged) { m_imageChanged = imageChanged; }
    VLProjectServices* project() const { return m_project; }
    void setProject(VLProjectServices* project) { m_project = project; }
    quint64 uid() const { return m_uid; }
    void setUid(quint64 uid) { m_uid = uid; }
    quint64 entryId() const { return m_entryId; }
    void setEntryId(quint64 entryId) { m_entryId = entryId; }
    QString guid() const { return m_guid; }
    void setGuid(const QString& guid) { m_guid = guid; }
    QDateTime created() const { return m_created; }
    void setCreated(const QDateTime& created) { m_created = created; }
    // The picture; one kept as file bytes is decoded and scaled down now, once.
    QImage image() const;
    // Stores a changed picture scaled down to fit within 100 x 100; leaves imageChanged.
    void setImage(const QImage& image);
    // Keeps a picture's file bytes (JPEG, PNG, ...) undecoded until image() is asked for, so
    // that reading a project decodes no picture that is never shown; leaves imageChanged.
    void setImageData(const QByteArray& bytes);
    // Whether there is a picture, or file bytes that may hold one.
    bool hasImage() const { return !m_imageData.isEmpty() || !m_image.isNull(); }
    bool holdsUndecodedImage() const { return !m_imageData.isEmpty(); }
    QString displayName() const { return m_displayName; }
    // Tells the project, which finds its participants by display name.
    void setDisplayName(const QString& displayName);
    QString firstName() const { return m_firstName; }
    void setFirstName(const QString& firstName) { m_firstName = firstName; }
    QString lastName() const { return m_lastName; }
    void setLastName(const QString& lastName) { m_lastName = lastName; }
    QString title1() const { return m_title1; }
    void setTitle1(const QString& title1) { m_title1 = title1; }
    QString title2() const { return m_title2; }
    void setTitle2(const QString& title2) { m_title2 = title2; }
    QString company() const { return m_company; }
    void setCompany(const QString& company) { m_company = company; }
    QString department() const { return m_department; }
    void setDepartment(const QString& department) { m_department = department; }
    QString street() const { return m_street; }
    void setStreet(const QString& street) { m_street = street; }
    QString state() const { return m_state; }
    void setState(const QString& state) { m_state = state; }
    QString zip() const { return m_zip; }
    void setZip(const QString& zip) { m_zip = zip; }
    QString city() const { return m_city; }
    void setCity(const QString& city) { m_city = city; }
    QString country() const { return m_country; }
    void setCountry(const QString& country) { m_country = country; }
    QString email() const { return m_email; }
    void setEmail(const QString& email) { m_email = email; }
    QString phone() const { return m_phone; }
    void setPhone(const QString& phone) { m_phone = phone; }

private:
    struct TextElement;
    static const QList<TextElement>& textElements();

    qint64 m_dataVersion = 1;
    bool m_imageChanged = false;
    VLProjectServices* m_project = nullptr;
    quint64 m_uid = 0;
    quint64 m_entryId = 0;
    QString m_guid;
    QDateTime m_created;
    // At most one of the two holds the picture: the decoded one, or its undecoded bytes.
    mutable QImage m_image;
    mutable QByteArray m_imageData;
    QString m_displayName;
    QString m_firstName;
    QString m_lastName;
    QString m_title1;
    QString m_title2;
    QString m_company;
    QString m_department;
    QString m_street;
    QString m_state;
    QString m_zip;
    QString m_city;
    QString m_country;
    QString m_email;
    QString m_phone;
};
