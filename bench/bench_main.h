// The main of a benchmark program that draws widgets: Qt on the offscreen
// platform, then every benchmark the command line selects.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace imvarobench {

// atEnd runs before the application goes (fixtures that hold widgets).
inline int runWithWidgets(int argc, char** argv, const std::function<void()>& atEnd = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd) atEnd();
    return 0;
}

} // namespace imvarobench
