// The whole-number field: its validator, taking the text, and the reason
// shown when a text is refused. See WholeNumberField.h.
#include "app/dialogs/WholeNumberField.h"

#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolTip>
#include <algorithm>

namespace {

// The mark under a refused field: a red that reads on light and dark fields.
const QColor kRefusedColor(0xD0, 0x20, 0x20);
constexpr int kRefusedLine = 2;

} // namespace

WholeNumberField::WholeNumberField(QWidget* parent)
    : QLineEdit(parent) {
    // The reason stands until the user types again.
    connect(this, &QLineEdit::textEdited, this, [this] { setReason(QString()); });
}

void WholeNumberField::setRange(std::int64_t minimum, std::int64_t maximum) {
    mMinimum = minimum;
    mMaximum = std::max(minimum, maximum);
    const int digits = int(QString::number(mMaximum).size());
    // Digits only (no sign, no fraction, no letters), no longer than the maximum.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), this));
}

void WholeNumberField::showValue(std::int64_t value) {
    mLastGood = value;
    setText(QString::number(value));
    setReason(QString());
}

std::optional<std::int64_t> WholeNumberField::typedValue() const {
    const QString t = text();
    if (t.isEmpty() || t.size() > 18) return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    const std::int64_t value = t.toLongLong();
    if (value < mMinimum || value > mMaximum) return std::nullopt;
    return value;
}

std::optional<std::int64_t> WholeNumberField::takeTyped() {
    const std::optional<std::int64_t> value = typedValue();
    if (value) mLastGood = *value;
    return value;
}

std::optional<std::int64_t> WholeNumberField::commit() {
    if (const std::optional<std::int64_t> value = typedValue()) {
        mLastGood = *value;
        // "007" shows as the number it is.
        if (text() != QString::number(*value)) setText(QString::number(*value));
        setReason(QString());
        return value;
    }
    setText(QString::number(mLastGood));
    setReason(reasonFor(mMinimum, mMaximum));
    return std::nullopt;
}

QString WholeNumberField::reasonFor(std::int64_t minimum, std::int64_t maximum) {
    return QStringLiteral("Enter a whole number from %1 to %2").arg(minimum).arg(maximum);
}

void WholeNumberField::setReason(const QString& reason) {
    if (reason == mReason) {
        if (!reason.isEmpty() && isVisible())
            QToolTip::showText(mapToGlobal(QPoint(0, height())), reason, this);
        return;
    }
    const QString before = mReason;
    mReason = reason;
    setToolTip(reason);
    if (reason.isEmpty()) {
        if (QToolTip::isVisible() && QToolTip::text() == before) QToolTip::hideText();
    } else if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), reason, this);
    update();
}

void WholeNumberField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (mReason.isEmpty()) return;
    QPainter painter(this);
    painter.fillRect(QRect(1, height() - kRefusedLine - 1, width() - 2, kRefusedLine),
                     kRefusedColor);
}
