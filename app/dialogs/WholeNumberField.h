// A text field for a whole number in a range (the size sheet's scale and
// quality, the preset editor's size and quality): only digits can be typed,
// and a text that is no whole number in the range is never taken. Taking
// the text (commit) gives its number, or puts the last good value back and
// shows why: the reason is the field's tool tip, shown at once while the
// field is on screen, and a red line under the field until the next edit.
//
// Threads: main thread only.
#pragma once

#include <QLineEdit>
#include <QString>
#include <cstdint>
#include <optional>

class WholeNumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit WholeNumberField(QWidget* parent = nullptr);

    // The range the field takes; the typed length follows its maximum.
    void setRange(std::int64_t minimum, std::int64_t maximum);
    std::int64_t minimum() const { return mMinimum; }
    std::int64_t maximum() const { return mMaximum; }

    // Shows a value as the last good one, with no reason standing.
    void showValue(std::int64_t value);
    std::int64_t lastGood() const { return mLastGood; }

    // The text as a whole number in the range; nothing for any other text
    // (empty, a fraction, a sign, out of the range).
    std::optional<std::int64_t> typedValue() const;

    // The typed value, when good, as the last good one; the text stays as
    // typed (for a field whose every keystroke counts).
    std::optional<std::int64_t> takeTyped();

    // Takes the text: a good number becomes the last good value and is
    // returned; any other text is replaced by the last good value, and the
    // field shows why.
    std::optional<std::int64_t> commit();

    // Why the last text was refused; empty once a text is taken or edited.
    QString reason() const { return mReason; }
    // "Enter a whole number from 2 to 2000".
    static QString reasonFor(std::int64_t minimum, std::int64_t maximum);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setReason(const QString& reason);

    std::int64_t mMinimum = 0;
    std::int64_t mMaximum = 0;
    std::int64_t mLastGood = 0;
    QString mReason;
};
