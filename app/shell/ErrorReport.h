// The one place where errors that escaped a handler end: the event dispatch
// (ImvaroApplication::notify), main-thread work, timer slots and thread
// entries catch everything and report it here. The user sees a message; the
// application goes on.
#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace imvaro::ErrorReport {

// Runs fn and reports whatever it throws; true when it returned normally.
bool guarded(const char* where, const std::function<void()>& fn);

// Reports the exception currently being handled (call inside a catch block).
void reportCurrentException(const char* where);

// Shows the message to the user, from any thread: later, on the main thread,
// in a non-modal message box, as plain text. Reports that arrive while one is
// shown are added to it rather than stacking up boxes.
void report(const QString& message);

// Tests see reports here instead of a message box; an empty function
// restores the box.
void set_reporter(std::function<void(const QString&)> reporter);

} // namespace imvaro::ErrorReport
