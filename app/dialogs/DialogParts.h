// What the dialogs share in building themselves: naming their controls,
// chaining their tab order, and the accessor of a window that exists once at
// a time. Main thread only, like the windows.
#pragma once

#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <utility>

namespace DialogParts {

// Gives each control its object name: the name tests, menus and style sheets
// find it by, the member's own name.
inline void nameControls(std::initializer_list<std::pair<QWidget*, const char*>> named) {
    for (const auto& [widget, name] : named)
        widget->setObjectName(QString::fromLatin1(name));
}

// Tab order: each control after the one before it in the list.
inline void chainTabOrder(std::initializer_list<QWidget*> order) {
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

// The one window of a kind: the one in the slot while it is there and
// stillOpen says so, else a new one from make, which the slot then keeps. A
// closed window that is only hidden is thus replaced by a fresh one.
template <class Window, class Make, class StillOpen>
Window* oneAtATime(QPointer<Window>& slot, Make make, StillOpen stillOpen) {
    if (!slot || !stillOpen(*slot)) slot = make();
    return slot;
}
template <class Window, class Make> Window* oneAtATime(QPointer<Window>& slot, Make make) {
    return oneAtATime(slot, make, [](const Window&) { return true; });
}

} // namespace DialogParts
