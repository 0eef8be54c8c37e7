// The preset pop-up menu: loading its rows from the store and handling the
// choice of a row.
#include "app/dialogs/PresetMenu.h"

#include "app/dialogs/EditPresets.h"
#include "app/dialogs/PresetStore.h"
#include "app/dialogs/resizewin.h"
#include "app/shell/DesignScale.h"

#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace {

constexpr int kNoRow = -1;

} // namespace

PresetMenu::PresetMenu(QWidget* parent)
    : QComboBox(parent) {
    addItem(QString());
    addItem(QString::fromLatin1(kEditListText));
    setCurrentIndex(0);
    connect(this, &QComboBox::currentIndexChanged, this, &PresetMenu::Event_Change);
}

void PresetMenu::LoadMe() {
    const std::optional<QVariantList> stored = PresetStore::readPresets();
    if (!stored) return;
    mLoading = true;
    setCurrentIndex(kNoRow);
    clear();
    for (const QVariant& entry : *stored) {
        // Entries that are no dictionary are nobody's preset: passed over.
        const std::optional<QVariantMap> preset = PresetStore::asPreset(entry);
        if (!preset) continue;
        addItem(PresetStore::labelOf(*preset), *preset);
        // A label of any length stays within the control (paintEvent).
        setItemData(count() - 1, true, imvaro::DesignScale::kElidedRowRole);
    }
    insertSeparator(count());
    addItem(QString::fromLatin1(kEditListText));
    // Asked at every loading: the same menu class serves the batch window.
    if (inResizeWindow()) addItem(QString::fromLatin1(kNewWithCurrentText));
    // Adding the first row to an empty menu selects it; a loading leaves
    // nothing selected.
    setCurrentIndex(kNoRow);
    mLoading = false;
}

void PresetMenu::Event_Open() {
    if (mOpened) return;
    mOpened = true;
    LoadMe();
    if (events.Open) events.Open();
}

QVariantMap PresetMenu::rowTag(int row) const {
    return itemData(row).toMap();
}

void PresetMenu::paintEvent(QPaintEvent*) {
    // QComboBox's own painting, with the shown row cut with "…" to the edit
    // field rather than clipped under the arrow.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The style draws the label one pixel inside the field on each side.
    constexpr int kLabelInset = 2;
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight,
                                                  std::max(0, field.width() - kLabelInset));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void PresetMenu::showEvent(QShowEvent* event) {
    Event_Open();
    QComboBox::showEvent(event);
}

void PresetMenu::Event_Change(int index) {
    if (mLoading || index == kNoRow) return;
    // The texts are compared before the row tag is looked at, case-exact.
    const QString text = itemText(index);
    if (text == QLatin1String(kEditListText)) {
        EditPresets::instance(window())->ShowModal();
        LoadMe();
        return;
    }
    if (text == QLatin1String(kNewWithCurrentText)) {
        if (events.NewSelected) events.NewSelected();
        LoadMe();
        return;
    }
    const QVariant tag = itemData(index);
    if (tag.typeId() != QMetaType::QVariantMap) return;
    if (events.RefreshNeeded) events.RefreshNeeded(tag.toMap());
}

bool PresetMenu::inResizeWindow() const {
    return dynamic_cast<const resizewin*>(window()) != nullptr;
}
