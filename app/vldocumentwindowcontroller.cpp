#include "app/vldocumentwindowcontroller.h"

#include "controls/vlwindow.h"
#include "document/documentreviewer.h"
#include "document/vldocument.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "undo/dvundomanager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString strings = u"LocalizeableStrings"_s;

// The window passes the user's request to close it on; whether it closes is the document's
// review's to decide.
class DocumentWindow : public VLWindow
{
public:
    explicit DocumentWindow(VLDocumentWindowController& controller)
        : m_controller(&controller)
    {}

    // Null once the document has closed.
    VLDocumentWindowController* controller() const { return m_controller; }
    void detach() { m_controller = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (m_controller)
            Q_EMIT m_controller->closeRequested(&m_controller->document());
    }

private:
    QPointer<VLDocumentWindowController> m_controller;
};

QTextDocument* textDocumentOf(QWidget* field)
{
    if (auto* edit = qobject_cast<QTextEdit*>(field))
        return edit->isReadOnly() ? nullptr : edit->document();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(field))
        return edit->isReadOnly() ? nullptr : edit->document();
    return nullptr;
}

using UndoDirection = VLDocumentWindowController::UndoDirection;

bool textFieldCanUndo(QWidget* field, UndoDirection direction)
{
    const bool undo = direction == UndoDirection::Undo;
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return !line->isReadOnly() && (undo ? line->isUndoAvailable() : line->isRedoAvailable());
    const QTextDocument* text = textDocumentOf(field);
    return text && (undo ? text->isUndoAvailable() : text->isRedoAvailable());
}

void textFieldUndo(QWidget* field, UndoDirection direction)
{
    const bool undo = direction == UndoDirection::Undo;
    if (auto* line = qobject_cast<QLineEdit*>(field))
        undo ? line->undo() : line->redo();
    else if (QTextDocument* text = textDocumentOf(field))
        undo ? text->undo() : text->redo();
}

} // namespace

VLDocumentWindowController::VLDocumentWindowController(VLDocument& document,
                                                       DocumentReviewer& dialogs)
    : m_document(document)
    , m_dialogs(dialogs)
    , m_window(new DocumentWindow(*this))
{
    m_window->resize(1024, 700);
    updateTitle();
    connect(&document, &DocumentBase::editedChanged, this,
            &VLDocumentWindowController::updateTitle);
    connect(&document, &DocumentBase::savingEnded, this, &VLDocumentWindowController::updateTitle);
}

VLDocumentWindowController::~VLDocumentWindowController()
{
    // The document may close from inside the window's own close event.
    if (m_window) {
        static_cast<DocumentWindow*>(m_window.data())->detach();
        m_window->hide();
        m_window->deleteLater();
    }
}

VLWindow* VLDocumentWindowController::window() const
{
    return m_window;
}

VLDocumentWindowController* VLDocumentWindowController::ofWindow(const QWidget* window)
{
    const auto* documentWindow = dynamic_cast<const DocumentWindow*>(window);
    return documentWindow ? documentWindow->controller() : nullptr;
}

QWidget* VLDocumentWindowController::windowOfDocument(const DocumentBase& document)
{
    const auto* project = qobject_cast<const VLDocument*>(&document);
    const auto* controller =
        project ? dynamic_cast<VLDocumentWindowController*>(project->controller()) : nullptr;
    return controller ? controller->window() : nullptr;
}

void VLDocumentWindowController::updateTitle()
{
    m_window->setWindowTitle(m_document.displayName() + u"[*]"_s);
    m_window->setWindowModified(m_document.isDocumentEdited());
}

void VLDocumentWindowController::closeWindow()
{
    m_window->close();
}

void VLDocumentWindowController::saveDocument()
{
    if (m_document.isUntitled())
        saveDocumentAs();
    else
        saveInBackground(DocumentBase::SaveOperation::Save, m_document.filePath());
}

void VLDocumentWindowController::saveDocumentAs()
{
    const QString path = m_dialogs.savePathForDocument(m_document);
    if (!path.isEmpty())
        saveInBackground(DocumentBase::SaveOperation::SaveAs, path);
}

void VLDocumentWindowController::saveDocumentCopy()
{
    const QString path = m_dialogs.savePathForDocument(m_document);
    if (!path.isEmpty())
        saveInBackground(DocumentBase::SaveOperation::SaveTo, path);
}

void VLDocumentWindowController::saveInBackground(DocumentBase::SaveOperation operation,
                                                  const QString& path)
{
    // How the writing ends is told by savingEnded().
    KXError error;
    if (!m_document.saveInBackground(operation, path, &error))
        m_dialogs.presentError(m_document, error);
}

bool VLDocumentWindowController::canRevertDocument() const
{
    return !m_document.isUntitled() && m_document.isDocumentEdited();
}

void VLDocumentWindowController::revertDocument()
{
    QMessageBox question(QMessageBox::Warning, m_document.displayName(),
                         Strings::text(strings, u"RevertDocumentQuestion"_s), QMessageBox::Cancel,
                         m_window);
    question.setInformativeText(Strings::text(strings, u"RevertDocumentInformation"_s));
    QPushButton* revert = question.addButton(Strings::text(strings, u"RevertDocumentButton"_s),
                                             QMessageBox::DestructiveRole);
    question.exec();
    KXError error;
    if (question.clickedButton() == static_cast<QAbstractButton*>(revert) &&
        !m_document.revert(&error))
        m_dialogs.presentError(m_document, error);
    updateTitle();
}

QWidget* VLDocumentWindowController::focusedTextField() const
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != m_window)
        return nullptr;
    return qobject_cast<QLineEdit*>(focused) || textDocumentOf(focused) ? focused : nullptr;
}

bool VLDocumentWindowController::canUndo(UndoDirection direction) const
{
    DVUndoManager& manager = m_document.undoManager();
    return textFieldCanUndo(focusedTextField(), direction) ||
           (direction == UndoDirection::Undo ? manager.canUndo() : manager.canRedo());
}

void VLDocumentWindowController::undo(UndoDirection direction)
{
    QWidget* field = focusedTextField();
    DVUndoManager& manager = m_document.undoManager();
    if (textFieldCanUndo(field, direction))
        textFieldUndo(field, direction);
    else if (direction == UndoDirection::Undo && manager.canUndo())
        manager.undo();
    else if (direction == UndoDirection::Redo && manager.canRedo())
        manager.redo();
}

QString VLDocumentWindowController::undoTitle(UndoDirection direction) const
{
    if (textFieldCanUndo(focusedTextField(), direction))
        return {};
    DVUndoManager& manager = m_document.undoManager();
    return direction == UndoDirection::Undo ? manager.undoMenuItemTitle()
                                            : manager.redoMenuItemTitle();
}

// Without workspaces the window has no view state, and nothing to restore or to lay out.
QVariantMap VLDocumentWindowController::viewState() const
{
    return {};
}

void VLDocumentWindowController::setViewState(const QVariantMap&)
{}

void VLDocumentWindowController::updateDisplayConfig()
{}

void VLDocumentWindowController::displayConfigDidChange()
{}
