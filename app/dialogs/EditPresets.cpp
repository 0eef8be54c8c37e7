// The preset editor: its controls, loading the stored list, showing and
// editing the selected preset, New and Remove, and writing the list back on
// every close.
#include "app/dialogs/EditPresets.h"

#include "app/dialogs/DialogParts.h"
#include "app/dialogs/PresetStore.h"
#include "app/shell/DesignScale.h"
#include "app/shell/WindowFit.h"
#include "platform/core/parse.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <cstdint>
#include <optional>

namespace {

// Every control keeps its distance to the left and top edges.
const imvaro::Anchors kPinned = imvaro::Anchor::Left | imvaro::Anchor::Top;

constexpr int kNoRow = -1;
constexpr int kPresetRole = Qt::UserRole;

// What New starts a preset with.
const QString kNewLabel = QStringLiteral("Untitled");
constexpr qint64 kNewMode = 0;
constexpr qint64 kNewQuality = 100;
constexpr qint64 kNewSize = 500;

QLabel* rightAlignedLabel(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// ---- Construction ---------------------------------------------------------------

EditPresets* EditPresets::instance(QWidget* parent) {
    static QPointer<EditPresets> editor;
    return DialogParts::oneAtATime(
        editor, [parent] { return new EditPresets(parent); },
        [](const EditPresets& open) { return !open.mClosed; });
}

EditPresets::EditPresets(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("EditPresets"));
    setWindowTitle(QStringLiteral("Presets"));
    setupWidgets();
    setFixedSize(
        imvaro::DesignScale::scaled(QSize(kWidth, kHeight), mLayout.scaleToFit(fontMetrics())));
    imvaro::WindowFit::keepOnScreen(*this);
    setupConnections();
    PresetList_Open();
}

void EditPresets::setupWidgets() {
    PresetList = new QListWidget(this);
    mLayout.add(PresetList, QRect(20, 14, 228, 185), kPinned);
    PresetList->setSelectionMode(QAbstractItemView::SingleSelection);
    PresetList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PresetList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PresetList->setDragEnabled(false);

    RemoveButton = new QPushButton(QStringLiteral("Remove"), this);
    mLayout.add(RemoveButton, QRect(352, 147, 80, 20), kPinned);
    RemoveButton->setEnabled(false);
    AddButton = new QPushButton(QStringLiteral("New"), this);
    mLayout.add(AddButton, QRect(260, 147, 80, 20), kPinned);
    DoneButton = new QPushButton(QStringLiteral("Done"), this);
    mLayout.add(DoneButton, QRect(306, 179, 80, 20), kPinned);
    // Return pushes Done, wherever the focus is.
    RemoveButton->setAutoDefault(false);
    AddButton->setAutoDefault(false);
    DoneButton->setDefault(true);

    LableField = new QLineEdit(this);
    mLayout.add(LableField, QRect(324, 14, 108, 22), kPinned);
    Label1 = rightAlignedLabel("Label:", this);
    mLayout.add(Label1, QRect(260, 15, 52, 20), kPinned);
    Label2 = rightAlignedLabel("Mode:", this);
    mLayout.add(Label2, QRect(260, 48, 52, 20), kPinned);
    Label3 = rightAlignedLabel("Size:", this);
    mLayout.add(Label3, QRect(260, 81, 52, 20), kPinned);
    // The size and quality take any text; what they store is its number.
    SizeField = new QLineEdit(this);
    mLayout.add(SizeField, QRect(324, 80, 108, 22), kPinned);
    QualityField = new QLineEdit(this);
    mLayout.add(QualityField, QRect(324, 114, 108, 22), kPinned);
    Label4 = rightAlignedLabel("Quality:", this);
    mLayout.add(Label4, QRect(260, 115, 52, 20), kPinned);
    ModePopup = new QComboBox(this);
    ModePopup->addItems({QStringLiteral("Scale by Percent"), QStringLiteral("Fit to Size")});
    mLayout.add(ModePopup, QRect(324, 47, 108, 20), kPinned);
    ModePopup->setCurrentIndex(0);

    DialogParts::nameControls({{PresetList, "PresetList"},
                               {RemoveButton, "RemoveButton"},
                               {AddButton, "AddButton"},
                               {DoneButton, "DoneButton"},
                               {LableField, "LableField"},
                               {Label1, "Label1"},
                               {Label2, "Label2"},
                               {Label3, "Label3"},
                               {SizeField, "SizeField"},
                               {QualityField, "QualityField"},
                               {Label4, "Label4"},
                               {ModePopup, "ModePopup"}});
    DialogParts::chainTabOrder({PresetList, RemoveButton, AddButton, DoneButton, LableField,
                                SizeField, QualityField, ModePopup});
}

void EditPresets::setupConnections() {
    connect(PresetList, &QListWidget::itemSelectionChanged, this, &EditPresets::PresetList_Change);
    connect(LableField, &QLineEdit::textChanged, this, &EditPresets::LableField_TextChange);
    connect(SizeField, &QLineEdit::textChanged, this, &EditPresets::SizeField_TextChange);
    connect(QualityField, &QLineEdit::textChanged, this, &EditPresets::QualityField_TextChange);
    connect(ModePopup, &QComboBox::currentIndexChanged, this, &EditPresets::ModePopup_Change);
    connect(AddButton, &QPushButton::clicked, this, &EditPresets::AddButton_Action);
    connect(RemoveButton, &QPushButton::clicked, this, &EditPresets::RemoveButton_Action);
    connect(DoneButton, &QPushButton::clicked, this, &EditPresets::DoneButton_Action);
}

// ---- Showing and closing -----------------------------------------------------------

void EditPresets::ShowModal() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    exec();
    deleteLater();
}

void EditPresets::done(int result) {
    if (!mClosed) {
        mClosed = true;
        Event_Close();
    }
    QDialog::done(result);
}

void EditPresets::Event_Close() {
    QVariantList presets;
    for (int row = 0; row < PresetList->count(); ++row)
        presets.append(rowTag(row));
    // What the editor could not show goes back where it stood, as it was.
    for (const auto& [place, entry] : mKept)
        presets.insert(std::min<qsizetype>(place, presets.size()), entry);
    PresetStore::replacePresets(presets);
}

void EditPresets::DoneButton_Action() {
    close();
}

// ---- The list --------------------------------------------------------------------

int EditPresets::selectedIndex() const {
    const QList<QListWidgetItem*> selected = PresetList->selectedItems();
    return selected.isEmpty() ? kNoRow : PresetList->row(selected.front());
}

QVariantMap EditPresets::rowTag(int row) const {
    const QListWidgetItem* item = PresetList->item(row);
    return item ? item->data(kPresetRole).toMap() : QVariantMap();
}

void EditPresets::set_rowTag(int row, const QVariantMap& preset) {
    QListWidgetItem* item = PresetList->item(row);
    if (!item) return;
    // The item skips a value that compares equal, and 800.0 equals 800: the
    // old value goes first so that the number's new kind is kept.
    item->setData(kPresetRole, QVariant());
    item->setData(kPresetRole, preset);
}

void EditPresets::PresetList_Open() {
    const std::optional<QVariantList> stored = PresetStore::readPresets();
    if (!stored) return;
    PresetList->clear();
    mKept.clear();
    for (qsizetype place = 0; place < stored->size(); ++place) {
        const QVariant& entry = stored->at(place);
        // An entry that is no dictionary cannot be shown or edited; it is
        // kept aside and written back untouched.
        const std::optional<QVariantMap> preset = PresetStore::asPreset(entry);
        if (!preset) {
            mKept.emplace_back(int(place), entry);
            continue;
        }
        PresetList->addItem(PresetStore::labelOf(*preset));
        set_rowTag(PresetList->count() - 1, *preset);
    }
    PresetList->clearSelection();
}

void EditPresets::PresetList_Change() {
    const int row = selectedIndex();
    // A key the preset lacks shows as an empty field and stays missing.
    bool hasQuality = false;
    bool hasSize = false;
    {
        // Filled without their signals; their handlers run below, once each,
        // whether or not a text changed, so what is shown is what is stored.
        const QSignalBlocker blockLabel(LableField);
        const QSignalBlocker blockQuality(QualityField);
        const QSignalBlocker blockSize(SizeField);
        const QSignalBlocker blockMode(ModePopup);
        if (row == kNoRow) {
            LableField->setText(QString());
            QualityField->setText(QString());
            SizeField->setText(QString());
            ModePopup->setCurrentIndex(kNoRow);
        } else {
            const QVariantMap preset = rowTag(row);
            // The numbers as whole numbers (truncated, saturating at 64 bits).
            const std::optional<std::int64_t> quality =
                PresetStore::wholeNumberOf(preset, PresetStore::kQualityKey);
            const std::optional<std::int64_t> size =
                PresetStore::wholeNumberOf(preset, PresetStore::kSizeKey);
            hasQuality = quality.has_value();
            hasSize = size.has_value();
            LableField->setText(PresetStore::labelOf(preset));
            QualityField->setText(quality ? QString::number(*quality) : QString());
            SizeField->setText(size ? QString::number(*size) : QString());
            // A mode that is no row of the pop-up shows as no row.
            const std::int64_t mode =
                PresetStore::wholeNumberOf(preset, PresetStore::kModeKey).value_or(kNoRow);
            ModePopup->setCurrentIndex(mode >= 0 && mode < ModePopup->count() ? int(mode) : kNoRow);
        }
    }
    LableField_TextChange();
    if (hasQuality) QualityField_TextChange();
    if (hasSize) SizeField_TextChange();
    ModePopup_Change();
    RemoveButton->setEnabled(row != kNoRow);
}

// ---- Editing the selected preset -----------------------------------------------------

void EditPresets::setSelectedValue(const QString& key, const QVariant& value) {
    const int row = selectedIndex();
    if (row == kNoRow) return;
    QVariantMap preset = rowTag(row);
    preset.insert(key, value);
    set_rowTag(row, preset);
}

void EditPresets::LableField_TextChange() {
    const int row = selectedIndex();
    if (row == kNoRow) return;
    const QString text = LableField->text();
    setSelectedValue(PresetStore::kLabelKey, text);
    PresetList->item(row)->setText(text);
}

// At each change of the text the preset takes its leading number as a
// floating-point number, 0 for a text that does not begin with one; the
// text stays as typed. Where a preset is used (the size sheet, a batch run)
// its numbers are bounded or read as their defaults.
void EditPresets::SizeField_TextChange() {
    setSelectedValue(PresetStore::kSizeKey, imvaro::parseLeadingNumber(SizeField->text()));
}

void EditPresets::QualityField_TextChange() {
    setSelectedValue(PresetStore::kQualityKey, imvaro::parseLeadingNumber(QualityField->text()));
}

void EditPresets::ModePopup_Change() {
    // No row is shown for a mode the pop-up does not have; that mode is kept.
    const int index = ModePopup->currentIndex();
    if (index == kNoRow) return;
    setSelectedValue(PresetStore::kModeKey, qint64(index));
}

// ---- New and Remove ------------------------------------------------------------------

void EditPresets::AddButton_Action() {
    const QVariantMap preset{{PresetStore::kLabelKey, kNewLabel},
                             {PresetStore::kModeKey, kNewMode},
                             {PresetStore::kQualityKey, kNewQuality},
                             {PresetStore::kSizeKey, kNewSize}};
    PresetList->addItem(kNewLabel);
    set_rowTag(PresetList->count() - 1, preset);
    PresetList->setCurrentRow(PresetList->count() - 1);
}

void EditPresets::RemoveButton_Action() {
    const int row = selectedIndex();
    if (row == kNoRow) return;
    {
        const QSignalBlocker block(PresetList);
        delete PresetList->takeItem(row);
        PresetList->clearSelection();
        PresetList->setCurrentItem(nullptr);
    }
    PresetList_Change();
}
