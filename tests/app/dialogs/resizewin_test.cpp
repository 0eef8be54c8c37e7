// The resize sheet against a counting editor: opening, mode switches with
// and without a picture, the fields and arrows with their limits, applying
// presets, and how many renders and timer starts each change causes.
#include "app/dialogs/EditPresets.h"
#include "app/dialogs/PresetMenu.h"
#include "app/dialogs/WholeNumberField.h"
#include "app/dialogs/resizewin.h"
#include "tests/app/dialogs/FakeEditor.h"
#include "tests/app/dialogs/dialogs_fixture.h"
#include "tests/app/dialogs/field_typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>

namespace {

class ResizeWinTest : public DialogsTest {
protected:
    // The editor as it opened: its settings copied from App.
    void openEditor(std::int64_t mode, std::int64_t scale, std::int64_t quality) {
        App& app = App::instance();
        app.mode = mode;
        app.set_scale(scale);
        app.quality = quality;
        editor.mode = mode;
        editor.scale = scale;
        editor.quality = quality;
    }
    // What the editor's "Size Settings" tool does before it shows the sheet.
    std::unique_ptr<resizewin> openSheet() {
        auto sheet = std::make_unique<resizewin>(&editor);
        sheet->QualitySlider->setValue(int(editor.quality));
        sheet->ScaleSlider->setValue(int(editor.scale));
        return sheet;
    }
    void resetCounts() { editor.performUpdates = editor.refreshStarts = editor.updateStarts = 0; }
    // The preview agrees with the settings once pending timers have fired.
    void expectPreviewMatchesSettings() {
        editor.fireRefreshTimer();
        EXPECT_EQ(editor.renderedScale, editor.scale);
        EXPECT_EQ(editor.renderedMode, editor.mode);
        EXPECT_EQ(App::instance().scale(), editor.scale);
    }

    FakeEditor editor;
};

} // namespace

TEST_F(ResizeWinTest, OpeningShowsTheSettingsAndRaisesLowValues) {
    openEditor(0, 50, 10);
    auto sheet = openSheet();
    EXPECT_EQ(sheet->windowTitle(), "Size Settings"); // the Window menu lists it so
    EXPECT_EQ(sheet->size(), QSize(606, 134));
    EXPECT_EQ(sheet->modeSelect->currentIndex(), 0);
    EXPECT_EQ(sheet->modetext->text(), "Image Scale:");
    EXPECT_EQ(sheet->scaleSuffix->text(), "%");
    EXPECT_EQ(sheet->ScaleSlider->maximum(), 100);
    EXPECT_EQ(sheet->ScaleField->text(), "50");
    // A quality below 20 opens as 20 and reaches the editor and App.
    EXPECT_EQ(sheet->QualitySlider->value(), 20);
    EXPECT_EQ(sheet->qualiytField->text(), "20");
    EXPECT_EQ(editor.quality, 20);
    EXPECT_EQ(App::instance().quality, 20);
    EXPECT_EQ(editor.performUpdates, 0);
}

// Opening over a picture shown at 50 % of 333 rows (166 rows, 49.8 %) once
// turned the scale into 49 without rendering, one point lower at every
// opening, while the preview still showed 50 %.
TEST_F(ResizeWinTest, OpeningNeverLeavesThePreviewBehindTheScale) {
    openEditor(0, 50, 85);
    editor.showPicture(QSize(500, 333));
    ASSERT_EQ(editor.scaled, 166);
    for (int opening = 0; opening < 3; ++opening) {
        resetCounts();
        auto sheet = openSheet();
        sheet->Event_Activate();
        EXPECT_EQ(editor.scale, 50);
        EXPECT_EQ(sheet->ScaleSlider->value(), 50);
        EXPECT_EQ(editor.performUpdates, 0);
        expectPreviewMatchesSettings();
    }
}

TEST_F(ResizeWinTest, SwitchingModesConvertsTheScaleAndRendersOnce) {
    struct Case {
        const char* what;
        std::int64_t fromMode, fromScale;
        QSize picture;
        int toRow;
        int scale, maximum;
        const char* unit;
        const char* label;
        int performUpdates, refreshStarts;
    } cases[] = {
        {"fit 300 px on 900x600 to percent",
         1,
         300,
         {900, 600},
         0,
         33,
         100,
         "%",
         "Image Scale:",
         1,
         1},
        {"fit 250 px on 500x333 to percent",
         1,
         250,
         {500, 333},
         0,
         49,
         100,
         "%",
         "Image Scale:",
         1,
         1},
        {"percent 50 with a picture to fit",
         0,
         50,
         {900, 600},
         1,
         600,
         2000,
         "pixels",
         "Fit to Size:",
         1,
         1},
        {"percent 50 without a picture to fit",
         0,
         50,
         {},
         1,
         600,
         2000,
         "pixels",
         "Fit to Size:",
         0,
         1},
        {"fit 800 px without a picture to percent",
         1,
         800,
         {},
         0,
         100,
         100,
         "%",
         "Image Scale:",
         0,
         1},
        {"fit 300 px, same mode again",
         1,
         300,
         {900, 600},
         1,
         300,
         2000,
         "pixels",
         "Fit to Size:",
         0,
         0},
        {"percent 50, same mode again", 0, 50, {500, 333}, 0, 50, 100, "%", "Image Scale:", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openEditor(c.fromMode, c.fromScale, 85);
        editor.showPicture(c.picture);
        auto sheet = openSheet();
        resetCounts();
        sheet->modeSelect->setCurrentIndex(c.toRow);
        if (sheet->modeSelect->currentIndex() == c.toRow && c.fromMode == c.toRow)
            sheet->modeSelect_Change(); // a toolkit that reports re-selection
        EXPECT_EQ(sheet->ScaleSlider->value(), c.scale);
        EXPECT_EQ(sheet->ScaleSlider->maximum(), c.maximum);
        EXPECT_EQ(sheet->ScaleField->text(), QString::number(c.scale));
        EXPECT_EQ(sheet->scaleSuffix->text(), c.unit);
        EXPECT_EQ(sheet->modetext->text(), c.label);
        EXPECT_EQ(editor.mode, c.toRow);
        EXPECT_EQ(App::instance().mode, c.toRow);
        EXPECT_EQ(editor.scale, c.scale);
        EXPECT_EQ(editor.performUpdates, c.performUpdates);
        EXPECT_EQ(editor.refreshStarts, c.refreshStarts);
        if (!c.picture.isEmpty()) expectPreviewMatchesSettings();
    }
}

TEST_F(ResizeWinTest, EachSliderChangeStartsOneTimerAndRendersNothing) {
    openEditor(1, 1000, 85);
    editor.hscroll = 40, editor.vscroll = 30;
    editor.hmaximum = 25, editor.vmaximum = 100;
    auto sheet = openSheet();
    resetCounts();
    for (int v : {1001, 1002, 1003})
        sheet->ScaleSlider->setValue(v);
    EXPECT_EQ(editor.refreshStarts, 3);
    EXPECT_EQ(editor.updateStarts, 0);
    EXPECT_EQ(editor.performUpdates, 0);
    EXPECT_EQ(editor.scale, 1003);
    EXPECT_EQ(App::instance().scale(), 1003);
    EXPECT_EQ(sheet->ScaleField->text(), "1003");
    // The scroll bars went to 0 and back, no further than their maxima.
    EXPECT_EQ(editor.hscroll, 25);
    EXPECT_EQ(editor.vscroll, 30);

    sheet->QualitySlider->setValue(60);
    EXPECT_EQ(editor.updateStarts, 1);
    EXPECT_EQ(editor.refreshStarts, 3);
    EXPECT_EQ(editor.quality, 60);
    EXPECT_EQ(App::instance().quality, 60);
}

// What is typed stays as typed, every character of it, until the field is
// left. Then its leading number, truncated, goes to the slider, which bounds
// it; a quality below 2 is read as 85; the slider's handler rewrites the
// field when its value changes, and only then. (A validator once dropped
// characters as they were typed: "1.5" gave 15, "12.9" 129.)
TEST_F(ResizeWinTest, FieldsTakeTheirLeadingNumberWhenLeft) {
    struct Case {
        const char* typed;
        int value;         // the slider's, the editor's and App's afterwards
        const char* shown; // the field's text afterwards
    };
    const Case quality[] = {
        {"1", 85, "85"},
        {"2", 2, "2"},
        {"1.5", 85, "85"},
        {"150", 100, "100"},
        {"abc", 85, "85"},
        {"12.9", 12, "12"},
        {"", 85, "85"},
        {"-5", 85, "85"},
        {"70abc", 70, "70"},
        {"1e30", 100, "100"},
        {"99999999999999999999", 100, "99999999999999999999"},
        {"2.5", 2, "2"},
    };
    const Case pixels[] = {
        {"0", 2, "2"},          {"12.9", 12, "12"},
        {"2001", 2000, "2000"}, {"abc", 2, "2"},
        {"700px", 700, "700"},  {"-5", 2, "2"},
        {"1e3", 1000, "1000"},  {"99999999999999999999", 2000, "2000"},
    };
    const Case percent[] = {{"0", 2, "2"}, {"150", 100, "100"}, {"12.9", 12, "12"}};
    openEditor(1, 640, 85);
    auto sheet = openSheet();
    fieldtyping::activate(sheet.get());
    const auto check = [&](WholeNumberField* field, const Case* begin, const Case* end,
                           const std::function<int()>& slider,
                           const std::function<std::int64_t()>& editorValue,
                           const std::function<std::int64_t()>& appValue) {
        for (const Case* c = begin; c != end; ++c) {
            SCOPED_TRACE(c->typed);
            fieldtyping::typeOver(field, QString::fromLatin1(c->typed));
            EXPECT_EQ(field->text(), QString::fromLatin1(c->typed)); // nothing dropped
            fieldtyping::leaveByTab(field);
            EXPECT_FALSE(field->hasFocus());
            EXPECT_EQ(slider(), c->value);
            EXPECT_EQ(editorValue(), c->value);
            EXPECT_EQ(appValue(), c->value);
            EXPECT_EQ(field->text(), QString::fromLatin1(c->shown));
        }
    };
    check(
        sheet->qualiytField, std::begin(quality), std::end(quality),
        [&] { return sheet->QualitySlider->value(); }, [&] { return editor.quality; },
        [&] { return App::instance().quality.load(); });
    check(
        sheet->ScaleField, std::begin(pixels), std::end(pixels),
        [&] { return sheet->ScaleSlider->value(); }, [&] { return editor.scale; },
        [&] { return App::instance().scale(); });
    // By percent the slider's range is up to 100.
    sheet->modeSelect->setCurrentIndex(0);
    check(
        sheet->ScaleField, std::begin(percent), std::end(percent),
        [&] { return sheet->ScaleSlider->value(); }, [&] { return editor.scale; },
        [&] { return App::instance().scale(); });

    // Nothing holds the text back or reports on it: no validator, mask or
    // length limit, and no control beyond the sheet's own.
    for (const QLineEdit* field : {static_cast<QLineEdit*>(sheet->qualiytField),
                                   static_cast<QLineEdit*>(sheet->ScaleField)}) {
        EXPECT_EQ(field->validator(), nullptr);
        EXPECT_TRUE(field->inputMask().isEmpty());
        EXPECT_EQ(field->maxLength(), QLineEdit().maxLength());
    }
    const QStringList own{
        "ScaleSlider", "QualitySlider",       "modetext",          "StaticText1", "modeSelect",
        "StaticText2", "qualiytField",        "StaticText3",       "ScaleField",  "scaleSuffix",
        "PushButton1", "UpDownArrowsQuality", "UpDownArrowsScale", "Label1",      "PresetsMenu"};
    for (const QWidget* child : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) continue;
        EXPECT_TRUE(own.contains(child->objectName())) << child->objectName().toStdString();
    }
}

// A paste stays as pasted, whatever it holds, and is taken as the field is
// left. (A paste with anything but digits was once dropped without a sign.)
TEST_F(ResizeWinTest, APasteIsTakenAsTypingIs) {
    openEditor(1, 640, 85);
    auto sheet = openSheet();
    fieldtyping::activate(sheet.get());
    fieldtyping::pasteOver(sheet->ScaleField, "12.9");
    EXPECT_EQ(sheet->ScaleField->text(), "12.9");
    fieldtyping::leaveByTab(sheet->ScaleField);
    EXPECT_EQ(editor.scale, 12);
    EXPECT_EQ(sheet->ScaleField->text(), "12");
    fieldtyping::pasteOver(sheet->qualiytField, "abc");
    EXPECT_EQ(sheet->qualiytField->text(), "abc");
    fieldtyping::leaveByTab(sheet->qualiytField);
    EXPECT_EQ(editor.quality, 85);
    EXPECT_EQ(sheet->qualiytField->text(), "85");
}

// Return in a field takes its text, as leaving it does, and pushes Done.
TEST_F(ResizeWinTest, ReturnTakesTheFieldAndPushesDone) {
    openEditor(1, 640, 70);
    auto sheet = openSheet();
    for (const auto& [field, typed] :
         {std::pair{sheet->ScaleField, "800.5"}, std::pair{sheet->qualiytField, "abc"}}) {
        SCOPED_TRACE(typed);
        fieldtyping::activate(sheet.get());
        fieldtyping::typeOver(field, QString::fromLatin1(typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(sheet->isVisible());
    }
    EXPECT_EQ(editor.scale, 800);
    EXPECT_EQ(App::instance().scale(), 800);
    EXPECT_EQ(editor.quality, 85);
    EXPECT_EQ(App::instance().quality, 85);
}

// However the sheet goes, a text not yet taken is taken as leaving its
// field would, which is what App stores at quit.
TEST_F(ResizeWinTest, HidingTheSheetTakesTheFields) {
    openEditor(1, 640, 70);
    auto sheet = openSheet();
    sheet->show();
    sheet->ScaleField->setText("800");
    sheet->qualiytField->setText("0");
    sheet->PushButton1->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(editor.scale, 800);
    EXPECT_EQ(App::instance().scale(), 800);
    EXPECT_EQ(App::instance().quality, 85);
    EXPECT_EQ(sheet->qualiytField->text(), "85");
    sheet->show();
    sheet->ScaleField->setText("0");
    sheet->reject(); // Escape
    EXPECT_EQ(App::instance().scale(), 2);
    EXPECT_EQ(sheet->ScaleField->text(), "2");
}

TEST_F(ResizeWinTest, ArrowsStepOneAndStopAtTheLimits) {
    openEditor(0, 99, 3);
    auto sheet = openSheet();
    ASSERT_EQ(sheet->QualitySlider->value(), 20);
    sheet->QualitySlider->setValue(3);
    sheet->UpDownArrowsQuality_Down();
    sheet->UpDownArrowsQuality_Down();
    sheet->UpDownArrowsQuality_Down();
    EXPECT_EQ(sheet->QualitySlider->value(), 2);
    sheet->UpDownArrowsScale_Up();
    sheet->UpDownArrowsScale_Up();
    EXPECT_EQ(sheet->ScaleSlider->value(), 100);
    EXPECT_EQ(editor.scale, 100);
    sheet->ScaleSlider->setValue(2);
    sheet->UpDownArrowsScale_Down();
    EXPECT_EQ(sheet->ScaleSlider->value(), 2);
    sheet->QualitySlider->setValue(100);
    sheet->UpDownArrowsQuality_Up();
    EXPECT_EQ(sheet->QualitySlider->value(), 100);
    EXPECT_EQ(editor.quality, 100);
}

TEST_F(ResizeWinTest, ApplyingAPresetSuspendsTimersAndRendersOnce) {
    struct Case {
        const char* what;
        QVariantMap preset;
        bool picture;
        int mode, quality, scale, maximum;
        const char* unit;
        int performUpdates;
    } cases[] = {
        {"fit to size from percent",
         {{"Mode", 1}, {"Quality", 70}, {"Size", 900}},
         true,
         1,
         70,
         900,
         2000,
         "pixels",
         1},
        {"percent above 100",
         {{"Mode", 0}, {"Quality", 85}, {"Size", 500}},
         true,
         0,
         85,
         100,
         100,
         "%",
         1},
        {"fractional, as the editor stores",
         {{"Mode", 1}, {"Quality", 70.9}, {"Size", 1234.7}},
         false,
         1,
         70,
         1234,
         2000,
         "pixels",
         0},
        // The sliders bound what no control allows.
        {"numbers as text, huge",
         {{"Mode", "1"}, {"Quality", "1e30"}, {"Size", "99999999999999999999"}},
         true,
         1,
         100,
         2000,
         2000,
         "pixels",
         1},
        {"zero size and quality, as the editor stores letters",
         {{"Mode", 1}, {"Quality", 0.0}, {"Size", 0.0}},
         true,
         1,
         2,
         2,
         2000,
         "pixels",
         1},
        {"percent 999999, negative quality",
         {{"Mode", 0}, {"Quality", -3.0}, {"Size", 999999.0}},
         true,
         0,
         2,
         100,
         100,
         "%",
         1},
        {"missing keys keep the controls", {{"Label", "x"}}, true, 0, 85, 50, 100, "%", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openEditor(0, 50, 85);
        editor.showPicture(c.picture ? QSize(900, 600) : QSize());
        auto sheet = openSheet();
        resetCounts();
        sheet->PresetsMenu_RefreshNeeded(c.preset);
        EXPECT_EQ(sheet->modeSelect->currentIndex(), c.mode);
        EXPECT_EQ(sheet->QualitySlider->value(), c.quality);
        EXPECT_EQ(sheet->ScaleSlider->value(), c.scale);
        EXPECT_EQ(sheet->ScaleSlider->maximum(), c.maximum);
        EXPECT_EQ(sheet->scaleSuffix->text(), c.unit);
        EXPECT_EQ(editor.mode, c.mode);
        EXPECT_EQ(editor.quality, c.quality);
        EXPECT_EQ(editor.scale, c.scale);
        EXPECT_EQ(App::instance().scale(), c.scale);
        EXPECT_EQ(App::instance().quality, c.quality);
        EXPECT_EQ(editor.refreshStarts, 0);
        EXPECT_EQ(editor.updateStarts, 0);
        EXPECT_EQ(editor.performUpdates, c.performUpdates);
        if (c.picture) expectPreviewMatchesSettings();
    }
}

// A preset made in the preset editor with keys (New: Mode 0, Size 500;
// letters in Quality, stored as 0) and chosen in the sheet's menu is
// bounded by the sliders: 100 % and quality 2.
TEST_F(ResizeWinTest, APresetTheEditorStoredIsBoundedBySliders) {
    storePresets(QVariantList{});
    EditPresets* presets = EditPresets::instance();
    fieldtyping::activate(presets);
    presets->AddButton->click();
    fieldtyping::typeOver(presets->QualityField, "abc");
    QTest::keyClick(presets->QualityField, Qt::Key_Return);
    ASSERT_FALSE(presets->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    openEditor(0, 50, 85);
    editor.showPicture(QSize(900, 600));
    auto sheet = openSheet();
    resetCounts();
    ASSERT_EQ(sheet->PresetsMenu->itemText(0), "Untitled");
    sheet->PresetsMenu->setCurrentIndex(0);
    EXPECT_EQ(sheet->ScaleSlider->value(), 100);
    EXPECT_EQ(sheet->ScaleField->text(), "100");
    EXPECT_EQ(sheet->QualitySlider->value(), 2);
    EXPECT_EQ(editor.scale, 100);
    EXPECT_EQ(editor.quality, 2);
    EXPECT_EQ(editor.performUpdates, 1);
    expectPreviewMatchesSettings();
}

// A preset's label of any length is cut with "…" in its menu: the sheet
// keeps the size it has without presets (its design's 606 x 134 at the
// default font), also at a larger font, where its own texts widen it.
TEST_F(ResizeWinTest, ALongPresetLabelIsCutInItsMenuNotWidened) {
    const QString label = QStringLiteral("Fit to size for the summer gallery on our web page");
    ASSERT_EQ(label.size(), 50);
    const QVariantMap preset{{"Label", label}, {"Mode", 1}, {"Size", 640}, {"Quality", 85}};
    const QFont font = QApplication::font();
    for (const int points : {0, 14}) {
        SCOPED_TRACE(points);
        if (points > 0) {
            QFont larger = font;
            larger.setPointSize(points);
            QApplication::setFont(larger);
        }
        openEditor(0, 50, 85);
        storePresets(QVariantList{});
        const QSize bare = openSheet()->size();
        if (points == 0) {
            EXPECT_EQ(bare, QSize(606, 134));
        }
        storePresets(QVariantList{preset});
        auto sheet = openSheet();
        ASSERT_EQ(sheet->PresetsMenu->itemText(0), label);
        sheet->PresetsMenu->setCurrentIndex(0);
        EXPECT_EQ(sheet->size(), bare);
        EXPECT_EQ(sheet->PresetsMenu->currentText(), label); // cut only where it is drawn
        EXPECT_LT(sheet->PresetsMenu->width(),
                  sheet->PresetsMenu->fontMetrics().horizontalAdvance(label));
        EXPECT_EQ(editor.scale, 640);
    }
    QApplication::setFont(font);
}

TEST_F(ResizeWinTest, WithoutAnEditorTheSheetOnlyMovesItsControls) {
    App::instance().mode = 1;
    App::instance().set_scale(700);
    resizewin sheet(nullptr);
    sheet.modeSelect->setCurrentIndex(0);
    sheet.ScaleSlider->setValue(40);
    sheet.PresetsMenu_RefreshNeeded({{"Mode", 1}, {"Quality", 50}, {"Size", 300}});
    EXPECT_EQ(sheet.ScaleField->text(), "300");
    EXPECT_EQ(App::instance().scale(), 700);
}

TEST_F(ResizeWinTest, DoneOnlyHidesTheSheet) {
    openEditor(0, 50, 85);
    auto sheet = openSheet();
    sheet->show();
    resetCounts();
    sheet->PushButton1->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(editor.performUpdates + editor.refreshStarts + editor.updateStarts, 0);
}

// The tool shows this editor's own values, mode included, not the
// application's, which another editor may have changed since: opening once
// wrote App's mode into the editor and so turned its fit-to-size pixels into
// a percent.
TEST_F(ResizeWinTest, TheToolShowsTheEditorsOwnValues) {
    openEditor(0, 50, 85);
    editor.quality = 40;
    editor.scale = 70;
    editor.showPicture(QSize(900, 600));
    App::instance().mode = 1;
    App::instance().set_scale(800);
    int shownQuality = -1;
    int shownScale = -1;
    whenModal<resizewin>([&](resizewin* sheet) {
        shownQuality = sheet->QualitySlider->value();
        shownScale = sheet->ScaleSlider->value();
        sheet->done(0);
    });
    resizewin::ShowForEditor(editor);
    EXPECT_EQ(shownQuality, 40);
    EXPECT_EQ(shownScale, 70);
    EXPECT_EQ(editor.mode, 0);
    EXPECT_EQ(editor.quality, 40);
    EXPECT_EQ(editor.scale, 70);
    EXPECT_EQ(editor.performUpdates, 0);
    // App takes what the sheet shows.
    EXPECT_EQ(App::instance().mode, 0);
    EXPECT_EQ(App::instance().scale(), 70);

    // The same for an editor in fit to size while App is in percent.
    openEditor(0, 50, 85);
    editor.mode = 1;
    editor.scale = 1200;
    int shownMaximum = -1;
    whenModal<resizewin>([&](resizewin* sheet) {
        shownScale = sheet->ScaleSlider->value();
        shownMaximum = sheet->ScaleSlider->maximum();
        sheet->done(0);
    });
    resizewin::ShowForEditor(editor);
    EXPECT_EQ(shownScale, 1200);
    EXPECT_EQ(shownMaximum, 2000);
    EXPECT_EQ(editor.mode, 1);
    EXPECT_EQ(editor.scale, 1200);
}
