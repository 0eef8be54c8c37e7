// The windows on other fonts, screens and palettes: no text wider than its
// control at 9, 10 and 12 points, every window's frame inside the available
// geometry of a small screen, the size fields and toolbar icons drawn in the
// palette's colours; and the pure placement decisions.
#include "app/batch/batchProc.h"
#include "app/dialogs/EditPresets.h"
#include "app/dialogs/GetLabelWin.h"
#include "app/dialogs/WholeNumberField.h"
#include "app/dialogs/about.h"
#include "app/dialogs/resizewin.h"
#include "app/dialogs/settings.h"
#include "app/editor/Editor.h"
#include "app/shell/DesignScale.h"
#include "app/shell/Toolbar1.h"
#include "app/shell/WindowFit.h"
#include "app/shell/statuswindow.h"
#include "tests/app/shell/shell_fixture.h"
#include "tests/support/palettes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace {

using imvaro::WindowFit::insideRoom;
using imvaro::WindowFit::staggered;

using imvarotest::darkPalette;

int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Every control of the window whose text does not fit it, with the text's
// width and the room it has; measured from the font and the style's own
// rectangles.
std::vector<std::string> clippedTexts(const QWidget& window) {
    std::vector<std::string> clipped;
    const auto report = [&clipped](const QWidget* w, const QString& text, int needs, int room) {
        if (needs > room)
            clipped.push_back(w->objectName().toStdString() + " \"" + text.toStdString() +
                              "\" needs " + std::to_string(needs) + " of " + std::to_string(room));
    };
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window)) continue;
        const QFontMetrics metrics = w->fontMetrics();
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().isEmpty()) continue;
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                report(w, label->text(), label->heightForWidth(room.width()), room.height());
                continue;
            }
            report(w, label->text(), widestLine(metrics, label->text()), room.width());
            report(w, label->text(), metrics.height(), room.height());
        } else if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            const QRect room =
                box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            report(w, box->text(), metrics.horizontalAdvance(box->text()), room.width());
            report(w, box->text(), metrics.height(), room.height());
        } else if (const auto* button = qobject_cast<const QPushButton*>(w)) {
            const int margin =
                button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            report(w, button->text(), metrics.horizontalAdvance(button->text()) + 2 * margin,
                   button->width());
            report(w, button->text(), metrics.height(), button->height());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.frame = combo->hasFrame();
            const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, combo);
            // The shown row is drawn one pixel inside the field on each side
            // and clipped to it.
            constexpr int kLabelInset = 2;
            for (int row = 0; row < combo->count(); ++row) {
                const QString text = combo->itemText(row);
                const int needs =
                    std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
                report(w, text, needs + kLabelInset, room.width());
            }
        } else if (const auto* bar = qobject_cast<const QToolBar*>(w)) {
            // Items that do not fit go behind the extension button.
            for (const QToolButton* more : bar->findChildren<QToolButton*>())
                if (more->objectName() == QLatin1String("qt_toolbar_ext_button"))
                    report(w, QStringLiteral("items in the overflow"), more->isVisible(), 0);
        }
    }
    return clipped;
}

class WindowFitTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        mFont = QApplication::font();
        mPalette = QApplication::palette();
    }
    void TearDown() override {
        ShellTest::TearDown();
        QApplication::setFont(mFont);
        QApplication::setPalette(mPalette);
    }

    static void usePointSize(int points) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(points);
        QApplication::setFont(font);
    }

    static QScreen* smallScreen() {
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->name() == QLatin1String("Small")) return screen;
        return nullptr;
    }

    // Each window of the application, opened as its command opens it, over
    // an editor on the given screen. Returns the window to measure.
    struct Opening {
        const char* name;
        std::function<QWidget*(Editor&)> open;
    };
    static std::vector<Opening> openings() {
        return {
            {"editor", [](Editor& editor) -> QWidget* { return &editor; }},
            {"size sheet",
             [](Editor& editor) -> QWidget* {
                 auto* sheet = new resizewin(&editor);
                 sheet->show();
                 return sheet;
             }},
            {"settings sheet",
             [](Editor& editor) -> QWidget* {
                 settings* sheet = settings::instance();
                 sheet->ShowWithin(editor);
                 return sheet;
             }},
            {"presets editor",
             [](Editor& editor) -> QWidget* {
                 EditPresets* window = EditPresets::instance(&editor);
                 window->show();
                 return window;
             }},
            {"status sheet",
             [](Editor& editor) -> QWidget* {
                 statuswindow* sheet = statuswindow::instance();
                 sheet->ShowWithin(&editor);
                 return sheet;
             }},
            {"label dialog",
             [](Editor& editor) -> QWidget* {
                 GetLabelWin* dialog = GetLabelWin::instance(&editor);
                 dialog->show();
                 return dialog;
             }},
            {"about box",
             [](Editor& editor) -> QWidget* {
                 about* box = about::instance();
                 box->hide();
                 box->setScreen(editor.screen());
                 box->show();
                 return box;
             }},
            {"batch window",
             [](Editor& editor) -> QWidget* {
                 auto* window = new batchProc;
                 window->hide();
                 window->setScreen(editor.screen());
                 window->show();
                 return window;
             }},
        };
    }

    static Editor* editorOn(QScreen* screen) {
        auto* editor = new Editor;
        editor->hide();
        editor->setScreen(screen);
        editor->show();
        settle();
        return editor;
    }

    QFont mFont;
    QPalette mPalette;
};

// No label's, check box's, button's or pop-up's text is wider or taller than
// its control, and no toolbar item goes to the overflow, at any of the sizes.
TEST_F(WindowFitTest, NoTextIsClippedAtNineTenAndTwelvePoints) {
    for (int points : {9, 10, 12}) {
        usePointSize(points);
        for (const Opening& opening : openings()) {
            Editor* editor = editorOn(QGuiApplication::primaryScreen());
            QWidget* window = opening.open(*editor);
            settle();
            const std::vector<std::string> clipped = clippedTexts(*window);
            EXPECT_TRUE(clipped.empty())
                << opening.name << " at " << points << " pt: " << testing::PrintToString(clipped);
            closeEverything();
        }
    }
}

// At the default font the design's sizes hold; the presets editor alone is
// wider, as its mode pop-up is too narrow for "Scale by Percent" at 9 pt.
TEST_F(WindowFitTest, TheDesignSizesHoldAtNinePoints) {
    usePointSize(9);
    Editor* editor = editorOn(QGuiApplication::primaryScreen());
    EXPECT_EQ(editor->centralWidget()->size(),
              QSize(Editor::kDefaultWidth, Editor::kDefaultHeight));
    auto* sheet = new resizewin(editor);
    EXPECT_EQ(sheet->size(), QSize(resizewin::kWidth, resizewin::kHeight));
    EXPECT_EQ(settings::instance()->size(), QSize(settings::kWidth, settings::kHeight));
    // The status sheet is the design's width, taller by its Cancel row.
    EXPECT_EQ(statuswindow::instance()->width(), 273);
    EXPECT_GT(statuswindow::instance()->height(), 78);
    EXPECT_EQ(EditPresets::instance(editor)->height(), EditPresets::kHeight);
}

// On a screen of 800 x 500 (1600 x 1000 at a scale of 2) every window's
// frame lies inside the available geometry once it has opened.
TEST_F(WindowFitTest, EveryFrameLiesInsideTheSmallScreen) {
    QScreen* small = smallScreen();
    ASSERT_NE(small, nullptr);
    for (int points : {9, 12}) {
        usePointSize(points);
        for (const Opening& opening : openings()) {
            Editor* editor = editorOn(small);
            QWidget* window = opening.open(*editor);
            settle();
            // The about box, which has no parent, opens on the primary screen.
            const QRect room = window->screen()->availableGeometry();
            EXPECT_EQ(editor->screen(), small);
            EXPECT_TRUE(room.contains(window->frameGeometry()))
                << opening.name << " at " << points << " pt: frame "
                << testing::PrintToString(window->frameGeometry()) << " room "
                << testing::PrintToString(room);
            // At the default font nothing is hidden there either: the toolbar's
            // fixed spaces give way before an item goes to the overflow.
            if (points == 9) {
                const std::vector<std::string> clipped = clippedTexts(*window);
                EXPECT_TRUE(clipped.empty())
                    << opening.name << ": " << testing::PrintToString(clipped);
            }
            closeEverything();
        }
    }
}

// A second editor opens a step down and right of the first, and still on
// the screen; after one near the screen's bottom it starts again at the top.
TEST_F(WindowFitTest, ASecondEditorIsStaggeredOnTheScreen) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    Editor* first = editorOn(QGuiApplication::primaryScreen());
    auto* second = new Editor;
    settle();
    EXPECT_GT(second->frameGeometry().left(), first->frameGeometry().left());
    EXPECT_GT(second->frameGeometry().top(), first->frameGeometry().top());
    EXPECT_TRUE(room.contains(second->frameGeometry()));

    second->move(200, room.bottom() - second->frameGeometry().height());
    settle();
    auto* third = new Editor;
    settle();
    EXPECT_TRUE(room.contains(third->frameGeometry()))
        << testing::PrintToString(third->frameGeometry());
    EXPECT_LT(third->frameGeometry().top(), second->frameGeometry().top());
}

TEST(WindowFitRules, InsideRoomMovesThenShrinks) {
    const QRect room(0, 0, 1600, 1000);
    struct Case {
        QRect frame, want;
    } cases[] = {
        {{100, 100, 800, 600}, {100, 100, 800, 600}},  // inside: unchanged
        {{100, 500, 800, 600}, {100, 400, 800, 600}},  // below: moved up
        {{-50, -20, 800, 600}, {0, 0, 800, 600}},      // above and left
        {{1200, 100, 800, 600}, {800, 100, 800, 600}}, // right
        {{100, 100, 2000, 1200}, {0, 0, 1600, 1000}},  // larger: the room
        {{1700, 100, 800, 600}, {800, 100, 800, 600}}, // another screen's place
    };
    for (const Case& c : cases)
        EXPECT_EQ(insideRoom(c.frame, room), c.want) << testing::PrintToString(c.frame);
    EXPECT_EQ(insideRoom(QRect(5, 5, 10, 10), QRect()), QRect(5, 5, 10, 10));
    // A room that does not start at the origin (a second screen).
    EXPECT_EQ(insideRoom(QRect(0, 0, 900, 600), QRect(1600, 0, 800, 500)),
              QRect(1600, 0, 800, 500));
}

TEST(WindowFitRules, StaggeringStartsAgainAtTheCorner) {
    const QRect room(0, 24, 1600, 976);
    EXPECT_EQ(staggered(QPoint(100, 100), QSize(800, 600), room, 24), QPoint(124, 124));
    // The next would run off the bottom: back near the top-left corner.
    EXPECT_EQ(staggered(QPoint(100, 390), QSize(800, 600), room, 24), QPoint(24, 48));
    // Or off the right edge.
    EXPECT_EQ(staggered(QPoint(790, 100), QSize(800, 600), room, 24), QPoint(24, 48));
}

// The size fields draw their digits in the palette's text colour on its
// base colour, in a light and a dark palette.
TEST_F(WindowFitTest, TheSizeFieldsDrawWithThePalettesTextColour) {
    for (const QPalette& palette : {QApplication::style()->standardPalette(), darkPalette()}) {
        QApplication::setPalette(palette);
        Editor* editor = editorOn(QGuiApplication::primaryScreen());
        auto* sheet = new resizewin(editor);
        sheet->show();
        settle();
        for (QLineEdit* field : {sheet->qualiytField, sheet->ScaleField}) {
            ASSERT_FALSE(field->text().isEmpty());
            const QImage shot = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QColor base = palette.color(QPalette::Base);
            const QColor text = palette.color(QPalette::Text);
            // Inside the frame, right of the digits (an "8" reaches the left
            // edge's third pixel): the base colour.
            EXPECT_EQ(QColor(shot.pixel(shot.width() - 4, shot.height() / 2)), base)
                << field->objectName().toStdString();
            // The pixel farthest from the base is the digits' ink.
            const auto distance = [](QColor a, QColor b) {
                return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                       std::abs(a.blue() - b.blue());
            };
            QColor ink = base;
            for (int y = 3; y < shot.height() - 3; ++y)
                for (int x = 3; x < shot.width() - 3; ++x)
                    if (distance(QColor(shot.pixel(x, y)), base) > distance(ink, base))
                        ink = QColor(shot.pixel(x, y));
            EXPECT_LT(distance(ink, text), 60)
                << field->objectName().toStdString() << " ink " << ink.name().toStdString()
                << " text " << text.name().toStdString();
        }
        closeEverything();
    }
}

// Toolbar icons: the enabled ink is the palette's button text, the disabled
// ink stands out from the window less than the enabled one but still shows,
// in a light and a dark palette.
TEST_F(WindowFitTest, ToolbarIconsReadAndLookDisabledOnBothPalettes) {
    const auto luminance = [](QColor c) {
        return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
    };
    for (const QPalette& palette : {QApplication::style()->standardPalette(), darkPalette()}) {
        Toolbar1 bar;
        bar.setPalette(palette);
        const QColor window = palette.color(QPalette::Window);
        for (ToolButton* item : bar.items()) {
            if (item->isSpace()) continue;
            const auto inkOf = [&](QIcon::Mode mode) {
                const QImage shot = item->icon()
                                        .pixmap(QSize(24, 24), mode)
                                        .toImage()
                                        .convertToFormat(QImage::Format_ARGB32);
                QColor ink;
                int alpha = 0;
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x)
                        if (qAlpha(shot.pixel(x, y)) > alpha) {
                            alpha = qAlpha(shot.pixel(x, y));
                            ink = QColor(shot.pixel(x, y)).toRgb();
                        }
                return ink;
            };
            const QColor on = inkOf(QIcon::Normal);
            const QColor off = inkOf(QIcon::Disabled);
            const double onContrast = std::abs(luminance(on) - luminance(window));
            const double offContrast = std::abs(luminance(off) - luminance(window));
            EXPECT_EQ(on.rgb(), palette.color(QPalette::ButtonText).rgb())
                << item->Name().toStdString();
            EXPECT_GT(onContrast, 0.5) << item->Name().toStdString();
            EXPECT_LT(offContrast, onContrast * 0.6) << item->Name().toStdString();
            EXPECT_GT(offContrast, onContrast * 0.2) << item->Name().toStdString();
        }
    }
}

} // namespace

namespace {

// A label half as wide as its text doubles the design across and leaves it
// as the font's line says down; scaled rectangles that touched still touch.
TEST(DesignScaleRules, TheWidestTextSetsTheFactorAcross) {
    namespace ds = imvaro::DesignScale;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    QLabel label(QStringLiteral("Blending Mode:"));
    label.setFont(font);
    const int text = label.fontMetrics().horizontalAdvance(label.text());
    const QFontMetrics metrics(font);
    const ds::Factors half = ds::factorsFor({{&label, QRect(0, 0, text / 2, 20)}}, metrics);
    EXPECT_NEAR(half.across, 2.0, 0.1);
    EXPECT_DOUBLE_EQ(half.down, ds::lineFactor(metrics));
    const ds::Factors room = ds::factorsFor({{&label, QRect(0, 0, text + 10, 20)}}, metrics);
    EXPECT_DOUBLE_EQ(room.across, ds::lineFactor(metrics));

    const ds::Factors f{1.37, 1.19};
    const QRect a = ds::scaled(QRect(20, 14, 185, 20), f);
    const QRect b = ds::scaled(QRect(205, 34, 80, 20), f);
    EXPECT_EQ(a.right() + 1, b.left());
    EXPECT_EQ(a.bottom() + 1, b.top());
    EXPECT_EQ(ds::scaled(QRect(3, 4, 5, 6), ds::Factors{}), QRect(3, 4, 5, 6));
}

} // namespace
