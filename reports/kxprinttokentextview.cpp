/*
 * Keeps print fields as single object characters inside rich text and carries them through the
 * clipboard. Copying adds a private format to the standard ones, and pasting looks for that format
 * first. What is pasted from it goes through KXPrintInfo::tokenizedText() before insertion, while
 * data without it takes the standard QTextEdit path.
 */
#include "reports/kxprinttokentextview.h"

#include "kit/attributedstring.h"
#include "reportsettings/kxprintinfo.h"
#include "reportsettings/kxprinttokenattachmentcell.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <memory>

using namespace Qt::Literals::StringLiterals;

const QString KXPrintTokenTextView::tokenTextMimeType = u"application/x-velmora-print-token-text"_s;

KXPrintTokenTextView::KXPrintTokenTextView(QWidget* parent)
    : QTextEdit(parent)
{}

void KXPrintTokenTextView::insertToken(const QString& fieldName)
{
    QTextCursor cursor = textCursor();
    QTextCharFormat attributes = currentCharFormat();
    if (cursor.hasSelection()) {
        // QTextCursor::charFormat() describes the character before the cursor, so the probe stands
        // one past the selection's start. For a selection from 4 to 9 it stands at 5 and reads
        // character 4.
        QTextCursor first(document());
        first.setPosition(cursor.selectionStart() + 1);
        attributes = first.charFormat();
    }
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      KXPrintTokenAttachmentCell::tokenFormat(fieldName, attributes));
    setTextCursor(cursor);
}

QMimeData* KXPrintTokenTextView::createMimeDataFromSelection() const
{
    // The editor's own data lists a fixed set of formats, so its data is copied over.
    const std::unique_ptr<QMimeData> standard(QTextEdit::createMimeDataFromSelection());
    auto* const mimeData = new QMimeData;
    for (const QString& format : standard->formats())
        mimeData->setData(format, standard->data(format));
    // rtfString() takes a whole document, so the selected fragment is first put into a temporary
    // one.
    QTextDocument selection;
    QTextCursor(&selection).insertFragment(textCursor().selection());
    mimeData->setData(tokenTextMimeType, kx::rtfString(selection).toUtf8());
    return mimeData;
}

bool KXPrintTokenTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasFormat(tokenTextMimeType) || QTextEdit::canInsertFromMimeData(source);
}

void KXPrintTokenTextView::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasFormat(tokenTextMimeType)) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // Data that cannot be read ends the paste with the text unchanged; the standard formats are
    // not tried in its place.
    const auto read = kx::attributedStringWithRTFData(source->data(tokenTextMimeType));
    if (!read)
        return;
    const auto tokenized = KXPrintInfo::tokenizedText(*read);
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertFragment(QTextDocumentFragment(tokenized.get()));
    cursor.endEditBlock();
    setTextCursor(cursor);
}
