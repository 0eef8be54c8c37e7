// Pictures of a whole batch run, to look at: only when IMVARO_BATCH_SHOTS
// names a folder (skipped otherwise). A real window gets a folder and files
// dropped on its grid, a preset and a destination, Process is pressed, and
// once the rows are marked the window and the summary box are saved as PNG
// files there, with a light and a dark palette, a larger font and 12 points,
// then a second run is cancelled and the idle window saved again. Under
// QT_SCALE_FACTOR=2 the names carry "@2x". Run it
// under a display to see it as a user does:
//   Xvfb :99 -screen 0 1280x900x24 &
//   IMVARO_TEST_PLATFORM=xcb DISPLAY=:99 IMVARO_BATCH_SHOTS=/tmp/batch_shots
//     test_app --gtest_filter='Palettes/BatchScreens*'   (one command line)
// Under xcb the whole screen is saved too (xwd), with the box over the window.
#include "tests/app/batch/batch_window_fixture.h"
#include "tests/support/palettes.h"

#include <QCheckBox>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QStyle>
#include <optional>

namespace {

using imvarotest::darkPalette;

using imvaro::FolderItem;

// Counts the paints of the widget it watches.
class PaintCount : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

class BatchScreens : public BatchWindowTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        mShots = qEnvironmentVariable("IMVARO_BATCH_SHOTS");
        if (mShots.isEmpty()) GTEST_SKIP() << "IMVARO_BATCH_SHOTS is not set";
        ASSERT_TRUE(QDir().mkpath(mShots));
        BatchWindowTest::SetUp();
        mPalette = QApplication::palette();
        mFont = QApplication::font();
    }
    void TearDown() override {
        if (mShots.isEmpty()) return;
        BatchWindowTest::TearDown();
        QApplication::setPalette(mPalette);
        QApplication::setFont(mFont);
    }

    // The palette and font the test's parameter names; the parameter.
    QString useVariant() const {
        const QString variant = QString::fromLatin1(GetParam());
        if (variant.startsWith("dark")) QApplication::setPalette(darkPalette());
        if (variant == "large") {
            QFont larger = mFont;
            larger.setPointSizeF(mFont.pointSizeF() * 1.6);
            QApplication::setFont(larger);
        }
        if (variant.endsWith("12")) {
            QFont twelve = mFont;
            twelve.setPointSizeF(12);
            QApplication::setFont(twelve);
        }
        return variant;
    }

    void save(const QImage& image, const QString& name) const {
        QString file = name;
        if (image.devicePixelRatio() > 1)
            file.replace(".png", QString("@%1x.png").arg(image.devicePixelRatio()));
        const QString path = QDir(mShots).filePath(file);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }
    // The whole screen, box and window together, where there is one. Xvfb's
    // root answers black where the box stands (no compositor puts it there),
    // so the box's own window image is put in its place on the root's.
    void saveScreen(const QString& name, const QWidget* box) const {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
        const auto grabX = [](const QString& args) {
            QProcess shot;
            shot.start("sh", {"-c", "xwd -silent " + args + " | convert xwd:- png:-"});
            EXPECT_TRUE(shot.waitForFinished(testsupport::kHangGuardMs));
            return QImage::fromData(shot.readAllStandardOutput(), "PNG");
        };
        QImage screen = grabX("-root");
        const QImage boxImage = grabX(QString("-id %1").arg(box->winId()));
        ASSERT_FALSE(screen.isNull());
        ASSERT_FALSE(boxImage.isNull());
        {
            QPainter p(&screen);
            p.drawImage(box->mapToGlobal(QPoint(0, 0)), boxImage);
        }
        save(screen, name);
    }

    QString mShots;
    QPalette mPalette;
    QFont mFont;
};

TEST_P(BatchScreens, RunMarkedAndSummary) {
    const QString variant = useVariant();
    storePresets({preset("Web", 1, 640, 85), preset("Half", 0, 50, 70)});
    batchProc* window = openWindow(true);
    window->move(40, 40);
    window->resize(window->width() + 60, window->height());

    writePicture("in/Holiday photos/beach.jpg", {1200, 800});
    writePicture("in/Holiday photos/sunset.png", {64, 48});
    writeFile("in/Holiday photos/notes.txt", "not a picture");
    writePicture("in/Holiday photos/more/harbour.jpg", {900, 600});
    writePicture("in/Holiday photos/more/sunset.gif", {64, 48});
    // Noise at the output's size, so that its JPEG stays large.
    QImage noise(640, 480, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, (seed >> 8) | 0xFF000000u);
        }
    const QString big = writeFile("in/poster.png", picturefixtures::qtEncoded(noise, "png"));
    const QString single = writePicture("in/IMG_0042.JPG", {320, 240});
    ASSERT_TRUE(dragAndDrop(
        window,
        filesDrag({bytes(mDir.file("in/Holiday photos")), bytes(single), bytes(big)}).get()));
    ASSERT_EQ(window->LBFiles->ListCount(), 7);
    save(window->grab().toImage(), QString("batch_%1_listed.png").arg(variant));

    window->events.ChooseFolder = [this] { return mDir.file("out"); };
    window->PBSelect_Action();
    // The poster's output is too big for the file size allowed meanwhile, so
    // its write fails.
    std::optional<testsupport::FileSizeLimit> limit(std::in_place, 120 * 1024);
    bool shown = false;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        limit.reset();
        settleGrid(window);
        // The screen is read once the box has been painted and the loop has
        // had its turn to hand the pixels to the window system.
        PaintCount painted;
        box->installEventFilter(&painted);
        box->update();
        int turns = 0;
        EXPECT_TRUE(QTest::qWaitFor([&] { return painted.count > 0 && ++turns > 3; }, 10000));
        QGuiApplication::sync();
        save(window->grab().toImage(), QString("batch_%1_marked.png").arg(variant));
        save(box->grab().toImage(), QString("batch_%1_summary_box.png").arg(variant));
        saveScreen(QString("batch_%1_screen.png").arg(variant), box);
        box->removeEventFilter(&painted);
        EXPECT_EQ(box->text(), "4 files processed successfully. \n3 files failed to be read.");
        shown = true;
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(window->PBProcess, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 60000));
    limit.reset();

    const QStringList expected = {
        "", "", "", "Image file not read", "Could not overwrite file", "", "Failed to write file"};
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(messageOf(window, r), expected[r]) << r << " " << names(window)[r].toStdString();
    // The same list with two rows selected, for the selection colours.
    window->LBFiles->set_Selected(1, true);
    window->LBFiles->set_Selected(2, true);
    window->LBFiles->setFocus(Qt::OtherFocusReason);
    window->LBFiles->Redraw();
    settleGrid(window);
    save(window->grab().toImage(), QString("batch_%1_selected.png").arg(variant));

    // A second run, stopped by Escape while sunset.png is read: the window is
    // idle again, the rows after it keep the first run's marks.
    window->LBFiles->ClearSelections();
    window->CBOverwrite->setChecked(true);
    gate.emplace([](const FolderItem& file) { return file.name() == "sunset.png"; });
    QTest::mouseClick(window->PBProcess, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->held() == 1; }, testsupport::kHangGuardMs));
    window->LBFiles->setFocus(Qt::OtherFocusReason);
    key(window, Qt::Key_Escape);
    gate->open();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window->Thread1->Running(); }, testsupport::kHangGuardMs));
    settleGrid(window);
    EXPECT_EQ(window->PBCancel->text(), "Done");
    save(window->grab().toImage(), QString("batch_%1_cancelled.png").arg(variant));
}

// A fresh install (no preset ever stored): Process enabled once rows are
// listed, then a run at the current settings whose rows carry messages, one
// of them after a name too long for the room left of its message.
TEST_P(BatchScreens, FreshInstallWithALongName) {
    const QString variant = useVariant();
    App::instance().Event_Open(mDir.file("first-start.plist"));
    batchProc* window = openWindow();
    window->move(40, 40);
    const QString longName =
        writePicture("in/Holiday_in_the_mountains_with_the_whole_family_IMG_0001.jpg", {64, 48});
    writeFile("out/Holiday_in_the_mountains_with_the_whole_family_IMG_0001.jpg", "taken");
    const QString shortName = writePicture("in/beach.jpg", {64, 48});
    const QString text = writeFile("in/notes_about_the_holiday_in_the_mountains.txt", "text");
    dropFiles(window, {longName, shortName, text});
    save(window->grab().toImage(), QString("fresh_%1_listed.png").arg(variant));
    window->events.ChooseFolder = [this] { return mDir.file("out"); };
    QTest::mouseClick(window->PBProcess, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 1; }, 20000));
    settleGrid(window);
    save(window->grab().toImage(), QString("fresh_%1_marked.png").arg(variant));
}

INSTANTIATE_TEST_SUITE_P(Palettes, BatchScreens,
                         testing::Values("light", "dark", "large", "light12", "dark12"));

} // namespace
