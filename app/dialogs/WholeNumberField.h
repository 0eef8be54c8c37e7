// A text field for a whole number in a range (the size sheet's scale and
// quality, the preset editor's size and quality). The text stays as typed
// or pasted, every character of it; it is judged when it is taken (commit):
// a whole number in the range is taken, a decimal is cut to its whole part
// and then held to the range, and anything else puts the last good value
// back and shows why. The reason stands in the field's own reason label
// (reasonLabel(), which the window places under or beside the field) and
// as a red line under the field, until the next edit.
//
// Leaving the field (Tab, a click elsewhere) and Return raise `leaving`, on
// which the window takes the text; a window that goes inactive or closes
// takes its fields itself. A Return whose text is refused goes no further
// (the window's default button is not pushed), so the reason is seen.
//
// Threads: main thread only.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

class WholeNumberField : public QLineEdit {
    Q_OBJECT
public:
    // The reason label is a child of the same parent, hidden until a text
    // is refused.
    explicit WholeNumberField(QWidget* parent = nullptr);
    ~WholeNumberField() override;

    // The range the field takes.
    void setRange(std::int64_t minimum, std::int64_t maximum);
    std::int64_t minimum() const { return mMinimum; }
    std::int64_t maximum() const { return mMaximum; }

    // Shows a value as the last good one, with no reason standing.
    void showValue(std::int64_t value);
    std::int64_t lastGood() const { return mLastGood; }
    // An empty field (nothing to edit), with no reason standing.
    void showNoValue();

    // What a text gives in a range: digits with blanks around them, or
    // such digits followed by a decimal point and more digits (cut to the
    // whole part), when that number lies in the range; nothing for any
    // other text (empty, a sign, letters, an exponent, out of the range).
    static std::optional<std::int64_t> judge(QStringView text, std::int64_t minimum,
                                             std::int64_t maximum);
    // The field's text judged in its range.
    std::optional<std::int64_t> typedValue() const;

    // Takes the text: a good number becomes the last good value, shows as
    // that number and is returned; any other text is replaced by the last
    // good value, and the field shows why.
    std::optional<std::int64_t> commit();

    // Why the last text was refused; empty once a text is taken or edited.
    QString reason() const { return mReason; }
    // "Enter a whole number from 2 to 2000".
    static QString reasonFor(std::int64_t minimum, std::int64_t maximum);
    // Where the reason is shown. It holds the range's reason at all times
    // (so a window's layout can measure it) and is shown only while a text
    // stands refused.
    QLabel* reasonLabel() const { return mReasonLabel; }

signals:
    // The focus left the field, or Return was pressed in it.
    void leaving();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setReason(const QString& reason);

    std::int64_t mMinimum = 0;
    std::int64_t mMaximum = 0;
    std::int64_t mLastGood = 0;
    QString mReason;
    QPointer<QLabel> mReasonLabel;
};
