// The about window (one at a time, the version, the link that opens only the
// maker's https page) and the colour swatch (painting, Changed on every set,
// the chooser's cancel).
#include "app/dialogs/about.h"
#include "app/dialogs/colorPicker.h"
#include "tests/app/dialogs/dialogs_fixture.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>

namespace {

// Receives what QDesktopServices would hand to the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler("https", this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("https"); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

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

    UrlCatcher catcher;
    QTest::mouseClick(window->StaticText4, Qt::LeftButton);
    QTest::mouseClick(window->StaticText4, Qt::LeftButton);
    QTest::mouseClick(window->StaticText3, Qt::LeftButton); // not the link
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened[0], about::makerHomePage());
    EXPECT_EQ(about::makerHomePage().scheme(), "https");

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(about::instance(), nullptr); // a fresh one after closing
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

#include "about_colour_test.moc"
