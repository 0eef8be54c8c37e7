// The main of a benchmark program that draws widgets: Qt on the offscreen
// platform, then every benchmark the command line selects.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

namespace imvarobench {

// What goes at the end of the run, before the application: fixtures that
// hold widgets must not outlive it (a static one would be destroyed after
// the QApplication, and a widget destroyed then crashes the program).
inline std::vector<std::function<void()>>& endOfRun() {
    static std::vector<std::function<void()>> drops;
    return drops;
}

// A fixture holder that lives until the end of the run: call it once from a
// function-local static, `static auto& made = heldForTheRun<Map>();`.
template <class T> T& heldForTheRun() {
    T* held = new T();
    endOfRun().push_back([held] { delete held; });
    return *held;
}

// atEnd runs before the application goes, after the held fixtures.
inline int runWithWidgets(int argc, char** argv, const std::function<void()>& atEnd = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& drops = endOfRun();
    for (auto it = drops.rbegin(); it != drops.rend(); ++it)
        (*it)();
    drops.clear();
    if (atEnd) atEnd();
    return 0;
}

} // namespace imvarobench
