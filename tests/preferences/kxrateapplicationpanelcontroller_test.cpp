/*
 * Drives the rating prompt through simulated days and checks when it comes, what an answer stores
 * and which page opens. The tests share the first-run date and the rate state in Defaults, so a
 * first check has to record the date before later ones can count from it. checkAt() sets the
 * clock, queues the answer and runs the check; the URL hook collects pages instead of opening
 * them.
 */
#include "app/preferences/kxrateapplicationpanelcontroller.h"
#include "controls/kithooks.h"
#include "kit/defaults.h"
#include "kit/kxclock.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Panel = KXRateApplicationPanelController;
using Button = QPushButton* (Panel::*)() const;

namespace {

const QString rateStateKey = u"VLRateState"_s;
// In UTC no daylight saving change can make a day shorter or longer than 24 hours.
const QDateTime firstCheck(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc());

class RatingPrompt : public ::testing::Test
{
protected:
    RatingPrompt()
    {
        Defaults::shared().removeValue(u"VLFirstRunDate"_s);
        Defaults::shared().removeValue(rateStateKey);
        kx::setOpenUrlHook([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~RatingPrompt() override
    {
        // The URL hook captures this fixture, so it must not outlive it.
        kx::Clock::setNowProvider({});
        kx::setOpenUrlHook({});
    }

    // Checks at the time; a prompt that comes is answered with the button. Whether one came.
    bool checkAt(const QDateTime& now, Button answer = &Panel::btnMaybeLater)
    {
        kx::Clock::setNowProvider([now] { return now; });
        bool prompted = false;
        // Queued before the check, because a modal prompt runs its own event loop and would
        // otherwise wait for a click that never comes.
        QTimer::singleShot(0, [&prompted, answer] {
            auto* panel = qobject_cast<Panel*>(QApplication::activeModalWidget());
            if (!panel)
                return;
            prompted = true;
            QTest::mouseClick((panel->*answer)(), Qt::LeftButton);
        });
        Panel::performCheck();
        // Without a prompt the answer finds nothing here.
        QCoreApplication::processEvents();
        return prompted;
    }

    QList<QUrl> opened;
};

} // namespace

TEST_F(RatingPrompt, ComesAfterTenWholeDaysAndAgainAfterMaybeLater)
{
    EXPECT_FALSE(checkAt(firstCheck));
    EXPECT_TRUE(Defaults::shared().hasStoredValue(u"VLFirstRunDate"_s));
    EXPECT_FALSE(checkAt(firstCheck.addDays(10)));
    EXPECT_FALSE(checkAt(firstCheck.addDays(11).addSecs(-60))) << "the eleventh day is not whole";
    // 11 days less a minute count as 10 whole days, which is not yet more than ten; the full 11
    // days are.
    EXPECT_TRUE(checkAt(firstCheck.addDays(11), &Panel::btnMaybeLater));
    EXPECT_EQ(Defaults::shared().integerValue(rateStateKey), Panel::Later);
    // Maybe Later starts no new count: the prompt is back a day later.
    EXPECT_TRUE(checkAt(firstCheck.addDays(12), &Panel::btnDoNotRate));
    EXPECT_EQ(Defaults::shared().integerValue(rateStateKey), Panel::Never);
    EXPECT_FALSE(checkAt(firstCheck.addDays(40)));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RatingPrompt, RateNowOpensTheConfiguredPageAndIsNeverAskedAgain)
{
    checkAt(firstCheck);
    Defaults::shared().setValue(u"VLReviewPageURL"_s, u"https://reviews.example.org/velmora"_s);
    EXPECT_TRUE(checkAt(firstCheck.addDays(11), &Panel::btnRateNow));
    EXPECT_EQ(Defaults::shared().integerValue(rateStateKey), Panel::Rated);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://reviews.example.org/velmora"_s)});
    EXPECT_FALSE(checkAt(firstCheck.addDays(30)));
}

TEST_F(RatingPrompt, RateNowWithoutAPageOpensNothing)
{
    // The fixture does not clear the page address, so a test that needs it absent removes it.
    Defaults::shared().removeValue(u"VLReviewPageURL"_s);
    checkAt(firstCheck);
    EXPECT_TRUE(checkAt(firstCheck.addDays(11), &Panel::btnRateNow));
    EXPECT_EQ(Defaults::shared().integerValue(rateStateKey), Panel::Rated);
    EXPECT_TRUE(opened.isEmpty());
}
