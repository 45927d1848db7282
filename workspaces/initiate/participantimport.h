#pragma once

#include "document/vlresource.h"

#include <QList>
#include <QString>

#include <memory>

class VLDocument;
class VLParticipant;
class VLProject;

// An existing participant and the candidate of the same display name that will update it.
struct VLParticipantResourcePair
{
    std::shared_ptr<VLParticipant> participant;
    VLResource resource;
};

// Chosen candidates after the duplicate check: those to add, those that update a participant
// of their display name, and the names of the latter joined by ", ".
struct ParticipantImportChoice
{
    QList<VLResource> newResources;
    QList<VLParticipantResourcePair> pairs;
    QString duplicateNames;
};

// Turns chosen import candidates into participants of a project in one undo step.
class ParticipantImport
{
public:
    virtual ~ParticipantImport() = default;

    // Each candidate whose display name a participant has (case-insensitively; the first of
    // them in uid order) updates that participant, every other one is new. Each name is one
    // lookup in the project's index of display names.
    static ParticipantImportChoice checkDuplicates(VLProject& project,
                                                   const QList<VLResource>& candidates);

    // One undo step named "UndoParticipantImport": the new candidates become participants
    // (display names unique in the project and among each other, pictures taken), then the
    // pairs update their participants, every field from the candidate; afterwards
    // "VLNumberOfParticipantsDidChanged" is posted once. Everything is made before the first
    // change, so only a change operation can fail; then the step is undone, the error is
    // presented and false returned.
    bool run(VLDocument& document, const ParticipantImportChoice& choice);

protected:
    // The change operations the import makes, in this order.
    virtual void addParticipant(VLDocument& document,
                                const std::shared_ptr<VLParticipant>& participant);
    virtual void updateParticipant(VLDocument& document, const VLParticipantResourcePair& pair);
};
