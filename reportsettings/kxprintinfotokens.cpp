/*
 * Replaces field names written in square brackets with single token characters, working in a clone
 * so that the source text stays as it was. One fixed list of names drives the search and, with a
 * separator added, the list for the UI.
 */
#include "reportsettings/kxprintinfo.h"

#include "reportsettings/kxprinttokenattachmentcell.h"

#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

const QStringList& KXPrintInfo::printFieldNames()
{
    static const QStringList names{
        u"KXPrintPageNumber"_s, u"KXPrintPageCount"_s,   u"KXPrintSystemDate"_s,
        u"KXPrintSystemTime"_s, u"KXPrintProjectName"_s, u"KXPrintFilename"_s,
        u"KXPrintAuthor"_s,     u"KXPrintCreated"_s,
    };
    return names;
}

const QStringList& KXPrintInfo::printFieldNamesForUi()
{
    static const QStringList names = [] {
        QStringList list = printFieldNames();
        // The separator lands at index 4, between KXPrintSystemTime and KXPrintProjectName. That
        // name has to stay in the list, as indexOf would otherwise give -1.
        list.insert(list.indexOf(u"KXPrintProjectName"_s), u"-"_s);
        return list;
    }();
    return names;
}

std::unique_ptr<QTextDocument> KXPrintInfo::tokenizedText(const QTextDocument& text)
{
    std::unique_ptr<QTextDocument> tokenized(text.clone());
    for (const QString& field : printFieldNames()) {
        const QString written = u'[' + field + u']';
        // Each replacement starts the search again at the beginning of the text.
        for (QTextCursor found = tokenized->find(written, 0, QTextDocument::FindCaseSensitively);
             !found.isNull();
             found = tokenized->find(written, 0, QTextDocument::FindCaseSensitively)) {
            QTextCursor first(tokenized.get());
            // charFormat() describes the character before the cursor, so the position after the
            // opening bracket yields the bracket's format: for a match at 10, position 11 reads
            // character 10.
            first.setPosition(found.selectionStart() + 1);
            const QTextCharFormat token =
                KXPrintTokenAttachmentCell::tokenFormat(field, first.charFormat());
            found.insertText(QString(QChar::ObjectReplacementCharacter), token);
        }
    }
    return tokenized;
}
