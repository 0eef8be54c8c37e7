// The editor window as a whole: the settings it copies as it opens, its
// three looks (empty with the hint, one picture, a list) with their scroll
// ranges and offsets, live resizing, the default window, and the live
// preview's labels and tool enabling.
#include "app/editor/EditorControls.h"
#include "app/shell/Toolbar1.h"
#include "platform/picture/jpeg_codec.h"
#include "tests/app/editor/editor_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

class EditorWindowTest : public EditorTest {
protected:
    static std::vector<QString> enabledTools(Editor* editor) {
        std::vector<QString> names;
        for (ToolButton* item : editor->Toolbar11->items())
            if (!item->isSpace() && item->Enabled()) names.push_back(item->Name());
        return names;
    }
};

TEST_F(EditorWindowTest, OpeningCopiesTheApplicationsSettings) {
    struct Case {
        std::int64_t appScale, appQuality, appMode;
        std::int64_t scale, quality, mode;
    };
    const Case cases[] = {
        {0, 70, 0, 100, 70, 0},
        {-3, -5, 1, 100, 100, 1},
        {640, 85, 2, 640, 85, 2},
        {2500, 150, 1, 2500, 150, 1}, // as stored, past the sheet's ranges
    };
    App& app = App::instance();
    for (const Case& c : cases) {
        app.set_scale(c.appScale);
        app.quality = c.appQuality;
        app.mode = c.appMode;
        auto* editor = new Editor;
        EXPECT_EQ(editor->scale(), c.scale);
        EXPECT_EQ(editor->quality, c.quality);
        EXPECT_EQ(editor->mode, c.mode);
        // Later changes of the application's values do not reach it.
        app.set_scale(33);
        EXPECT_EQ(editor->scale(), c.scale);
    }
}

TEST_F(EditorWindowTest, DefaultWindowIsKeptUntilItCloses) {
    Editor* first = Editor::defaultWindow();
    EXPECT_EQ(Editor::defaultWindow(), first);
    new Editor;
    EXPECT_EQ(Editor::defaultWindow(), first);
    first->close();
    settle();
    Editor* next = Editor::defaultWindow();
    EXPECT_NE(next, nullptr);
    EXPECT_TRUE(next->isVisible());
}

TEST_F(EditorWindowTest, EmptyWindowShowsTheHintAcrossTheWholeWidth) {
    auto* editor = new Editor;
    ASSERT_EQ(editor->content->size(), QSize(Editor::kDefaultWidth, Editor::kDefaultHeight));
    EXPECT_EQ(editor->windowTitle(), "Imvaro");
    EXPECT_EQ(editor->Canvas1->x(), 0);
    EXPECT_EQ(editor->Canvas1->width(), Editor::kDefaultWidth);
    for (QWidget* hidden :
         {static_cast<QWidget*>(editor->imagelistCanvas), static_cast<QWidget*>(editor->ScrollBar1),
          static_cast<QWidget*>(editor->BevelButton1), static_cast<QWidget*>(editor->BevelButton2),
          static_cast<QWidget*>(editor->sizeinfo), static_cast<QWidget*>(editor->dimensioninfo),
          static_cast<QWidget*>(editor->hscroll), static_cast<QWidget*>(editor->vscroll)})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    const QImage& p = editor->preview;
    ASSERT_EQ(p.size(), editor->Canvas1->size());
    // The grey box (alpha byte 100: 155 of 255 opaque) just under its top at
    // the centre, transparent ground elsewhere, the grey frame at the edge.
    const QColor box =
        QColor::fromRgba(qUnpremultiply(p.pixel(p.width() / 2, p.height() / 2 - 53)));
    EXPECT_EQ(box.alpha(), 155);
    EXPECT_NEAR(box.red(), 100, 2);
    EXPECT_EQ(qAlpha(p.pixel(20, 20)), 0);
    EXPECT_EQ(p.pixel(0, 20), qRgb(120, 120, 120));
    // The hint's white text lies on the box, near the centre line.
    bool white = false;
    for (int x = p.width() / 2 - 80; x < p.width() / 2 + 80 && !white; ++x)
        white = qRed(qUnpremultiply(p.pixel(x, p.height() / 2 - 36))) > 240;
    EXPECT_TRUE(white);
}

TEST_F(EditorWindowTest, OnePictureIsCentredWithoutListOrBars) {
    auto* editor = new Editor;
    addPictures(editor, 1, {300, 200});
    makeCurrent(editor);
    EXPECT_EQ(editor->compressed().size(), QSize(300, 200));
    EXPECT_TRUE(editor->imagelistCanvas->isHidden());
    EXPECT_TRUE(editor->BevelButton1->isHidden());
    EXPECT_FALSE(editor->sizeinfo->isHidden());
    EXPECT_EQ(editor->Xoff, 263);
    EXPECT_EQ(editor->yoff, 160);
    EXPECT_TRUE(editor->hscroll->isHidden());
    EXPECT_TRUE(editor->vscroll->isHidden());
    EXPECT_EQ(editor->Canvas1->geometry(), QRect(0, 0, 827, 520));
    // The wheel over a picture that fits changes nothing and is handled.
    EXPECT_TRUE(editor->Canvas1_MouseWheel(10, 10, 30, 40));
    EXPECT_EQ(editor->hscroll->value(), 0);
    EXPECT_EQ(editor->vscroll->value(), 0);
}

TEST_F(EditorWindowTest, ALargePictureInTheListLookScrollsFromOne) {
    auto* editor = new Editor;
    addPictures(editor, 2, {2000, 1500});
    makeCurrent(editor);
    EXPECT_FALSE(editor->imagelistCanvas->isHidden());
    EXPECT_FALSE(editor->BevelButton2->isHidden());
    EXPECT_EQ(editor->hscroll->maximum(), 1329);
    EXPECT_EQ(editor->vscroll->maximum(), 980);
    EXPECT_EQ(editor->hscroll->value(), 1);
    EXPECT_EQ(editor->vscroll->value(), 1);
    EXPECT_FALSE(editor->hscroll->isHidden());
    EXPECT_FALSE(editor->vscroll->isHidden());
    EXPECT_EQ(editor->Canvas1->geometry(), QRect(156, 0, 655, 505));
    EXPECT_EQ(editor->hscroll->geometry(), QRect(156, 505, 655, 16));
    EXPECT_EQ(editor->Xoff, 0);
    EXPECT_EQ(editor->yoff, 0);
    // Drawn at (−1, −1): the preview's pixel is the picture's one further in.
    const QImage& shown = editor->compressed();
    EXPECT_EQ(editor->preview.pixel(5, 7), shown.pixel(6, 8));
    // Scrolling by the bar redraws at the new offset.
    editor->hscroll->setValue(101);
    EXPECT_EQ(editor->preview.pixel(5, 7), shown.pixel(106, 8));
    // The wheel moves both bars; the redraw it causes lifts a value of 0
    // back to the lower limit of 1.
    EXPECT_TRUE(editor->Canvas1_MouseWheel(0, 0, -1000, 20));
    EXPECT_EQ(editor->hscroll->value(), 1);
    EXPECT_EQ(editor->vscroll->value(), 21);
}

TEST_F(EditorWindowTest, WithEntriesButNoPictureThePassChangesNothing) {
    auto* editor = new Editor;
    addPictures(editor, 2);
    const QImage before = editor->preview;
    editor->UpdatePreview();
    EXPECT_EQ(editor->preview.cacheKey(), before.cacheKey());
    EXPECT_TRUE(editor->imagelistCanvas->isHidden());
}

TEST_F(EditorWindowTest, LiveResizingSetsTheListRangeAndSchedulesTheRebuild) {
    auto* editor = new Editor;
    // Entries but no preview yet, so the layout pass leaves the controls to
    // the resize handler.
    addPictures(editor, 4);
    editor->RefreshTimer->stop();
    editor->Event_Resizing();
    EXPECT_EQ(editor->ScrollBar1->maximum(), 56);
    EXPECT_FALSE(editor->ScrollBar1->isHidden());
    EXPECT_EQ(editor->Canvas1->x(), 156);

    editor->images.pop_back();
    editor->resize(editor->width(), editor->height() - 84);
    settle();
    ASSERT_EQ(editor->imagelistCanvas->height(), 420);
    EXPECT_EQ(editor->ScrollBar1->maximum(), 0);
    EXPECT_TRUE(editor->ScrollBar1->isHidden());
    EXPECT_EQ(editor->Canvas1->x(), 140);
    EXPECT_TRUE(editor->RefreshTimer->isActive());

    // Locked edges: the preview's bars keep their distance to the right and
    // bottom edges.
    editor->resize(editor->width() + 100, editor->height() + 50);
    settle();
    EXPECT_EQ(editor->vscroll->x(), 812 + 100);
    EXPECT_EQ(editor->hscroll->y(), editor->content->height() - 40);
    EXPECT_EQ(editor->dimensioninfo->x(), 419 + 100);
    EXPECT_EQ(editor->sizeinfo->x(), 11);

    // While a loader fills the list nothing is laid out, yet the rebuild is
    // still scheduled.
    editor->suspendUpdate = true;
    editor->RefreshTimer->stop();
    editor->ScrollBar1->setMaximum(7);
    editor->resize(editor->width() - 10, editor->height());
    settle();
    EXPECT_EQ(editor->ScrollBar1->maximum(), 7);
    EXPECT_TRUE(editor->RefreshTimer->isActive());
}

TEST_F(EditorWindowTest, PreviewShowsTheExportedSizeAndEnablesSixTools) {
    auto* editor = new Editor;
    editor->mode = 1;
    editor->set_scale(800);
    addPictures(editor, 1, {1600, 1200});
    EXPECT_EQ(enabledTools(editor),
              (std::vector<QString>{"SizeTool", "AdvancedTool", "BatchTool"}));
    makeCurrent(editor);
    EXPECT_EQ(editor->getscale(), (EditorLogic::ScaleFactors{0.5, 0.5}));
    EXPECT_EQ(editor->scaled.size(), QSize(800, 600));
    EXPECT_EQ(editor->compressed().size(), QSize(800, 600));
    EXPECT_EQ(editor->dimensioninfo->text(), "Width: 800  Height: 600");
    // The label's number, read back, is the JPEG's size in units of 1024 bytes.
    const QByteArray jpeg = imvaro::picture::encodeJpeg(editor->scaled, editor->quality);
    static const QRegularExpression label("^New File Size:(\\d{1,3}(,\\d{3})*(\\.\\d{1,2})?)K$");
    const QRegularExpressionMatch shown = label.match(editor->sizeinfo->text());
    ASSERT_TRUE(shown.hasMatch()) << editor->sizeinfo->text().toStdString();
    EXPECT_NEAR(shown.captured(1).remove(',').toDouble(), jpeg.size() / 1024.0, 0.005);
    const std::vector<QString> six = {"ExportTool",      "ExportAllTool", "RotateLeftTool",
                                      "RotateRightTool", "EffectTool",    "SizeTool",
                                      "AdvancedTool",    "BatchTool"};
    EXPECT_EQ(enabledTools(editor), six); // Crop is not among them

    // No picture disables exactly the six; Crop keeps its state either way.
    editor->Toolbar11->CropTool->set_Enabled(true);
    editor->set_compressed(QImage());
    EXPECT_EQ(enabledTools(editor),
              (std::vector<QString>{"CropTool", "AdvancedTool", "BatchTool"}));
    editor->set_compressed(QImage(2, 2, QImage::Format_RGB32));
    std::vector<QString> withCrop = six;
    withCrop.insert(withCrop.begin() + 4, "CropTool");
    EXPECT_EQ(enabledTools(editor), withCrop);
    editor->Toolbar11->CropTool->set_Enabled(false);
    editor->set_compressed(QImage());
    editor->set_compressed(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_EQ(enabledTools(editor), six);
}

TEST_F(EditorWindowTest, RefreshStagesFollowTheirRules) {
    auto* editor = new Editor;
    addPictures(editor, 1, {100, 80});
    makeCurrent(editor);
    const QString sizeText = editor->sizeinfo->text();

    // Quality alone re-encodes the same scaled picture.
    const qint64 scaledKey = editor->scaled.cacheKey();
    editor->quality = 5;
    editor->UpdateTimer_Action();
    EXPECT_EQ(editor->scaled.cacheKey(), scaledKey);
    EXPECT_NE(editor->sizeinfo->text(), sizeText);

    // Suspended: neither rescaled nor re-encoded, still redrawn.
    editor->suspendUpdate = true;
    editor->set_scale(50);
    editor->PerformUpdate();
    EXPECT_EQ(editor->scaled.size(), QSize(100, 80));
    editor->suspendUpdate = false;

    // A mode of neither kind, or a scale of 0: a 1 × 1 picture.
    editor->mode = 2;
    editor->PerformUpdate();
    EXPECT_EQ(editor->scaled.size(), QSize(1, 1));
    editor->mode = 0;
    editor->set_scale(0);
    editor->PerformUpdate();
    EXPECT_EQ(editor->scaled.size(), QSize(1, 1));
    editor->set_scale(-4);
    EXPECT_EQ(editor->scale(), -4);

    // No current picture: scaled goes, the labels and compressed stay.
    editor->set_scale(100);
    editor->PerformUpdate();
    const QString dimensions = editor->dimensioninfo->text();
    editor->original = QImage();
    editor->PerformUpdate();
    EXPECT_TRUE(editor->scaled.isNull());
    EXPECT_FALSE(editor->compressed().isNull());
    EXPECT_EQ(editor->dimensioninfo->text(), dimensions);
}

TEST_F(EditorWindowTest, PressOnTheBackgroundHidesTheRenameField) {
    auto* editor = new Editor;
    editor->NameEdit1->show();
    EXPECT_TRUE(editor->Event_MouseDown(300, 530));
    EXPECT_TRUE(editor->NameEdit1->isHidden());
    EXPECT_TRUE(editor->Event_MouseDown(300, 530));
}

TEST_F(EditorWindowTest, ClosingEmptiesOnlyItsOwnList) {
    auto* first = new Editor;
    auto* second = new Editor;
    addPictures(first, 2);
    addPictures(second, 3);
    QPointer<Editor> gone = first;
    EXPECT_FALSE(first->FileClose_Action());
    settle();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(second->images.size(), 3u);
}

TEST_F(EditorWindowTest, EffectMenuHoldsFourRowsInOrder) {
    auto* editor = new Editor;
    QMenu* menu = editor->Toolbar11->EffectTool->DropDownMenu();
    ASSERT_NE(menu, nullptr);
    QStringList rows;
    for (QAction* row : menu->actions())
        rows << row->text();
    EXPECT_EQ(rows,
              QStringList({"Black and White", "Invert", "Mirror Horizontal", "Mirror Vertical"}));
}

} // namespace
