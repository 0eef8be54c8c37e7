// The thumbnail list: drawing its visible rows, selection by click and keys,
// scrolling, the in-place rename (armed by a click on the selected entry's
// name, opened by NameTimer1 600 ms later, committed on loss of focus), and
// removing one or all entries. Geometry numbers are EditorLogic's.
#include "app/editor/Editor.h"
#include "app/editor/EditorControls.h"
#include "app/editor/EditorPainting.h"
#include "app/shell/Toolbar1.h"
#include "platform/core/color.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace {

using namespace EditorLogic;

// The selected row's rounded background: alpha byte 187, about 27 % opaque.
constexpr imvaro::ColorValue kSelectedRowColour = 0xBB888888;
constexpr imvaro::ColorValue kListFrameColour = 0x00787878;
constexpr double kSelectedRowLeft = 2;
constexpr double kSelectedRowWidth = 136;
constexpr double kSelectedRowCornerRadius = 7.5; // ovals of 15 × 15
constexpr double kNameMinimumLeft = 10;
// Lightness below which the window's palette counts as dark mode.
constexpr int kDarkModeLightness = 128;

} // namespace

// ---- Drawing ------------------------------------------------------------------------------

void Editor::UpdateImageList() {
    // At the screen's pixel ratio, so that at a scale factor of 2 the names
    // and the list pictures (made at that ratio) are drawn sharp; everything
    // below is in points.
    const double ratio = std::max(1.0, imagelistCanvas->devicePixelRatioF());
    mShared->listPixelRatio.store(ratio);
    const QSize size = imagelistCanvas->size();
    pp = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    if (!pp.isNull()) {
        pp.setDevicePixelRatio(ratio);
        pp.fill(Qt::transparent);
        const std::int64_t s = ScrollBar1->value();
        const std::int64_t last = std::int64_t(images.size()) - 1;
        const std::int64_t first = s / kRowHeight;
        const auto visible = [&](std::int64_t i) {
            return double(i) <= double(size.height() + s + kRowHeight) / kRowHeight && i <= last;
        };
        // The selected row's background first, under its picture and name;
        // the fill works in pixels.
        if (selected >= first && visible(selected))
            EditorPainting::fillRoundedRect(
                pp,
                QRectF(kSelectedRowLeft * ratio, double(selected * kRowHeight - s) * ratio,
                       kSelectedRowWidth * ratio, kRowHeight * ratio),
                kSelectedRowCornerRadius * ratio, imvaro::toQColor(kSelectedRowColour));
        QPainter g(&pp);
        const bool dark = palette().color(QPalette::Window).lightness() < kDarkModeLightness;
        // The names in the list's own font, which follows the application's.
        const QFont font = imagelistCanvas->font();
        g.setFont(font);
        const QFontMetricsF metrics(font);
        for (std::int64_t i = first; visible(i); ++i) {
            const double top = double(i * kRowHeight - s);
            const Entry& entry = images[std::size_t(i)];
            const QSizeF picture = entry->preview.deviceIndependentSize();
            g.drawImage(QPointF(kPictureCentre - picture.width() / 2.0, top + kPictureTop),
                        entry->preview);
            g.setPen(dark ? Qt::white : Qt::black);
            const double width = metrics.horizontalAdvance(entry->name);
            // A larger font's name keeps inside its row.
            const double baseline = std::min(nameBaseline(top, entry->previewheight),
                                             top + kRowHeight - metrics.descent());
            g.drawText(QPointF(std::max(kNameMinimumLeft, (kListWidth - width) / 2), baseline),
                       entry->name);
        }
        g.setPen(imvaro::toQColor(kListFrameColour));
        g.setBrush(Qt::NoBrush);
        g.drawRect(0, 0, size.width() - 1, size.height() - 1);
    }
    imagelistCanvas->update();
}

void Editor::imagelistCanvas_Paint(QPainter& g) {
    if (!pp.isNull()) g.drawImage(QPoint(0, 0), pp);
}

// ---- Pointer and scrolling ---------------------------------------------------------------

bool Editor::imagelistCanvas_MouseDown(int, int y) {
    if (!NameEdit1->isHidden()) endRename();
    const std::int64_t row = rowAt(ScrollBar1->value(), y);
    if (row >= std::int64_t(images.size())) return false;
    if (row == selected) return true;
    selected = row;
    makeSelectedCurrent(true);
    return true;
}

void Editor::imagelistCanvas_MouseUp(int, int y) {
    if (!namesEntry(selected)) return;
    const Entry& entry = images[std::size_t(selected)];
    const int top =
        renameFieldTop(double(selected * kRowHeight - ScrollBar1->value()), entry->previewheight);
    NameEdit1->move(0, top);
    if (top - 1 < y && y < top + NameEdit1->height() + 1) {
        NameEdit1->item = entry;
        NameEdit1->setText(entry->name);
        const QPoint pointer = content->mapFromGlobal(QCursor::pos());
        NameTimer1->x = pointer.x();
        NameTimer1->y = pointer.y();
        NameTimer1->start();
    }
}

bool Editor::imagelistCanvas_MouseWheel(int, int, int, int deltaY) {
    ScrollBar1->setValue(ScrollBar1->value() + deltaY);
    return true;
}

bool Editor::ScrollBar1_MouseWheel(int, int, int, int deltaY) {
    ScrollBar1->setValue(ScrollBar1->value() + deltaY);
    return true;
}

void Editor::ScrollBar1_ValueChanged() {
    UpdateImageList();
    // An open rename field moves with its row.
    if (namesEntry(selected) && ScrollBar1->value() >= 0)
        NameEdit1->move(0, renameFieldTop(double(selected * kRowHeight - ScrollBar1->value()),
                                          images[std::size_t(selected)]->previewheight));
}

// ---- Renaming ------------------------------------------------------------------------------

void Editor::NameTimer1_Action() {
    const QPoint pointer = content->mapFromGlobal(QCursor::pos());
    const std::int64_t row = rowAt(ScrollBar1->value(), pointer.y() - kRenamePointerLift);
    const int left = imagelistCanvas->x();
    if (row < std::int64_t(images.size()) && row == selected && left <= pointer.x() &&
        pointer.x() <= left + imagelistCanvas->width()) {
        NameEdit1->selectAll();
        NameEdit1->show();
        NameEdit1->setFocus();
    }
}

bool Editor::NameEdit1_KeyDown(QKeyEvent* key) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) endRename();
    return false;
}

void Editor::NameEdit1_LostFocus() {
    if (!NameEdit1->item) return;
    // An empty text keeps the old name.
    if (const std::optional<QString> name = renamedTo(NameEdit1->text())) {
        NameEdit1->item->name = *name;
        NameEdit1->hide();
    }
    NameEdit1->item.reset();
    UpdateImageList();
}

void Editor::endRename() {
    // The commit runs here rather than only through the loss of focus, which
    // an inactive window would not report.
    NameEdit1_LostFocus();
    content->setFocus();
    NameEdit1->hide();
}

// ---- Keys ------------------------------------------------------------------------------------

bool Editor::Event_KeyDown(int code) {
    const std::int64_t last = std::int64_t(images.size()) - 1;
    switch (code) {
    case kEscapeKey:
        sel[2] = 0;
        sel[3] = 0;
        Toolbar11->CropTool->set_Enabled(false);
        UpdatePreview();
        return false;
    case kUpArrowKey:
        selected = std::max<std::int64_t>(0, selected - 1);
        if (namesEntry(selected)) makeSelectedCurrent(true);
        return true;
    case kDownArrowKey:
        // Never below 0: in an empty list the selection stays where the next
        // load's first entry will be.
        selected = std::max<std::int64_t>(0, std::min(last, selected + 1));
        if (namesEntry(selected)) makeSelectedCurrent(true);
        return true;
    case kBackspaceKey:
        if (selected > -1) removeSelected();
        return true;
    default:
        return false;
    }
}

void Editor::makeSelectedCurrent(bool takeName) {
    const Entry& entry = images[std::size_t(selected)];
    original = entry->image();
    if (takeName) FileName = entry->name;
    PerformUpdate();
}

void Editor::releaseHiddenPictures() {
    for (std::size_t i = 0; i < images.size(); ++i)
        if (std::int64_t(i) != selected && !images[i]->file.isNull()) images[i]->pimage = QImage();
}

// ---- Removing ------------------------------------------------------------------------------

void Editor::BevelButton2_Action() {
    removeSelected();
}

void Editor::BevelButton1_Action() {
    images.clear();
    clearCurrent();
}

void Editor::clearCurrent() {
    // The selection of a fresh window: the first entry a later load or paste
    // adds becomes current. At -1 no load would ever show a picture again.
    selected = 0;
    UpdateImageList();
    original = QImage();
    scaled = QImage();
    set_compressed(QImage());
    UpdatePreview();
}

void Editor::removeSelected() {
    if (namesEntry(selected)) {
        images.erase(images.begin() + std::ptrdiff_t(selected));
        selected = std::max<std::int64_t>(0, selected - 1);
        if (images.empty()) {
            clearCurrent();
        } else {
            UpdateImageList();
            original = images[std::size_t(selected)]->image();
            PerformUpdate();
        }
    }
    ScrollBar1->setMaximum(
        listScrollMaximum(std::int64_t(images.size()), imagelistCanvas->height()));
}
