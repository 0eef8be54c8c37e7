// The watermark well: events raised to the holder, drops accepted for files
// and pictures.
#include "app/dialogs/MyImagewell.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

namespace {

// The well's size in the settings window's layout; its child labels are
// placed relative to it.
constexpr QSize kDesignSize(420, 313);

bool carriesPictureOrFile(const QMimeData& data) {
    return data.hasImage() || data.hasUrls();
}

} // namespace

MyImagewell::MyImagewell(QWidget* parent)
    : QWidget(parent)
    , mChildLayout(kDesignSize) {
    setFocusPolicy(Qt::NoFocus);
    // Transparent: the window's background shows outside the rounded picture.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void MyImagewell::paintEvent(QPaintEvent*) {
    if (!events.Paint) return;
    QPainter painter(this);
    events.Paint(painter, size());
}

void MyImagewell::resizeEvent(QResizeEvent* event) {
    mChildLayout.apply(size());
    QWidget::resizeEvent(event);
}

void MyImagewell::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!data || !carriesPictureOrFile(*data)) return event->ignore();
    if (events.DragEnter && events.DragEnter(*data)) return event->ignore();
    event->acceptProposedAction();
}

void MyImagewell::dragLeaveEvent(QDragLeaveEvent* event) {
    if (events.DragExit) events.DragExit();
    event->accept();
}

void MyImagewell::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!data) return event->ignore();
    if (events.DropObject) events.DropObject(*data);
    event->acceptProposedAction();
}
