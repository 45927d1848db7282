#pragma once

#include "controls/kxpopover.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class PlanTableSection;
class QPushButton;
class QWidget;
class TouchBar;
class VLDataObject;
class VLPopover;

// The base of the editor popovers of the Plan sections' rows: one shared editor of each kind
// exists from its first showing until its popover closes. It edits the record at a row of its
// section, steps to the previous and next row, adds and deletes rows through the section, and
// closes with Done or Escape. Every button first takes the keyboard focus, so the edit in
// progress ends and its field writes back; a field that refuses to end its edit keeps the
// focus and stops the button.
//
// A subclass passes its fields to setFieldsView(), shows record() in loadRecord() and writes
// a field back only when fieldWasEdited() says the user edited it since the record was loaded.
class PlanRowEditorPopover : public QObject, public KXPopoverDelegate
{
    Q_OBJECT

public:
    // The open editor of the kind, or null.
    template <class Editor> static Editor* sharedController()
    {
        return static_cast<Editor*>(sharedOfKind(Editor::staticMetaObject));
    }
    // The open editor of the kind, made when none is open.
    template <class Editor> static Editor* create()
    {
        if (Editor* editor = sharedController<Editor>())
            return editor;
        auto* editor = new Editor;
        setShared(editor, Editor::staticMetaObject);
        return editor;
    }
    // The open editor working for the section, or null.
    static PlanRowEditorPopover* editorOfSection(const PlanTableSection* section);

    ~PlanRowEditorPopover() override;

    PlanTableSection* controller() const { return m_controller; }
    void setController(PlanTableSection* section);
    // The row shown; none before the first.
    std::optional<int> selectedIndex() const { return m_selectedIndex; }
    // Loads the section's record at the row into the fields.
    void setSelectedIndex(int row);
    // The record shown was just made: the first field, its name, takes the keyboard with its
    // text selected, so that typing replaces the name.
    void selectNewName();
    std::shared_ptr<VLDataObject> record() const { return m_record.lock(); }

    // rect in the view's coordinates; moves an open popover.
    void showRelativeToRectOfView(const QRect& rect, QWidget* view, unsigned preferredEdge);
    // After the section reloaded: without rows or a selection the editor closes; else it moves
    // to the first selected row, loading that row's record when it is not the one shown.
    void noteNumberOfRowsDidChange();
    // Closes the popover and releases the shared editor.
    void hidePopover();
    bool popoverVisible() const;
    VLPopover& popover() const { return *m_popover; }

    QPushButton& priorButton() const { return *m_btnPrior; }
    QPushButton& nextButton() const { return *m_btnNext; }
    QPushButton& addButton() const { return *m_btnAdd; }
    QPushButton& deleteButton() const { return *m_btnDelete; }
    QPushButton& doneButton() const { return *m_btnDone; }

    // A bar with a "Done" button and the other-items proxy.
    std::unique_ptr<TouchBar> makeTouchBar();

    void popoverDidClose(KXPopover* popover) override;

protected:
    // doneItemIdentifier names the Touch Bar's Done item.
    explicit PlanRowEditorPopover(QString doneItemIdentifier);

    // The fields above the buttons, first in the Tab order, and the title by which screen
    // readers announce the popover: the section's edit command, its ellipsis left out. Called
    // once by the subclass's constructor.
    void setFieldsView(QWidget* fields, const QString& title);
    virtual void loadRecord() = 0;
    // Takes the focus after stepping and adding.
    virtual QWidget* firstField() const = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // True while a record is loaded into the fields.
    bool isInInit() const { return m_inInit; }
    // Called from the fields' user edits (never their programmatic changes); ignored while
    // a record is loaded. Fields are numbered from 0.
    void noteFieldEdited(int field);
    bool fieldWasEdited(int field) const { return m_editedFields & (1u << field); }
    void clearFieldEdited(int field) { m_editedFields &= ~(1u << field); }

    // Moves the keyboard focus to the responder, ending the edit in progress; false when the
    // focused field refuses to end its edit.
    static bool takeFocus(QWidget* responder);

private:
    static PlanRowEditorPopover* sharedOfKind(const QMetaObject& kind);
    static void setShared(PlanRowEditorPopover* editor, const QMetaObject& kind);
    void dropShared();
    int rowCount() const;
    void updateStepButtons();
    void step(int direction);
    void onAdd();
    void onDelete();
    void onDone();

    QWidget* m_content;
    QPushButton* m_btnPrior;
    QPushButton* m_btnNext;
    QPushButton* m_btnAdd;
    QPushButton* m_btnDelete;
    QPushButton* m_btnDone;
    VLPopover* m_popover;
    QString m_doneItemIdentifier;
    QPointer<PlanTableSection> m_controller;
    std::optional<int> m_selectedIndex;
    std::weak_ptr<VLDataObject> m_record;
    quint32 m_editedFields = 0;
    bool m_inInit = false;
};
