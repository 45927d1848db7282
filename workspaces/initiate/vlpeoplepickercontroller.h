#pragma once

#include "controls/vltabledataitem.h"
#include "document/vlresource.h"
#include "workspaces/common/pickerpopovercontroller.h"

#include <QList>

#include <memory>

class TableDataItemListModel;
class VLResourceItem;

// The popover in which the user chooses which import candidates become participants: the
// candidates under index letters, a search field, Import and Done. Importing (double click,
// Return, Import, the Touch Bar, or candidates dragged onto the participants list) checks the
// chosen candidates for names the project already has, asks in the duplicates sheet whether
// those participants should be updated, and imports in one undo step; the popover stays open.
// One shared picker exists while it is open; it holds its document without owning it and
// closes with it.
class VLPeoplePickerController : public PickerPopoverController
{
    Q_OBJECT

public:
    static const QString stringsTable;
    static const QString assignItemIdentifier;
    static const QString doneItemIdentifier;
    // The pasteboard type of dragged candidates: "guid|displayName" per candidate.
    static const QString pasteboardType;

    // The open picker, or null.
    static VLPeoplePickerController* sharedController();
    // Makes the shared picker, or points the open one at the document and replaces its
    // candidates; then shows it beside the view's right edge.
    static void showForDocument(VLDocument& document, const QList<VLResource>& people,
                                QWidget* view);
    // The candidates among the document's dragged items, in drag order; other records are
    // passed over.
    static QList<VLResource> draggedResources(VLDocument& document);

    // Takes the candidates, sorted in the user's order, and repeats the current search.
    void setPeoples(const QList<VLResource>& people);
    QList<VLResource> people() const;

    void showRelativeToView(QWidget* view);

    // The rows of the candidates whose sort name contains the text, in any case; all of them
    // for a blank text. A letter row heads each run of one index letter.
    void processSearch(const QString& text);
    // Imports the candidates of the selected rows, in row order; nothing without any.
    void onListDblClicked();
    // Imports the candidates being dragged; false when no candidate is among the dragged
    // items, and then nothing happens.
    bool performDragImport();
    // The duplicate check, the sheet when it finds any, then the import.
    void importResources(const QList<VLResource>& candidates);

    // The data a drag of the rows carries; the document's dragged items become their
    // candidates, in row order, until endDrag(). Null for rows without a candidate.
    QMimeData* beginDrag(const QList<int>& rows);

    const QList<VLTableDataItem>& rows() const;
    RWDeleteKeyEnabledTableView& peopleList() const { return *m_peopleList; }
    QPushButton& importButton() const { return actionButton(); }

protected:
    void assignSelection() override;
    QMimeData* beginListDrag(const RWDeleteKeyEnabledTableView& list,
                             const QList<int>& rows) override;
    void emptyLists() override;

private:
    VLPeoplePickerController(VLDocument& document, const QList<VLResource>& people);
    void buildView();
    QList<VLResource> resourcesAtRows(const QList<int>& rows) const;

    TableDataItemListModel* m_model;
    RWDeleteKeyEnabledTableView* m_peopleList;
    QList<std::shared_ptr<VLResourceItem>> m_people;
};
