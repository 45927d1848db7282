#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QCompleter;
class QLineEdit;
class QPlainTextEdit;
class QStringListModel;
class QWidget;

// The completion list under the name and location fields of a meeting: what the project's
// meetings already use, offered while the text before the cursor is one word at the start of
// the field (typing in the middle of a text offers nothing). Choosing an entry replaces the
// text before the cursor.
class CompletionPopup : public QObject
{
    Q_OBJECT

public:
    struct Offer
    {
        QStringList entries;
        // 0 when an entry is as long as the typed text, so that the first is preselected.
        int selectedIndex = -1;
    };
    // The entries of known that begin with the text before the cursor, compared in lower case;
    // none unless the word at the cursor starts the text.
    static Offer offerFor(const QStringList& known, const QString& text, int cursor);

    explicit CompletionPopup(QLineEdit* field);
    explicit CompletionPopup(QPlainTextEdit* field);
    ~CompletionPopup() override;

    void setKnownValues(const QStringList& known) { m_known = known; }
    const QStringList& knownValues() const { return m_known; }
    // After the user changed the field's text: shows what fits, or hides.
    void update();
    // The field's edit ended.
    void hide();
    bool isShown() const;
    // The entries of the list shown, and the preselected one (-1 for none).
    QStringList offered() const;
    int preselectedIndex() const;
    QCompleter& completer() const { return *m_completer; }

private:
    CompletionPopup(QWidget* field, std::function<QString()> text, std::function<int()> cursor,
                    std::function<void(const QString&)> replaceBeforeCursor);
    void show(const Offer& offer);

    QStringList m_known;
    QStringListModel* m_model;
    QCompleter* m_completer;
    std::function<QString()> m_text;
    std::function<int()> m_cursor;
    bool m_replacing = false;
};
