// The whole-number field: judging its text, taking it, and the reason shown
// when a text is refused. See WholeNumberField.h.
#include "app/dialogs/WholeNumberField.h"

#include "platform/core/parse.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The mark under a refused field: a red that reads on light and dark fields.
const QColor kRefusedColor(0xD0, 0x20, 0x20);
constexpr int kRefusedLine = 2;

// Digits, optionally a decimal point and more digits, blanks around: the
// whole part is the first group.
const QRegularExpression& decimalShape() {
    static const QRegularExpression shape(QStringLiteral("^\\s*([0-9]+)(?:\\.[0-9]*)?\\s*$"));
    return shape;
}

} // namespace

WholeNumberField::WholeNumberField(QWidget* parent)
    : QLineEdit(parent)
    , mReasonLabel(new QLabel(parent)) {
    // The reason reads in the window's own text colour, on light and dark
    // palettes, and wraps where its room is narrow.
    mReasonLabel->setWordWrap(true);
    mReasonLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mReasonLabel->hide();
    // The reason stands until the user edits again (typing, a paste, a cut).
    connect(this, &QLineEdit::textEdited, this, [this] { setReason(QString()); });
}

WholeNumberField::~WholeNumberField() {
    // A label without a parent would outlive the field.
    if (mReasonLabel && !mReasonLabel->parent()) delete mReasonLabel.data();
}

void WholeNumberField::setRange(std::int64_t minimum, std::int64_t maximum) {
    mMinimum = minimum;
    mMaximum = std::max(minimum, maximum);
    mReasonLabel->setText(reasonFor(mMinimum, mMaximum));
    if (!mReason.isEmpty()) mReason = mReasonLabel->text();
}

void WholeNumberField::showValue(std::int64_t value) {
    mLastGood = value;
    setText(QString::number(value));
    setReason(QString());
}

void WholeNumberField::showNoValue() {
    clear();
    setReason(QString());
}

std::optional<std::int64_t> WholeNumberField::judge(QStringView text, std::int64_t minimum,
                                                    std::int64_t maximum) {
    const QRegularExpressionMatch match = decimalShape().match(text.toString());
    if (!match.hasMatch()) return std::nullopt;
    // Leading zeros say nothing; more digits than 18 are beyond any range.
    QStringView whole = match.capturedView(1);
    while (whole.size() > 1 && whole.front() == u'0')
        whole = whole.sliced(1);
    if (whole.size() > 18) return std::nullopt;
    const std::int64_t value = imvaro::parseWholeNumber(whole);
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

std::optional<std::int64_t> WholeNumberField::typedValue() const {
    return judge(text(), mMinimum, mMaximum);
}

std::optional<std::int64_t> WholeNumberField::commit() {
    if (const std::optional<std::int64_t> value = typedValue()) {
        mLastGood = *value;
        // "007", " 12 " and "12.9" show as the number taken.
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
    if (reason == mReason) return;
    mReason = reason;
    setToolTip(reason);
    if (!reason.isEmpty()) mReasonLabel->setText(reason);
    mReasonLabel->setVisible(!reason.isEmpty());
    update();
}

void WholeNumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu (Paste) leaves the user in the field, and a window
    // that goes inactive (or away) takes its fields itself as it goes.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit leaving();
}

void WholeNumberField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit leaving();
        // Refused: the window stays, so the reason is seen.
        if (!mReason.isEmpty()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void WholeNumberField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (mReason.isEmpty()) return;
    QPainter painter(this);
    painter.fillRect(QRect(1, height() - kRefusedLine - 1, width() - 2, kRefusedLine),
                     kRefusedColor);
}
