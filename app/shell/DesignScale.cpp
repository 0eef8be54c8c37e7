// What a control's text needs, from its font and its style's own metrics.
#include "app/shell/DesignScale.h"

#include "platform/core/numeric.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace imvaro::DesignScale {

namespace {

// The widest line of a text that may hold line breaks.
int textWidth(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

int labelNeeds(const QLabel& label) {
    if (label.wordWrap() || label.text().isEmpty()) return 0;
    const QFontMetrics metrics = label.fontMetrics();
    // QLabel indents by half an "x" when it has a frame and no indent set.
    const int indent =
        label.indent() >= 0
            ? label.indent()
            : (label.frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
    const QMargins margins = label.contentsMargins();
    return textWidth(metrics, label.text()) + margins.left() + margins.right() +
           2 * label.margin() + indent;
}

int checkNeeds(const QAbstractButton& button, bool radio) {
    if (button.text().isEmpty()) return 0;
    const QStyle* style = button.style();
    const int indicator = style->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, &button);
    const int spacing = style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                                 : QStyle::PM_CheckBoxLabelSpacing,
                                           nullptr, &button);
    // The focus frame is drawn one pixel outside the text on each side.
    constexpr int kFocusFrame = 2;
    return indicator + spacing + textWidth(button.fontMetrics(), button.text()) + kFocusFrame;
}

int pushNeeds(const QPushButton& button) {
    if (button.text().isEmpty()) return 0;
    const QStyle* style = button.style();
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    return textWidth(button.fontMetrics(), button.text()) + 2 * (margin + frame);
}

int comboNeeds(const QComboBox& combo, QSize design) {
    int widest = 0;
    const QFontMetrics metrics = combo.fontMetrics();
    for (int row = 0; row < combo.count(); ++row) {
        if (combo.itemData(row, kElidedRowRole).toBool()) continue;
        const QString text = combo.itemText(row);
        widest =
            std::max({widest, metrics.horizontalAdvance(text), metrics.boundingRect(text).width()});
    }
    if (widest == 0) return 0;
    // The style draws the shown row one pixel inside the edit field on each
    // side and clips it to the field: a text exactly the field's width lost
    // its last pixels under the arrow.
    constexpr int kLabelInset = 2;
    widest += kLabelInset;
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.rect = QRect(QPoint(0, 0), design);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    return widest + (design.width() - field.width());
}

} // namespace

double lineFactor(const QFontMetrics& metrics) {
    return std::max(1.0, metrics.height() / kDesignLineHeight);
}

int neededWidth(const QWidget& control, QSize design) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) return labelNeeds(*label);
    if (const auto* box = qobject_cast<const QCheckBox*>(&control)) return checkNeeds(*box, false);
    if (const auto* radio = qobject_cast<const QRadioButton*>(&control))
        return checkNeeds(*radio, true);
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) return pushNeeds(*button);
    if (const auto* combo = qobject_cast<const QComboBox*>(&control))
        return comboNeeds(*combo, design);
    return 0;
}

int neededHeight(const QWidget& control, QSize design) {
    const auto* label = qobject_cast<const QLabel*>(&control);
    if (!label || label->text().isEmpty()) return 0;
    if (label->wordWrap()) return label->heightForWidth(design.width());
    const QMargins margins = label->contentsMargins();
    const int lines = int(label->text().count(QLatin1Char('\n'))) + 1;
    return lines * label->fontMetrics().height() + margins.top() + margins.bottom() +
           2 * label->margin();
}

Factors factorsFor(const std::vector<Placed>& controls, const QFontMetrics& windowMetrics) {
    const double line = lineFactor(windowMetrics);
    Factors factors{line, line};
    for (const Placed& placed : controls) {
        if (!placed.control || placed.design.isEmpty()) continue;
        // A control's frame, indicator or arrow keeps its size as the control
        // grows, so the whole shortfall is the text's.
        const QSize design = placed.design.size();
        factors.across =
            std::max(factors.across, double(neededWidth(*placed.control, design)) / design.width());
        factors.down =
            std::max(factors.down, double(neededHeight(*placed.control, design)) / design.height());
    }
    return factors;
}

QRect scaled(QRect design, Factors factors) {
    if (factors == Factors{}) return design;
    // Edges are scaled and rounded alike, not sizes, so neighbours that
    // touch keep touching and none overlaps the next.
    const auto edge = [](int at, double factor) { return roundToIntSaturating(at * factor); };
    const int left = edge(design.left(), factors.across);
    const int top = edge(design.top(), factors.down);
    const int right = edge(design.left() + design.width(), factors.across);
    const int bottom = edge(design.top() + design.height(), factors.down);
    return QRect(left, top, right - left, bottom - top);
}

QSize scaled(QSize design, Factors factors) {
    if (factors == Factors{}) return design;
    return QSize(roundToIntSaturating(design.width() * factors.across),
                 roundToIntSaturating(design.height() * factors.down));
}

QRect scaled(QRect design, double factor) {
    return scaled(design, Factors{factor, factor});
}

QSize scaled(QSize design, double factor) {
    return scaled(design, Factors{factor, factor});
}

} // namespace imvaro::DesignScale
