/*
 * Sorts import candidates into new participants and updates of existing ones, then applies both to
 * a document as one undoable change. checkDuplicates() only looks names up and returns a choice,
 * leaving the project as it was. run() takes that choice, builds and names the new participants
 * while the document is still untouched, and then makes its changes through the two virtual
 * methods. The pairs point at participants of the project that was checked, so the choice belongs
 * with that project's document.
 */
#include "workspaces/initiate/participantimport.h"

#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/kxexception.h"
#include "kit/notificationcenter.h"
#include "kit/strings.h"
#include "model/vlparticipant.h"
#include "model/vlparticipantnameindex.h"
#include "undo/dvundomanager.h"

#include <QSet>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString numberOfParticipantsDidChange = u"VLNumberOfParticipantsDidChanged"_s;

std::shared_ptr<VLParticipant> makeParticipant(VLProject& project, const VLResource& resource)
{
    auto participant = std::make_shared<VLParticipant>();
    participant->setProject(&project);
    participant->setUid(project.nextParticipantId());
    resource.copyToParticipant(*participant);
    return participant;
}

// The new participants, their display names made unique as makeDisplayName() would, against
// the project and the participants made before them.
QList<std::shared_ptr<VLParticipant>> makeParticipants(VLProject& project,
                                                       const QList<VLResource>& resources)
{
    // The batch's names, in the form the project's index compares them.
    QSet<QString> batchNames;
    // The project's index does not know the batch's participants until they are added, so both
    // places have to be asked.
    const auto taken = [&](const QString& name) {
        return project.participantWithDisplayNameExclude(name, nullptr) ||
               batchNames.contains(VLParticipantNameIndex::key(name));
    };
    QList<std::shared_ptr<VLParticipant>> participants;
    participants.reserve(resources.size());
    for (const VLResource& resource : resources) {
        auto participant = makeParticipant(project, resource);
        const QString generated = participant->generatedDisplayName();
        QString name = generated;
        // The number is appended to the generated name, not to the last attempt. With "Anna Berg"
        // in the project, two candidates of that name become "Anna Berg 2" and "Anna Berg 3". An
        // empty generated name skips the loop and stays empty, however often it occurs.
        for (int number = 2; !generated.isEmpty() && taken(name); ++number)
            name = generated + u' ' + QString::number(number);
        participant->setDisplayName(name);
        batchNames.insert(VLParticipantNameIndex::key(name));
        participants << std::move(participant);
    }
    return participants;
}

KXError errorOfFailedChange(const QString& reason)
{
    return KXError(VLProject::errorDomain, 0, {{KXError::localizedDescriptionKey, reason}});
}

} // namespace

ParticipantImportChoice ParticipantImport::checkDuplicates(VLProject& project,
                                                           const QList<VLResource>& candidates)
{
    ParticipantImportChoice choice;
    QStringList names;
    for (const VLResource& candidate : candidates) {
        const QString name = candidate.displayName();
        // Two candidates with the name of one participant both pair with it, and run() applies
        // them in list order. Two that match nobody both count as new, since nothing is added
        // here; run() then tells them apart by number.
        if (auto found = project.participantWithDisplayName(name)) {
            choice.pairs << VLParticipantResourcePair{std::move(found), candidate};
            names << name;
        } else {
            choice.newResources << candidate;
        }
    }
    choice.duplicateNames = names.join(u", "_s);
    return choice;
}

bool ParticipantImport::run(VLDocument& document, const ParticipantImportChoice& choice)
{
    const QList<std::shared_ptr<VLParticipant>> participants =
        makeParticipants(*document.project(), choice.newResources);
    DVUndoManager& undoManager = document.undoManager();
    const qsizetype stepsBefore = undoManager.numberOfUndoActions();
    QString failure;
    try {
        // The batch is destroyed on leaving the try block, also when an exception unwinds it, so
        // it has ended before the undo steps are counted below.
        const VLChangeBatch batch(
            document, Strings::text(u"VLParticipantsViewStrings"_s, u"UndoParticipantImport"_s));
        for (const auto& participant : participants)
            addParticipant(document, participant);
        for (const VLParticipantResourcePair& pair : choice.pairs)
            updateParticipant(document, pair);
    } catch (const KXException& exception) {
        failure = exception.reason().isEmpty() ? exception.name() : exception.reason();
    } catch (const std::exception& exception) {
        // A null string stands for success. An exception with an empty text gives an empty but
        // non-null string, so it still counts as a failure.
        failure = QString::fromUtf8(exception.what());
    }
    // Without comparing the counts, a failure before anything was recorded would undo the user's
    // previous, unrelated step.
    if (!failure.isNull() && undoManager.numberOfUndoActions() > stepsBefore) {
        // Half an import would look like a whole one: what was done goes again.
        undoManager.undo();
        // Otherwise Redo would bring the half import back.
        undoManager.removeAllRedoActions();
    }
    // Posted after a failure too, and only once the undo is through, so that observers find the
    // final state.
    NotificationCenter::defaultCenter().post(numberOfParticipantsDidChange, &document);
    if (failure.isNull())
        return true;
    kx::presentError(errorOfFailedChange(failure));
    return false;
}

void ParticipantImport::addParticipant(VLDocument& document,
                                       const std::shared_ptr<VLParticipant>& participant)
{
    document.addParticipant(participant);
}

void ParticipantImport::updateParticipant(VLDocument& document,
                                          const VLParticipantResourcePair& pair)
{
    document.updateParticipantWithResource(pair.participant, pair.resource);
}
