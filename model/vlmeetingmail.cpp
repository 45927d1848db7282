// The mail texts of a meeting: its recipients and the body of its invitation and minutes mails.
#include "kit/defaults.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"

#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

// One run of the body: its text and font. The runs that name a family keep it in the HTML,
// where mail readers put their own in its place when they lack it.
struct BodyRun
{
    QString text;
    qreal pointSize;
    bool bold;
    bool arial;
};

QTextCharFormat formatOf(const BodyRun& run)
{
    QTextCharFormat format;
    if (run.arial)
        format.setFontFamilies({u"Arial"_s});
    format.setFontPointSize(run.pointSize);
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    return format;
}

QString label(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

} // namespace

QStringList VLMeeting::recipients() const
{
    const std::shared_ptr<VLParticipant> author =
        m_project && Defaults::shared().boolValue(u"KXDefaultExcludeAuthorWhenSendingMails"_s)
            ? m_project->author()
            : nullptr;
    QStringList addresses;
    for (const std::shared_ptr<VLMeetingParticipant>& taking : m_participants) {
        const std::shared_ptr<VLParticipant>& person = taking->participant();
        if (!person || person == author)
            continue;
        if (!kx::isNullOrEmpty(person->email()))
            addresses << person->email();
    }
    return addresses;
}

std::unique_ptr<QTextDocument> VLMeeting::mailBodyWithTitle(const QString& title) const
{
    const std::shared_ptr<VLParticipant> author = m_project ? m_project->author() : nullptr;
    const QString lf = u"\n"_s;
    const BodyRun runs[] = {
        {title + lf + lf, 16, true, true},
        {label(u"VLMailBodyAuthor"_s) + lf, 14, true, true},
        {(author ? author->displayName() : QString()) + lf + lf, 14, false, true},
        {label(u"VLMailBodyDate"_s) + lf, 14, true, false},
        {stringFromDate(m_start, VLDocumentServices::DateFormatter::LongDate) + lf + lf, 14, false,
         false},
        {label(u"VLMailBodyLocation"_s) + lf, 14, true, false},
        {m_location + lf + lf + lf, 14, false, false},
        {label(u"VLMailBodySuffix"_s) + lf + lf, 14, false, false},
    };
    auto body = std::make_unique<QTextDocument>();
    QTextCursor cursor(body.get());
    for (const BodyRun& run : runs)
        cursor.insertText(run.text, formatOf(run));
    return body;
}
