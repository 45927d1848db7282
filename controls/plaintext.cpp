#include "controls/plaintext.h"

#include <QLabel>
#include <QMessageBox>
#include <QString>

using namespace Qt::Literals::StringLiterals;

namespace plaintext {

QString asRichText(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Starting with a tag, it is always taken for rich text, whatever the text holds.
    return u"<p style=\"white-space:pre-wrap\">"_s + text.toHtmlEscaped() + u"</p>"_s;
}

QString asActionText(const QString& text)
{
    QString doubled = text;
    return doubled.replace(u'&', u"&&"_s);
}

QString shownActionText(const QString& text)
{
    QString shown;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'&' && ++at == text.size())
            break;
        shown += text[at];
    }
    return shown;
}

void setMessageTexts(QMessageBox& box, const QString& text, const QString& informativeText)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // The text format does not reach the informative text, which guesses for itself.
    box.setInformativeText(asRichText(informativeText));
}

QLabel* plainLabel(const QString& objectName, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void wrapWithinRoom(QLabel& label)
{
    label.setWordWrap(true);
    // An explicit least width stands for the label's longest word in every layout.
    label.setMinimumWidth(1);
}

} // namespace plaintext
