/*
 * Builds the two formatting menus from small closures. An item holds a copy of the editor lookup
 * and a change; when it is triggered, it asks for the editor and applies the change, so the menus
 * keep no editor pointer between uses. Character changes merge a format holding a single property.
 */
#include "reports/preview/textformatmenus.h"

#include "kit/strings.h"
#include "reports/kxprinttokentextview.h"

#include <QMenu>
#include <QTextCharFormat>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLPrintPreviewViewStrings"_s, key);
}

using TextChange = std::function<void(KXPrintTokenTextView&)>;

void addItem(QMenu& menu, const QString& key, const CurrentTextEditor& currentEditor,
             TextChange change)
{
    QAction* item = menu.addAction(text(key));
    // The menu is the connection's context object, so the closure and its copy of the lookup go
    // with the menu. Whatever the lookup refers to must live as long.
    QObject::connect(item, &QAction::triggered, &menu, [currentEditor, change = std::move(change)] {
        if (KXPrintTokenTextView* editor = currentEditor())
            change(*editor);
    });
}

// Switches a character property by the selection's first character, as text editors do.
TextChange toggled(std::function<bool(const QTextCharFormat&)> isOn,
                   std::function<void(QTextCharFormat&, bool)> set)
{
    return [isOn = std::move(isOn), set = std::move(set)](KXPrintTokenTextView& editor) {
        // Starts empty and gets one property, so the merge leaves the run's other properties, such
        // as its family and size, as they are.
        QTextCharFormat change;
        set(change, !isOn(editor.currentCharFormat()));
        editor.mergeCurrentCharFormat(change);
    };
}

TextChange resizedBy(qreal points)
{
    return [points](KXPrintTokenTextView& editor) {
        const QTextCharFormat current = editor.currentCharFormat();
        // fontPointSize() is 0 when the format sets no size; the document's default font then
        // gives the starting value.
        const qreal size = current.fontPointSize() > 0
                               ? current.fontPointSize()
                               : editor.document()->defaultFont().pointSizeF();
        QTextCharFormat change;
        // The floor of 1 keeps the size valid: 12 points step down to 11, but 1 point stays at 1
        // instead of reaching 0.
        change.setFontPointSize(std::max<qreal>(1, size + points));
        editor.mergeCurrentCharFormat(change);
    };
}

} // namespace

QMenu* makeFontMenu(CurrentTextEditor currentEditor, QWidget* parent)
{
    // A parent deletes the menu with itself; without one the caller owns it.
    auto* menu = new QMenu(text(u"Font"_s), parent);
    // Weights from Bold up count as on, so a Black run turns Normal, while a DemiBold run counts
    // as off and turns Bold.
    addItem(
        *menu, u"Bold"_s, currentEditor,
        toggled([](const QTextCharFormat& format) { return format.fontWeight() >= QFont::Bold; },
                [](QTextCharFormat& format, bool on) {
                    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
                }));
    addItem(*menu, u"Italic"_s, currentEditor,
            toggled([](const QTextCharFormat& format) { return format.fontItalic(); },
                    [](QTextCharFormat& format, bool on) { format.setFontItalic(on); }));
    addItem(*menu, u"Underline"_s, currentEditor,
            toggled([](const QTextCharFormat& format) { return format.fontUnderline(); },
                    [](QTextCharFormat& format, bool on) { format.setFontUnderline(on); }));
    menu->addSeparator();
    addItem(*menu, u"Bigger"_s, currentEditor, resizedBy(1));
    addItem(*menu, u"Smaller"_s, currentEditor, resizedBy(-1));
    return menu;
}

QMenu* makeTextMenu(CurrentTextEditor currentEditor, QWidget* parent)
{
    auto* menu = new QMenu(text(u"Text"_s), parent);
    const std::pair<QString, Qt::Alignment> alignments[] = {
        {u"AlignLeft"_s, Qt::AlignLeft},
        {u"Center"_s, Qt::AlignHCenter},
        {u"Justify"_s, Qt::AlignJustify},
        {u"AlignRight"_s, Qt::AlignRight},
    };
    // The init-capture copies the alignment, because the array is gone by the time an item is
    // chosen.
    for (const auto& [key, alignment] : alignments)
        addItem(*menu, key, currentEditor, [alignment = alignment](KXPrintTokenTextView& editor) {
            editor.setAlignment(alignment);
        });
    return menu;
}
