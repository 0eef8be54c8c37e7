// Pictures of the windows to look at: only when IMVARO_WINDOW_SHOTS names a
// folder (skipped otherwise). The editor with a picture, the size sheet, the
// settings sheet, the presets editor and the status sheet, each with a light
// and a dark palette at 9 and 12 points, saved as the whole screen (window
// manager frame included) under xcb, else as the window itself. Run it under
// a display with a window manager, and again with QT_SCALE_FACTOR=2:
//   Xvfb :25 -screen 0 1600x1000x24 & DISPLAY=:25 openbox &
//   IMVARO_TEST_PLATFORM=xcb DISPLAY=:25 IMVARO_WINDOW_SHOTS=/tmp/shots
//     test_app --gtest_filter='WindowShots*'   (one command line)
#include "app/dialogs/EditPresets.h"
#include "app/dialogs/MyImagewell.h"
#include "app/dialogs/PresetMenu.h"
#include "app/dialogs/WholeNumberField.h"
#include "app/dialogs/resizewin.h"
#include "app/dialogs/settings.h"
#include "app/editor/Editor.h"
#include "app/shell/BuiltinPictures.h"
#include "app/shell/Toolbar1.h"
#include "app/shell/statuswindow.h"
#include "tests/app/shell/shell_fixture.h"
#include "tests/support/palettes.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

namespace {

using imvarotest::darkPalette;

class WindowShots : public ShellTest {
protected:
    void SetUp() override {
        mShots = qEnvironmentVariable("IMVARO_WINDOW_SHOTS");
        if (mShots.isEmpty()) GTEST_SKIP() << "IMVARO_WINDOW_SHOTS is not set";
        ASSERT_TRUE(QDir().mkpath(mShots));
        ShellTest::SetUp();
        mPalette = QApplication::palette();
        mFont = QApplication::font();
        mStyle = QApplication::style()->name();
    }
    void TearDown() override {
        if (mShots.isEmpty()) return;
        ShellTest::TearDown();
        QApplication::setStyle(mStyle);
        QApplication::setPalette(mPalette);
        QApplication::setFont(mFont);
    }

    // Fusion with the named palette and DejaVu Sans at the given size, for
    // every shot of one round; answers the round's tag for the file names.
    static QString takeLook(const char* palette, int points, const QString& scale) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QString::fromLatin1(palette) == "dark"
                                     ? darkPalette()
                                     : QApplication::style()->standardPalette());
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(points);
        QApplication::setFont(font);
        return QString("%1_%2pt_x%3").arg(QString::fromLatin1(palette)).arg(points).arg(scale);
    }

    // Lets the window manager map and draw, without a fixed sleep: events
    // until a short timer has fired a few times.
    static void letTheScreenSettle() {
        for (int round = 0; round < 10; ++round) {
            bool fired = false;
            QTimer::singleShot(30, [&fired] { fired = true; });
            while (!fired)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    // The whole screen under xcb, with the window's own picture put where
    // it stands (Xvfb's root, with no compositor, answers black for a
    // window it has not painted itself); else the window alone.
    void save(QWidget* window, const QString& name) const {
        letTheScreenSettle();
        const QString path = QDir(mShots).filePath(name + ".png");
        QImage own = window->grab().toImage();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            EXPECT_TRUE(own.save(path)) << path.toStdString();
            return;
        }
        QProcess shot;
        shot.start("sh", {"-c", "xwd -silent -root | convert xwd:- png:-"});
        EXPECT_TRUE(shot.waitForFinished(testsupport::kHangGuardMs));
        QImage screen = QImage::fromData(shot.readAllStandardOutput(), "PNG");
        ASSERT_FALSE(screen.isNull());
        {
            QPainter painter(&screen);
            const double ratio = window->devicePixelRatioF();
            own.setDevicePixelRatio(1);
            painter.drawImage(QPointF(window->mapToGlobal(QPoint(0, 0))) * ratio, own);
        }
        EXPECT_TRUE(screen.save(path)) << path.toStdString();
    }

    QString mShots;
    QPalette mPalette;
    QFont mFont;
    QString mStyle;
};

TEST_F(WindowShots, EveryWindowInBothPalettesAtNineAndTwelvePoints) {
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    for (const char* palette : {"light", "dark"}) {
        for (int points : {9, 12}) {
            const QString tag = takeLook(palette, points, scale);

            auto* editor = new Editor;
            QGuiApplication::clipboard()->setImage(sunsetpic());
            editor->EditPaste_Action();
            editor->Toolbar11->ExportAllTool->set_Enabled(
                false); // one disabled icon beside enabled ones
            save(editor, "editor_" + tag);

            auto* sheet = new resizewin(editor);
            sheet->show();
            save(sheet, "size_" + tag);
            // Texts as typed, before the fields are left.
            sheet->ScaleField->setText(QStringLiteral("12.9"));
            sheet->qualiytField->setText(QStringLiteral("abc"));
            save(sheet, "size_typed_" + tag);
            sheet->hide();

            settings* advanced = settings::instance();
            advanced->ShowWithin(*editor);
            save(advanced, "settings_" + tag);
            advanced->hide();

            EditPresets* presets = EditPresets::instance(editor);
            presets->show();
            save(presets, "presets_" + tag);
            presets->AddButton->click();
            presets->SizeField->setText(QStringLiteral("12.5"));
            presets->QualityField->setText(QStringLiteral("abc"));
            save(presets, "presets_typed_" + tag);
            presets->hide();

            statuswindow* status = statuswindow::instance();
            status->ShowWithin(editor);
            save(status, "status_" + tag);
            status->close();
            closeEverything();
        }
    }
}

// The size sheet with a preset of a 50-character label chosen, and its menu
// open; the settings sheet with a 100 x 50 watermark, which stands on a half
// pixel in the design's well, and that part of the well enlarged.
TEST_F(WindowShots, ALongPresetLabelAndAHalfPixelWatermark) {
    ASSERT_TRUE(Preferences::MyPref->SetAppValue(
        QStringLiteral("Presets"),
        QVariantList{QVariantMap{{"Label", "Fit to size for the summer gallery on our web page"},
                                 {"Mode", 1},
                                 {"Size", 640},
                                 {"Quality", 85}},
                     QVariantMap{{"Label", "Web"}, {"Mode", 0}, {"Size", 50}, {"Quality", 70}}}));
    QImage mark(100, 50, QImage::Format_ARGB32_Premultiplied);
    mark.fill(QColor(20, 40, 160));
    WatermarkSettings w = App::instance().watermarkSnapshot();
    w.watermark = true;
    w.watermarkimage = mark;
    w.watermarkBlendMode = 0;
    App::instance().set_watermarkSnapshot(w);
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    for (const char* palette : {"light", "dark"}) {
        for (int points : {9, 12}) {
            const QString tag = takeLook(palette, points, scale);
            auto* editor = new Editor;
            auto* sheet = new resizewin(editor);
            sheet->show();
            sheet->PresetsMenu->setCurrentIndex(0);
            save(sheet, "size_long_label_" + tag);
            sheet->PresetsMenu->showPopup();
            letTheScreenSettle();
            QWidget* popup = sheet->PresetsMenu->view()->window();
            EXPECT_TRUE(popup->grab().toImage().save(
                QDir(mShots).filePath("size_long_label_popup_" + tag + ".png")));
            sheet->PresetsMenu->hidePopup();
            sheet->hide();

            settings* advanced = settings::instance();
            advanced->ShowWithin(*editor);
            save(advanced, "settings_half_pixel_" + tag);
            // The watermark's top-left corner, eight times as large.
            QImage well = advanced->ImageWell1->grab().toImage();
            const int ratio = int(well.devicePixelRatio());
            well.setDevicePixelRatio(1);
            const QPointF at =
                imvaro::watermarkPreviewPosition(advanced->ImageWell1->size(), mark.size());
            const QPoint corner = at.toPoint() - QPoint(6, 6);
            const QImage zoom = well.copy(QRect(corner * ratio, QSize(24, 16) * ratio));
            EXPECT_TRUE(
                zoom.scaled(zoom.size() * 8 / ratio)
                    .save(QDir(mShots).filePath("settings_half_pixel_zoom_" + tag + ".png")));
            advanced->hide();
            closeEverything();
        }
    }
}

// Two editors on the screen: the second one step down and right, all of it
// on the screen.
TEST_F(WindowShots, ANewEditorIsFullyVisible) {
    auto* first = new Editor;
    letTheScreenSettle();
    auto* second = new Editor;
    save(second, "two_editors");
    const QRect room = second->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(first->frameGeometry()));
    EXPECT_TRUE(room.contains(second->frameGeometry()))
        << testing::PrintToString(second->frameGeometry());
}

} // namespace
