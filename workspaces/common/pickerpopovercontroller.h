#pragma once

#include "controls/kxpopover.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwtablekeydelegate.h"
#include "document/vldocument.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QLabel;
class QMimeData;
class QPushButton;
class RWFilterField;
class TouchBar;

// What tells one picker from another: its strings table (with the keys "Title", "Search" and
// "Done"), the key of its action button's text, and its Touch Bar items.
struct PickerPopoverTexts
{
    QString stringsTable;
    QString actionKey;
    QString actionItemIdentifier;
    QString doneItemIdentifier;
};

// The frame of the Initiate workspace's picker popovers: a bold title, a search field, the
// picker's lists, and the action and Done buttons (Done the default) in an application-defined
// popover that only Done (or Escape, as Done) and hidePopover() close. The action button,
// Return in a list and the Touch Bar's action item run assignSelection(). One shared picker of
// each kind exists while it is open: the picker enters itself in its kind's slot and leaves it
// when it goes. The document is held without owning it; the picker closes with it.
class PickerPopoverController : public QObject,
                                public KXPopoverDelegate,
                                protected RWTableKeyDelegate
{
    Q_OBJECT

public:
    ~PickerPopoverController() override;

    VLDocument* document() const { return m_document; }
    void setDocument(VLDocument* document);

    KXPopover& popover() const { return *m_popover; }
    bool popoverVisible() const;
    // Closes the popover (or, when it is not shown, empties the lists); the shared picker is
    // dropped either way.
    void hidePopover();

    // Ends a drag the picker began: the document's dragged items are emptied.
    void endDrag();

    // The popover's bar: the action, Done and the place for other items.
    TouchBar& touchBar();

    QLabel& titleLabel() const { return *m_lblTitle; }
    RWFilterField& searchField() const { return *m_edtSearch; }
    QPushButton& doneButton() const { return *m_btnDone; }

    bool popoverShouldClose(KXPopover* popover) override;
    void popoverDidClose(KXPopover* popover) override;

protected:
    PickerPopoverController(QPointer<PickerPopoverController>& sharedSlot, PickerPopoverTexts texts,
                            VLDocument& document);

    // The picker's own texts.
    QString text(const QString& key) const;
    QPushButton& actionButton() const { return *m_btnAction; }
    QWidget& content() const { return *m_content; }
    // Lays the content out: title, search field, the lists, then the buttons.
    void setListsView(QWidget* lists);

    // The action of the button, Return and the Touch Bar.
    virtual void assignSelection() = 0;
    // The data a drag of the list's rows (those with a record) carries; null for none.
    virtual QMimeData* beginListDrag(const RWDeleteKeyEnabledTableView& list,
                                     const QList<int>& rows) = 0;
    // Drops what the lists show, as the picker closes.
    virtual void emptyLists() = 0;

    bool performEnter(QAbstractItemView* sender) override;
    // Escape in a list closes the picker, as Done does.
    bool cancelOperation(QAbstractItemView* sender) override;
    // Escape anywhere else in the picker that no field takes for itself does the same.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // A list of a picker: rows chosen whole, no headers or grid, and dragging out the selected
    // rows that carry a record, through the picker.
    class ListView : public RWDeleteKeyEnabledTableView
    {
    public:
        explicit ListView(PickerPopoverController& picker);

    protected:
        void startDrag(Qt::DropActions supportedActions) override;

    private:
        QPointer<PickerPopoverController> m_picker;
    };

    // The selected rows of the list, ascending, each once.
    static QList<int> selectedRows(const QAbstractItemView& list);

private:
    void dropShared();

    QPointer<PickerPopoverController>& m_sharedSlot;
    PickerPopoverTexts m_texts;
    QWidget* m_content;
    QLabel* m_lblTitle;
    RWFilterField* m_edtSearch;
    QPushButton* m_btnAction;
    QPushButton* m_btnDone;
    KXPopover* m_popover;
    std::unique_ptr<TouchBar> m_touchBar;
    QPointer<VLDocument> m_document;
    bool m_hiding = false;
};
