// Windows inside their screen: the frame (title bar and border included)
// kept inside the available geometry of the screen a window opens on, and the
// staggered place of a new document window. The decisions are pure
// functions; fitToScreen and keepOnScreen apply them to a window.
//
// Threads: main thread only.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace imvaro::WindowFit {

// The frame moved, and shrunk where it is larger, so that it lies inside the
// room. An empty room leaves the frame as it is.
QRect insideRoom(QRect frame, QRect room);

// Where a new staggered window's frame goes after one whose frame is at
// `previous`: a step right and down; a frame that would then leave the room
// at the right or the bottom starts again at the room's top-left corner,
// one step in, so the windows stay in sight.
QPoint staggered(QPoint previous, QSize frame, QRect room, int step);

// The window's frame margins: the window manager's once it has decorated
// the window, else an estimate of a title bar and border from the style.
QMargins frameMargins(const QWidget& window);

// The available geometry of the screen the window opens on (its parent's
// for a sheet), in the window's own coordinates.
QRect availableRoom(const QWidget& window);

// Sizes a top-level window, and moves it where `move` says, so that its
// frame lies inside the available geometry of its screen. A minimum size
// larger than the room gives way to it.
void fitToScreen(QWidget& window, bool move = true);

// Fits the window on every show, just before it appears, and once more when
// the window manager's real frame is known.
void keepOnScreen(QWidget& window);

} // namespace imvaro::WindowFit
