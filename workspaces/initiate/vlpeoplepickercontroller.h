#pragma once

#include "controls/kxpopover.h"
#include "controls/rwtablekeydelegate.h"
#include "controls/vltabledataitem.h"
#include "document/vldocument.h"
#include "document/vlresource.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QLabel;
class QMimeData;
class QPushButton;
class RWDeleteKeyEnabledTableView;
class RWFilterField;
class TableDataItemListModel;
class TouchBar;
class VLResourceItem;

// The popover in which the user chooses which import candidates become participants: the
// candidates under index letters, a search field, Import and Done. Importing (double click,
// Return, Import, the Touch Bar, or candidates dragged onto the participants list) checks the
// chosen candidates for names the project already has, asks in the duplicates sheet whether
// those participants should be updated, and imports in one undo step; the popover stays open.
// One shared picker exists while it is open; it holds its document without owning it and
// closes with it.
class VLPeoplePickerController : public QObject,
                                 public KXPopoverDelegate,
                                 protected RWTableKeyDelegate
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

    ~VLPeoplePickerController() override;

    VLDocument* document() const { return m_document; }
    void setDocument(VLDocument* document);
    // Takes the candidates, sorted in the user's order, and repeats the current search.
    void setPeoples(const QList<VLResource>& people);
    QList<VLResource> people() const;

    KXPopover& popover() const { return *m_popover; }
    bool popoverVisible() const;
    void showRelativeToView(QWidget* view);
    // Closes the popover (or, when it is not shown, empties the list); the shared picker is
    // dropped either way.
    void hidePopover();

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
    void endDrag();

    // The popover's bar: Import, Done and the place for other items.
    TouchBar& touchBar();

    const QList<VLTableDataItem>& rows() const;
    QLabel& titleLabel() const { return *m_lblPopoverTitle; }
    RWFilterField& searchField() const { return *m_edtSearch; }
    RWDeleteKeyEnabledTableView& peopleList() const { return *m_peopleList; }
    QPushButton& importButton() const { return *m_btnImport; }
    QPushButton& doneButton() const { return *m_btnDone; }

    bool popoverShouldClose(KXPopover* popover) override;
    void popoverDidClose(KXPopover* popover) override;

protected:
    bool performEnter(QAbstractItemView* sender) override;

private:
    VLPeoplePickerController(VLDocument& document, const QList<VLResource>& people);
    void buildView();
    void emptyLists();
    void dropShared();
    QList<VLResource> resourcesAtRows(const QList<int>& rows) const;

    TableDataItemListModel* m_model;
    QWidget* m_content;
    QLabel* m_lblPopoverTitle;
    RWFilterField* m_edtSearch;
    RWDeleteKeyEnabledTableView* m_peopleList;
    QPushButton* m_btnImport;
    QPushButton* m_btnDone;
    KXPopover* m_popover;
    std::unique_ptr<TouchBar> m_touchBar;
    QList<std::shared_ptr<VLResourceItem>> m_people;
    QPointer<VLDocument> m_document;
    bool m_hiding = false;
};
