#pragma once

#include "app/tasks/vltask.h"
#include "kit/defaults.h"
#include "tests/support/websink.h"

#include <QList>

#include <gtest/gtest.h>

// Counts the ends of the tasks it is the delegate of. A QObject, so that a task still running
// when a failed test gave up on it stops reporting to it once it is gone.
class EndRecorder : public QObject, public VLTaskDelegate
{
public:
    void taskWillStart(VLTask*) override { ++starts; }
    void taskDidFinish(VLTask* task) override { ends.append(task->state()); }
    void taskDidReachProgress(VLTask*) override {}

    int starts = 0;
    QList<VLTask::State> ends;
};

// A feedback test: the local stand-in runs and is the configured web service.
class FeedbackTest : public ::testing::Test
{
protected:
    FeedbackTest() { Defaults::shared().setValue(QStringLiteral("VLWebServiceURL"), sink.url()); }

    void SetUp() override { ASSERT_TRUE(sink.isRunning()); }

    WebSink sink;
};
