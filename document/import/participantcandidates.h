#pragma once

#include "document/import/contactssource.h"
#include "document/vlresource.h"

#include <QList>
#include <QString>

#include <optional>

class KXError;
class VLDocument;
namespace kx {
class Cancellation;
}

// The participant import's candidates from the contacts and from other projects, each list
// sorted by name; the candidates of planning-product files come from PlanningFileReader.
namespace participantcandidates {

// A candidate of type 0 for each person whose display name is not blank. Of several e-mail
// addresses, phone numbers or postal addresses, the first with the work label is taken,
// else the first. A cancelled reading gives what it has, in no order.
QList<VLResource> fromContacts(const QList<ContactsPerson>& people,
                               const kx::Cancellation* cancellation = nullptr);

// Every participant of the project in the file, blank names too, sorted by last name, first
// name and company (each case-insensitively by the locale's rules), as candidates of type 0.
// The file's type comes from its lower-cased extension: a package (".velmora") or a file of
// the older single-file format (".vlmd"); any other is refused without an error. The
// project is read into a document of its own that is never shown, saved or listed among the
// recent files, and released at once; a file that cannot be read gives that document's
// error.
std::optional<QList<VLResource>> fromProjectFile(const QString& path, KXError* error);
// The same, read into the document given, a new one that is never shown; it keeps the
// project read until the caller releases it. Reading touches nothing but that document, so
// it may run on another thread while the document's own thread holds the document's autosave
// (DocumentBase::AutosaveHold) and leaves it alone; the defaults are read there through a
// snapshot (Defaults::SnapshotReads). Nullopt without an error when cancelled, which the
// reading looks at between the project's records and between its participants.
std::optional<QList<VLResource>> fromProjectFile(VLDocument& reader, const QString& path,
                                                 KXError* error,
                                                 const kx::Cancellation* cancellation = nullptr);

} // namespace participantcandidates
