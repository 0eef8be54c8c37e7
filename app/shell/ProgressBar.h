// A progress bar that keeps the value it was given. QProgressBar ignores a
// value outside its range; this bar stores any value and shows it clamped,
// since the thread-safe updates store what a worker posted as it is (a
// posted 4 reads back as 400 against a maximum of 100).
//
// Threads: main thread only, like every widget.
#pragma once

#include <QProgressBar>
#include <cstdint>

namespace imvaro {

class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    std::int64_t Maximum() const { return mMaximum; }
    void set_Maximum(std::int64_t value);
    // The value as given; the bar shows it clamped to 0..Maximum.
    std::int64_t Value() const { return mValue; }
    void set_Value(std::int64_t value);

private:
    void updateShown();

    std::int64_t mMaximum = 100;
    std::int64_t mValue = 0;
};

} // namespace imvaro
