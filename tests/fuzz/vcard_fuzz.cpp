// Reads any bytes as vCard text and makes import candidates of its people: a kept picture is
// never larger than the limit, and no candidate has a blank display name.
#include "tests/fuzz/fuzzsupport.h"

#include "document/import/contactssource.h"
#include "document/import/participantcandidates.h"
#include "kit/kxstring.h"

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<ContactsPerson> people = ContactsSource::peopleInCards(inputBytes(data, size));
    for (const ContactsPerson& person : people) {
        if (person.picture.size() > ContactsSource::maximumPictureSize)
            failCheck(u"A picture of "_s + QString::number(person.picture.size()) + u" bytes"_s);
    }
    for (const VLResource& candidate : participantcandidates::fromContacts(people)) {
        if (kx::isNullOrEmpty(candidate.displayName()))
            failCheck(u"A candidate without a display name"_s);
    }
    return 0;
}
