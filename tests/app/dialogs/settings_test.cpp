// The settings sheet: loading the controls without side effects, the enabled
// state of the watermark pop-ups, the blend-mode rows and their values,
// alignment, drops onto the well, the ring, the preview's pixels against an
// export's, Done, and the anchored layout.
#include "app/dialogs/MyImagewell.h"
#include "app/dialogs/settings.h"
#include "app/shell/BuiltinPictures.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/PictureStuff.h"
#include "tests/app/dialogs/FakeEditor.h"
#include "tests/app/dialogs/dialogs_fixture.h"
#include "tests/support/palettes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {

// Premultiplied ARGB keeps alpha, so the same helper can make opaque and translucent pictures.
QImage solid(QSize size, QColor colour) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// Saves into the test's temporary directory and returns the path. A failed save is recorded
// without stopping the test, so the path comes back even then.
QString writePng(const testsupport::TempDir& dir, const QString& name, const QImage& picture) {
    const QString path = dir.file(name);
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
}

class SettingsTest : public DialogsTest {
protected:
    // The controls are filled while instance() builds the window, so a test must store its
    // settings in App before calling this. Attaching the fake editor afterwards makes each render
    // the window asks for show up in editor.performUpdates.
    settings* openWindow() {
        settings* window = settings::instance();
        window->set_opener(&editor);
        return window;
    }
    // The caller owns the result, and the tests wrap it in a unique_ptr. The URLs keep the order
    // of the paths, which matters because a drop takes only the first file.
    static QMimeData* files(const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        return data;
    }
    // grab() paints the well anew, so the pixel shows the present ring and palette without waiting
    // for a paint event. The point is in image pixels, which equal widget coordinates at a device
    // pixel ratio of 1.
    static QRgb wellPixel(settings* window, QPoint at) {
        return window->ImageWell1->grab().toImage().pixel(at);
    }

    FakeEditor editor;
};

} // namespace

TEST_F(SettingsTest, LoadingFillsTheControlsAndChangesNothing) {
    App& app = App::instance();
    WatermarkSettings stored;
    stored.watermark = true;
    stored.watermarkimage = solid({10, 10}, Qt::red);
    stored.watermarkhalign = 2;
    stored.watermarkvalign = 0;
    // 23 is the first value that differs from its row: nothing stands for 22, so "Destination Out"
    // is row 22. Taking the value for a row would select "Destination Atop" instead.
    stored.watermarkBlendMode = 23;
    app.set_watermarkSnapshot(stored);
    app.preserveDate = false;
    app.warnoverwrite = true;

    settings* window = openWindow();
    EXPECT_EQ(window->windowTitle(), "Settings");
    EXPECT_TRUE(window->WatermarkCheck->isChecked());
    EXPECT_EQ(window->watermarkhalign->currentIndex(), 2);
    EXPECT_EQ(window->watermarkvalign->currentIndex(), 0);
    EXPECT_EQ(window->BlendMode->currentText(), "Destination Out");
    EXPECT_FALSE(window->preservedatebox->isChecked());
    EXPECT_TRUE(window->warnoverwritebox->isChecked());
    EXPECT_FALSE(window->Loading);
    // Setting a control from code emits the same change signals as a click. Reading App again
    // shows that filling the controls wrote nothing back.
    const WatermarkSettings after = app.watermarkSnapshot();
    EXPECT_EQ(after.watermark, stored.watermark);
    EXPECT_EQ(after.watermarkhalign, 2);
    EXPECT_EQ(after.watermarkvalign, 0);
    EXPECT_EQ(after.watermarkBlendMode, 23);
    EXPECT_EQ(after.watermarkimage, stored.watermarkimage);
    EXPECT_FALSE(app.preserveDate);
    EXPECT_EQ(editor.performUpdates, 0);
    // Showing it again reuses the window as it was left, loading nothing.
    EXPECT_EQ(settings::instance(), window);
}

TEST_F(SettingsTest, UnknownBlendModesShowNoRow) {
    // 22 is the gap in the menu's numbers, -1 and 28 lie just outside 0 to 27, and 1000 is far
    // beyond.
    for (std::int64_t mode : {22, -1, 28, 1000}) {
        WatermarkSettings stored;
        stored.watermarkBlendMode = mode;
        App::instance().set_watermarkSnapshot(stored);
        settings* window = settings::instance();
        // Index -1 is a combo box without a selection. The stored number must survive being shown
        // that way, as the next check confirms.
        EXPECT_EQ(window->BlendMode->currentIndex(), -1) << mode;
        EXPECT_EQ(App::instance().watermarkBlendMode(), mode);
        // Without the delete, the next instance() would return this same window, still showing the
        // previous mode.
        delete window;
    }
}

TEST_F(SettingsTest, ThePopUpsFollowTheWatermarkBox) {
    for (bool on : {false, true}) {
        WatermarkSettings stored;
        stored.watermark = on;
        App::instance().set_watermarkSnapshot(stored);
        settings* window = openWindow();
        QWidget* popups[] = {window->watermarkhalign, window->watermarkvalign, window->BlendMode};
        for (QWidget* popup : popups)
            EXPECT_EQ(popup->isEnabled(), on) << "opened with the box " << on;

        // The box is flipped away from its stored state and back, so both calls are real changes.
        // Each one stores the value and renders once, hence the counts 1 and 2.
        window->WatermarkCheck->setChecked(!on);
        for (QWidget* popup : popups)
            EXPECT_EQ(popup->isEnabled(), !on);
        EXPECT_EQ(App::instance().watermark(), !on);
        EXPECT_EQ(editor.performUpdates, 1);
        window->WatermarkCheck->setChecked(on);
        EXPECT_EQ(App::instance().watermark(), on);
        EXPECT_EQ(editor.performUpdates, 2);
        delete window;
        // The editor outlives the window, so its count has to start again at 0 for the second
        // round.
        editor.performUpdates = 0;
    }
}

TEST_F(SettingsTest, EveryBlendRowStoresItsCoreGraphicsNumber) {
    settings* window = openWindow();
    // Up to row 21 a row's number is its value; from row 22 on the value is the row plus one, so
    // the 27 rows end at 27. The labels are compared exactly.
    const std::vector<std::pair<QString, int>> expected = {
        {"Normal", 0},
        {"Multiply", 1},
        {"Screen", 2},
        {"Overlay", 3},
        {"Darken", 4},
        {"Lighten", 5},
        {"Color Dodge", 6},
        {"Color Burn", 7},
        {"Soft Light", 8},
        {"Hard Light", 9},
        {"Difference", 10},
        {"Exclusion", 11},
        {"Hue", 12},
        {"Saturation", 13},
        {"Color", 14},
        {"Luminocity", 15},
        {"Clear", 16},
        {"Copy", 17},
        {"Source In", 18},
        {"Source Out", 19},
        {"Source Atop", 20},
        {"Destination Over", 21},
        {"Destination Out", 23},
        {"Destination Atop", 24},
        {"XOR", 25},
        {"Plus Darker", 26},
        {"Plus Lighter", 27},
    };
    ASSERT_EQ(window->BlendMode->count(), int(expected.size()));
    // setCurrentIndex reports only a change of row. Walking down from the last row makes each step
    // a change as long as the window does not open on that last row, and the total of 27 renders
    // below depends on it.
    for (int row = int(expected.size()) - 1; row >= 0; --row) {
        EXPECT_EQ(window->BlendMode->itemText(row), expected[size_t(row)].first);
        window->BlendMode->setCurrentIndex(row);
        EXPECT_EQ(App::instance().watermarkBlendMode(), expected[size_t(row)].second)
            << expected[size_t(row)].first.toStdString();
    }
    EXPECT_EQ(editor.performUpdates, int(expected.size()));
}

// A dropped picture larger than a watermark may be leaves the watermark as
// it was, and the window says nothing of it.
TEST_F(SettingsTest, ADropLargerThanAWatermarkMayBeLeavesTheWellAsItWas) {
    QStringList reports;
    // The reporter holds a reference to the local list, so it must be removed again before this
    // test returns.
    imvaro::ErrorReport::set_reporter([&reports](const QString& m) { reports << m; });
    settings* window = openWindow();
    const QImage before = solid({6, 4}, Qt::blue);
    App::instance().set_watermarkimage(before);
    // One bit a pixel keeps the test's picture small.
    QImage mono(QSize(8193, 8192), QImage::Format_Mono);
    // 8193 x 8192 is one column over the largest size taken, which exceeds it both by side and by
    // area. At one bit a pixel it needs about 8 MB, where 32 bits would need about 268 MB.
    mono.fill(0);
    QMimeData dropped;
    dropped.setImageData(mono);
    // The handler is called directly, with no drag entering first, so the ring is switched on by
    // hand. A refused drop has to clear it just as an accepted one does.
    window->DrawRing = true;
    window->ImageWell1_DropObject(dropped);
    EXPECT_EQ(App::instance().watermarkimage(), before);
    EXPECT_FALSE(window->DrawRing);
    // A report would be posted to the main thread: let it arrive, if any.
    QCoreApplication::processEvents();
    // The second pass gives anything queued during the first one a chance to arrive.
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    imvaro::ErrorReport::set_reporter({});
    // Exactly as large as a watermark may be is taken.
    QImage largest(QSize(8192, 8192), QImage::Format_Mono);
    largest.fill(0);
    // This replaces the earlier picture in the same mime data, so the next drop carries only the
    // 8192 x 8192 one.
    dropped.setImageData(largest);
    window->ImageWell1_DropObject(dropped);
    EXPECT_EQ(App::instance().watermarkimage().size(), QSize(8192, 8192));
}

TEST_F(SettingsTest, AlignmentAndExportBoxesGoToApp) {
    settings* window = openWindow();
    // For both alignments the row number itself is stored, without a table as the blend modes
    // have.
    window->watermarkvalign->setCurrentIndex(2);
    EXPECT_EQ(App::instance().watermarkvalign(), 2);
    window->watermarkhalign->setCurrentIndex(1);
    EXPECT_EQ(App::instance().watermarkhalign(), 1);
    EXPECT_EQ(editor.performUpdates, 2);
    window->preservedatebox->setChecked(false);
    window->warnoverwritebox->setChecked(false);
    EXPECT_FALSE(App::instance().preserveDate);
    EXPECT_FALSE(App::instance().warnoverwrite);
    EXPECT_EQ(editor.performUpdates, 2); // the export boxes render nothing
}

TEST_F(SettingsTest, DropsTakeThePictureFirstThenTheFirstFileOnly) {
    settings* window = openWindow();
    const QImage blue = solid({6, 4}, Qt::blue);
    const QString green = writePng(mDir, "green.png", solid({3, 5}, Qt::green));
    const QString red = writePng(mDir, "red.png", solid({7, 7}, Qt::red));
    // The name ends in .png but the content is plain text, so only an attempt to read it can tell
    // that it is no picture.
    const QString text = mDir.write("notes.png", "not a picture at all");

    // The mime data offers a 6 x 4 picture and a 3 x 5 file at once. Each source in this test has
    // its own size, so the stored size tells which one was used.
    std::unique_ptr<QMimeData> both(files({green}));
    both->setImageData(blue);
    window->DrawRing = true;
    window->ImageWell1_DropObject(*both);
    EXPECT_EQ(App::instance().watermarkimage().size(), QSize(6, 4));
    EXPECT_FALSE(window->DrawRing);
    EXPECT_EQ(editor.performUpdates, 1);

    std::unique_ptr<QMimeData> several(files({red, green}));
    window->ImageWell1_DropObject(*several);
    EXPECT_EQ(App::instance().watermarkimage().size(), QSize(7, 7));

    // A file that no reader reads clears the picture; the box stays as it was.
    std::unique_ptr<QMimeData> notPicture(files({text, red}));
    // The readable red.png stands second in the list. A null picture, not one of 7 x 7, shows that
    // the drop does not go on to the next file.
    window->ImageWell1_DropObject(*notPicture);
    EXPECT_TRUE(App::instance().watermarkimage().isNull());
    EXPECT_FALSE(App::instance().watermark());

    // Neither picture nor file: nothing stored, the editor still refreshed.
    App::instance().set_watermarkimage(blue);
    QMimeData plain;
    plain.setText("hello");
    window->ImageWell1_DropObject(plain);
    EXPECT_EQ(App::instance().watermarkimage().size(), QSize(6, 4));
    // Four drops give four renders, the unreadable file and the plain text included. Setting the
    // picture directly in App, as done just before, adds none.
    EXPECT_EQ(editor.performUpdates, 4);
}

TEST_F(SettingsTest, ARealDropOnTheWellReachesTheHandler) {
    settings* window = openWindow();
    window->show();
    const QString green = writePng(mDir, "green.png", solid({3, 5}, Qt::green));
    std::unique_ptr<QMimeData> data(files({green}));
    const QPoint centre = window->ImageWell1->rect().center();
    // The event keeps only a pointer to the mime data, so data must live until both events have
    // been sent.
    QDragEnterEvent enter(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->ImageWell1, &enter);
    // sendEvent would deliver the drop regardless, so acceptance needs its own check: in a real
    // drag Qt sends no drop to a widget that refused the enter.
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(window->DrawRing);
    QDropEvent drop(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->ImageWell1, &drop);
    EXPECT_EQ(App::instance().watermarkimage().size(), QSize(3, 5));
    EXPECT_FALSE(window->DrawRing);
}

TEST_F(SettingsTest, TheRingShowsTheHighlightOnlyWhileADragHovers) {
    settings* window = openWindow();
    window->show();
    // The middle of the ring's left side.
    const QPoint onRing(2, window->ImageWell1->height() / 2);
    const QRgb resting = wellPixel(window, onRing);
    window->ImageWell1_DragEnter();
    const QColor highlight = window->palette().color(QPalette::Highlight);
    const QColor hovering = QColor::fromRgb(wellPixel(window, onRing));
    // The tolerance of 2 levels leaves room for rounding when the ring is blended over the
    // picture.
    EXPECT_NEAR(hovering.red(), highlight.red(), 2);
    EXPECT_NEAR(hovering.green(), highlight.green(), 2);
    EXPECT_NEAR(hovering.blue(), highlight.blue(), 2);
    window->ImageWell1_DragExit();
    EXPECT_EQ(wellPixel(window, onRing), resting);
}

// The resting ring is the window text colour at 20 %: a dark veil on a light
// window and a light one on a dark window, where a fixed dark grey vanished
// into the dark window around the well.
TEST_F(SettingsTest, TheRestingRingFollowsThePalette) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The window is not deleted between the rounds, so the second one also covers a palette
        // changing on a window already shown.
        settings* window = openWindow();
        window->setPalette(dark ? imvarotest::darkPalette()
                                : QApplication::style()->standardPalette());
        window->show();
        const QPoint onRing(2, window->ImageWell1->height() / 2);
        // The preview alone, at the well's size and without a ring, gives the brightness beneath
        // the ring at the same point.
        const QImage bare = imvaro::watermarkPreview(window->ImageWell1->size(), sunsetpic(),
                                                     App::instance().watermarkSnapshot());
        const int under = qGray(bare.pixel(onRing));
        const int ring = qGray(wellPixel(window, onRing));
        // The ring must differ by more than 4 grey levels, and in the right direction, so a
        // rounding difference cannot pass for a visible ring.
        if (dark)
            EXPECT_GT(ring, under + 4);
        else
            EXPECT_LT(ring, under - 4);
    }
}

// The preview composites the watermark with the export's own code onto the
// same kind of picture, so where it stands on whole pixels its pixels inside
// the rounded shape are an export's pixels, for every blend mode.
TEST_F(SettingsTest, ThePreviewGivesTheExportsPixels) {
    // Both differences from the 100 x 50 watermark are even: (420 - 100) / 2 = 160 and (312 - 50)
    // / 2 = 131. It therefore stands on whole pixels and the comparison can be exact.
    const QSize well(420, 312);
    const QImage photograph = testsupport::patternImage(64, 48);
    QImage watermark = testsupport::patternImage(100, 50).mirrored(true, false);
    // This format has an alpha channel whatever the pattern came in. Without one, the alpha of 100
    // set below would be lost.
    watermark.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 100; ++x)
        watermark.setPixelColor(x, 10, QColor(200, 40, 90, 100)); // a translucent line

    EXPECT_EQ(imvaro::watermarkPreviewPosition(well, watermark.size()), QPointF(160, 131));
    // A watermark larger than the well gets a negative position with its half kept: (100 - 301) /
    // 2 = -100.5 and (100 - 201) / 2 = -50.5.
    EXPECT_EQ(imvaro::watermarkPreviewPosition(QSize(100, 100), QSize(301, 201)),
              QPointF(-100.5, -50.5));

    // The loop includes 22, which has no row in the menu but can still be stored.
    for (int mode = 0; mode < 28; ++mode) {
        WatermarkSettings s;
        s.watermark = true;
        s.watermarkimage = watermark;
        s.watermarkBlendMode = mode;
        s.watermarkhalign = 0; // the preview centres whatever the alignment
        s.watermarkvalign = 2;
        const QImage preview = imvaro::watermarkPreview(well, photograph, s);

        QImage exported(well, QImage::Format_RGB32);
        exported.fill(Qt::white);
        {
            // The inner block ends this painter before watermarkit draws, since an image can be
            // painted on by only one painter at a time.
            QPainter painter(&exported);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(0, 0), well), photograph);
        }
        WatermarkSettings centred = s;
        // The export does follow the alignment, so it is told to centre both ways with 1, where
        // the preview centres by itself.
        centred.watermarkhalign = centred.watermarkvalign = 1;
        PictureStuff::watermarkit(exported, centred);

        // The first three points are the watermark's top left pixel, its translucent line (row 141
        // - 131 = 10) and its bottom right pixel (160 + 99, 131 + 49). The last two lie on the
        // picture around it.
        for (QPoint at : {QPoint(160, 131), QPoint(210, 141), QPoint(259, 180), QPoint(30, 30),
                          QPoint(400, 290)})
            ASSERT_EQ(preview.pixel(at), exported.pixel(at))
                << "mode " << mode << " at " << at.x() << "," << at.y();
    }
    // Outside the rounded corners the well is transparent.
    const QImage preview = imvaro::watermarkPreview(well, photograph, {});
    EXPECT_EQ(qAlpha(preview.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(preview.pixel(419, 311)), 0);
    EXPECT_EQ(qAlpha(preview.pixel(210, 156)), 255);
}

// An odd difference puts the watermark on a half pixel: 100 x 50 in the
// 420 x 313 well stands at (160, 131.5), so its top and bottom rows each
// cover half of the rows 131 and 181, and it keeps its whole columns.
TEST_F(SettingsTest, AnOddDifferencePutsTheWatermarkOnAHalfPixel) {
    const QSize well(420, 313);
    EXPECT_EQ(imvaro::watermarkPreviewPosition(well, QSize(100, 50)), QPointF(160, 131.5));
    QImage white(64, 48, QImage::Format_RGB32);
    white.fill(Qt::white);
    WatermarkSettings s;
    s.watermark = true;
    s.watermarkimage = solid({100, 50}, QColor(0, 0, 255));
    s.watermarkBlendMode = 0; // normal
    const QImage preview = imvaro::watermarkPreview(well, white, s);
    // White and pure blue both have a blue channel of 255, so red alone tells them apart. Blue is
    // read only to show that the half-covered row mixes the two without darkening.
    const auto blue = [&preview](int x, int y) { return qBlue(preview.pixel(x, y)); };
    const auto red = [&preview](int x, int y) { return qRed(preview.pixel(x, y)); };
    // These are the first, a middle and the last column of the watermark. It spans 131.5 to 181.5
    // downwards, so rows 132 to 180 are fully covered, and half of 255 in the edge rows is 127.5,
    // hence 128 within 1.
    for (int x : {160, 210, 259}) {
        EXPECT_EQ(red(x, 130), 255) << x;
        EXPECT_NEAR(red(x, 131), 128, 1) << x; // half blue, half white
        EXPECT_EQ(blue(x, 131), 255) << x;
        EXPECT_EQ(red(x, 132), 0) << x;
        EXPECT_EQ(red(x, 180), 0) << x;
        EXPECT_NEAR(red(x, 181), 128, 1) << x;
        EXPECT_EQ(red(x, 182), 255) << x;
    }
    // Columns 159 and 260 lie just outside 160 to 259. They stay white even in the half-covered
    // rows, so the half pixel blurs nothing sideways.
    for (int y : {131, 156, 181}) {
        EXPECT_EQ(red(159, y), 255) << y;
        EXPECT_EQ(red(260, y), 255) << y;
    }
    EXPECT_EQ(red(160, 156), 0);
    EXPECT_EQ(red(259, 156), 0);

    // Larger than the well: centred on halves both ways, its middle shown.
    s.watermarkimage = solid({501, 400}, QColor(0, 0, 255));
    // The watermark reaches from -40.5 to 460.5 across and from -43.5 to 356.5 down, which covers
    // the whole 420 x 313 well.
    const QImage large = imvaro::watermarkPreview(well, white, s);
    EXPECT_EQ(imvaro::watermarkPreviewPosition(well, QSize(501, 400)), QPointF(-40.5, -43.5));
    EXPECT_EQ(qRed(large.pixel(210, 156)), 0);
    EXPECT_EQ(qRed(large.pixel(40, 40)), 0);
}

TEST_F(SettingsTest, WithTheBoxOffThePreviewIgnoresThePicture) {
    const QImage photograph = sunsetpic();
    WatermarkSettings off;
    off.watermarkimage = solid({50, 50}, Qt::red);
    off.watermarkBlendMode = 16; // clear, which would show plainly
    // If the picture were used, clearing would leave a 50 x 50 hole at (75, 50). Whole images are
    // compared, so a difference anywhere would count.
    EXPECT_EQ(imvaro::watermarkPreview({200, 150}, photograph, off),
              imvaro::watermarkPreview({200, 150}, photograph, {}));
}

TEST_F(SettingsTest, DoneHidesThenRefreshesTheOpenerWhenThereIsOne) {
    // instance() is used without openWindow() so that no opener is set, and Done has to cope with
    // that.
    settings* window = settings::instance();
    window->show();
    window->PushButton1->click(); // no opener: only hides
    EXPECT_FALSE(window->isVisible());

    window->ShowWithin(editor);
    EXPECT_TRUE(window->isVisible());
    window->PushButton1->click();
    EXPECT_FALSE(window->isVisible());
    // The single render comes from Done; showing the window within the editor causes none.
    EXPECT_EQ(editor.performUpdates, 1);
    EXPECT_EQ(settings::instance(), window);
}

TEST_F(SettingsTest, AClosedEditorIsNeverCalled) {
    // A raw pointer, because the test itself destroys the editor's window halfway through.
    auto* editorWindow = new QWidget;
    editor.window = editorWindow;
    settings* window = settings::instance();
    window->ShowWithin(editor);
    // Done has to come before the delete: it releases the settings window from the editor's
    // window, which would otherwise destroy it as its child.
    window->PushButton1->click();
    EXPECT_EQ(editor.performUpdates, 1);
    delete editorWindow;
    // A fatal check, because the lines below use window and must not run on a freed one.
    ASSERT_EQ(settings::instance(), window); // freed from the editor on Done
    // The fake editor object still exists; it is the end of its window that clears the opener. The
    // toggle that follows therefore finds nobody to refresh, and the count stays at 1.
    EXPECT_EQ(window->opener(), nullptr);
    window->WatermarkCheck->toggle();
    EXPECT_EQ(editor.performUpdates, 1);
}

TEST_F(SettingsTest, ResizingStretchesTheWellAndKeepsDoneAtTheBottom) {
    settings* window = settings::instance();
    window->show();
    window->resize(settings::kWidth + 100, settings::kHeight + 60);
    // The new layout may arrive only with later events, so the test waits up to two seconds for
    // the well to leave its design width of 420.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ImageWell1->width() != 420; }, 2000));
    // The well takes up all the growth: 420 + 100 = 520 wide and 313 + 60 = 373 high. The pop-up
    // above it keeps its place, and Done keeps its size and moves down.
    EXPECT_EQ(window->ImageWell1->geometry(), QRect(57, 180, 520, 373));
    EXPECT_EQ(window->PushButton1->geometry(), QRect(227, 599, 80, 20));
    EXPECT_EQ(window->BlendMode->geometry(), QRect(253, 148, 172, 20));
    EXPECT_EQ(window->StaticText1->geometry(), QRect(12, 0, 488, 23));
}
