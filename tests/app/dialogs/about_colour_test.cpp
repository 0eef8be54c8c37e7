// The about window (one at a time, the version, no web address, the keys
// that close it) and the colour swatch (painting, Changed on every set,
// the chooser's cancel).
#include "app/dialogs/about.h"
#include "app/dialogs/colorPicker.h"
#include "tests/app/dialogs/dialogs_fixture.h"

#include <QColorDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

class AboutTest : public DialogsTest {};
class ColourSwatchTest : public DialogsTest {};

} // namespace

TEST_F(AboutTest, OneWindowWithTheVersionAndItsLink) {
    about* window = about::instance();
    window->Show();
    EXPECT_EQ(about::instance(), window);
    App::instance().FileAbout();
    EXPECT_EQ(about::instance(), window);
    EXPECT_EQ(window->windowTitle(), "About Imvaro");
    // The design's size, taller where the font's name and credits need it.
    EXPECT_EQ(window->width(), about::kWidth);
    EXPECT_GE(window->height(), about::kHeight);
    EXPECT_EQ(window->StaticText2->text(), "v1.9.0");
    EXPECT_EQ(window->StaticText1->text(), "Imvaro");

    // No web address: the project has no page of its own to point at.
    for (const QLabel* label : window->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains("http") || label->text().contains(".org"))
            << label->text().toStdString();

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(about::instance(), nullptr); // a fresh one after closing
}

TEST_F(AboutTest, EscapeAndCtrlWCloseIt) {
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        QPointer<about> window = about::instance();
        App::instance().FileAbout();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, key.key(), key.keyboardModifiers());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << key.key();
    }
}

TEST_F(AboutTest, ThePictureFillsTheCanvas) {
    about* window = about::instance();
    const QImage canvas = window->Canvas1->grab().toImage();
    EXPECT_EQ(canvas.size(), QSize(128, 128));
    // The application picture is opaque at its centre and corners-in.
    EXPECT_GT(qAlpha(canvas.pixel(64, 64)), 0);
}

TEST_F(ColourSwatchTest, PaintsItsColourAndRaisesChangedOnEverySet) {
    colorPicker swatch;
    swatch.resize(40, 30);
    QList<imvaro::ColorValue> changes;
    swatch.events.Changed = [&](imvaro::ColorValue c) { changes << c; };
    EXPECT_EQ(swatch.mcolor(), 0u);
    QImage painted = swatch.grab().toImage();
    EXPECT_EQ(QColor(painted.pixel(20, 15)), QColor(Qt::black));

    swatch.set_mcolor(0x00FF8000u);
    swatch.set_mcolor(0x00FF8000u);
    EXPECT_EQ(changes, (QList<imvaro::ColorValue>{0x00FF8000u, 0x00FF8000u}));
    swatch.resize(80, 20);
    painted = swatch.grab().toImage();
    EXPECT_EQ(QColor(painted.pixel(40, 10)), QColor(255, 128, 0));
    EXPECT_EQ(QColor(painted.pixel(70, 10)), QColor(255, 128, 0)); // fills the new width
    // Outside the rounded corner nothing is painted.
    EXPECT_NE(QColor(painted.pixel(0, 0)), QColor(255, 128, 0));
}

TEST_F(ColourSwatchTest, TheChooserSetsAConfirmedColourAndNothingOnCancel) {
    colorPicker swatch;
    swatch.resize(40, 30);
    swatch.show();
    int changes = 0;
    swatch.events.Changed = [&](imvaro::ColorValue) { ++changes; };

    QString title;
    whenModal<QColorDialog>([&](QColorDialog* d) {
        title = d->windowTitle();
        d->reject();
    });
    QTest::mouseClick(&swatch, Qt::LeftButton);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(swatch.mcolor(), 0u);
    EXPECT_EQ(title, "Select a color");

    whenModal<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(10, 20, 30));
        d->accept();
    });
    QTest::mouseClick(&swatch, Qt::LeftButton);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(swatch.mcolor(), 0x000A141Eu);
}
