#pragma once

#include <QMainWindow>
#include <QPointer>

// The spelling options the user chose for text fields. No spell checker is among the
// system's dependencies, so they are kept and handed out, not acted on.
struct SpellingSettings
{
    bool continuousSpellChecking = false;
    bool grammarChecking = false;
    bool automaticSpellingCorrection = false;

    bool operator==(const SpellingSettings&) const = default;
};

// The document window: announces every change of its focused widget ("first responder") to
// the default notification centre. Tab and Shift+Tab, and Ctrl+Tab where a control keeps Tab
// for itself, go through its controls as a person reads them, however the widgets came to be
// made: of two controls, the one whose branch stands above the other's comes first, else the
// one on the left; closed panels hold none.
class VLWindow : public QMainWindow
{
    Q_OBJECT

public:
    static const QString firstResponderDidChange;
    static const QString oldResponderKey;
    static const QString newResponderKey;

    explicit VLWindow(QWidget* parent = nullptr);
    ~VLWindow() override;

    QWidget* firstResponder() const { return m_firstResponder; }
    // Moves the focus to responder, or to no widget when it is null. Refused, without a
    // notification, when the focused field cannot end its edit or responder takes no focus
    // in this window; a successful request posts even when the responder stays the same.
    bool makeFirstResponder(QWidget* responder);

    // From the per-user defaults "CheckSpellingWhileTyping", "CheckGrammarWithSpelling" and
    // "CorrectSpellingAutomatically".
    static SpellingSettings fieldEditorSpellingSettings();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void focusChanged(QWidget* old, QWidget* now);
    void post(QWidget* oldResponder, QWidget* newResponder);

    QPointer<QWidget> m_firstResponder;
    bool m_changingResponder = false;
};

namespace kx {

// Ends the edit in a window: through makeFirstResponder() for a document window, else by
// taking the focus from its focused widget. False when a field refuses.
bool endEditing(QWidget* window);

// Whether the focus change posted as VLWindow::firstResponderDidChange (its user information)
// took the focus away from view to something else in view's window, so that a list there
// gives up its selection. The view itself, views inside it, windows and views of other
// windows leave it; so does a change without a new responder.
bool focusLeftView(const QVariantMap& userInfo, const QWidget& view);

} // namespace kx
