/*
 * Checks how changes made through a document reach the project's records, which notifications they
 * post, and how undo and redo replay them. A fixture owns one document and an observer that
 * collects the name and the user info of what that document posts, in two parallel lists. Tests
 * make a change inside step(), which closes the undo group afterwards, so one undo() call takes
 * back exactly that change. Clearing the collected lists between the setup and the change under
 * test is what makes the exact comparisons of names and positions possible. The batch test is the
 * exception: there a VLChangeBatch groups the changes instead of step().
 */
#include "undotestsupport.h"

#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "document/vleventcalendar.h"
#include "document/vlresource.h"
#include "kit/kximage.h"
#include "model/vldistributiongroup.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "reportsettings/kxprintinfo.h"

#include <gtest/gtest.h>

namespace {

using Participants = QList<std::shared_ptr<VLParticipant>>;
using MeetingTypes = QList<std::shared_ptr<VLMeetingType>>;

// The variant holds the shared pointer with its exact type. Two such variants compare equal when
// they point to the same record, so the user info checks test identity and not equal contents.
template <class T> QVariant item(const std::shared_ptr<T>& record)
{
    return QVariant::fromValue(record);
}

QImage filledImage(Qt::GlobalColor color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A document whose every change is its own undo step, with the notifications it posts.
class VLDocumentProjectChangesTest : public ::testing::Test
{
protected:
    // The empty name stands for no filter by name, while the sender is limited to this document.
    // What other documents post does not reach the lists.
    VLDocumentProjectChangesTest()
        : observer(NotificationCenter::defaultCenter().addObserver(
              {}, &document, [this](const Notification& notification) {
                  names << notification.name;
                  userInfos << notification.userInfo;
              }))
    {}

    // Runs the change and then closes the event group, so that changes made in one call undo
    // together and two calls undo separately. A failing ASSERT here leaves only this helper; the
    // calling test goes on.
    void step(const std::function<void()>& change)
    {
        change();
        ASSERT_TRUE(closeEventGroup(document.undoManager()));
    }
    // Both lists are emptied together, because the tests rely on userInfos[i] belonging to
    // names[i].
    void clearPosted()
    {
        names.clear();
        userInfos.clear();
    }
    // The addition goes through the document, so it leaves an undo step of its own and posted
    // notifications. Tests that compare the full list of names call clearPosted() after it.
    std::shared_ptr<VLParticipant> newParticipant(const QString& lastName)
    {
        auto participant = std::make_shared<VLParticipant>();
        participant->setUid(document.project()->nextParticipantId());
        participant->setLastName(lastName);
        step([&] { document.addParticipant(participant); });
        return participant;
    }
    // Adding the group and filling it share one step, so a single undo would take back both. An
    // empty member list still adds the group.
    std::shared_ptr<VLDistributionGroup> newGroup(const Participants& members)
    {
        auto group = std::make_shared<VLDistributionGroup>();
        group->setUid(document.project()->nextDistributionGroupId());
        step([&] {
            document.addDistributionGroup(group);
            document.addParticipantsToDistributionGroup(members, group);
        });
        return group;
    }
    // Returned by value, so a list kept from before a change stays as it was while the project's
    // own list is reordered.
    MeetingTypes types() const { return document.project()->meetingTypes(); }

    VLDocument document;
    QStringList names;
    QList<QVariantMap> userInfos;
    // Declared last on purpose: the callback writes to the lists and is bound to the document, so
    // these must exist before the registration, and the token is destroyed before them.
    ObserverToken observer;
};

TEST_F(VLDocumentProjectChangesTest, RemovingTheAuthorClearsItFirstAndUndoRestoresEverything)
{
    const auto author = newParticipant(u"Berg"_s);
    const auto other = newParticipant(u"Lund"_s);
    const auto group = newGroup({author, other});
    step([&] { document.changeProjectValueForKey(item(author), u"author"_s); });
    // The setup has posted notifications of its own; without this the indexes 0 to 2 below would
    // point at those.
    clearPosted();

    step([&] { document.removeParticipant(author); });
    // Used twice, after the removal and after the redo, since both must lead to the same state.
    const auto checkRemoved = [&] {
        EXPECT_EQ(document.project()->author(), nullptr);
        EXPECT_EQ(group->participants(), Participants{other});
        EXPECT_FALSE(document.project()->participants().contains(author->uid()));
        EXPECT_EQ(document.project()->deletedParticipants().at(author->uid()), author);
    };
    checkRemoved();
    // One removal posts three notifications in a fixed order: the author is cleared first, then
    // the group loses its member, and last the number of participants changes.
    EXPECT_EQ(names, (QStringList{u"VLProjectPropsDidChanged"_s, u"VLGroupPropsDidChanged"_s,
                                  u"VLNumberOfParticipantsDidChanged"_s}));
    EXPECT_TRUE(userInfos[0].isEmpty());
    EXPECT_EQ(userInfos[1], (QVariantMap{{u"item"_s, item(group)}, {u"key"_s, u"participants"_s}}));
    EXPECT_EQ(userInfos[2], (QVariantMap{{u"item"_s, item(author)}}));

    document.undoManager().undo();
    EXPECT_EQ(document.project()->author(), author);
    // The order is not restored. The group started as author, other; the removal left other alone,
    // and the undo appends the author behind it.
    EXPECT_EQ(group->participants(), (Participants{other, author})) << "appended at the end";
    EXPECT_EQ(document.project()->participants().at(author->uid()), author);
    EXPECT_FALSE(document.project()->deletedParticipants().contains(author->uid()));

    document.undoManager().redo();
    checkRemoved();
}

TEST_F(VLDocumentProjectChangesTest, RemovingFromAGroupRemovesEveryEqualMember)
{
    const auto first = newParticipant(u"Berg"_s);
    const auto second = newParticipant(u"Lund"_s);
    // The same participant is a member twice, which the group accepts.
    const auto group = newGroup({first, second, first});

    step([&] { document.removeParticipantsFromDistributionGroup({first}, group); });
    // Both entries of the first participant go, at positions 0 and 2, although it is named only
    // once in the call.
    EXPECT_EQ(group->participants(), Participants{second});
    EXPECT_TRUE(group->changed());

    document.undoManager().undo();
    // The undo adds back what the call named, so the participant returns once and at the end:
    // three members before the removal, two after the undo.
    EXPECT_EQ(group->participants(), (Participants{second, first}));
}

TEST_F(VLDocumentProjectChangesTest, GroupRemovalFilesTheGroupAsDeletedAndUndoBringsItBack)
{
    const auto group = newGroup({});
    clearPosted();
    step([&] { document.removeDistributionGroup(group); });
    EXPECT_FALSE(document.project()->distributionGroups().contains(group->uid()));
    // The removed group moves to the deleted groups under its uid as the same object, which lets
    // the undo put back that very record.
    EXPECT_EQ(document.project()->deletedDistributionGroups().at(group->uid()), group);
    EXPECT_EQ(names, QStringList{u"VLNumberOfGroupsDidChanged"_s});
    EXPECT_EQ(userInfos.first(), (QVariantMap{{u"item"_s, item(group)}}));

    document.undoManager().undo();
    EXPECT_EQ(document.project()->distributionGroups().at(group->uid()), group);
    EXPECT_FALSE(document.project()->deletedDistributionGroups().contains(group->uid()));
}

TEST_F(VLDocumentProjectChangesTest, PropertyChangesReportNullValuesAsTheirRecordAsks)
{
    const auto participant = newParticipant(u"Berg"_s);
    const auto group = newGroup({});
    const auto type = types().first();
    // Gives the name a value first, so that setting it to null is a real change and the undo has
    // something to restore.
    step([&] { document.changeDistributionGroupValueForKey(group, u"Board"_s, u"name"_s); });
    clearPosted();

    step([&] { document.changeDistributionGroupValueForKey(group, {}, u"name"_s); });
    step([&] { document.changeParticipantValueForKey(participant, {}, u"lastName"_s); });
    step([&] { document.changeMeetingTypeValueForKey(type, {}, u"name"_s); });

    EXPECT_EQ(names, (QStringList{u"VLGroupPropsDidChanged"_s, u"VLParticipantPropsDidChanged"_s,
                                  u"VLMeetingTypesPropsDidChanged"_s}));
    // For a group the user info ends before the null value: neither the value nor the key follows
    // the item.
    EXPECT_EQ(userInfos[0], (QVariantMap{{u"item"_s, item(group)}})) << "a group stops at null";
    // Index 1 is the participant and index 2 the meeting type. Both report item, value and key,
    // with the value present but null.
    for (int index : {1, 2}) {
        EXPECT_EQ(userInfos[index].size(), 3);
        EXPECT_TRUE(userInfos[index].value(u"value"_s).isNull());
        EXPECT_FALSE(userInfos[index].value(u"key"_s).toString().isEmpty());
    }

    // The undo runs backwards through the meeting type, the participant and then the group, so the
    // last notification is the group's. Its value is not null this time, and the full user info is
    // posted.
    document.undoManager().undo();
    document.undoManager().undo();
    document.undoManager().undo();
    EXPECT_EQ(group->name(), u"Board");
    EXPECT_EQ(participant->lastName(), u"Berg");
    EXPECT_EQ(names.last(), u"VLGroupPropsDidChanged");
    EXPECT_EQ(
        userInfos.last(),
        (QVariantMap{{u"item"_s, item(group)}, {u"value"_s, u"Board"_s}, {u"key"_s, u"name"_s}}));
}

TEST_F(VLDocumentProjectChangesTest, AParticipantsPictureIsMarkedForWriting)
{
    const auto participant = newParticipant(u"Berg"_s);
    step([&] {
        document.changeParticipantValueForKey(participant, filledImage(Qt::red), u"image"_s);
    });
    // Setting the picture through the document also raises the flag that marks it for writing.
    EXPECT_TRUE(participant->imageChanged());
    EXPECT_FALSE(participant->image().isNull());
    EXPECT_EQ(userInfos.last().value(u"key"_s), u"image"_s);

    document.undoManager().undo();
    EXPECT_TRUE(participant->image().isNull());
}

TEST_F(VLDocumentProjectChangesTest, ImportUpdatesTheParticipantAndUndoGivesTheOldValuesBack)
{
    struct Case
    {
        const char* name;
        QImage picture;
    };
    // Both cases run on the same document. Each adds a participant of its own, so the second does
    // not see the first one's values.
    for (const Case& test :
         {Case{"with a picture", filledImage(Qt::blue)}, Case{"without a picture", QImage()}}) {
        SCOPED_TRACE(test.name);
        const auto participant = newParticipant(u"Berg"_s);
        // Set on the record itself and not through the document, so that these values are simply
        // the state to which the undo of the import returns.
        participant->setTitle2(u"PhD"_s);
        participant->setImage(filledImage(Qt::red));
        // Lowered so that a raised flag after the import can only come from the import.
        participant->setImageChanged(false);
        const QImage oldImage = participant->image();
        clearPosted();

        VLResource resource;
        resource.title = u"Dr."_s;
        resource.firstName = u"Ana"_s;
        resource.lastName = u"Lind"_s;
        resource.city = u"Oslo"_s;
        // An empty byte array stands for a resource without a picture.
        resource.picture = test.picture.isNull() ? QByteArray() : kx::pngData(test.picture);
        step([&] { document.updateParticipantWithResource(participant, resource); });

        EXPECT_EQ(participant->title1(), u"Dr.");
        EXPECT_EQ(participant->lastName(), u"Lind");
        EXPECT_EQ(participant->city(), u"Oslo");
        EXPECT_EQ(participant->title2(), u"PhD") << "the import leaves the suffix";
        EXPECT_TRUE(participant->displayName().contains(u"Lind"_s));
        // With a picture the flag is raised and the image differs from the old one. Without one
        // the import leaves both the flag and the old image alone.
        EXPECT_EQ(participant->imageChanged(), !test.picture.isNull());
        EXPECT_EQ(participant->image() == oldImage, test.picture.isNull());
        // The import sets several fields but posts a single notification, which names only the
        // participant and no key.
        EXPECT_EQ(names, QStringList{u"VLParticipantPropsDidChanged"_s});
        EXPECT_EQ(userInfos.first(), (QVariantMap{{u"item"_s, item(participant)}}));

        document.undoManager().undo();
        EXPECT_EQ(participant->lastName(), u"Berg");
        EXPECT_TRUE(participant->title1().isEmpty());
        EXPECT_TRUE(participant->city().isEmpty());
        EXPECT_EQ(participant->image(), oldImage);
        // This holds in the case without a picture too, where the import itself left the flag
        // lowered.
        EXPECT_TRUE(participant->imageChanged()) << "the old picture is written again";

        document.undoManager().redo();
        EXPECT_EQ(participant->lastName(), u"Lind");
    }
}

TEST_F(VLDocumentProjectChangesTest, BlockMoveOfMeetingTypesUndoesToTheExactOrder)
{
    const MeetingTypes before = types();
    ASSERT_EQ(before.size(), 5);
    clearPosted();

    // The target counts positions in the list before the move. Types 0 and 1 are taken out and
    // land in front of the old type 3, giving 2, 0, 1, 3, 4. The indexes are passed as 1, 0, yet
    // the moved types keep their order in the list.
    step([&] { document.moveMeetingTypesAtIndexesToIndex({1, 0}, 3); });
    const MeetingTypes moved{before[2], before[0], before[1], before[3], before[4]};
    EXPECT_EQ(types(), moved);
    EXPECT_EQ(names, QStringList{u"VLNumberOfMeetingTypesDidChanged"_s});
    EXPECT_EQ(userInfos.first(),
              (QVariantMap{{u"items"_s, QVariant::fromValue(MeetingTypes{before[0], before[1]})}}));
    EXPECT_TRUE(document.project()->changed());

    document.undoManager().undo();
    EXPECT_EQ(types(), before);
    // The undo reports the complete old list of five as its items, where the move reported only
    // the two moved types.
    EXPECT_EQ(userInfos.last(), (QVariantMap{{u"items"_s, QVariant::fromValue(before)}}));
    document.undoManager().redo();
    EXPECT_EQ(types(), moved);
}

TEST_F(VLDocumentProjectChangesTest, MeetingTypeMovesAndRemovalsReportTheOldIndex)
{
    const MeetingTypes before = types();
    clearPosted();

    step([&] { document.moveMeetingTypeAtIndexToIndex(4, 0); });
    EXPECT_EQ(types().first(), before[4]);
    // The index is 4, where the type came from, and not 0, where it now stands.
    EXPECT_EQ(userInfos.last(), (QVariantMap{{u"item"_s, item(before[4])}, {u"index"_s, 4}}));
    document.undoManager().undo();
    EXPECT_EQ(types(), before);

    step([&] { document.removeMeetingType(before[2]); });
    EXPECT_FALSE(types().contains(before[2]));
    EXPECT_EQ(userInfos.last(), (QVariantMap{{u"item"_s, item(before[2])}, {u"index"_s, 2}}));
    document.undoManager().undo();
    EXPECT_EQ(types(), before);

    auto added = std::make_shared<VLMeetingType>();
    step([&] { document.insertMeetingTypeAtIndex(added, 1); });
    EXPECT_EQ(types().at(1), added);
    // The new type was made without a project; inserting it sets the link.
    EXPECT_EQ(added->project(), document.project());
    document.undoManager().undo();
    EXPECT_EQ(types(), before);
}

TEST_F(VLDocumentProjectChangesTest, ReportSettingsChangeCountsOfLiveMeetingsAcrossUndoAndRedo)
{
    auto live = std::make_shared<VLMeeting>();
    live->setUid(document.project()->nextMeetingId());
    live->setState(VLMeeting::Active);
    auto archived = std::make_shared<VLMeeting>();
    archived->setUid(document.project()->nextMeetingId());
    archived->setState(VLMeeting::Archived);
    // Put straight into the project's map, so the undo steps below contain nothing but the changed
    // settings.
    document.project()->meetings()[live->uid()] = live;
    document.project()->meetings()[archived->uid()] = archived;
    const QString oldPaper =
        document.project()->printInfoForReport(VLReportInvitation)->paperName();
    // A copy, so the stored settings stay unchanged until the document applies it. The call takes
    // no separate report argument, so the copy itself tells which report it is for.
    const auto settings = document.project()->printInfoForReport(VLReportInvitation)->copy();
    settings->setPaperName(u"Test paper"_s);
    const auto storedPaper = [&] {
        return document.project()->printInfoForReport(VLReportInvitation)->paperName();
    };
    clearPosted();

    step([&] { document.changeProjectPrintInfo(*settings); });
    EXPECT_EQ(storedPaper(), u"Test paper");
    // Only the count that belongs to the changed report goes up, and only for the active meeting;
    // the archived one stays at 0.
    EXPECT_EQ(live->invitationChangeCount(), 1u);
    EXPECT_EQ(live->meetingMinutesChangeCount(), 0u);
    EXPECT_EQ(archived->invitationChangeCount(), 0u);
    EXPECT_TRUE(names.isEmpty());

    document.undoManager().undo();
    EXPECT_EQ(storedPaper(), oldPaper);
    EXPECT_EQ(live->invitationChangeCount(), 0u);
    document.undoManager().redo();
    EXPECT_EQ(live->invitationChangeCount(), 1u) << "a redo makes the documents out of date";

    // Nothing is altered in this copy, and applying it still counts as a change for the minutes.
    const auto minutes = document.project()->printInfoForReport(VLReportMeetingMinutes)->copy();
    step([&] { document.changeProjectPrintInfo(*minutes); });
    EXPECT_EQ(live->meetingMinutesChangeCount(), 1u);
    EXPECT_EQ(live->invitationChangeCount(), 1u);
}

TEST_F(VLDocumentProjectChangesTest, ABatchPostsNothingAndUndoesAsOneStep)
{
    const auto participant = newParticipant(u"Berg"_s);
    auto group = std::make_shared<VLDistributionGroup>();
    group->setUid(document.project()->nextDistributionGroupId());
    clearPosted();
    {
        // The inner braces end the batch before the checks. No step() is needed, because the batch
        // forms one undo step by itself.
        VLChangeBatch batch(document, u"UndoGroupAddition"_s);
        document.addDistributionGroup(group);
        document.addParticipantsToDistributionGroup({participant}, group);
        document.removeParticipant(participant);
    }
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(group->participants().isEmpty());
    EXPECT_TRUE(document.project()->deletedParticipants().contains(participant->uid()));

    // A single undo reverses three changes in backward order: the participant returns, leaves the
    // group again, and the group goes. That is why the group ends up empty.
    document.undoManager().undo();
    EXPECT_FALSE(document.project()->distributionGroups().contains(group->uid()));
    EXPECT_EQ(document.project()->participants().at(participant->uid()), participant);
    EXPECT_TRUE(group->participants().isEmpty());

    document.undoManager().redo();
    EXPECT_EQ(document.project()->distributionGroups().at(group->uid()), group);
    EXPECT_TRUE(document.project()->deletedParticipants().contains(participant->uid()));
    EXPECT_FALSE(names.isEmpty()) << "undo and redo post each step's notifications";
}

} // namespace

TEST_F(VLDocumentProjectChangesTest, CalendarLinkChangeIsUndoneToNoLink)
{
    VLEventCalendar calendar;
    calendar.setIdentifier(u"calendar-1"_s);
    calendar.setIsAutoCal(true);
    step([&] {
        // The variant carries a copy of the calendar, so the local object plays no part in the
        // undo or the redo.
        document.changeProjectValueForKey(QVariant::fromValue(calendar), u"eventCalendar"_s);
    });
    ASSERT_NE(document.project()->eventCalendar(), nullptr);
    EXPECT_EQ(document.project()->eventCalendarIdentifier(), u"calendar-1"_s);
    EXPECT_EQ(names.last(), u"VLProjectPropsDidChanged"_s);

    document.undoManager().undo();
    EXPECT_EQ(document.project()->eventCalendar(), nullptr);

    document.undoManager().redo();
    // ASSERT and not EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(document.project()->eventCalendar(), nullptr);
    EXPECT_TRUE(document.project()->eventCalendar()->isAutoCal());
}
