// Widget pictures: exactly the pixel size asked for at the look's ratio,
// every state a picture of its own, the progress fraction in thousandths,
// the sort arrow's apex where asked, and the palette's darkness followed.
#include "platform/ui/WidgetPictures.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <cmath>
#include <gtest/gtest.h>

using namespace imvaro::ui;

namespace {

// Built anew at each call from the application's current palette, so a test can change its copy
// without touching another's.
WidgetLook look(double ratio = 1.0) {
    return WidgetLook{QApplication::palette(), true, true, ratio};
}

// Counts the pixels of row y that are more than half opaque, so faint antialiased edges do not
// widen a row.
int inkRows(const QImage& image, int y) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 128) ++n;
    return n;
}

// Mean lightness of the drawn (not transparent) pixels.
double meanLightness(const QImage& image) {
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // Nearly opaque pixels alone count: the colour of a translucent edge says little about
            // how dark the picture looks.
            if (c.alpha() < 200) continue;
            sum += c.lightnessF();
            ++n;
        }
    // -1 lies outside the 0 to 1 range of lightnessF and means that no pixel counted.
    return n ? sum / n : -1.0;
}

} // namespace

TEST(WidgetPictures, SizesAreThePixelsAskedForAtTheLooksRatio) {
    for (double ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        // Gives 18, 27 and 36 pixels. The pictures are sized in device pixels, so the ratio is
        // already in the side and must not be applied again.
        const int side = int(std::trunc(18 * ratio));
        for (const QImage& p :
             {checkBoxPicture(CheckState::Checked, QSize(side, side), look(ratio)),
              popupArrowsPicture(QSize(side, 2 * side), false, look(ratio)),
              progressBarPicture(0.5, QSize(5 * side, side), look(ratio)),
              headerSectionPicture(QSize(5 * side, side), false, false, look(ratio)),
              sortArrowPicture(QSize(side, side), true, look(ratio))}) {
            // The heights asked for are one or two sides, so one remainder check serves the whole
            // list; the exact size is checked below.
            EXPECT_EQ(p.height() % side, 0);
            EXPECT_DOUBLE_EQ(p.devicePixelRatio(), ratio);
        }
        EXPECT_EQ(checkBoxPicture(CheckState::Checked, QSize(side, side), look(ratio)).size(),
                  QSize(side, side));
    }
    // A zero or negative side is raised to 1, so the caller still gets a valid image.
    EXPECT_EQ(checkBoxPicture(CheckState::Checked, QSize(0, -4), look()).size(), QSize(1, 1));
}

TEST(WidgetPictures, EachStateDrawsDifferently) {
    const QSize s(18, 18);
    const QImage off = checkBoxPicture(CheckState::Unchecked, s, look());
    const QImage on = checkBoxPicture(CheckState::Checked, s, look());
    const QImage mixed = checkBoxPicture(CheckState::Mixed, s, look());
    // QImage compares contents, so all three pairs are needed to show that no two states share a
    // picture.
    EXPECT_NE(off, on);
    EXPECT_NE(on, mixed);
    EXPECT_NE(off, mixed);
    // The size and state stay the same, so a difference can come from the enabled flag alone.
    WidgetLook disabled = look();
    disabled.enabled = false;
    EXPECT_NE(checkBoxPicture(CheckState::Checked, s, disabled), on);
    EXPECT_NE(popupArrowsPicture(QSize(16, 24), true, look()),
              popupArrowsPicture(QSize(16, 24), false, look()));
}

TEST(WidgetPictures, ProgressIsShownInThousandths) {
    // Fractions beyond either end are clamped, so 1.5 counts as full and -0.2 as empty.
    EXPECT_EQ(progressSteps(1.5), kProgressSteps);
    EXPECT_EQ(progressSteps(-0.2), 0);
    EXPECT_EQ(progressSteps(0.425), 425);
    // Comparisons with NaN are false, so a bare clamp need not catch it; it has to count as no
    // progress.
    EXPECT_EQ(progressSteps(std::nan("")), 0);
    const QSize s(200, 16);
    EXPECT_NE(progressBarPicture(0.0, s, look()), progressBarPicture(1.0, s, look()));
    // The pictures follow the same clamping: a fraction out of range draws exactly what the
    // nearest end draws.
    EXPECT_EQ(progressBarPicture(1.5, s, look()), progressBarPicture(1.0, s, look()));
    EXPECT_EQ(progressBarPicture(-0.2, s, look()), progressBarPicture(0.0, s, look()));
}

TEST(WidgetPictures, TheSortArrowPointsWhereAsked) {
    const QImage down = sortArrowPicture(QSize(16, 16), true, look());
    const QImage up = sortArrowPicture(QSize(16, 16), false, look());
    // The first and last rows with ink; -1 until one is found. Measuring from these rows keeps the
    // test independent of the margin around the arrow.
    int top = -1, bottom = -1;
    for (int y = 0; y < 16; ++y)
        if (inkRows(down, y) > 0) {
            if (top < 0) top = y;
            bottom = y;
        }
    ASSERT_GE(top, 0) << "the arrow draws";
    // A triangle is widest opposite its apex, so a wider first row means that it points down.
    EXPECT_GT(inkRows(down, top), inkRows(down, bottom)) << "apex at the bottom";
    int upTop = -1, upBottom = -1;
    for (int y = 0; y < 16; ++y)
        if (inkRows(up, y) > 0) {
            if (upTop < 0) upTop = y;
            upBottom = y;
        }
    ASSERT_GE(upTop, 0);
    // The mirrored case: the narrow row comes first.
    EXPECT_LT(inkRows(up, upTop), inkRows(up, upBottom)) << "apex at the top";
}

TEST(WidgetPictures, ADarkPaletteDrawsDark) {
    // setColor without a group sets the role for the active, inactive and disabled groups alike.
    // The palettes travel in the look, so the application's own stays as it is.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    light.setColor(QPalette::Button, QColor(0xF0, 0xF0, 0xF0));
    light.setColor(QPalette::Base, Qt::white);
    const QSize s(80, 22);
    const double darkL =
        meanLightness(headerSectionPicture(s, false, false, {dark, true, true, 1.0}));
    const double lightL =
        meanLightness(headerSectionPicture(s, false, false, {light, true, true, 1.0}));
    // The button colours have lightness of about 0.19 and 0.94; the wide limits leave room for
    // borders and shading.
    EXPECT_LT(darkL, 0.4);
    EXPECT_GT(lightL, 0.6);
}
