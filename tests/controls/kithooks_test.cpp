/*
 * Tests opening a URL through an external xdg-open command. Each case prepares the environment,
 * calls kx::openUrl and watches whether the failure callback runs. Environment variables belong to
 * the whole process, so each round restores them before the next.
 */
#include "controls/kithooks.h"
#include "tests/support/fakecommand.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

TEST(OpenUrl, TheOpenerGetsTheAddressAndItsFailureIsReported)
{
    const QByteArray exitVariable = "VELMORA_FAKE_XDG_OPEN_EXIT";
    struct Case
    {
        const char* name;
        QUrl url;
        QString argument;
        // The opener's exit code; none when there is no opener at all.
        std::optional<int> exitCode;
        bool failed;
    };
    // A local file reaches the opener as a plain path with its space kept, while a web address is
    // percent-encoded: "b c" becomes "b%20c". Exit codes 3 and 4 both count as failures.
    const Case cases[] = {
        {"a file opened", QUrl::fromLocalFile(u"/tmp/Agreement 1.pdf"_s), u"/tmp/Agreement 1.pdf"_s,
         0, false},
        {"a page opened", QUrl(u"https://example.org/help/?a=b c"_s),
         u"https://example.org/help/?a=b%20c"_s, 0, false},
        {"no application for it", QUrl::fromLocalFile(u"/tmp/Agreement.pdf"_s),
         u"/tmp/Agreement.pdf"_s, 3, true},
        {"the application failed", QUrl::fromLocalFile(u"/tmp/Agreement.pdf"_s),
         u"/tmp/Agreement.pdf"_s, 4, true},
        {"no opener", QUrl::fromLocalFile(u"/tmp/Agreement.pdf"_s), QString(), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FakeCommand> opener;
        QTemporaryDir emptyFolder;
        const QByteArray path = qgetenv("PATH");
        if (c.exitCode) {
            opener.emplace(u"xdg-open"_s, QString::fromLatin1(exitVariable));
            qputenv(exitVariable, QByteArray::number(*c.exitCode));
        } else {
            // With an empty folder as the whole PATH, no xdg-open is found even where one is
            // installed.
            qputenv("PATH", emptyFolder.path().toUtf8());
        }
        QObject context;
        bool failed = false;
        kx::openUrl(c.url, &context, [&failed] { failed = true; });
        // Without an opener the optional is empty and must not be dereferenced.
        if (opener) {
            EXPECT_EQ(opener->arguments(), QStringList{c.argument});
        }
        // A failure arrives once the opener ended; none arrives for a success.
        EXPECT_EQ(QTest::qWaitFor([&failed] { return failed; }, c.failed ? 10000 : 300), c.failed);
        qputenv("PATH", path);
        qunsetenv(exitVariable);
    }
}
