#pragma once

#include "kit/processglobals.h"
#include "kit/workingfolders.h"

#include <QByteArray>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <functional>

// The main of a benchmark program that needs an application: an offscreen App (QGuiApplication
// or QApplication) with the process set up as Velmora sets it up. `prepare` runs before any
// timing starts, `finish` after the last one, while the application still exists.
template <typename App>
int runBenchmarksInApplication(int argc, char* argv[], const std::function<void()>& prepare = {},
                               const std::function<void()>& finish = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    App app(argc, argv);
    kx::initProcessGlobals();
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    // The projects' working files of this run go, as at an application's quit.
    kx::removeProcessWorkingFolders();
    return 0;
}
