// Containers in cells: Render_CellContainer draws a cell's container from a
// hidden clone of the container's class, made once per container together
// with the live instance the grid places over cells, and mDrawInto takes a
// widget's current look. Placing and activating the live instance are the
// layout and editing steps'; the cell renderer decides where a container goes.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/render/PainterState.h"
#include "platform/core/errors.h"
#include "platform/core/numeric.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace TamrinDataView::Internal {

// ===== containers in cells

namespace {

using i64 = std::int64_t;

// Where both instances wait, far outside anything the grid shows.
constexpr int kParkedAt = -10000;

// A fresh instance of exactly the container's class, as its constructor
// without arguments leaves it. Only the class's own invokable constructor
// can make one; a class without one (or a subclass without its own
// Q_OBJECT, which would give its base class) cannot be drawn.
CellContainerRef freshInstanceOf(const CellContainer& container) {
    QObject* made = container.metaObject()->newInstance();
    auto* instance = qobject_cast<CellContainer*>(made);
    if (!instance || typeid(*instance) != typeid(container)) {
        delete made;
        throw imvaro::NilObjectException(
            std::string("Render_CellContainer: no invokable constructor of ") +
            container.metaObject()->className());
    }
    return CellContainerRef(instance);
}

// Hidden, parked, drawn without a background of its own: the cell's
// background shows through.
void embed(CellContainer& instance, QWidget& grid) {
    instance.setParent(&grid); // which hides it
    instance.hide();
    instance.move(kParkedAt, kParkedAt);
    instance.setAutoFillBackground(false);
}

} // namespace

DataViewInternals::EmbeddedContainers::~EmbeddedContainers() {
    for (const QPointer<QWidget>& container : hostOwned)
        if (container) container->setParent(nullptr);
}

CellContainer* DataViewInternals::liveContainerFor(CellContainer* container) {
    if (!container) return nullptr;
    const auto made = CellContainerInstances.find(container);
    return made != CellContainerInstances.end() ? made->second.get() : container;
}

void DataViewInternals::Render_CellContainer(QPainter& g, CellContainer* container, i64 row,
                                             i64 column, i64 width, i64 height, i64 x, i64 y,
                                             ColorValue color, bool printing, double scale) {
    assertMainThread("DataViewInternals::Render_CellContainer");
    if (!container) throw imvaro::NilObjectException("Render_CellContainer: container");
    CellContainer* live = liveContainerFor(container);
    if (!CellContainerClones.count(live)) {
        // The pair is made once per container a host gave, whoever its parent:
        // a container of another parent is replaced for good by an instance
        // of its class, not by a new one at every cell.
        CellContainerRef clone = freshInstanceOf(*container);
        CellContainerRef made;
        const bool foreign = container->parent() && container->parent() != this;
        if (foreign) {
            made = freshInstanceOf(*container);
            live = made.get();
        }
        live->View = this;
        clone->View = this;
        embed(*live, *this);
        embed(*clone, *this);
        clone->setEnabled(true);
        clone->setFocusPolicy(Qt::NoFocus);
        // A destroyed container takes its pair with it, so a later container
        // at the same address never meets a clone of another class.
        QObject::connect(live, &QObject::destroyed, &mEmbeddedContainers.watch,
                         [this, live] { CellContainerClones.erase(live); });
        if (foreign) {
            QObject::connect(container, &QObject::destroyed, &mEmbeddedContainers.watch,
                             [this, container] {
                                 const auto it = CellContainerInstances.find(container);
                                 if (it == CellContainerInstances.end()) return;
                                 const CellContainerRef gone = it->second;
                                 CellContainerInstances.erase(it);
                             });
            CellContainerInstances[container] = made;
        } else {
            mEmbeddedContainers.hostOwned.push_back(live);
        }
        CellContainerClones[live] = clone;
    }

    const auto found = CellContainerClones.find(live);
    if (found == CellContainerClones.end() || !found->second) return;
    // Held for the call: the owner's handlers may drop the pair.
    const CellContainerRef clone = found->second;
    clone->Row = row;
    clone->Column = column;
    {
        const QColor back = imvaro::toQColor(color);
        if (clone->palette().color(QPalette::Window) != back) {
            QPalette p = clone->palette();
            p.setColor(QPalette::Window, back);
            clone->setPalette(p);
        }
    }
    const std::shared_ptr<DataSource> ds = iDataSource();
    const bool selected = row >= 0 && row < ds->Count() &&
                          (ds->Selected(row) || (column >= 0 && ds->Selected(row, column)));
    clone->setSelected(selected);

    const FlagScope populating(PopulatingContainer);
    raise(events.PopulateCell, clone);
    if (!clone->Populate()) return;
    const double s = scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
    const int w = std::max(1, imvaro::roundToIntSaturating(double(width) / s));
    const int h = std::max(1, imvaro::roundToIntSaturating(double(height) / s));
    if (clone->width() != w || clone->height() != h) clone->resize(w, h);
    const FlagScope printingScope(clone->Printing, printing);
    mDrawInto(clone.get(), g, x, y, color, printing, s);
}

void DataViewInternals::mDrawInto(QWidget* container, QPainter& g, i64 x, i64 y,
                                  ColorValue /*color*/, bool /*flag*/, double scale) {
    assertMainThread("DataViewInternals::mDrawInto");
    if (!container) throw imvaro::NilObjectException("mDrawInto: container");
    if (isActiveWindow()) container->setEnabled(true);
    const double s = scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
    const PainterState state(g);
    g.translate(double(x), double(y));
    g.scale(s, s);
    if (g.device() && g.device()->devType() == QInternal::Widget) {
        // A widget's own paint is not rendered into directly: through a picture.
        const double ratio = std::max(1.0, s);
        QImage picture(std::max(1, imvaro::toIntSaturating(container->width() * ratio)),
                       std::max(1, imvaro::toIntSaturating(container->height() * ratio)),
                       QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        container->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        g.drawImage(QPointF(0.0, 0.0), picture);
        return;
    }
    container->render(&g, QPoint(), QRegion(), QWidget::DrawChildren);
}

void DataViewInternals::mDrawInto(QWidget* control, QPainter& g, i64 x, i64 y) {
    assertMainThread("DataViewInternals::mDrawInto");
    if (!isOpen || !control) return;
    const double bs = mBackingScale > 0.0 ? mBackingScale : 1.0;
    QImage picture(std::max(1, imvaro::toIntSaturating(double(control->width()) * bs)),
                   std::max(1, imvaro::toIntSaturating(double(control->height()) * bs)),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(bs);
    picture.fill(Qt::transparent);
    control->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    // At its size in points.
    g.drawImage(QPointF(double(x), double(y)), picture);
}

} // namespace TamrinDataView::Internal
