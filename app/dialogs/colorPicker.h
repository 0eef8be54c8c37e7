// A colour swatch control: paints its colour as a rounded swatch with a faint
// outline; a click opens the platform's colour chooser, and a confirmed
// colour becomes the value, raised to the holder as Changed. It keeps no
// settings and writes no preferences.
//
// Threads: main thread only.
#pragma once

#include "platform/core/color.h"

#include <QWidget>
#include <functional>

class colorPicker : public QWidget {
    Q_OBJECT
public:
    explicit colorPicker(QWidget* parent = nullptr);

    // The colour; setting it raises Changed and repaints, every time, also
    // when the colour stays the same.
    imvaro::ColorValue mcolor() const { return mmcolor; }
    void set_mcolor(imvaro::ColorValue value);

    struct Events {
        std::function<void(imvaro::ColorValue)> Changed;
    } events;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Event_Paint(QPainter& g);
    bool Event_MouseDown();

    // Opaque black until a layout or a choice gives another.
    imvaro::ColorValue mmcolor = 0;
};
