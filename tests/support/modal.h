// Answering a modal window from a test: the test arms an action, then makes
// the call that opens the window; the action runs on the window from inside
// its modal loop.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// Once a modal widget of the type is the active modal one, runs act on it
// from the event loop of its modal call. Gives up after ten seconds, so that
// a test that never opens one fails instead of waiting (a window shown
// after a worker's run may take seconds under the sanitizers).
template <class Window> void whenModal(std::function<void(Window*)> act) {
    constexpr int kPollMs = 5;
    constexpr int kGiveUpPolls = 2000;
    auto* timer = new QTimer;
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act), polls] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window && ++*polls < kGiveUpPolls) return;
        timer->stop();
        timer->deleteLater();
        if (window)
            act(window);
        else
            ADD_FAILURE() << "no modal " << Window::staticMetaObject.className();
    });
    timer->start(kPollMs);
}

} // namespace testsupport
