#pragma once

#include "controls/accessiblelabels.h"

#include <QWidget>

#include <memory>

class ParticipantContactMenus;
class QLabel;
class VLParticipant;

// The body every participant card shows: the person's picture (or initials), name, company
// and department, then phone, e-mail and address, each row with its contact menu. The address
// is as high as its lines need, never lower than one line. What is too long for the card ends
// in "…" and shows whole as the tooltip.
class ParticipantCardView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumAddressHeight = 17;
    static constexpr int pictureSize = 70;

    explicit ParticipantCardView(QWidget* parent = nullptr);
    ~ParticipantCardView() override;

    // Fills the card; null empties it.
    void setParticipant(const std::shared_ptr<VLParticipant>& participant);

    QLabel& pictureView() const { return *m_ivParticipant; }
    ElidedLabel& nameLabel() const { return *m_lblName; }
    ElidedLabel& companyLabel() const { return *m_lblCompanyAndDepartment; }
    ValueLabel& phoneLabel() const { return *m_lblPhoneData; }
    ValueLabel& emailLabel() const { return *m_lblEmailData; }
    ValueLabel& addressLabel() const { return *m_lblAddressData; }
    ParticipantContactMenus& contactMenus() const { return *m_contactMenus; }
    // The width of the row labels, for cards that line further rows up with them.
    int labelWidth() const { return m_labelWidth; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitAddressHeight();

    ParticipantContactMenus* m_contactMenus;
    QLabel* m_ivParticipant;
    ElidedLabel* m_lblName;
    ElidedLabel* m_lblCompanyAndDepartment;
    ValueLabel* m_lblPhoneData;
    ValueLabel* m_lblEmailData;
    ValueLabel* m_lblAddressData;
    int m_labelWidth = pictureSize;
};
