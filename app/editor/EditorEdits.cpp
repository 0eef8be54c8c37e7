// The edits of the selected entry: the crop selection dragged over the
// preview and its overlay, Crop, the two quarter turns, the four effects (the
// Image menu and the Effect drop-down), and the one-step undo that swaps the
// edited entry's picture with the one before the edit.
#include "app/editor/Editor.h"
#include "app/editor/EditorControls.h"
#include "app/editor/EditorPainting.h"
#include "app/shell/Toolbar1.h"
#include "platform/core/color.h"
#include "platform/core/numeric.h"
#include "platform/picture/limits.h"
#include "platform/picture/orientation.h"

#include <QAction>
#include <QPainter>
#include <algorithm>

namespace {

namespace pic = imvaro::picture;

// The overlay lightens the selection: white, alpha byte 180 (about 29 % opaque).
constexpr imvaro::ColorValue kSelectionColour = 0xB4FFFFFF;

} // namespace

// ---- The selection ------------------------------------------------------------------------

bool Editor::Canvas1_MouseDown(int x, int y) {
    if (scaled.isNull()) return false;
    const std::optional<QPointF> at =
        EditorLogic::pictureAt(QPoint(x, y), QPoint(hscroll->value(), vscroll->value()),
                               QPoint(int(Xoff), int(yoff)), getscale());
    // No usable factor (a scale of 0, a mode of neither kind): no selection.
    if (!at) return false;
    sel[2] = 0;
    sel[3] = 0;
    sel[0] = imvaro::toInt64Saturating(std::max(0.0, at->x()));
    sel[1] = imvaro::toInt64Saturating(std::max(0.0, at->y()));
    Toolbar11->CropTool->set_Enabled(false);
    return true;
}

void Editor::Canvas1_MouseDrag(int x, int y) {
    const std::optional<QPointF> at =
        EditorLogic::pictureAt(QPoint(x, y), QPoint(hscroll->value(), vscroll->value()),
                               QPoint(int(Xoff), int(yoff)), getscale());
    if (!at) return;
    sel[2] = imvaro::toInt64Saturating(at->x() - double(sel[0]));
    sel[3] = imvaro::toInt64Saturating(at->y() - double(sel[1]));
    Toolbar11->CropTool->set_Enabled(sel[2] > 0 && sel[3] > 0);
    UpdatePreview();
}

void Editor::Canvas1_MouseUp(int, int) {
    sel = EditorLogic::normalisedSelection(sel, original.size());
    Toolbar11->CropTool->set_Enabled(selectionOverlayRect().has_value() && !scaled.isNull());
    UpdatePreview();
}

std::optional<QRectF> Editor::selectionOverlayRect() const {
    if (suspendUpdate) return {};
    const EditorLogic::Selection shown = EditorLogic::normalisedSelection(sel, original.size());
    if (!EditorLogic::isSelection(shown)) return {};
    return EditorLogic::shownRect(shown, getscale());
}

QImage Editor::RenderSelection() const {
    const std::optional<QRectF> overlay = selectionOverlayRect();
    if (!overlay || scaled.isNull()) return {};
    QImage picture(scaled.size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return {};
    picture.fill(Qt::transparent);
    EditorPainting::fillRoundedRect(picture, *overlay, 0, imvaro::toQColor(kSelectionColour));
    return picture;
}

// ---- Effects and rotations ------------------------------------------------------------------

void Editor::editSelected(QImage (*operation)(const QImage&)) {
    if (!namesEntry(selected)) return;
    const Entry entry = images[std::size_t(selected)];
    const QImage before = entry->image();
    if (before.isNull()) return;
    const QImage after = operation(before);
    if (after.isNull()) return;
    entry->init(after, QImage(), entry->name, entry->creationDate, FolderItem());
    // The entry's own picture from before the edit, so that an undo can
    // only ever give it back its own.
    uncrop = before;
    original = entry->image();
    undoselcted = entry;
    PerformUpdate();
}

bool Editor::ImageBlackandWhite_Action() {
    editSelected(pic::blackAndWhite);
    return false;
}

bool Editor::ImageInvert_Action() {
    editSelected(pic::invert);
    return false;
}

bool Editor::ImageMirrorHorizontal_Action() {
    editSelected(pic::mirrorLeftRight);
    return false;
}

bool Editor::ImageMirrorVertical_Action() {
    editSelected(pic::mirrorTopBottom);
    return false;
}

void Editor::RotateLeft() {
    editSelected(pic::rotate270); // a quarter turn counter-clockwise
}

void Editor::RotateRight() {
    editSelected(pic::rotate90); // a quarter turn clockwise
}

void Editor::Toolbar11_DropDownMenuAction(ToolButton* item, QAction* choice) {
    if (item != Toolbar11->EffectTool || !choice) return;
    const QString text = choice->text();
    if (text == QLatin1String("Black and White"))
        ImageBlackandWhite_Action();
    else if (text == QLatin1String("Invert"))
        ImageInvert_Action();
    else if (text == QLatin1String("Mirror Horizontal"))
        ImageMirrorHorizontal_Action();
    else if (text == QLatin1String("Mirror Vertical"))
        ImageMirrorVertical_Action();
}

// ---- Crop ----------------------------------------------------------------------------------

void Editor::Crop() {
    if (!namesEntry(selected) || sel[2] < 1 || sel[3] < 1 || original.isNull()) return;
    const Entry entry = images[std::size_t(selected)];
    const QImage before = entry->image();
    if (before.isNull() || !pic::sizeAllowed(sel[2], sel[3])) return;
    // A copy at 1:1 of the stored rectangle; where it reaches past the
    // picture the result stays transparent.
    QImage cut(QSize{int(sel[2]), int(sel[3])}, QImage::Format_ARGB32_Premultiplied);
    if (cut.isNull()) return;
    cut.fill(Qt::transparent);
    {
        QPainter g(&cut);
        g.setCompositionMode(QPainter::CompositionMode_Source);
        // Both corners stay within int: the origin lies inside the picture.
        if (sel[0] >= 0 && sel[1] >= 0 && sel[0] < original.width() && sel[1] < original.height()) {
            const QPoint origin{int(sel[0]), int(sel[1])};
            const QRect source =
                QRect(QPoint(0, 0), original.size()).intersected(QRect(origin, cut.size()));
            g.drawImage(source.topLeft() - origin, original, source);
        }
    }
    uncrop = before;
    original = cut;
    entry->init(original, QImage(), entry->name, QDateTime::currentDateTime(), FolderItem());
    undoselcted = entry;
    sel[2] = 0;
    sel[3] = 0;
    Toolbar11->CropTool->set_Enabled(false);
    PerformUpdate();
}

// ---- Undo --------------------------------------------------------------------------------------

bool Editor::EditUndo_Action() {
    const Entry entry = undoselcted.lock();
    // The entry the undo was taken from, and only while it is still listed.
    if (uncrop.isNull() || !entry || std::find(images.begin(), images.end(), entry) == images.end())
        return false;
    const QImage current = entry->image();
    entry->init(uncrop, QImage(), entry->name, entry->creationDate, FolderItem());
    uncrop = current;
    if (namesEntry(selected)) original = images[std::size_t(selected)]->image();
    PerformUpdate();
    return false;
}
