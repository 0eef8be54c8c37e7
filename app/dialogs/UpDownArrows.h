// A pair of small stepper arrows: a press on the upper half raises Up, on the
// lower half Down. It holds no value and never takes the keyboard focus; the
// window that holds it moves a slider one step per event.
//
// Threads: main thread only.
#pragma once

#include <QWidget>
#include <functional>

class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    struct Events {
        std::function<void()> Up;
        std::function<void()> Down;
    } events;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Half { None, Upper, Lower };

    Half halfAt(double y) const;

    Half mPressed = Half::None;
};
