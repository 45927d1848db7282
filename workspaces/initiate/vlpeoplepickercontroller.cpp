#include "workspaces/initiate/vlpeoplepickercontroller.h"

#include "app/vldocumentwindowcontroller.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfilterfield.h"
#include "controls/rwsimpletablerowview.h"
#include "controls/touchbar.h"
#include "document/vlproject.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "workspaces/initiate/participantimport.h"
#include "workspaces/initiate/participantlistrules.h"
#include "workspaces/initiate/tabledataitemlistmodel.h"
#include "workspaces/initiate/vlduplicateparticipantssheetcontroller.h"
#include "workspaces/initiate/vlresourceitem.h"

#include <QCollator>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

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

QPointer<VLPeoplePickerController>& sharedInstance()
{
    static QPointer<VLPeoplePickerController> controller;
    return controller;
}

QString text(const QString& key)
{
    return Strings::text(VLPeoplePickerController::stringsTable, key);
}

QList<int> ascendingRows(const QModelIndexList& indexes)
{
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool sortsByLastName(const ParticipantListRules::Order& order)
{
    return order.primaryName == ParticipantListRules::PrimaryName::LastName;
}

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
    std::vector<std::pair<QCollatorSortKey, std::shared_ptr<VLResourceItem>>> keyed;
    keyed.reserve(size_t(people.size()));
    for (auto& item : people) {
        const VLResource& resource = item->resource();
        keyed.emplace_back(collator.sortKey(sortsByLastName(order) ? resource.lastFirstName()
                                                                   : resource.firstLastName()),
                           std::move(item));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    people.clear();
    for (auto& [key, item] : keyed)
        people << std::move(item);
}

// The list of the picker: the rows it drags are the picker's to write.
class PeopleListView : public RWDeleteKeyEnabledTableView
{
public:
    explicit PeopleListView(VLPeoplePickerController& picker)
        : m_picker(&picker)
    {
        horizontalHeader()->hide();
        horizontalHeader()->setStretchLastSection(true);
        verticalHeader()->hide();
        verticalHeader()->setDefaultSectionSize(peopleRowHeight);
        setShowGrid(false);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
    }

protected:
    void startDrag(Qt::DropActions) override
    {
        QMimeData* data =
            m_picker ? m_picker->beginDrag(ascendingRows(selectionModel()->selectedRows()))
                     : nullptr;
        if (!data)
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        if (m_picker)
            m_picker->endDrag();
    }

private:
    QPointer<VLPeoplePickerController> m_picker;
};

} // namespace

VLPeoplePickerController* VLPeoplePickerController::sharedController()
{
    return sharedInstance();
}

void VLPeoplePickerController::showForDocument(VLDocument& document,
                                               const QList<VLResource>& people, QWidget* view)
{
    QPointer<VLPeoplePickerController>& picker = sharedInstance();
    if (picker) {
        picker->setDocument(&document);
        picker->setPeoples(people);
    } else {
        picker = new VLPeoplePickerController(document, people);
    }
    picker->showRelativeToView(view);
}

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
    : m_model(new TableDataItemListModel(this))
    , m_content(new QWidget)
    , m_lblPopoverTitle(new QLabel(text(u"Title"_s)))
    , m_edtSearch(new RWFilterField)
    , m_peopleList(new PeopleListView(*this))
    , m_btnImport(new QPushButton(text(u"Import"_s)))
    , m_btnDone(new QPushButton(text(u"Done"_s)))
    , m_popover(new KXPopover(m_content, this))
{
    buildView();
    setDocument(&document);
    m_popover->setBehavior(KXPopover::ApplicationDefined);
    m_popover->setCanBecomeKey(true);
    m_popover->setDelegate(this);
    setPeoples(people);
}

VLPeoplePickerController::~VLPeoplePickerController()
{
    dropShared();
    delete m_popover;
}

void VLPeoplePickerController::buildView()
{
    QFont titleFont = m_lblPopoverTitle->font();
    titleFont.setBold(true);
    m_lblPopoverTitle->setFont(titleFont);
    m_edtSearch->setObjectName(u"edtSearch"_s);
    m_edtSearch->setPlaceholderText(text(u"Search"_s));
    m_edtSearch->setAccessibleName(text(u"Search"_s));
    m_peopleList->setObjectName(u"peopleList"_s);
    m_peopleList->setModel(m_model);
    m_peopleList->setItemDelegate(new RWSimpleTableRowView(m_peopleList));
    m_peopleList->setToolTip(text(u"ListTooltip"_s));
    m_peopleList->setAccessibleName(text(u"Title"_s));
    m_peopleList->setKeyDelegate(this);
    m_peopleList->setFixedSize(listWidth, listHeight);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnImport);
    buttons->addWidget(m_btnDone);
    m_btnDone->setDefault(true);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(12, 10, 12, 10);
    column->addWidget(m_lblPopoverTitle);
    column->addWidget(m_edtSearch);
    column->addWidget(m_peopleList);
    column->addLayout(buttons);
    m_content->setWindowTitle(text(u"Title"_s));

    connect(m_peopleList, &QAbstractItemView::doubleClicked, this,
            &VLPeoplePickerController::onListDblClicked);
    connect(m_edtSearch, &RWFilterField::filterAction, this,
            [this] { processSearch(m_edtSearch->text()); });
    connect(m_btnImport, &QPushButton::clicked, this, &VLPeoplePickerController::onListDblClicked);
    connect(m_btnDone, &QPushButton::clicked, this, &VLPeoplePickerController::hidePopover);
}

void VLPeoplePickerController::setDocument(VLDocument* document)
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    // The picker never outlives the document it imports into.
    if (document)
        connect(document, &QObject::destroyed, this, &VLPeoplePickerController::hidePopover);
}

void VLPeoplePickerController::setPeoples(const QList<VLResource>& people)
{
    m_people.clear();
    m_people.reserve(people.size());
    for (const VLResource& resource : people)
        m_people << std::make_shared<VLResourceItem>(resource);
    sortPeople(m_people, ParticipantListRules::currentTwoKeyOrder());
    processSearch(m_edtSearch->text());
}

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

bool VLPeoplePickerController::popoverVisible() const
{
    return m_popover->isShown();
}

void VLPeoplePickerController::showRelativeToView(QWidget* view)
{
    if (!view)
        return;
    m_content->adjustSize();
    m_popover->showRelativeToRectOfViewPreferredEdge({}, view, KXPopoverBackgroundView::MaxXEdge);
    m_peopleList->setFocus(Qt::OtherFocusReason);
}

void VLPeoplePickerController::hidePopover()
{
    dropShared();
    if (popoverVisible()) {
        m_hiding = true;
        m_popover->close();
        return;
    }
    emptyLists();
    deleteLater();
}

bool VLPeoplePickerController::popoverShouldClose(KXPopover*)
{
    return m_hiding;
}

void VLPeoplePickerController::popoverDidClose(KXPopover*)
{
    emptyLists();
    dropShared();
    deleteLater();
}

void VLPeoplePickerController::emptyLists()
{
    m_model->setRows({});
    m_people.clear();
}

void VLPeoplePickerController::dropShared()
{
    if (sharedInstance() == this)
        sharedInstance() = nullptr;
}

void VLPeoplePickerController::processSearch(const QString& searchText)
{
    const bool all = kx::isNullOrEmpty(searchText);
    const ParticipantListRules::Order order = ParticipantListRules::currentTwoKeyOrder();
    QList<VLTableDataItem> rows;
    QString previousLetter;
    for (const auto& item : std::as_const(m_people)) {
        const VLResource& resource = item->resource();
        if (!all && !resource.sortName().contains(searchText, Qt::CaseInsensitive))
            continue;
        const QString letter = indexLetter(resource, order);
        if (letter != previousLetter) {
            VLTableDataItem header;
            header.isGroup = true;
            header.title = letter;
            rows << header;
            previousLetter = letter;
        }
        VLTableDataItem row;
        row.title = resource.displayName();
        row.representedObject = item;
        rows << row;
    }
    m_model->setRows(std::move(rows));
}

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

void VLPeoplePickerController::onListDblClicked()
{
    importResources(resourcesAtRows(ascendingRows(m_peopleList->selectionModel()->selectedRows())));
}

bool VLPeoplePickerController::performDragImport()
{
    if (!m_document)
        return false;
    const QList<VLResource> candidates = draggedResources(*m_document);
    if (candidates.isEmpty())
        return false;
    importResources(candidates);
    return true;
}

void VLPeoplePickerController::importResources(const QList<VLResource>& candidates)
{
    if (candidates.isEmpty() || !m_document)
        return;
    ParticipantImportChoice choice =
        ParticipantImport::checkDuplicates(*m_document->project(), candidates);
    if (choice.pairs.isEmpty()) {
        ParticipantImport().run(*m_document, choice);
        return;
    }
    const QPointer<VLDocument> document = m_document;
    const QString names = choice.duplicateNames;
    const qsizetype count = choice.pairs.size();
    VLDuplicateParticipantsSheetController::showSheetWithResources(
        names, count, VLDocumentWindowController::windowOfDocument(*document),
        [document, choice = std::move(choice)](int response) {
            if (document && response == VLDuplicateParticipantsSheetController::importResponse)
                ParticipantImport().run(*document, choice);
        });
}

bool VLPeoplePickerController::performEnter(QAbstractItemView*)
{
    onListDblClicked();
    return true;
}

QMimeData* VLPeoplePickerController::beginDrag(const QList<int>& rows)
{
    if (!m_document)
        return nullptr;
    QList<std::shared_ptr<VLDataObject>> records;
    QStringList lines;
    for (int row : rows) {
        const VLTableDataItem item = m_model->rows().value(row);
        if (auto resource = item.represented<VLResourceItem>(); resource && !item.isGroup) {
            lines << m_document->project()->guid() + u'|' + resource->resource().displayName();
            records << std::move(resource);
        }
    }
    if (records.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(pasteboardType, lines.join(u'\n').toUtf8());
    m_document->currentDraggedItems() = records;
    return data;
}

void VLPeoplePickerController::endDrag()
{
    if (m_document)
        m_document->currentDraggedItems().clear();
}

TouchBar& VLPeoplePickerController::touchBar()
{
    if (!m_touchBar) {
        m_touchBar = std::make_unique<TouchBar>(
            QStringList{assignItemIdentifier, doneItemIdentifier,
                        TouchBar::otherItemsProxyItemIdentifier},
            [this](const QString& identifier) -> std::unique_ptr<TouchBarItem> {
                if (identifier == assignItemIdentifier) {
                    return std::make_unique<TouchBarButtonItem>(identifier, text(u"Import"_s),
                                                                [this] { onListDblClicked(); });
                }
                if (identifier == doneItemIdentifier) {
                    return std::make_unique<TouchBarButtonItem>(identifier, text(u"Done"_s),
                                                                [this] { hidePopover(); });
                }
                return nullptr;
            });
    }
    return *m_touchBar;
}
