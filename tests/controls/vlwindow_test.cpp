/*
 * Tests which widget a VLWindow treats as first responder, how a change of it is posted, and where
 * the field editor's spelling settings come from. The fixture sets the first line edit as
 * responder before it subscribes, so the collected posts start empty for each test. The tests then
 * move the focus by call, click or key and compare the posted maps with the widgets.
 */
#include "controls/vlwindow.h"
#include "kit/defaults.h"
#include "kit/notificationcenter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class WindowFixture : public ::testing::Test
{
protected:
    WindowFixture()
    {
        auto* central = new QWidget;
        auto* column = new QVBoxLayout(central);
        column->addWidget(m_first = new QLineEdit);
        column->addWidget(m_second = new QLineEdit);
        column->addWidget(m_button = new QPushButton(u"OK"_s));
        // With this policy a click leaves the focus in the line edit, and makeFirstResponder is
        // expected to turn the button down.
        m_button->setFocusPolicy(Qt::NoFocus);
        m_window.setCentralWidget(central);
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
        EXPECT_TRUE(m_window.makeFirstResponder(m_first));
        m_token = NotificationCenter::defaultCenter().addObserver(
            VLWindow::firstResponderDidChange, &m_window,
            [this](const Notification& n) { m_posted << n.userInfo; });
    }

    static QObject* responder(const QVariantMap& userInfo, const QString& key)
    {
        return userInfo.value(key).value<QObject*>();
    }

    VLWindow m_window;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
    QPushButton* m_button = nullptr;
    QList<QVariantMap> m_posted;
    ObserverToken m_token;
};

} // namespace

TEST_F(WindowFixture, RefusedChangePostsNothing)
{
    EXPECT_FALSE(m_window.makeFirstResponder(m_button));
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_TRUE(m_posted.isEmpty());
    EXPECT_EQ(m_window.firstResponder(), m_first);
}

TEST_F(WindowFixture, SameResponderPostsOnceWithBothKeys)
{
    // The first line edit already has the focus here, so Qt reports no focus change; the post has
    // to come from the call itself.
    ASSERT_TRUE(m_window.makeFirstResponder(m_first));
    ASSERT_EQ(m_posted.size(), 1);
    EXPECT_EQ(responder(m_posted[0], VLWindow::oldResponderKey), m_first);
    EXPECT_EQ(responder(m_posted[0], VLWindow::newResponderKey), m_first);
}

TEST_F(WindowFixture, FocusMovedByTheUserOrToNothingIsPosted)
{
    QTest::keyClick(m_first, Qt::Key_Tab);
    ASSERT_EQ(m_posted.size(), 1);
    EXPECT_EQ(responder(m_posted[0], VLWindow::oldResponderKey), m_first);
    EXPECT_EQ(responder(m_posted[0], VLWindow::newResponderKey), m_second);

    ASSERT_TRUE(m_window.makeFirstResponder(nullptr));
    ASSERT_EQ(m_posted.size(), 2);
    EXPECT_EQ(responder(m_posted[1], VLWindow::oldResponderKey), m_second);
    // Without a new responder the key is absent. Reading it through responder() would not show
    // this, since that gives null for a missing key too.
    EXPECT_FALSE(m_posted[1].contains(VLWindow::newResponderKey));
    EXPECT_FALSE(m_second->hasFocus());
}

TEST(VLWindow, SpellingSettingsComeFromTheDefaults)
{
    Defaults& defaults = Defaults::shared();
    defaults.setValue(u"CheckSpellingWhileTyping"_s, true);
    defaults.setValue(u"CheckGrammarWithSpelling"_s, false);
    defaults.setValue(u"CorrectSpellingAutomatically"_s, false);
    EXPECT_EQ(VLWindow::fieldEditorSpellingSettings(), (SpellingSettings{true, false, false}));
    // Changed between two calls, so settings remembered from the first call would fail here.
    defaults.setValue(u"CorrectSpellingAutomatically"_s, true);
    EXPECT_TRUE(VLWindow::fieldEditorSpellingSettings().automaticSpellingCorrection);
}
