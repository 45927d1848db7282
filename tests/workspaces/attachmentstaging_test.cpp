#include "workspaces/common/attachmentstaging.h"

#include "tests/support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the application's workers until released, so that a test acts between the part of a
// job on the window's thread and the part on its worker.
class HeldWorkers
{
public:
    HeldWorkers()
    {
        m_pool.waitForDone();
        m_pool.setMaxThreadCount(1);
        m_pool.start([this] { m_held.acquire(); });
    }
    ~HeldWorkers()
    {
        release();
        m_pool.waitForDone();
        m_pool.setMaxThreadCount(m_threads);
    }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    void release()
    {
        if (!std::exchange(m_released, true))
            m_held.release();
    }

private:
    QThreadPool& m_pool = *QThreadPool::globalInstance();
    const int m_threads = m_pool.maxThreadCount();
    QSemaphore m_held;
    bool m_released = false;
};

} // namespace

// The document closed (or reverted) while its dropped files waited for the worker, and its
// working folder went: the worker makes no folder there again and copies nothing into one.
TEST(AttachmentStaging, AWorkingFolderRemovedBeforeTheCopyIsNotMadeAgain)
{
    QTemporaryDir root;
    const QString working = root.filePath(u"working"_s);
    const QString source = root.filePath(u"Minutes.pdf"_s);
    ASSERT_TRUE(writeFile(source, "minutes"));
    const QObject context;
    std::optional<QList<QUrl>> staged;
    {
        HeldWorkers held;
        attachmentstaging::stageFiles(
            working, attachmentstaging::underTheirNames({QUrl::fromLocalFile(source)}), context,
            [&staged](const QList<QUrl>& files) { staged = files; });
        ASSERT_TRUE(QFileInfo(working).isDir());
        ASSERT_TRUE(QDir(working).removeRecursively());
    }

    ASSERT_TRUE(QTest::qWaitFor([&staged] { return staged.has_value(); }));
    ASSERT_EQ(staged->size(), 1);
    EXPECT_FALSE(QFileInfo::exists(staged->first().toLocalFile())) << "copied all the same";
    const QStringList left = folderEntries(root.path());
    EXPECT_EQ(left, QStringList{u"Minutes.pdf"_s})
        << "the working folder was made again: " << left.join(u", "_s).toStdString();
}
