/*
 * Checks that a project's lookup of participants by display name answers the same as a plain pass
 * over its participants. The first test runs a table of steps on one document, and as each step
 * builds on those before it, their order matters. After each step the names held are compared with
 * the table, then the probed names are looked up both ways. The project is then written, read into
 * a second one and probed again. The second test inserts single names and holds the lookup against
 * Qt's case-insensitive comparison.
 */
#include "undotestsupport.h"

#include "document/vldocument.h"
#include "document/vlproject.h"
#include "document/vlresource.h"
#include "model/filewrapper.h"
#include "model/vlparticipant.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Participant = std::shared_ptr<VLParticipant>;

// Every name the steps below give or once gave a participant, in other cases too.
const QStringList probedNames{u"Ada Berg"_s,  u"ADA BERG"_s,   u"Ada Berg 2"_s, u"ada berg 3"_s,
                              u"Ada Stone"_s, u"ada stone"_s,  u"Ida Lund"_s,   u"Ida Lund 2"_s,
                              u""_s,          u"Nobody Here"_s};

// What a pass over all participants answers: the first of the name in uid order.
Participant scannedParticipantWithName(const VLProject& project, const QString& name)
{
    for (const auto& [uid, participant] : project.participants()) {
        // A null name compares equal to an empty one in Qt, so without the null check the empty
        // probe would find a participant that has no name yet.
        if (!participant->displayName().isNull() &&
            participant->displayName().compare(name, Qt::CaseInsensitive) == 0)
            return participant;
    }
    return nullptr;
}

// The project finds by name exactly what a pass over its participants finds.
void expectLookupsMatchAScan(const VLProject& project)
{
    for (const QString& name : probedNames) {
        SCOPED_TRACE(name.toStdString());
        const Participant scanned = scannedParticipantWithName(project, name);
        EXPECT_EQ(project.participantWithDisplayName(name), scanned);
        EXPECT_EQ(project.participantWithDisplayNameExclude(name, nullptr), scanned != nullptr);
        if (scanned) {
            // Leaving out the one found, the name counts as taken only if a different participant
            // bears it too, which needs the whole list rather than the first hit.
            bool another = false;
            for (const auto& [uid, participant] : project.participants())
                another =
                    another || (participant != scanned &&
                                participant->displayName().compare(name, Qt::CaseInsensitive) == 0);
            EXPECT_EQ(project.participantWithDisplayNameExclude(name, scanned.get()), another);
        }
    }
}

// The steps of the table below reach the fixture's members from outside.
class ProjectParticipantNamesTest : public ::testing::Test
{
public:
    VLProject& project() const { return *document.project(); }
    // Closes the undo group after the change, so that one undo() takes back this step and not the
    // one before it as well.
    void step(const std::function<void()>& change)
    {
        change();
        ASSERT_TRUE(closeEventGroup(document.undoManager()));
    }
    // The project is set before the name is made, so that the name can avoid those already there:
    // a second Ada Berg becomes "Ada Berg 2". Naming comes before the step, so only the adding
    // itself lies inside it.
    Participant add(const QString& first, const QString& last)
    {
        auto participant = std::make_shared<VLParticipant>();
        participant->setUid(project().nextParticipantId());
        participant->setProject(&project());
        participant->setFirstName(first);
        participant->setLastName(last);
        participant->makeDisplayName();
        step([&] { document.addParticipant(participant); });
        return participant;
    }

    VLDocument document;
    // Null until their step has run; kept here after a removal so that a later undo can be checked
    // to bring back the same object.
    Participant ada, second, ida;
};

struct NameStep
{
    const char* what;
    std::function<void(ProjectParticipantNamesTest&)> run;
    // The display names of ada, second and ida afterwards ("-" for one not in the project).
    QStringList names;
};

TEST_F(ProjectParticipantNamesTest, NamesAreFoundAsAScanFindsThemThroughEveryChange)
{
    using T = ProjectParticipantNamesTest;
    DVUndoManager& undo = document.undoManager();
    const NameStep steps[] = {
        {"added",
         [](T& t) { t.ada = t.add(u"Ada"_s, u"Berg"_s); },
         {u"Ada Berg"_s, u"-"_s, u"-"_s}},
        {"added twice",
         [](T& t) { t.second = t.add(u"Ada"_s, u"Berg"_s); },
         {u"Ada Berg"_s, u"Ada Berg 2"_s, u"-"_s}},
        {"renamed through the document",
         [](T& t) {
             // Renaming frees "Ada Berg", while second keeps its number; the next step can
             // therefore take the name without one, in lower case.
             t.step([&] {
                 t.document.changeParticipantValueForKey(t.ada, u"Stone"_s, u"lastName"_s);
             });
         },
         {u"Ada Stone"_s, u"Ada Berg 2"_s, u"-"_s}},
        {"the freed name taken again",
         [](T& t) { t.ida = t.add(u"ada"_s, u"berg"_s); },
         {u"Ada Stone"_s, u"Ada Berg 2"_s, u"ada berg"_s}},
        {"removed",
         [](T& t) { t.step([&] { t.document.removeParticipant(t.second); }); },
         {u"Ada Stone"_s, u"-"_s, u"ada berg"_s}},
        {"removal undone",
         [&](T&) { undo.undo(); },
         {u"Ada Stone"_s, u"Ada Berg 2"_s, u"ada berg"_s}},
        {"removal redone", [&](T&) { undo.redo(); }, {u"Ada Stone"_s, u"-"_s, u"ada berg"_s}},
        {"updated by an import",
         [](T& t) {
             VLResource resource;
             resource.firstName = u"Ida"_s;
             resource.lastName = u"Lund"_s;
             t.step([&] { t.document.updateParticipantWithResource(t.ida, resource); });
         },
         {u"Ada Stone"_s, u"-"_s, u"Ida Lund"_s}},
        {"import undone", [&](T&) { undo.undo(); }, {u"Ada Stone"_s, u"-"_s, u"ada berg"_s}},
        {"removal and rename undone",
         [&](T&) {
             // The import is already undone, so the first call brings second back and the next one
             // takes out ida, which was added before that removal.
             undo.undo();
             undo.undo();
         },
         {u"Ada Stone"_s, u"Ada Berg 2"_s, u"-"_s}},
        {"rename undone", [&](T&) { undo.undo(); }, {u"Ada Berg"_s, u"Ada Berg 2"_s, u"-"_s}},
        {"rename redone", [&](T&) { undo.redo(); }, {u"Ada Stone"_s, u"Ada Berg 2"_s, u"-"_s}},
    };
    for (const NameStep& test : steps) {
        SCOPED_TRACE(test.what);
        test.run(*this);
        QStringList names;
        for (const Participant& participant : {ada, second, ida}) {
            // Compares the object and not just the uid, so a copy put back by an undo would count
            // as not held.
            const bool held =
                participant && project().participantWithUID(participant->uid()) == participant;
            names << (held ? participant->displayName() : u"-"_s);
        }
        EXPECT_EQ(names, test.names);
        expectLookupsMatchAScan(project());
    }

    // Read again from what was written: the read project finds its names as well.
    auto root = FileWrapper::directory();
    project().saveToFileWrapper(*root, true);
    VLProject read(nullptr, nullptr);
    ASSERT_TRUE(read.loadFromFileWrapper(*root, nullptr));
    // Only ada and second are left after the last redo, as the adding of ida is still undone.
    ASSERT_EQ(read.participants().size(), 2u);
    expectLookupsMatchAScan(read);
    // A name made in the read project steps around the names read.
    auto newcomer = std::make_shared<VLParticipant>();
    newcomer->setUid(read.nextParticipantId());
    newcomer->setFirstName(u"Ada"_s);
    newcomer->setLastName(u"Berg"_s);
    // Inserted before it is named and without setProject(), unlike in add(); the 2 expected
    // further down shows that it still sees the other names.
    read.insertParticipant(newcomer);
    newcomer->makeDisplayName();
    EXPECT_EQ(newcomer->displayName(), u"Ada Berg"_s);
    newcomer->setLastName(u"Stone"_s);
    newcomer->makeDisplayName();
    EXPECT_EQ(newcomer->displayName(), u"Ada Stone 2"_s);
    expectLookupsMatchAScan(read);
}

// Names the project finds without regard to case are exactly those the case-insensitive
// comparison calls equal, letters outside the basic plane and special foldings included.
TEST_F(ProjectParticipantNamesTest, NamesMatchAsTheCaseInsensitiveComparisonMatchesThem)
{
    const std::pair<QString, QString> pairs[] = {
        {u"Straße"_s, u"STRASSE"_s},
        {u"Straße"_s, u"STRAẞE"_s},
        {u"ǅemal"_s, u"ǆemal"_s},
        {u"Σofia"_s, u"ςofia"_s},
        {u"İlker"_s, u"ilker"_s},
        {u"ﬀ"_s, u"FF"_s},
        {u"\U00010400x"_s, u"\U00010428X"_s},
        {u"😀 Ada"_s, u"😀 ADA"_s},
        {u"Åsa"_s, u"A\u030Asa"_s},
        {u"Ada"_s, u"Ada "_s},
    };
    for (const auto& [name, probe] : pairs) {
        SCOPED_TRACE(QString(name + u" / "_s + probe).toStdString());
        auto participant = std::make_shared<VLParticipant>();
        participant->setUid(project().nextParticipantId());
        participant->setDisplayName(name);
        project().insertParticipant(participant);
        // The expected answer is computed by the comparison itself, so the table holds only pairs
        // and no verdicts. "Ada" and "Ada " differ, for example, since the trailing space counts.
        EXPECT_EQ(project().participantWithDisplayNameExclude(probe, nullptr),
                  name.compare(probe, Qt::CaseInsensitive) == 0);
        // Leaves the project empty for the next pair, and the name must go from the lookup along
        // with the participant.
        project().eraseParticipant(*participant);
        EXPECT_FALSE(project().participantWithDisplayNameExclude(name, nullptr));
    }
}

} // namespace
