// The check that code owned by the main thread runs there, in every build:
// a comparison of two thread pointers on the way through, and on a call
// from any other thread a message naming the caller, then an abort. A
// worker that writes to a widget, a grid or a store beside the paint would
// otherwise corrupt it without a word.
#pragma once

#include <QCoreApplication>
#include <QThread>

namespace imvaro {

// Prints "<where> was called from a thread other than the main thread: <owner>"
// and aborts.
[[noreturn]] void mainThreadViolation(const char* where, const char* owner);

// Returns when called on the application's main thread, or before an
// application exists; aborts otherwise. owner says what belongs to the main
// thread ("the grid engine belongs to the main thread").
inline void requireMainThread(const char* where, const char* owner) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) [[unlikely]]
        mainThreadViolation(where, owner);
}

} // namespace imvaro
