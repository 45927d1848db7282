#pragma once

#include "controls/kxpopover.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>

class QAbstractItemView;
class QModelIndex;
class QPushButton;
class QWidget;
class TouchBar;
class VLDocument;
class VLPopover;

// The base of the Perform workspace's shared popovers: one of each kind exists from its first
// showing until its popover closes, shows a record of one document and is re-targeted while
// shown. It closes with its Done button, its Touch Bar's Done item and Escape, never on the
// platform's own close request, and when its document goes. No field takes the keyboard as
// it opens.
//
// A subclass passes its fields to setFieldsView() and keeps its record weakly.
class SharedPopoverController : public QObject, public KXPopoverDelegate
{
    Q_OBJECT

public:
    // The shown popover of the kind, or null.
    template <class Kind> static Kind* sharedController()
    {
        return static_cast<Kind*>(sharedOfKind(Kind::staticMetaObject));
    }
    // The shown popover of the kind, made when there is none.
    template <class Kind> static Kind* create()
    {
        if (Kind* shared = sharedController<Kind>())
            return shared;
        auto* made = new Kind;
        setShared(made, Kind::staticMetaObject);
        return made;
    }

    // The shown popover of the kind (made when there is none) for the document's record,
    // handed to it with setRecord, beside the view.
    template <class Kind, class Record>
    static Kind* showForRecord(VLDocument& document, const std::shared_ptr<Record>& record,
                               void (Kind::*setRecord)(const std::shared_ptr<Record>&),
                               QWidget* view, unsigned preferredEdge)
    {
        Kind* shared = create<Kind>();
        shared->setDocument(&document);
        (shared->*setRecord)(record);
        shared->showRelativeToView(view, preferredEdge);
        return shared;
    }

    // Closes the shown popover of the kind, when there is one.
    template <class Kind> static void hideShared()
    {
        if (Kind* shared = sharedController<Kind>())
            shared->hidePopover();
    }

    ~SharedPopoverController() override;

    VLDocument* document() const { return m_document; }
    // The popover closes when the document goes.
    void setDocument(VLDocument* document);

    // Shows the popover beside the view's bounds, or a rectangle of it; moves a shown one.
    void showRelativeToView(QWidget* view, unsigned preferredEdge);
    void showRelativeToRect(const QRect& rect, QWidget* view, unsigned preferredEdge);
    // Shows the popover beside the whole row of the index, across the view's viewport.
    void showBesideRow(const QAbstractItemView& view, const QModelIndex& index,
                       unsigned preferredEdge);
    // Closes the popover and releases the shared instance.
    void hidePopover();
    bool popoverVisible() const;
    VLPopover& popover() const { return *m_popover; }
    QPushButton& doneButton() const { return *m_btnDone; }

    // A bar of a "Done" item and the other-items proxy.
    std::unique_ptr<TouchBar> makeTouchBar();

    void popoverDidClose(KXPopover* popover) override;

protected:
    // The Touch Bar's Done item is named by the identifier; both Done buttons carry the title.
    SharedPopoverController(QString doneItemIdentifier, const QString& doneTitle);

    // The fields above the Done button, and the title by which screen readers announce the
    // popover (a menu title's ellipsis is left out); called once by the subclass's constructor.
    void setFieldsView(QWidget* fields, const QString& title);
    // Told before the document changes and before the popover closes.
    virtual void documentWillChange() {}
    virtual void popoverWillHide() {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static SharedPopoverController* sharedOfKind(const QMetaObject& kind);
    static void setShared(SharedPopoverController* shared, const QMetaObject& kind);
    void dropShared();

    QWidget* m_content;
    QPushButton* m_btnDone;
    VLPopover* m_popover;
    QString m_doneItemIdentifier;
    QPointer<VLDocument> m_document;
    QMetaObject::Connection m_documentGone;
    bool m_hiding = false;
};
