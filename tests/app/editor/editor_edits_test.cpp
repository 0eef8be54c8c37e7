// Crop, rotation, effects and undo: the selection dragged over the preview
// at a preview scale, its clipping and overlay, the crop itself, the pixel
// work of the six commands on small pictures, and the one-step undo that
// only ever gives an entry back its own picture.
#include "app/editor/EditorControls.h"
#include "app/shell/Toolbar1.h"
#include "tests/app/editor/editor_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

namespace {

class EditorEditsTest : public EditorTest {
protected:
    // One 40 × 40 picture shown at half size: the preview picture is 20 × 20,
    // centred at (403, 250) in the default window.
    Editor* halfSizeEditor() {
        auto* editor = new Editor;
        editor->set_scale(50);
        addPictures(editor, 1, {40, 40});
        makeCurrent(editor);
        EXPECT_EQ(editor->compressed().size(), QSize(20, 20));
        EXPECT_EQ(QPoint(int(editor->Xoff), int(editor->yoff)), QPoint(403, 250));
        return editor;
    }

    static void drag(Editor* editor, QPoint from, QPoint to) {
        ASSERT_TRUE(editor->Canvas1_MouseDown(from.x(), from.y()));
        editor->Canvas1_MouseDrag(to.x(), to.y());
        editor->Canvas1_MouseUp(to.x(), to.y());
    }

    // A small picture with every pixel different.
    static QImage distinct(int width, int height) {
        QImage picture(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixel(x, y, qRgb(10 + 40 * x, 20 + 50 * y, 200 - 30 * x - 20 * y));
        return picture;
    }
};

TEST_F(EditorEditsTest, DragOverThePreviewSelectsPixelsOfTheFullPicture) {
    Editor* editor = halfSizeEditor();
    // 10 × 10 points at scale 0.5 are 20 × 20 pixels.
    drag(editor, {405, 252}, {415, 262});
    EXPECT_EQ(editor->sel, (EditorLogic::Selection{4, 4, 20, 20}));
    EXPECT_TRUE(editor->Toolbar11->CropTool->Enabled());
    // Bottom right to top left over the same points: the same selection.
    drag(editor, {415, 262}, {405, 252});
    EXPECT_EQ(editor->sel, (EditorLogic::Selection{4, 4, 20, 20}));

    // The overlay lightens exactly the selection, at the preview's scale.
    const QImage overlay = editor->RenderSelection();
    ASSERT_EQ(overlay.size(), QSize(20, 20));
    EXPECT_EQ(qAlpha(overlay.pixel(5, 5)), 75);
    EXPECT_EQ(qAlpha(overlay.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(overlay.pixel(12, 12)), 0);
    const QRgb lightened = editor->preview.pixel(403 + 5, 250 + 5);
    const QRgb plain = editor->compressed().pixel(5, 5);
    EXPECT_GT(qRed(lightened), qRed(plain));

    // Started left of and above the picture: it starts at its edges; leaving
    // it, the selection is clipped on release.
    drag(editor, {390, 240}, {460, 300});
    EXPECT_EQ(editor->sel, (EditorLogic::Selection{0, 0, 40, 40}));
    // Started right of the picture: nothing is selected.
    drag(editor, {430, 252}, {440, 262});
    EXPECT_FALSE(EditorLogic::isSelection(editor->sel));
    EXPECT_FALSE(editor->Toolbar11->CropTool->Enabled());
    EXPECT_TRUE(editor->RenderSelection().isNull());
}

TEST_F(EditorEditsTest, CropToolFollowsTheDragAndAClickEmptiesTheSelection) {
    Editor* editor = halfSizeEditor();
    ASSERT_TRUE(editor->Canvas1_MouseDown(415, 262));
    EXPECT_FALSE(editor->Toolbar11->CropTool->Enabled());
    editor->Canvas1_MouseDrag(405, 252); // up and left: negative extents
    EXPECT_FALSE(editor->Toolbar11->CropTool->Enabled());
    editor->Canvas1_MouseDrag(420, 265);
    EXPECT_TRUE(editor->Toolbar11->CropTool->Enabled());
    editor->Canvas1_MouseUp(0, 0); // the release point plays no part
    EXPECT_EQ(editor->sel, (EditorLogic::Selection{24, 24, 10, 6}));

    ASSERT_TRUE(editor->Canvas1_MouseDown(410, 255));
    editor->Canvas1_MouseUp(410, 255);
    EXPECT_FALSE(EditorLogic::isSelection(editor->sel));
    EXPECT_FALSE(editor->Toolbar11->CropTool->Enabled());
}

TEST_F(EditorEditsTest, CropCopiesTheSelectionAtFullSizeAndDatesIt) {
    Editor* editor = halfSizeEditor();
    const QImage before = editor->images[0]->image();
    drag(editor, {405, 252}, {415, 262});
    const QDateTime start = QDateTime::currentDateTime();
    editor->Toolbar11_Action(editor->Toolbar11->CropTool);
    const auto& entry = editor->images[0];
    const QImage cropped = entry->image();
    ASSERT_EQ(cropped.size(), QSize(20, 20));
    EXPECT_EQ(cropped.pixel(0, 0), before.pixel(4, 4));
    EXPECT_EQ(cropped.pixel(19, 19), before.pixel(23, 23));
    EXPECT_EQ(editor->original.size(), QSize(20, 20));
    EXPECT_EQ(editor->scaled.size(), QSize(10, 10));
    ASSERT_TRUE(entry->creationDate.has_value());
    EXPECT_GE(*entry->creationDate, start.addMSecs(-1));
    EXPECT_EQ(editor->sel, (EditorLogic::Selection{4, 4, 0, 0}));
    EXPECT_FALSE(editor->Toolbar11->CropTool->Enabled());
    // An empty selection crops nothing.
    editor->Crop();
    EXPECT_EQ(entry->image().size(), QSize(20, 20));
}

TEST_F(EditorEditsTest, AStoredSelectionCropsTheNewlySelectedPictureTransparentBeyondIt) {
    auto* editor = new Editor;
    addPictures(editor, 1, {40, 40});
    addPictures(editor, 1, {20, 20});
    makeCurrent(editor);
    editor->sel = {10, 10, 20, 20};
    ASSERT_TRUE(editor->imagelistCanvas_MouseDown(10, 150)); // the 20 × 20 one
    const QImage small = editor->images[1]->image();
    editor->Crop();
    const QImage cropped = editor->images[1]->image();
    ASSERT_EQ(cropped.size(), QSize(20, 20));
    EXPECT_EQ(cropped.pixel(5, 5), small.pixel(15, 15));
    EXPECT_EQ(qAlpha(cropped.pixel(15, 15)), 0);
}

// The pointer maps through the real ratios of the render, one per side: a
// drag over the whole preview of 531 × 400 fitted to 500 (500 × 376) selects
// the whole picture. One factor for both sides (500 / 531) gave 399 rows.
TEST_F(EditorEditsTest, TheWholePreviewSelectsTheWholePicture) {
    auto* editor = new Editor;
    editor->mode = 1;
    editor->set_scale(500);
    addPictures(editor, 1, {531, 400});
    makeCurrent(editor);
    ASSERT_EQ(editor->scaled.size(), QSize(500, 376));
    const QPoint topLeft(int(editor->Xoff), int(editor->yoff));
    drag(editor, topLeft, topLeft + QPoint(500, 376));
    EXPECT_EQ(editor->sel, (EditorLogic::Selection{0, 0, 531, 400}));
    editor->Crop();
    EXPECT_EQ(editor->images[0]->image().size(), QSize(531, 400));
}

// A scale of 0 or a mode of neither kind renders 1 × 1, which stands for the
// whole picture: one preview pixel is the whole of each side.
TEST_F(EditorEditsTest, AOnePixelPreviewStandsForTheWholePicture) {
    Editor* editor = halfSizeEditor();
    for (std::int64_t mode : {2, 0}) {
        editor->mode = mode;
        editor->set_scale(mode == 0 ? 0 : 50);
        editor->PerformUpdate();
        ASSERT_EQ(editor->scaled.size(), QSize(1, 1)) << mode;
        EXPECT_EQ(editor->getscale(), (EditorLogic::ScaleFactors{1.0 / 40, 1.0 / 40})) << mode;
        const QPoint at(int(editor->Xoff), int(editor->yoff));
        drag(editor, at, at + QPoint(1, 1));
        EXPECT_EQ(editor->sel, (EditorLogic::Selection{0, 0, 40, 40})) << mode;
    }
}

TEST_F(EditorEditsTest, WhileLoadingASelectionGetsNoOverlayAndNoCrop) {
    Editor* editor = halfSizeEditor();
    ASSERT_TRUE(editor->Canvas1_MouseDown(405, 252));
    editor->Canvas1_MouseDrag(415, 262);
    editor->suspendUpdate = true;
    editor->Canvas1_MouseUp(415, 262);
    EXPECT_FALSE(editor->Toolbar11->CropTool->Enabled());
    EXPECT_TRUE(editor->RenderSelection().isNull());
    editor->suspendUpdate = false;
    EXPECT_FALSE(editor->RenderSelection().isNull());
    EXPECT_FALSE(editor->Toolbar11->CropTool->Enabled());
}

TEST_F(EditorEditsTest, CommandsMakeTheirPicturesFromTheEntrysPicture) {
    auto* editor = new Editor;
    const QImage p = distinct(3, 2);
    editor->add(p, "small", QDateTime(QDate(2020, 5, 1), QTime(12, 0)), {});
    makeCurrent(editor);
    const auto& entry = editor->images[0];
    const int W = 3;
    const int H = 2;

    editor->RotateRight(); // clockwise: the left edge becomes the top
    QImage q = entry->image();
    ASSERT_EQ(q.size(), QSize(H, W));
    for (int y = 0; y < W; ++y)
        for (int x = 0; x < H; ++x)
            EXPECT_EQ(q.pixel(x, y), p.pixel(y, H - 1 - x));
    EXPECT_EQ(editor->original.size(), QSize(H, W));
    editor->RotateLeft();
    EXPECT_EQ(entry->image(), p);
    editor->RotateLeft(); // counter-clockwise: the right edge becomes the top
    q = entry->image();
    for (int y = 0; y < W; ++y)
        for (int x = 0; x < H; ++x)
            EXPECT_EQ(q.pixel(x, y), p.pixel(W - 1 - y, x));
    editor->RotateRight();

    EXPECT_FALSE(editor->ImageMirrorHorizontal_Action());
    q = entry->image();
    EXPECT_EQ(q.pixel(0, 1), p.pixel(W - 1, 1));
    editor->ImageMirrorHorizontal_Action();
    editor->ImageMirrorVertical_Action();
    q = entry->image();
    EXPECT_EQ(q.pixel(2, 0), p.pixel(2, H - 1));
    editor->ImageMirrorVertical_Action();
    ASSERT_EQ(entry->image(), p);

    editor->ImageInvert_Action();
    q = entry->image();
    EXPECT_EQ(q.pixel(1, 1), qRgb(255 - qRed(p.pixel(1, 1)), 255 - qGreen(p.pixel(1, 1)),
                                  255 - qBlue(p.pixel(1, 1))));
    editor->ImageInvert_Action();
    editor->ImageBlackandWhite_Action();
    q = entry->image();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            EXPECT_EQ(qRed(q.pixel(x, y)), qGreen(q.pixel(x, y)));
            EXPECT_EQ(qGreen(q.pixel(x, y)), qBlue(q.pixel(x, y)));
        }
    // Effects keep the name and date; the entry no longer has a file.
    EXPECT_EQ(entry->name, "small");
    EXPECT_EQ(entry->creationDate, QDateTime(QDate(2020, 5, 1), QTime(12, 0)));
    EXPECT_TRUE(entry->file.isNull());
    EXPECT_EQ(entry->preview.size(), QSize(120, 120));
}

TEST_F(EditorEditsTest, EffectDropDownTellsRowsApartByText) {
    auto* editor = new Editor;
    const QImage p = distinct(3, 2);
    editor->add(p, "small", QDateTime::currentDateTime(), {});
    makeCurrent(editor);
    QAction invert(QStringLiteral("Invert"));
    QAction other(QStringLiteral("Sepia"));
    editor->Toolbar11_DropDownMenuAction(editor->Toolbar11->CropTool, &invert);
    editor->Toolbar11_DropDownMenuAction(editor->Toolbar11->EffectTool, &other);
    EXPECT_EQ(editor->images[0]->image(), p);
    editor->Toolbar11_DropDownMenuAction(editor->Toolbar11->EffectTool, &invert);
    EXPECT_EQ(editor->images[0]->image().pixel(0, 0), qRgb(245, 235, 55));
    // A rotation leaves the stored selection as it was.
    editor->sel = {1, 0, 1, 1};
    editor->Toolbar11_Action(editor->Toolbar11->RotateRightTool);
    EXPECT_EQ(editor->sel, (EditorLogic::Selection{1, 0, 1, 1}));
}

TEST_F(EditorEditsTest, UndoSwapsTheEntrysPictureBackAndForth) {
    auto* editor = new Editor;
    const QImage p = distinct(3, 2);
    editor->add(p, "a", QDateTime::currentDateTime(), {});
    makeCurrent(editor);
    EXPECT_FALSE(editor->EditUndo_Action()); // nothing to undo
    editor->ImageInvert_Action();
    const QImage inverted = editor->images[0]->image();
    editor->EditUndo_Action();
    EXPECT_EQ(editor->images[0]->image(), p);
    EXPECT_EQ(editor->original, p);
    editor->EditUndo_Action();
    EXPECT_EQ(editor->images[0]->image(), inverted);
    editor->EditUndo_Action();
    EXPECT_EQ(editor->images[0]->image(), p);

    // Two edits: undo goes back one.
    editor->ImageInvert_Action();
    editor->ImageMirrorHorizontal_Action();
    editor->EditUndo_Action();
    EXPECT_EQ(editor->images[0]->image(), inverted);
    // Rotate Right, then Undo, restores the picture.
    editor->RotateRight();
    editor->EditUndo_Action();
    EXPECT_EQ(editor->images[0]->image(), inverted);
}

TEST_F(EditorEditsTest, UndoActsOnTheEditedEntryEvenWhenAnotherIsShown) {
    auto* editor = new Editor;
    const QImage a = distinct(3, 2);
    const QImage b = distinct(2, 2);
    editor->add(a, "a", QDateTime::currentDateTime(), {});
    editor->add(b, "b", QDateTime::currentDateTime(), {});
    makeCurrent(editor);
    editor->ImageInvert_Action();
    ASSERT_TRUE(editor->imagelistCanvas_MouseDown(10, 150));
    editor->EditUndo_Action();
    EXPECT_EQ(editor->images[0]->image(), a);
    EXPECT_EQ(editor->original, b); // the preview keeps showing b

    // An edit of b replaces the undo picture: Undo then acts on b only.
    editor->ImageInvert_Action();
    editor->EditUndo_Action();
    EXPECT_EQ(editor->images[1]->image(), b);
    EXPECT_EQ(editor->images[0]->image(), a);

    // Loading pictures discards the undo picture.
    editor->ImageInvert_Action();
    editor->handleFile(imvaro::FolderItem(writePicture("more.png")));
    EXPECT_TRUE(editor->uncrop.isNull());
    editor->EditUndo_Action();
    EXPECT_NE(editor->images[1]->image(), b);
}

// After Remove or Clear All another entry can stand at the edited entry's
// index; the undo picture must never be written into it.
TEST_F(EditorEditsTest, UndoNeverWritesIntoAnEntryThatTookTheEditedOnesPlace) {
    auto* editor = new Editor;
    const QImage a = distinct(3, 2);
    editor->add(a, "a", QDateTime::currentDateTime(), {});
    makeCurrent(editor);
    editor->ImageInvert_Action();
    editor->BevelButton1_Action(); // Clear All
    const QImage pasted = distinct(4, 3);
    QGuiApplication::clipboard()->setImage(pasted);
    editor->selected = 0;
    editor->EditPaste_Action();
    ASSERT_EQ(editor->images.size(), 1u);
    editor->EditUndo_Action();
    EXPECT_EQ(editor->images[0]->image(),
              pasted.convertToFormat(editor->images[0]->image().format()));

    const QImage b = distinct(2, 2);
    editor->add(b, "b", QDateTime::currentDateTime(), {});
    editor->ImageInvert_Action(); // on the pasted entry, index 0
    editor->removeSelected();     // b moves to index 0
    editor->EditUndo_Action();
    EXPECT_EQ(editor->images[0]->image(), b);
}

} // namespace
