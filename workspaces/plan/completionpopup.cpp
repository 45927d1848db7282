/*
 * Drives a QCompleter popup under a text field, with a list that this class filters itself. The
 * two public constructors differ only in how they read text and cursor and how they replace the
 * typed part; they hand these steps as functions to the private one, which builds model and
 * completer. update() lets offerFor() pick the entries and show() opens or hides the popup. The
 * object is a child of its field and is deleted with it.
 */
#include "workspaces/plan/completionpopup.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QTextBlock>

namespace {

bool isWordCharacter(QChar character)
{
    // Combining marks count, so an accent stored as its own character does not end the word; a
    // space or a hyphen does.
    return character.isLetterOrNumber() || character.isMark() || character == u'_';
}

} // namespace

CompletionPopup::Offer CompletionPopup::offerFor(const QStringList& known, const QString& text,
                                                 int cursor)
{
    Offer offer;
    // At 0 nothing has been typed, and a cursor beyond the end would make the loop read outside
    // the text.
    if (cursor <= 0 || cursor > text.size())
        return offer;
    for (int index = 0; index < cursor; ++index) {
        if (!isWordCharacter(text[index]))
            return offer;
    }
    const QLocale locale;
    // With "jo" typed, "Jour fixe" is offered and "Board" is not.
    const QString typed = locale.toLower(text.left(cursor));
    for (const QString& entry : known) {
        if (locale.toLower(entry).startsWith(typed)) {
            offer.entries << entry;
            if (entry.size() == cursor)
                offer.selectedIndex = 0;
        }
    }
    return offer;
}

CompletionPopup::CompletionPopup(QLineEdit* field)
    : CompletionPopup(
          field, [field] { return field->text(); }, [field] { return field->cursorPosition(); },
          [field](const QString& entry) {
              // Read before setText(), which replaces the text and moves the cursor. "jo Monday"
              // with the cursor at 2 becomes "Jour fixe Monday" with the cursor at 9.
              const QString rest = field->text().mid(field->cursorPosition());
              field->setText(entry + rest);
              field->setCursorPosition(int(entry.size()));
          })
{}

CompletionPopup::CompletionPopup(QPlainTextEdit* field)
    : CompletionPopup(
          field, [field] { return field->toPlainText(); },
          [field] { return field->textCursor().position(); },
          [field](const QString& entry) {
              QTextCursor cursor = field->textCursor();
              // The anchor stays behind while the position goes to 0, so the typed part is
              // selected and insertText() replaces it.
              cursor.setPosition(0, QTextCursor::KeepAnchor);
              cursor.insertText(entry);
              field->setTextCursor(cursor);
          })
{}

CompletionPopup::CompletionPopup(QWidget* field, std::function<QString()> text,
                                 std::function<int()> cursor,
                                 std::function<void(const QString&)> replaceBeforeCursor)
    : QObject(field)
    , m_model(new QStringListModel(this))
    , m_completer(new QCompleter(m_model, this))
    , m_text(std::move(text))
    , m_cursor(std::move(cursor))
{
    m_completer->setWidget(field);
    // The entries have already been matched, so the completer must not filter them again.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this, replace = std::move(replaceBeforeCursor)](const QString& entry) {
                // The replacement can reach update() through the field's change signals; without
                // the flag the list could open again right after a choice.
                m_replacing = true;
                replace(entry);
                m_replacing = false;
            });
}

CompletionPopup::~CompletionPopup() = default;

void CompletionPopup::update()
{
    if (m_replacing)
        return;
    show(offerFor(m_known, m_text(), m_cursor()));
}

void CompletionPopup::show(const Offer& offer)
{
    m_model->setStringList(offer.entries);
    if (offer.entries.isEmpty()) {
        hide();
        return;
    }
    m_completer->complete();
    m_completer->popup()->setCurrentIndex(
        offer.selectedIndex < 0 ? QModelIndex() : m_model->index(offer.selectedIndex));
}

void CompletionPopup::hide()
{
    m_completer->popup()->hide();
}

bool CompletionPopup::isShown() const
{
    return m_completer->popup()->isVisible();
}

QStringList CompletionPopup::offered() const
{
    // The model keeps its strings after hide(), so visibility decides what counts as offered.
    return isShown() ? m_model->stringList() : QStringList();
}

int CompletionPopup::preselectedIndex() const
{
    const QModelIndex current = m_completer->popup()->currentIndex();
    return isShown() && current.isValid() ? current.row() : -1;
}
