// Pictures of the editor to look at: only when IMVARO_EDITOR_SHOTS names a
// folder (skipped otherwise). The status sheet with its Cancel button while
// Export All is held inside a file, the message a load of a mixed folder
// ends with, and the example watermark under its default blend mode on a
// light and a dark photograph, the editor after Clear All and new opens and
// the about box, each with a light and a dark palette. Run
// under a display to see them as a user does:
//   Xvfb :99 -screen 0 1600x1000x24 &
//   IMVARO_TEST_PLATFORM=xcb DISPLAY=:99 IMVARO_EDITOR_SHOTS=/tmp/editor_shots
//     test_app --gtest_filter='Palettes/EditorScreens*'   (one command line)
#include "app/dialogs/about.h"
#include "app/shell/BuiltinPictures.h"
#include "app/shell/statuswindow.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/support/palettes.h"

#include <QApplication>
#include <QBuffer>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <condition_variable>
#include <mutex>

namespace {

using imvarotest::darkPalette;

using imvaro::FolderItem;

class EditorScreens : public EditorTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        mShots = qEnvironmentVariable("IMVARO_EDITOR_SHOTS");
        if (mShots.isEmpty()) GTEST_SKIP() << "IMVARO_EDITOR_SHOTS is not set";
        ASSERT_TRUE(QDir().mkpath(mShots));
        EditorTest::SetUp();
        mPalette = QApplication::palette();
        if (QString::fromLatin1(GetParam()) == "dark") QApplication::setPalette(darkPalette());
    }
    void TearDown() override {
        if (mShots.isEmpty()) return;
        EditorTest::TearDown();
        QApplication::setPalette(mPalette);
    }

    // A photograph-like picture: a sky, a sun, hills, at a brightness.
    static QImage photo(bool light) {
        QImage image(900, 600, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient sky(0, 0, 0, 600);
        sky.setColorAt(0, light ? QColor(190, 215, 240) : QColor(20, 30, 60));
        sky.setColorAt(1, light ? QColor(245, 240, 225) : QColor(70, 55, 60));
        p.fillRect(image.rect(), sky);
        p.setPen(Qt::NoPen);
        p.setBrush(light ? QColor(255, 250, 210) : QColor(210, 200, 170));
        p.drawEllipse(QPointF(680, 160), 60, 60);
        p.setBrush(light ? QColor(150, 190, 120) : QColor(30, 45, 35));
        p.drawEllipse(QRectF(-200, 380, 800, 500));
        p.setBrush(light ? QColor(120, 170, 100) : QColor(40, 55, 40));
        p.drawEllipse(QRectF(300, 420, 900, 500));
        return image;
    }

    void save(const QImage& image, const QString& name) const {
        const QString path = QDir(mShots).filePath(name + "_" + GetParam() + ".png");
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }

    QString mShots;
    QPalette mPalette;
};

TEST_P(EditorScreens, StatusSheetWithCancel) {
    auto* editor = new Editor;
    editor->move(40, 40);
    for (int i = 0; i < 3; ++i)
        editor->add(testsupport::patternImage(40, 30), QString("holiday-%1").arg(i),
                    QDateTime::currentDateTime(),
                    FolderItem(writePicture(QString("src%1.png").arg(i), {40, 30})));
    testsupport::TempDir out;
    editor->events.ChooseFolder = [&out] { return out.path(); };
    std::mutex lock;
    std::condition_variable changed;
    bool held = false, release = false; // guarded by lock
    const PictureStuff::ScopedDecoders decoders({[&](const FolderItem& file) {
                                                     if (file.name() == "src1.png") {
                                                         std::unique_lock guard(lock);
                                                         held = true;
                                                         changed.notify_all();
                                                         changed.wait(guard,
                                                                      [&] { return release; });
                                                     }
                                                     return testsupport::patternImage(40, 30);
                                                 },
                                                 {},
                                                 {},
                                                 {}});
    editor->saveall();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        std::lock_guard guard(lock);
        return held;
    }));
    statuswindow* sheet = statuswindow::instance();
    QTest::qWait(100); // the progress posts land and the sheet paints
    save(sheet->grab().toImage(), "status_sheet");
    QImage both = editor->grab().toImage();
    {
        QPainter p(&both);
        p.drawImage(QPoint((both.width() - sheet->width()) / 2, 60), sheet->grab().toImage());
    }
    save(both, "status_sheet_over_editor");
    sheet->CancelButton()->click();
    {
        std::lock_guard guard(lock);
        release = true;
    }
    changed.notify_all();
    ASSERT_TRUE(
        QTest::qWaitFor([editor] { return !editor->exporting(); }, testsupport::kHangGuardMs));
}

TEST_P(EditorScreens, WatermarkOnLightAndDarkPhotographs) {
    WatermarkSettings w = App::instance().watermarkSnapshot();
    w.watermark = true;
    w.watermarkimage = WatermarkExample();
    w.watermarkBlendMode = 1; // Multiply, the default
    App::instance().set_watermarkSnapshot(w);
    for (const bool light : {true, false}) {
        auto* editor = new Editor;
        editor->move(40, 40);
        editor->add(photo(light), light ? "light" : "dark", QDateTime::currentDateTime(), {});
        makeCurrent(editor);
        QTest::qWait(150);
        save(editor->grab().toImage(), light ? "watermark_light_photo" : "watermark_dark_photo");
        editor->close();
    }
}

// The editor after Clear All and a new open of one picture, then of a second
// (the list with a PNG's transparency), and the about box. IMVARO_SHOTS_POINTS
// sets the application font's size (12 for the larger font); run under
// QT_SCALE_FACTOR=2 for scale 2.
TEST_P(EditorScreens, AfterClearAllAndANewOpen) {
    const QFont font = QApplication::font();
    if (const int points = qEnvironmentVariableIntValue("IMVARO_SHOTS_POINTS"); points > 0) {
        QFont larger = font;
        larger.setPointSize(points);
        QApplication::setFont(larger);
    }
    // A PNG with a transparent ground and a half-transparent disc.
    QImage clear(300, 200, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    {
        QPainter p(&clear);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 90, 140));
        p.drawEllipse(QRectF(60, 20, 180, 160));
    }
    ASSERT_TRUE(clear.save(mDir.file("clear.png")));
    ASSERT_TRUE(photo(true).save(mDir.file("meadow.jpg")));
    ASSERT_TRUE(photo(false).save(mDir.file("dusk.jpg")));
    auto* editor = new Editor;
    editor->move(40, 40);
    const auto open = [editor](const QString& path) {
        editor->events.ChooseFileToOpen = [path] { return path; };
        editor->FileOpen_Action();
        ASSERT_TRUE(
            QTest::qWaitFor([editor] { return !editor->loading(); }, testsupport::kHangGuardMs));
        QTest::qWait(250); // the refresh and the paint
    };
    open(mDir.file("meadow.jpg"));
    open(mDir.file("clear.png"));
    editor->BevelButton1->click();
    QTest::qWait(150);
    save(editor->grab().toImage(), "cleared");
    open(mDir.file("dusk.jpg"));
    save(editor->grab().toImage(), "cleared_then_open");
    open(mDir.file("clear.png"));
    save(editor->grab().toImage(), "cleared_then_two");
    about* box = about::instance();
    box->Show();
    QTest::qWait(150);
    save(box->grab().toImage(), "about");
    box->close();
    QApplication::setFont(font);
}

INSTANTIATE_TEST_SUITE_P(Palettes, EditorScreens, testing::Values("light", "dark"));

} // namespace
