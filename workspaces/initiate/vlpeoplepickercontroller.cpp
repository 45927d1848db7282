/*
 * Shows import candidates in a popover, sorted by name under index letters, and turns the chosen
 * ones into participants of a document's project. The sorted candidates are kept apart from the
 * table rows, which are rebuilt from them on each search. Double-clicking, assigning and dropping
 * all end in importResources(), which asks about duplicates before the import runs. A drag passes
 * its candidates through the document's dragged items, so beginDrag() must have run before
 * performDragImport() finds anything. One picker is shared and is pointed at another document when
 * shown again.
 */
#include "workspaces/initiate/vlpeoplepickercontroller.h"

#include "app/vldocumentwindowcontroller.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/rwfilterfield.h"
#include "controls/rwsimpletablerowview.h"
#include "document/vlproject.h"
#include "kit/kxstring.h"
#include "workspaces/common/participantlistrules.h"
#include "workspaces/common/tabledataitemlistmodel.h"
#include "workspaces/initiate/participantimport.h"
#include "workspaces/initiate/vlduplicateparticipantssheetcontroller.h"
#include "workspaces/initiate/vlresourceitem.h"

#include <QCollator>
#include <QHeaderView>
#include <QMimeData>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

const QString VLPeoplePickerController::stringsTable = u"VLPeoplePickerViewStrings"_s;
const QString VLPeoplePickerController::assignItemIdentifier =
    u"falkenrod.velmora.peoplepicker.assign"_s;
const QString VLPeoplePickerController::doneItemIdentifier =
    u"falkenrod.velmora.peoplepicker.done"_s;
const QString VLPeoplePickerController::pasteboardType = u"velmora.resource"_s;

namespace {

constexpr int peopleRowHeight = 20;
constexpr int listWidth = 260;
constexpr int listHeight = 300;

// The QPointer turns null once the picker is destroyed, so the next showForDocument() builds a new
// one. The constructor hands it to the base class; showForDocument() itself does not assign it.
QPointer<PickerPopoverController>& sharedInstance()
{
    static QPointer<PickerPopoverController> controller;
    return controller;
}

bool sortsByLastName(const ParticipantListRules::Order& order)
{
    return order.primaryName == ParticipantListRules::PrimaryName::LastName;
}

// The name that sorts first is passed first, so letters agree with the sorting. For Ann Berg,
// ordering by last name passes "Berg" before "Ann".
QString indexLetter(const VLResource& resource, const ParticipantListRules::Order& order)
{
    return sortsByLastName(order)
               ? ParticipantListRules::indexLetter(resource.lastName, resource.firstName,
                                                   resource.company)
               : ParticipantListRules::indexLetter(resource.firstName, resource.lastName,
                                                   resource.company);
}

// The candidates by the order's name, localised and case-insensitive; equal names keep their
// places.
void sortPeople(QList<std::shared_ptr<VLResourceItem>>& people,
                const ParticipantListRules::Order& order)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each sort key is made once per candidate and kept beside it, instead of comparing full
    // strings through the collator at every step of the sort.
    std::vector<std::pair<QCollatorSortKey, std::shared_ptr<VLResourceItem>>> keyed;
    keyed.reserve(size_t(people.size()));
    for (auto& item : people) {
        const VLResource& resource = item->resource();
        // std::move is only a cast here: the pointer is taken inside emplace_back, after the key
        // has been computed from the resource.
        keyed.emplace_back(collator.sortKey(resource.sortingName(
                               sortsByLastName(order) ? VLResource::NameOrder::LastFirst
                                                      : VLResource::NameOrder::FirstLast)),
                           std::move(item));
    }
    // Compares the keys alone. Comparing whole pairs would order equal names by pointer address.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    // The list holds only moved-from null pointers by now, so it is emptied before the sorted ones
    // go back in.
    people.clear();
    for (auto& [key, item] : keyed)
        people << std::move(item);
}

} // namespace

// Null while no picker exists. The cast relies on this class being the one that passes
// sharedInstance() to the base constructor.
VLPeoplePickerController* VLPeoplePickerController::sharedController()
{
    return static_cast<VLPeoplePickerController*>(sharedInstance().data());
}

// A reused picker keeps its search text, and setPeoples() applies that text to the new candidates.
void VLPeoplePickerController::showForDocument(VLDocument& document,
                                               const QList<VLResource>& people, QWidget* view)
{
    VLPeoplePickerController* picker = sharedController();
    if (picker) {
        picker->setDocument(&document);
        picker->setPeoples(people);
    } else {
        picker = new VLPeoplePickerController(document, people);
    }
    picker->showRelativeToView(view);
}

// Copies out the candidates and skips dragged records of other kinds, such as participants dragged
// from the panel. The result is empty when there are none.
QList<VLResource> VLPeoplePickerController::draggedResources(VLDocument& document)
{
    QList<VLResource> resources;
    for (const auto& record : document.currentDraggedItems()) {
        if (const auto* item = dynamic_cast<const VLResourceItem*>(record.get()))
            resources << item->resource();
    }
    return resources;
}

VLPeoplePickerController::VLPeoplePickerController(VLDocument& document,
                                                   const QList<VLResource>& people)
    : PickerPopoverController(sharedInstance(),
                              {stringsTable, u"Import"_s, assignItemIdentifier,
                               doneItemIdentifier},
                              document)
    , m_model(new TableDataItemListModel(this))
    , m_peopleList(new ListView(*this))
{
    buildView();
    setPeoples(people);
}

void VLPeoplePickerController::buildView()
{
    m_peopleList->verticalHeader()->setDefaultSectionSize(peopleRowHeight);
    m_peopleList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click imports, so it must not open a cell editor as well.
    m_peopleList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_peopleList->setObjectName(u"peopleList"_s);
    m_peopleList->setModel(m_model);
    // The view does not take ownership of its delegate; the list as parent deletes it.
    m_peopleList->setItemDelegate(new RWSimpleTableRowView(m_peopleList));
    m_peopleList->setToolTip(text(u"ListTooltip"_s));
    m_peopleList->setAccessibleName(text(u"Title"_s));
    m_peopleList->setKeyDelegate(this);
    m_peopleList->setFixedSize(listWidth, listHeight);
    setListsView(m_peopleList);

    connect(m_peopleList, &QAbstractItemView::doubleClicked, this,
            &VLPeoplePickerController::onListDblClicked);
    connect(&searchField(), &RWFilterField::filterAction, this,
            [this] { processSearch(searchField().text()); });
}

// Sorting happens only here. processSearch() filters without reordering, so it has to run after
// the sort.
void VLPeoplePickerController::setPeoples(const QList<VLResource>& people)
{
    m_people.clear();
    m_people.reserve(people.size());
    for (const VLResource& resource : people)
        m_people << std::make_shared<VLResourceItem>(resource);
    sortPeople(m_people, ParticipantListRules::currentTwoKeyOrder());
    processSearch(searchField().text());
}

// All candidates in sorted order, including those the current search hides.
QList<VLResource> VLPeoplePickerController::people() const
{
    QList<VLResource> people;
    for (const auto& item : m_people)
        people << item->resource();
    return people;
}

const QList<VLTableDataItem>& VLPeoplePickerController::rows() const
{
    return m_model->rows();
}

void VLPeoplePickerController::showRelativeToView(QWidget* view)
{
    if (!view)
        return;
    content().adjustSize();
    popover().showRelativeToRectOfViewPreferredEdge({}, view, KXPopoverBackgroundView::MaxXEdge);
    m_peopleList->setFocus(Qt::OtherFocusReason);
}

// Rows and m_people share ownership of the items, so both must be cleared to release them. Leaving
// m_people filled would also bring the rows back at the next search.
void VLPeoplePickerController::emptyLists()
{
    m_model->setRows({});
    m_people.clear();
}

void VLPeoplePickerController::processSearch(const QString& searchText)
{
    const bool all = kx::isNullOrEmpty(searchText);
    const ParticipantListRules::Order order = ParticipantListRules::currentTwoKeyOrder();
    QList<VLTableDataItem> rows;
    QString previousLetter;
    for (const auto& item : std::as_const(m_people)) {
        const VLResource& resource = item->resource();
        // Skipping before the letter is handled keeps letters without a match out of the list.
        if (!all && !resource.sortName().contains(searchText, Qt::CaseInsensitive))
            continue;
        VLTableDataItem row;
        row.title = resource.displayName();
        row.representedObject = item;
        ParticipantListRules::appendUnderLetter(rows, previousLetter, indexLetter(resource, order),
                                                std::move(row));
    }
    m_model->setRows(std::move(rows));
}

// Letter rows are skipped, and a row out of range yields a default item that represents nothing.
// With a letter in row 0 and one candidate in row 1, rows 0, 1 and 9 give just that candidate.
QList<VLResource> VLPeoplePickerController::resourcesAtRows(const QList<int>& rows) const
{
    QList<VLResource> resources;
    for (int row : rows) {
        const VLTableDataItem item = m_model->rows().value(row);
        if (const auto resource = item.represented<VLResourceItem>(); resource && !item.isGroup)
            resources << resource->resource();
    }
    return resources;
}

// Imports the whole selection rather than the clicked index, which lets assignSelection() share
// it.
void VLPeoplePickerController::onListDblClicked()
{
    importResources(resourcesAtRows(selectedRows(*m_peopleList)));
}

// True means the candidates were handed to importResources(); the user may still decline in the
// duplicates sheet.
bool VLPeoplePickerController::performDragImport()
{
    if (!document())
        return false;
    const QList<VLResource> candidates = draggedResources(*document());
    if (candidates.isEmpty())
        return false;
    importResources(candidates);
    return true;
}

void VLPeoplePickerController::importResources(const QList<VLResource>& candidates)
{
    if (candidates.isEmpty() || !this->document())
        return;
    ParticipantImportChoice choice =
        ParticipantImport::checkDuplicates(*this->document()->project(), candidates);
    if (choice.pairs.isEmpty()) {
        ParticipantImport().run(*this->document(), choice);
        return;
    }
    // The sheet answers later, when the document may be gone, so the callback holds a guarded
    // pointer and does not capture the picker. Inside its own initializer the local name hides the
    // method, hence this->.
    const QPointer<VLDocument> document = this->document();
    // Taken out before the call, because choice is moved into the callback and the order in which
    // arguments are evaluated is unspecified.
    const QString names = choice.duplicateNames;
    const qsizetype count = choice.pairs.size();
    VLDuplicateParticipantsSheetController::showSheetWithResources(
        names, count, VLDocumentWindowController::windowOfDocument(*document),
        [document, choice = std::move(choice)](int response) {
            // Any other response imports nothing, not even the candidates without a duplicate.
            if (document && response == VLDuplicateParticipantsSheetController::importResponse)
                ParticipantImport().run(*document, choice);
        });
}

void VLPeoplePickerController::assignSelection()
{
    onListDblClicked();
}

QMimeData* VLPeoplePickerController::beginListDrag(const RWDeleteKeyEnabledTableView&,
                                                   const QList<int>& rows)
{
    return beginDrag(rows);
}

// Returns null without a document or when no row holds a candidate. Otherwise the data has no
// parent and belongs to the caller.
QMimeData* VLPeoplePickerController::beginDrag(const QList<int>& rows)
{
    if (!document())
        return nullptr;
    QList<std::shared_ptr<VLDataObject>> records;
    QStringList lines;
    for (int row : rows) {
        const VLTableDataItem item = m_model->rows().value(row);
        if (auto resource = item.represented<VLResourceItem>(); resource && !item.isGroup) {
            // One line per candidate: project G1 with Ann Berg and Bo Dahl gives "G1|Ann Berg" and
            // "G1|Bo Dahl". The name is read before the next line moves the pointer away.
            lines << document()->project()->guid() + u'|' + resource->resource().displayName();
            records << std::move(resource);
        }
    }
    if (records.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(pasteboardType, lines.join(u'\n').toUtf8());
    // The drop reads the candidates from here, not from the text. Earlier dragged items are
    // replaced only once there is something to drag.
    document()->currentDraggedItems() = records;
    return data;
}
