// The resize sheet: its controls, filling them and the one apply path, the
// slider, field, arrow and mode handlers, applying a preset, and storing the
// present values as a new preset.
#include "app/dialogs/resizewin.h"

#include "app/dialogs/DialogParts.h"
#include "app/dialogs/EditorServices.h"
#include "app/dialogs/GetLabelWin.h"
#include "app/dialogs/PresetMenu.h"
#include "app/dialogs/PresetStore.h"
#include "app/dialogs/UpDownArrows.h"
#include "app/dialogs/WholeNumberField.h"
#include "app/shell/App.h"
#include "app/shell/DesignScale.h"
#include "app/shell/ScaleQuality.h"
#include "app/shell/WindowFit.h"
#include "platform/core/numeric.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <limits>

namespace {

// Every control keeps its distance to the left and top edges.
const imvaro::Anchors kPinned = imvaro::Anchor::Left | imvaro::Anchor::Top;

constexpr int kNoRow = -1;
constexpr int kPercentMode = int(ScaleQuality::kPercentMode);

// The scale slider's range follows the mode: percent up to 100, pixels up to
// 2000 (ScaleQuality::scaleRange). Until a mode gives it its own, it runs from 2 to 1000.
constexpr int kScaleMinimum = int(ScaleQuality::kScaleMinimum);
constexpr int kScaleDesignMaximum = 1000;
constexpr int kScaleDesignValue = 100;
// Fit to size starts at no less than this many pixels.
constexpr int kFitToSizeStartPixels = 600;
constexpr int kQualityMinimum = int(ScaleQuality::kQualityMinimum);
constexpr int kQualityMaximum = int(ScaleQuality::kQualityMaximum);
constexpr int kQualityDesignValue = 85;
// The sheet opens with no lower quality than this, and a scale of at least 1.
constexpr std::int64_t kOpeningQualityFloor = 20;
constexpr std::int64_t kOpeningScaleFloor = 1;
constexpr double kPercent = 100.0;

// A whole number as a slider value; the slider then bounds it to its range.
int toSliderValue(std::int64_t value) {
    return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

QLabel* label(const char* text, Qt::Alignment alignment, QWidget* parent) {
    auto* result = new QLabel(QString::fromLatin1(text), parent);
    result->setAlignment(alignment | Qt::AlignVCenter);
    return result;
}

// The fields draw with the palette's own Base and Text, so a dark palette's
// field is dark with light digits and a light one the other way round.
WholeNumberField* numberField(QWidget* parent) {
    return new WholeNumberField(parent);
}

} // namespace

// ---- Construction ---------------------------------------------------------------

resizewin::resizewin(EditorServices* editor)
    : QDialog(editor ? editor->sheetParent() : nullptr,
              Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , opener(editor) {
    setObjectName(QStringLiteral("resizewin"));
    setWindowTitle(QStringLiteral("Size Settings"));
    setWindowModality(Qt::WindowModal);
    setupWidgets();
    setupConnections();
    PresetsMenu->Event_Open();
    // The design's size at the design's font; larger where a text (the
    // presets' rows among them) needs it.
    setFixedSize(
        imvaro::DesignScale::scaled(QSize(kWidth, kHeight), mLayout.scaleToFit(fontMetrics())));
    imvaro::WindowFit::keepOnScreen(*this);
    Event_Open();
}

void resizewin::setupWidgets() {
    ScaleSlider = new QSlider(Qt::Horizontal, this);
    mLayout.add(ScaleSlider, QRect(112, 68, 385, 16), kPinned);
    ScaleSlider->setRange(kScaleMinimum, kScaleDesignMaximum);
    ScaleSlider->setValue(kScaleDesignValue);
    QualitySlider = new QSlider(Qt::Horizontal, this);
    mLayout.add(QualitySlider, QRect(112, 41, 385, 19), kPinned);
    QualitySlider->setRange(kQualityMinimum, kQualityMaximum);
    QualitySlider->setValue(kQualityDesignValue);
    for (QSlider* slider : {ScaleSlider, QualitySlider}) {
        slider->setTracking(true);
        slider->setTickPosition(QSlider::NoTicks);
    }
    modetext = label("Image Scale:", Qt::AlignRight, this);
    mLayout.add(modetext, QRect(20, 64, 86, 20), kPinned);
    StaticText1 = label("Quality:", Qt::AlignRight, this);
    mLayout.add(StaticText1, QRect(20, 37, 86, 20), kPinned);
    modeSelect = new QComboBox(this);
    modeSelect->addItems({QStringLiteral("Scale by Percent"), QStringLiteral("Fit to size")});
    modeSelect->setCurrentIndex(kNoRow);
    mLayout.add(modeSelect, QRect(111, 8, 142, 20), kPinned);
    StaticText2 = label("Mode:", Qt::AlignRight, this);
    mLayout.add(StaticText2, QRect(19, 9, 86, 20), kPinned);
    qualiytField = numberField(this);
    mLayout.add(qualiytField, QRect(518, 38, 41, 22), kPinned);
    StaticText3 = label("%", Qt::AlignLeft, this);
    mLayout.add(StaticText3, QRect(561, 39, 24, 20), kPinned);
    ScaleField = numberField(this);
    mLayout.add(ScaleField, QRect(518, 65, 41, 22), kPinned);
    scaleSuffix = label("", Qt::AlignLeft, this);
    mLayout.add(scaleSuffix, QRect(561, 64, 45, 20), kPinned);
    PushButton1 = new QPushButton(QStringLiteral("Done"), this);
    mLayout.add(PushButton1, QRect(275, 96, 80, 20), kPinned);
    PushButton1->setDefault(true);
    UpDownArrowsQuality = new UpDownArrows(this);
    mLayout.add(UpDownArrowsQuality, QRect(502, 38, 13, 23), kPinned);
    UpDownArrowsScale = new UpDownArrows(this);
    mLayout.add(UpDownArrowsScale, QRect(502, 65, 13, 23), kPinned);
    Label1 = label("Presets:", Qt::AlignRight, this);
    mLayout.add(Label1, QRect(265, 9, 100, 20), kPinned);
    PresetsMenu = new PresetMenu(this);
    mLayout.add(PresetsMenu, QRect(371, 8, 188, 20), kPinned);

    DialogParts::nameControls({
        {ScaleSlider, "ScaleSlider"},
        {QualitySlider, "QualitySlider"},
        {modetext, "modetext"},
        {StaticText1, "StaticText1"},
        {modeSelect, "modeSelect"},
        {StaticText2, "StaticText2"},
        {qualiytField, "qualiytField"},
        {StaticText3, "StaticText3"},
        {ScaleField, "ScaleField"},
        {scaleSuffix, "scaleSuffix"},
        {PushButton1, "PushButton1"},
        {UpDownArrowsQuality, "UpDownArrowsQuality"},
        {UpDownArrowsScale, "UpDownArrowsScale"},
        {Label1, "Label1"},
        {PresetsMenu, "PresetsMenu"},
    });
    DialogParts::chainTabOrder({ScaleSlider, QualitySlider, modeSelect, qualiytField, ScaleField,
                                PushButton1, PresetsMenu});
}

void resizewin::setupConnections() {
    connect(ScaleSlider, &QSlider::valueChanged, this, &resizewin::ScaleSlider_ValueChanged);
    connect(QualitySlider, &QSlider::valueChanged, this, &resizewin::QualitySlider_ValueChanged);
    connect(modeSelect, &QComboBox::currentIndexChanged, this, &resizewin::modeSelect_Change);
    connect(PushButton1, &QPushButton::clicked, this, &resizewin::PushButton1_Action);
    connect(qualiytField, &WholeNumberField::leaving, this, &resizewin::qualiytField_LostFocus);
    connect(ScaleField, &WholeNumberField::leaving, this, &resizewin::ScaleField_LostFocus);
    UpDownArrowsScale->events.Up = [this] { UpDownArrowsScale_Up(); };
    UpDownArrowsScale->events.Down = [this] { UpDownArrowsScale_Down(); };
    UpDownArrowsQuality->events.Up = [this] { UpDownArrowsQuality_Up(); };
    UpDownArrowsQuality->events.Down = [this] { UpDownArrowsQuality_Down(); };
    PresetsMenu->events.RefreshNeeded = [this](const QVariantMap& p) {
        PresetsMenu_RefreshNeeded(p);
    };
    PresetsMenu->events.NewSelected = [this] { PresetsMenu_NewSelected(); };
}

void resizewin::ShowForEditor(EditorServices& editor) {
    QPointer<resizewin> sheet = new resizewin(&editor);
    sheet->exec();
    if (sheet) sheet->deleteLater();
}

// ---- Filling and applying ---------------------------------------------------------

void resizewin::fill(int mode, std::int64_t scale, std::int64_t quality) {
    const QSignalBlocker blockMode(modeSelect);
    const QSignalBlocker blockScale(ScaleSlider);
    const QSignalBlocker blockQuality(QualitySlider);
    if (ScaleQuality::usableMode(mode)) {
        modeSelect->setCurrentIndex(mode);
        ScaleSlider->setMaximum(int(ScaleQuality::scaleRange(mode).maximum));
        scaleSuffix->setText(mode == kPercentMode ? QStringLiteral("%") : QStringLiteral("pixels"));
        modetext->setText(mode == kPercentMode ? QStringLiteral("Image Scale:")
                                               : QStringLiteral("Fit to Size:"));
    } else {
        modeSelect->setCurrentIndex(kNoRow);
    }
    ScaleSlider->setValue(toSliderValue(scale));
    QualitySlider->setValue(toSliderValue(quality));
    ScaleField->setText(QString::number(ScaleSlider->value()));
    qualiytField->setText(QString::number(QualitySlider->value()));
}

void resizewin::apply(int fields, bool quiet) {
    if (!opener) return;
    App& app = App::instance();
    const int row = modeSelect->currentIndex();
    if ((fields & kModeField) && ScaleQuality::usableMode(row)) {
        app.mode = row;
        opener->set_editorMode(row);
    }
    if (fields & kScaleField) {
        const int value = ScaleSlider->value();
        if (opener->editorScale() != value) {
            // The preview's scroll position outlives the new size where it can.
            const int hscroll = opener->hscrollValue();
            const int vscroll = opener->vscrollValue();
            opener->set_hscrollValue(0);
            opener->set_vscrollValue(0);
            opener->set_editorScale(value);
            if (!quiet) opener->startRefreshTimer();
            opener->set_hscrollValue(std::min(hscroll, opener->hscrollMaximum()));
            opener->set_vscrollValue(std::min(vscroll, opener->vscrollMaximum()));
        }
        app.set_scale(value);
    }
    if (fields & kQualityField) {
        const int value = QualitySlider->value();
        if (opener->editorQuality() != value) {
            opener->set_editorQuality(value);
            if (!quiet) opener->startUpdateTimer();
        }
        app.quality = value;
    }
}

void resizewin::changeMode(int row, bool preset) {
    if (!opener || !ScaleQuality::usableMode(row)) return;
    // The editor already renders in this mode: nothing to render again.
    const bool modeChanges = opener->editorMode() != row;
    const bool quiet = preset || !modeChanges;
    std::int64_t scale = ScaleSlider->value();
    if (row == kPercentMode) {
        // The shown picture's present size as a percent. Only on a real
        // switch: recomputing it for the mode the editor already has would
        // change the scale (166 of 333 rows is 49, not 50) without a render,
        // so the preview and the next export would disagree.
        if (modeChanges && !opener->originalIsEmpty() && opener->originalHeight() > 0)
            scale = imvaro::toIntSaturating(double(opener->scaledHeight()) /
                                            opener->originalHeight() * kPercent);
    } else if (!quiet) {
        scale = std::max<std::int64_t>(opener->editorScale(), kFitToSizeStartPixels);
    }
    fill(row, scale, QualitySlider->value());
    apply(kModeField | kScaleField, quiet);
    if (!quiet && !opener->originalIsEmpty()) opener->PerformUpdate();
}

// ---- The sheet's own events -------------------------------------------------------

void resizewin::Event_Open() {
    // The editor's own values (App's without one), the scale at least 1 and
    // the quality at least 20, which the editor and App then take.
    const App& app = App::instance();
    const std::int64_t mode = opener ? opener->editorMode() : app.mode.load();
    const std::int64_t scale = opener ? opener->editorScale() : app.scale();
    const std::int64_t quality = opener ? opener->editorQuality() : app.quality.load();
    const int row = ScaleQuality::usableMode(mode) ? int(mode) : kNoRow;
    fill(row, std::max(kOpeningScaleFloor, scale), std::max(kOpeningQualityFloor, quality));
    apply(kModeField | kScaleField | kQualityField, false);
}

void resizewin::Event_Activate() {
    if (!opener) return;
    const std::int64_t mode = opener->editorMode();
    if (mode == modeSelect->currentIndex()) return;
    if (ScaleQuality::usableMode(mode)) {
        changeMode(int(mode), false);
    } else {
        const QSignalBlocker block(modeSelect);
        modeSelect->setCurrentIndex(kNoRow);
    }
}

bool resizewin::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) Event_Activate();
    return QDialog::event(event);
}

void resizewin::hideEvent(QHideEvent* event) {
    if (qualiytField->text() != QString::number(QualitySlider->value())) qualiytField_LostFocus();
    if (ScaleField->text() != QString::number(ScaleSlider->value())) ScaleField_LostFocus();
    QDialog::hideEvent(event);
}

void resizewin::PushButton1_Action() {
    // Nothing to write: every change took effect when it was made.
    hide();
}

// ---- Sliders ----------------------------------------------------------------------

void resizewin::ScaleSlider_ValueChanged(int value) {
    ScaleField->setText(QString::number(value));
    apply(kScaleField, false);
}

void resizewin::QualitySlider_ValueChanged(int value) {
    qualiytField->setText(QString::number(value));
    apply(kQualityField, false);
}

// ---- Mode -------------------------------------------------------------------------

void resizewin::modeSelect_Change() {
    changeMode(modeSelect->currentIndex(), false);
}

// ---- Fields and arrows ------------------------------------------------------------

// A field's number goes to its slider, which bounds it to its range; when
// the slider's value changes, its handler rewrites the field. A quality
// below 2 (letters, an empty text, 1.5) is read as 85.
void resizewin::qualiytField_LostFocus() {
    if (qualiytField->number() < kQualityMinimum)
        qualiytField->setText(QString::number(kQualityDesignValue));
    QualitySlider->setValue(toSliderValue(qualiytField->number()));
}

void resizewin::ScaleField_LostFocus() {
    // For a mode the sheet does not know there is no scale to take.
    const std::int64_t mode = opener ? opener->editorMode() : modeSelect->currentIndex();
    if (!ScaleQuality::usableMode(mode)) return;
    ScaleSlider->setValue(toSliderValue(ScaleField->number()));
}

void resizewin::UpDownArrowsScale_Up() {
    ScaleSlider->setValue(std::min(ScaleSlider->maximum(), ScaleSlider->value() + 1));
}

void resizewin::UpDownArrowsScale_Down() {
    ScaleSlider->setValue(std::max(0, ScaleSlider->value() - 1));
}

void resizewin::UpDownArrowsQuality_Up() {
    QualitySlider->setValue(std::min(QualitySlider->maximum(), QualitySlider->value() + 1));
}

void resizewin::UpDownArrowsQuality_Down() {
    QualitySlider->setValue(std::max(0, QualitySlider->value() - 1));
}

// ---- Presets ----------------------------------------------------------------------

void resizewin::PresetsMenu_RefreshNeeded(const QVariantMap& preset) {
    // The mode first, so the scale has the preset's range when it comes. A
    // key the preset lacks, or a mode the sheet does not offer, leaves that
    // control as it is; the sliders bound any number (a size of 500 by
    // percent is 100, a size or quality of 0 is 2). Nothing starts a timer;
    // one render follows.
    int row = modeSelect->currentIndex();
    const std::optional<std::int64_t> mode =
        PresetStore::wholeNumberOf(preset, PresetStore::kModeKey);
    if (mode && ScaleQuality::usableMode(*mode) && *mode != row) {
        row = int(*mode);
        changeMode(row, true);
    }
    const std::optional<std::int64_t> quality =
        PresetStore::wholeNumberOf(preset, PresetStore::kQualityKey);
    const std::optional<std::int64_t> scale =
        PresetStore::wholeNumberOf(preset, PresetStore::kSizeKey);
    fill(row, scale.value_or(ScaleSlider->value()), quality.value_or(QualitySlider->value()));
    apply(kScaleField | kQualityField, true);
    if (opener && !opener->originalIsEmpty()) opener->PerformUpdate();
    update();
}

void resizewin::PresetsMenu_NewSelected() {
    QVariantMap preset{{PresetStore::kSizeKey, qint64(ScaleSlider->value())},
                       {PresetStore::kModeKey, qint64(modeSelect->currentIndex())},
                       {PresetStore::kQualityKey, qint64(QualitySlider->value())}};
    const QString label = GetLabelWin::instance(this)->GetLabel();
    if (label.isEmpty()) return;
    preset.insert(PresetStore::kLabelKey, label);
    PresetStore::appendPreset(preset);
}
