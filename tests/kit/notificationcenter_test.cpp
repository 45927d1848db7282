/*
 * Registers observers on a NotificationCenter and posts to it, checking which callbacks run, in
 * which order, and when an ObserverToken ends its registration. The callbacks write to locals that
 * the test compares after posting. The tokens have to stay in scope meanwhile, since a token that
 * goes away unregisters its observer.
 */
#include "kit/notificationcenter.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(NotificationCenter, DeliversByNameAndSender)
{
    NotificationCenter center;
    int documentA = 0, documentB = 0;
    QStringList seen;
    ObserverToken onlyA =
        center.addObserver(u"VLMeetingDidChanged"_s, &documentA, [&](const Notification& n) {
            seen << u"A:"_s + n.userInfo.value(u"key"_s).toString();
        });
    ObserverToken any = center.addObserver(u"VLMeetingDidChanged"_s, nullptr,
                                           [&](const Notification&) { seen << u"any"_s; });
    ObserverToken all =
        center.addObserver({}, nullptr, [&](const Notification& n) { seen << n.name; });

    center.post(u"VLMeetingDidChanged"_s, &documentA, {{u"key"_s, u"name"_s}});
    center.post(u"VLMeetingDidChanged"_s, &documentB);
    center.post(u"VLEntryDidChanged"_s, &documentA);

    // Within a post the callbacks run in order of registration. The first post reaches all three
    // observers, the second fails the sender filter of onlyA, and the third matches only the
    // observer with the empty name.
    EXPECT_EQ(seen, (QStringList{u"A:name"_s, u"any"_s, u"VLMeetingDidChanged"_s, u"any"_s,
                                 u"VLMeetingDidChanged"_s, u"VLEntryDidChanged"_s}));
}

TEST(NotificationCenter, TokenUnregistersEvenDuringDelivery)
{
    NotificationCenter center;
    int calls = 0;
    ObserverToken second;
    ObserverToken first = center.addObserver(u"N"_s, nullptr, [&](const Notification&) {
        ++calls;
        second.reset(); // the later observer must not run any more
    });
    second = center.addObserver(u"N"_s, nullptr, [&](const Notification&) { calls += 100; });

    center.post(u"N"_s, nullptr);
    EXPECT_EQ(calls, 1);
    {
        ObserverToken moved = std::move(first);
        EXPECT_FALSE(first.isActive());
    }
    // The registration moved into a token that has since gone out of scope, so no observer is left
    // and calls stays at 1.
    center.post(u"N"_s, nullptr);
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, TokenOutlivingItsCenterIsHarmless)
{
    ObserverToken token;
    {
        NotificationCenter center;
        token = center.addObserver(u"N"_s, nullptr, [](const Notification&) {});
    }
    token.reset();
    EXPECT_FALSE(token.isActive());
}
