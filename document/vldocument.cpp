/*
 * Turns files into a project plus a package tree and back, and puts edits through undo, sorting
 * and notification. A read builds the new project in m_project itself, so calls the project makes
 * back to the document already meet the new state; on failure the old pair is put back. A save
 * lets the project update the tree, hands out a snapshot of it, and tells the project the outcome
 * once it is written. Edits go through performChange(), while an open batch holds back participant
 * sorting. The window may be missing, in which case its steps are skipped.
 */
#include "document/vldocument.h"

#include "document/documentcontroller.h"
#include "document/documentwindowcontroller.h"
#include "document/packagereader.h"
#include "document/vlstucturedfile.h"
#include "kit/kxclock.h"
#include "kit/kxerror.h"
#include "kit/kxexception.h"
#include "kit/kxstring.h"
#include "kit/notificationcenter.h"
#include "kit/strings.h"
#include "model/filewrapper.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vltextpattern.h"
#include "undo/dvconcreteundotask.h"
#include "undo/dvundomanager.h"

#include <QFileInfo>
#include <QUrl>

#include <new>
#include <utility>

using namespace Qt::Literals::StringLiterals;

const QString VLDocument::legacyType = u"falkenrod.velmora.project"_s;
const QString VLDocument::packageExtension = u"velmora"_s;
const QString VLDocument::legacyExtension = u"vlmd"_s;

namespace {

// Built on the first call, so a factory can be installed even while other static objects are being
// initialised. Until one is installed it is empty, and makeWindowControllers() does nothing.
VLDocument::WindowControllerFactory& windowControllerFactory()
{
    static VLDocument::WindowControllerFactory factory;
    return factory;
}

using DateStyle = DocumentDateFormatter::Style;
using NumberStyle = DocumentNumberFormatter::Style;

QPageLayout defaultPrintInfo()
{
    const bool metric = QLocale().measurementSystem() == QLocale::MetricSystem;
    const qreal margin = VLDocument::printMargin;
    return QPageLayout(QPageSize(metric ? QPageSize::A4 : QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
}

QString lengthUnit()
{
    return QLocale().measurementSystem() == QLocale::MetricSystem ? u"cm"_s : u"in"_s;
}

} // namespace

void VLDocument::setWindowControllerFactory(WindowControllerFactory factory)
{
    windowControllerFactory() = std::move(factory);
}

void VLDocument::registerTypes(DocumentController& controller)
{
    // One factory serves both types; the difference between them is made later, in readFromFile(),
    // by the type passed there.
    const auto make = [] {
        return std::make_unique<VLDocument>();
    };
    controller.registerType(VLProject::packageType, packageExtension, make);
    controller.registerType(legacyType, legacyExtension, make);
}

// Two parallel sets of formatters: the first four show a date in UTC, the four with System in
// their name in the system's time zone, which is asked for here, at construction.
VLDocument::VLDocument()
    : m_printInfo(defaultPrintInfo())
    , m_longLongDate(DateStyle::Full, DateStyle::Short, QTimeZone::utc())
    , m_longDate(DateStyle::Medium, DateStyle::Short, QTimeZone::utc())
    , m_shortDate(DateStyle::Medium, DateStyle::None, QTimeZone::utc())
    , m_time(DateStyle::None, DateStyle::Short, QTimeZone::utc())
    , m_longLongSystemDate(DateStyle::Full, DateStyle::Short, kx::Clock::systemTimeZone())
    , m_longSystemDate(DateStyle::Medium, DateStyle::Short, kx::Clock::systemTimeZone())
    , m_shortSystemDate(DateStyle::Medium, DateStyle::None, kx::Clock::systemTimeZone())
    , m_systemTime(DateStyle::None, DateStyle::Short, kx::Clock::systemTimeZone())
    , m_integerNumber(NumberStyle::Integer)
    , m_dezimalNumber(NumberStyle::Decimal)
    , m_percentNumber(NumberStyle::Percent)
    , m_metricNumber(NumberStyle::Length, lengthUnit())
{
    undoManager().setLevelsOfUndo(0);
    undoManager().setDelegate(this);
    setFileType(VLProject::packageType);
    m_documentFileWrapper = newPackageWrapper();
    // Many methods use m_project without a check, so it must exist from here on. readFromFile()
    // exchanges it for another project but does not leave it null.
    m_project = std::make_unique<VLProject>(this, this);
}

VLDocument::~VLDocument()
{
    // The order matters. Without its delegate the undo manager cannot call back into a document
    // being destroyed, and the undo tasks, whose closures capture the document, go while it is
    // still whole. The window goes before the project it shows.
    undoManager().setDelegate(nullptr);
    undoManager().removeAllActions();
    if (m_project)
        m_project->setWindowController(nullptr);
    m_controller.reset();
    m_project.reset();
}

std::shared_ptr<FileWrapper> VLDocument::newPackageWrapper()
{
    auto root = FileWrapper::directory();
    for (const QString& name : {VLProject::picturesFolderName, VLProject::attachmentsFolderName}) {
        auto folder = FileWrapper::directory();
        folder->setPreferredFilename(name);
        root->addChild(folder);
    }
    return root;
}

QString VLDocument::displayName() const
{
    // A proposed name wins over the base class's name even when the document has a file.
    const QString proposed = m_project->proposedFileName();
    return kx::isNullOrEmpty(proposed) ? DocumentBase::displayName() : proposed;
}

QString VLDocument::proposedSaveName(const QString& nameField) const
{
    const QString proposed = m_project->proposedFileName();
    const QString draftName = Strings::text(u"LocalizeableStrings"_s, u"UntitledDocumentName"_s);
    // If the draft name were "Untitled", a field with "Untitled 2" would give way to the proposal,
    // while "Budget" would stay.
    if (!kx::isNullOrEmpty(proposed) && nameField.startsWith(draftName))
        return proposed;
    return nameField;
}

void VLDocument::makeWindowControllers()
{
    // A second call keeps the window that exists.
    if (m_controller || !windowControllerFactory())
        return;
    m_controller = windowControllerFactory()(*this);
    m_project->setWindowController(m_controller.get());
}

void VLDocument::commitPendingEdits()
{
    if (m_controller)
        m_controller->commitPendingEdits();
}

bool VLDocument::isAskingThePerson() const
{
    return m_controller && m_controller->isAskingThePerson();
}

void VLDocument::saveWorkspace()
{
    m_project->saveWorkspace();
}

void VLDocument::resetWorkspace()
{
    m_project->resetWorkspace();
}

bool VLDocument::exportAttachmentWithUid(quint64 uid, const QString& filePath, KXError* error)
{
    if (m_documentFileWrapper || isUntitled())
        return false;
    const auto store =
        VLStucturedFile::initWithURL(QUrl::fromLocalFile(this->filePath()), false, error);
    if (!store)
        return false;
    // The export signals failure by throwing; callers here expect false and an error, so the
    // exception's reason becomes the error's description.
    try {
        store->exportDataForAttachmentFileName(uid, filePath);
    } catch (const KXException& exception) {
        KXError::report(error, KXError(VLStucturedFile::errorDomain, VLStucturedFile::openErrorCode,
                                       {{KXError::localizedDescriptionKey, exception.reason()}}));
        return false;
    }
    return true;
}

bool VLDocument::isUndo() const
{
    return undoManager().isUndoing() || undoManager().isRedoing();
}

// Works in both directions: when the task runs during an undo, it first registers a task for the
// present state, which becomes the redo step, and then sets the saved state. With the two swapped,
// redo would bring back the state just set.
void VLDocument::registerViewState()
{
    if (!m_controller)
        return;
    const QVariantMap viewState = m_controller->viewState();
    undoManager().prepareWithInvocationTarget(this).forwardInvocation(
        {u"registerViewState"_s, [this, viewState] {
             // The redo step gives back the view state of the moment of the undo.
             registerViewState();
             if (m_controller)
                 m_controller->setViewState(viewState);
         }});
}

void VLDocument::performChange(const Change& change)
{
    // The inverse goes on the undo stack before the change is applied, so tasks that apply()
    // registers itself lie above it and are undone first.
    undoManager().prepareWithInvocationTarget(this).forwardInvocation(
        {change.operation, change.inverse});
    change.apply();
    // Posting comes last, so that observers find the model already changed. A notification
    // suppressed here is dropped, not kept for later.
    if (!m_disableNotify && !change.notification.isEmpty())
        NotificationCenter::defaultCenter().post(change.notification, this, change.userInfo);
}

void VLDocument::endChangeBatch()
{
    // With two nested batches the count goes from 2 to 1 and nothing is sorted; the outer one
    // brings it to 0 and the loop runs.
    if (--m_openChangeBatches > 0)
        return;
    // The list is emptied before the loop, so a sort request made meanwhile cannot alter what is
    // being walked; as the count is 0 by then, it is served at once. The shared pointers keep each
    // meeting alive until it is sorted, even if it has left the project.
    for (const auto& meeting : std::exchange(m_meetingsAwaitingSort, {}))
        meeting->sortParticipants();
}

void VLDocument::sortParticipantsOfMeeting(VLMeeting& meeting)
{
    if (m_openChangeBatches == 0) {
        meeting.sortParticipants();
        return;
    }
    // The meeting must be owned by a shared pointer, or shared_from_this() throws. Outside a batch
    // this does not matter, as that path returns earlier.
    std::shared_ptr<VLMeeting> awaiting = meeting.shared_from_this();
    if (!m_meetingsAwaitingSort.contains(awaiting))
        m_meetingsAwaitingSort.append(std::move(awaiting));
}

QVariantMap VLDocument::changeUserInfo(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap userInfo;
    for (const auto& [key, value] : entries) {
        // The pairs a=1, b=invalid, c=3 give a alone. An optional value therefore belongs at the
        // end of the list, or it takes the required ones after it along.
        if (!value.isValid())
            break;
        userInfo.insert(key, value);
    }
    return userInfo;
}

QVariant VLDocument::nullMarker()
{
    // A variant holding nullptr counts as valid though it is null, so it passes the isValid() test
    // in changeUserInfo(); a default QVariant would end the list there.
    return QVariant::fromValue(nullptr);
}

QString VLDocument::attachmentsDir() const
{
    // Three places are tried in turn: the package at the document's path, the autosaved package of
    // an untitled document, and last the project's working folder, which is returned as it is,
    // without the folder name added.
    const QString folder = !isUntitled() ? filePath() : autosavedContentsPath();
    if (folder.isEmpty())
        return m_project->attachmentsFolder();
    return folder + u'/' + VLProject::attachmentsFolderName;
}

FileWrapper& VLDocument::attachmentsFileWrapper()
{
    // Both the tree and its attachments folder are made on demand, so callers need no check. The
    // returned reference points into the document's present tree; do not keep it across a read,
    // which puts another tree in its place.
    if (!m_documentFileWrapper)
        m_documentFileWrapper = FileWrapper::directory();
    auto attachments = m_documentFileWrapper->child(VLProject::attachmentsFolderName);
    if (!attachments) {
        attachments = FileWrapper::directory();
        attachments->setPreferredFilename(VLProject::attachmentsFolderName);
        m_documentFileWrapper->addChild(attachments);
    }
    return *attachments;
}

void VLDocument::updateChangeCountDone()
{
    updateChangeCount(ChangeKind::Done);
}

QString VLDocument::stringFromDate(const QDateTime& date, DateFormatter formatter) const
{
    switch (formatter) {
    case DateFormatter::ShortDate:
        return m_shortDate.stringFromDate(date);
    case DateFormatter::Time:
        return m_time.stringFromDate(date);
    case DateFormatter::LongDate:
        return m_longDate.stringFromDate(date);
    }
    // Reached only by a value outside the enumeration; the cases above cover its three styles,
    // each with the UTC formatters.
    return {};
}

std::shared_ptr<KXPrintInfo> VLDocument::printInfoForReport(const QString& reportName) const
{
    return m_project->printInfoForReport(reportName);
}

std::optional<QVariantMap> VLDocument::getUserInfoForUndoOperation()
{
    // Without a window, or with view state registration turned off, the undo manager gets no user
    // information at all, which differs from an empty map.
    if (!m_shouldRegisterViewState || !m_controller)
        return std::nullopt;
    return m_controller->viewState();
}

void VLDocument::undoManagerWillUndoWithUserInfo(const QVariantMap&)
{
    // isUndo() follows the undo manager itself, so there is nothing to set here.
}

void VLDocument::undoManagerDidUndoWithUserInfo(const QVariantMap& userInfo)
{
    if (m_controller)
        m_controller->setViewState(userInfo);
}

bool VLDocument::readFromFile(const QString& path, const QString& type, KXError* error)
{
    // The file is read into a fresh project and package; the document takes them only when
    // the whole read succeeded, and keeps what it had otherwise.
    auto previousProject = std::exchange(m_project, std::make_unique<VLProject>(this, this));
    // From here to the end of the read both members are the trial pair. The loaders fill them in
    // place, and attachments taken out during loading reach the new tree through
    // attachmentsFileWrapper().
    auto previousWrapper = std::exchange(m_documentFileWrapper, nullptr);
    m_project->setWindowController(m_controller.get());
    QStringList linksLeftOut;
    bool read = false;
    try {
        read = type == legacyType ? readFromStucturedFile(path, error)
                                  : readFromPackage(path, &linksLeftOut, error);
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes an ordinary read error: read stays false, so the code at
        // the end puts the previous project and package back.
        KXError::report(error, KXError(VLProject::errorDomain, VLProject::corruptFileErrorCode,
                                       {{KXError::localizedFailureReasonKey,
                                         Strings::text(u"LocalizeableStrings"_s,
                                                       u"NotEnoughMemoryToOpenMessage"_s)}}));
    }
    if (read) {
        QStringList warnings;
        if (!linksLeftOut.isEmpty()) {
            warnings << Strings::text(u"LocalizeableStrings"_s, u"PackageLinksLeftOutFormat"_s)
                            .arg(linksLeftOut.join(u", "_s));
        }
        QStringList tooLarge;
        QStringList tooCostly;
        QStringList invalid;
        // Filters whose condition was refused do not fail the read. Each goes by title into one
        // list according to its reason, so the warning can explain every reason once.
        for (const auto& filter : std::as_const(m_project->customFilter())) {
            if (!filter)
                continue;
            if (filter->predicateRefusal() == VLMeetingEntryFilter::Refusal::TooManyConditions)
                tooLarge << filter->title();
            else if (filter->predicateRefusal() == VLMeetingEntryFilter::Refusal::TooCostly)
                tooCostly << filter->title();
            else if (filter->predicateRefusal() == VLMeetingEntryFilter::Refusal::InvalidPattern)
                invalid << filter->title();
        }
        if (!tooLarge.isEmpty()) {
            // The number is filled in before the titles. The other way round, a title containing
            // "%1" would be taken for a placeholder by the second arg().
            warnings << Strings::text(u"LocalizeableStrings"_s, u"FiltersRefusedFormat"_s)
                            .arg(VLMeetingEntryFilter::maximumConditions)
                            .arg(tooLarge.join(u", "_s));
        }
        if (!tooCostly.isEmpty()) {
            warnings << Strings::text(u"LocalizeableStrings"_s, u"FiltersTooCostlyFormat"_s)
                            .arg(VLTextPattern::maximumPatternLength)
                            .arg(tooCostly.join(u", "_s));
        }
        if (!invalid.isEmpty()) {
            warnings << Strings::text(u"LocalizeableStrings"_s, u"FiltersInvalidPatternFormat"_s)
                            .arg(invalid.join(u", "_s));
        }
        // The headline says which of the two happened.
        const bool filtersUnusable =
            !tooLarge.isEmpty() || !tooCostly.isEmpty() || !invalid.isEmpty();
        // Left-out links alone give the "incompletely" headline, unusable filters alone the
        // "unusable filters" one, and both together the combined one. With no warning at all the
        // first name is chosen but not used.
        const QString headline =
            linksLeftOut.isEmpty() ? u"DocumentOpenedWithUnusableFiltersFormat"_s
            : filtersUnusable      ? u"DocumentOpenedIncompletelyWithUnusableFiltersFormat"_s
                                   : u"DocumentOpenedIncompletelyFormat"_s;
        // Called on every successful read, with empty strings when there is nothing to report.
        setReadWarning(warnings.isEmpty() ? QString()
                                          : Strings::text(u"LocalizeableStrings"_s, headline),
                       warnings.join(u"\n\n"_s));
        // The dragged items are shared pointers and would otherwise keep records alive after their
        // project is gone.
        m_currentDraggedItems.clear();
        // Until the window and every view let go of the old project, the document holds it.
        std::swap(m_project, previousProject);
        // During this signal project() returns the old project, but the package tree is already
        // the new one, and after a legacy import so are the file type, path and name.
        Q_EMIT projectWillBeReplaced();
        if (m_controller)
            m_controller->projectWillBeReplaced();
        // Now the new project is in place for good. The old one stays in previousProject until the
        // return, so it is destroyed after the window has turned to the new one.
        std::swap(m_project, previousProject);
        if (m_controller)
            m_controller->projectWasReplaced();
        return true;
    }
    // After this swap previousProject holds the failed project, which is destroyed on return.
    std::swap(m_project, previousProject);
    m_documentFileWrapper = std::move(previousWrapper);
    // The failed project may have taken the kept one's identity, and with it its working
    // folder, which holds the kept project's unsaved attachment files.
    if (previousProject->attachmentsFolder() == m_project->attachmentsFolder())
        previousProject->releaseAttachmentsFolder();
    return false;
}

bool VLDocument::readFromPackage(const QString& path, QStringList* linksLeftOut, KXError* error)
{
    // A failed read leaves a null tree here, and the && then skips loading; readFromFile() puts
    // the earlier tree back.
    m_documentFileWrapper = PackageReader::readPackage(path, error, linksLeftOut);
    return m_documentFileWrapper && m_project->loadFromFileWrapper(*m_documentFileWrapper, error);
}

bool VLDocument::readFromStucturedFile(const QString& path, KXError* error)
{
    // The attachments taken out of the legacy file land in a package of their own.
    m_documentFileWrapper = newPackageWrapper();
    // Opened read-only: the import never writes back, and the user's file stays untouched.
    const auto store = VLStucturedFile::initWithURL(QUrl::fromLocalFile(path), false, error);
    // Everything below changes the document itself, which readFromFile() does not roll back, so it
    // must wait until the load has succeeded.
    if (!store || !m_project->loadFromStucturedFile(*store, error))
        return false;
    // Only the last extension is cut off: "Plan.v2.vlmd" gives "Plan.v2".
    const QString name = QFileInfo(path).completeBaseName();
    setFileType(VLProject::packageType);
    // Without a path the document counts as untitled, so a later save does not go to the legacy
    // file.
    setFilePath(QString());
    setDisplayName(name);
    m_project->setProposedFileName(name);
    // The imported content exists in no package yet, so the document is marked as changed.
    updateChangeCount(ChangeKind::Done);
    return true;
}

std::shared_ptr<FileWrapper> VLDocument::fileWrapperOfType(const QString&, KXError*)
{
    if (!m_documentFileWrapper)
        m_documentFileWrapper = FileWrapper::directory();
    // The project writes into the document's own tree, so later saves start from what this one
    // left there.
    m_project->saveToFileWrapper(*m_documentFileWrapper, false);
    // The document's own tree goes on changing while a worker writes the package.
    return m_documentFileWrapper->snapshot();
}

std::function<void()> VLDocument::workBeforeWriting()
{
    // The work is handed back, not done here; didWrite() asks for its outcome through
    // removedFilesWereKept().
    return m_project->keepingRemovedFiles();
}

void VLDocument::didWrite(const QString& path, SaveOperation operation, const FileWrapper& tree)
{
    QString reason;
    // The titles are collected first but reported last, so that whoever receives the signal finds
    // the project already knowing which package it reads from.
    const QStringList lost = m_project->removedFilesWereKept(&reason);
    // A copy elsewhere leaves the document's package where it was; any other save makes the
    // written package the one whose files the document reads.
    m_project->packageWasWritten(operation == SaveOperation::SaveTo
                                     ? QSet<const FileWrapper*>()
                                     : tree.snapshotWasWrittenToPath(path));
    if (!lost.isEmpty())
        Q_EMIT removedFilesLost(lost, reason);
}
