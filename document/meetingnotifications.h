#pragma once

#include <QString>

// What the document's change operations on meetings and templates post, with the document as
// object. The user information holds the record under "item" and, for a value change, "key"
// and "value".
inline const QString VLNumberOfTemplatesDidChangedNotification =
    QStringLiteral("VLNumberOfTemplatesDidChanged");
inline const QString VLNumberOfMeetingsDidChangedNotification =
    QStringLiteral("VLNumberOfMeetingsDidChanged");
inline const QString VLMeetingPropsDidChangedNotification =
    QStringLiteral("VLMeetingPropsDidChanged");
inline const QString VLNumberOfMeetingAttachmentItemsDidChangedNotification =
    QStringLiteral("VLNumberOfMeetingAttachmentItemsDidChanged");
inline const QString VLMeetingAttachmentItemPropsDidChangedNotification =
    QStringLiteral("VLMeetingAttachmentItemPropsDidChanged");
inline const QString VLNumberOfMeetingParticipantsDidChangedNotification =
    QStringLiteral("VLNumberOfMeetingParticipantsDidChanged");
inline const QString VLMeetingParticipantPropsDidChangedNotification =
    QStringLiteral("VLMeetingParticipantPropsDidChanged");
inline const QString VLNumberOfMeetingObjectivesDidChangedNotification =
    QStringLiteral("VLNumberOfMeetingObjectivesDidChanged");
inline const QString VLMeetingObjectivePropsDidChangedNotification =
    QStringLiteral("VLMeetingObjectivePropsDidChanged");
inline const QString VLNumberOfMeetingAgendaItemsDidChangedNotification =
    QStringLiteral("VLNumberOfMeetingAgendaItemsDidChanged");
inline const QString VLMeetingAgendaItemPropsDidChangedNotification =
    QStringLiteral("VLMeetingAgendaItemPropsDidChanged");
