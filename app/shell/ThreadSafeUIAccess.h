// How worker threads change controls and close windows without touching
// them. A worker posts a value for a control; the main thread applies the
// latest value per control, in the order the controls were first posted. A
// worker asks for a window to be closed and waits until the main thread has
// closed it.
//
// Workers are handed guarded pointers (QPointer, made on the main thread)
// before they start; they never make one from a raw pointer themselves, and
// they never dereference one. A post for a control that is gone, or whose
// window is no longer shown, is dropped without a word.
#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace ThreadSafeUIAccess {

using ControlRef = QPointer<QWidget>;

// Queues the value for the control and returns. When a value for the same
// control is still pending it is replaced in its place in the queue, and the
// call pauses for 1 ms so a fast worker gives the main thread room to show
// it. What the value does depends on the control's kind (first match):
//   progress bar  Maximum 100, Value = trunc(value * 100.0), kept as given
//   scroll bar    Maximum = the value as a whole number (not the position)
//   label         Text = the value as text, always plain text
//   text field    Text = the value as text
//   text area     Text = the value as text
//   check box     Value = the value as a Boolean
//   push button   Enabled = the value as a Boolean
//   anything else nothing; the value is dropped.
// Safe from any thread, the main thread included.
void SetControlValue(const ControlRef& control, const QVariant& value);

// Closes the window on the main thread (with its usual close handling) and
// returns once it is closed. Returns at once for a window that is already
// gone; on the main thread it closes the window at once; and a wait that
// would outlive the event loop ends when the application quits.
void CloseWindow(const ControlRef& window);

// The effect of one value on a control, as the main thread applies it.
void applyValue(QWidget* control, const QVariant& value);

} // namespace ThreadSafeUIAccess
