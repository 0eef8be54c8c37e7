// Typing into a whole-number field as a user does: the window shown and
// active, the field focused and its text replaced by key clicks or a paste
// (Ctrl+V), then left by Tab or Return; and what a refused text must show.
#pragma once

#include "app/dialogs/WholeNumberField.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace fieldtyping {

// The application's font at a point size for a scope (0: left as it is),
// put back when the scope ends, also when an assertion ends it early.
class AppFontAt {
public:
    explicit AppFontAt(int points)
        : mBefore(QApplication::font()) {
        if (points == 0) return;
        QFont larger = mBefore;
        larger.setPointSize(points);
        QApplication::setFont(larger);
    }
    ~AppFontAt() { QApplication::setFont(mBefore); }
    AppFontAt(const AppFontAt&) = delete;
    AppFontAt& operator=(const AppFontAt&) = delete;

private:
    QFont mBefore;
};

// The window in front and active, so focus moves as it does for a user.
inline void activate(QWidget* window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Selects the field's whole text and types over it; an empty text deletes it.
inline void typeOver(WholeNumberField* field, const QString& text) {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

inline void pasteOver(WholeNumberField* field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

inline void leaveByTab(WholeNumberField* field) {
    QTest::keyClick(field, Qt::Key_Tab);
}

// Where each line of text drawn in the label starts: the leftmost pixel
// unlike the background in each band of rows that holds any.
inline std::vector<int> lineStarts(const QLabel& label) {
    // grab() paints the label, which leaves it as it was.
    const QImage picture =
        const_cast<QLabel&>(label).grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = picture.pixel(picture.width() - 1, picture.height() - 1);
    const auto differs = [background](QRgb pixel) {
        return std::abs(qGray(pixel) - qGray(background)) > 64;
    };
    std::vector<int> starts;
    bool inLine = false;
    for (int y = 0; y < picture.height(); ++y) {
        int first = -1;
        for (int x = 0; x < picture.width() && first < 0; ++x)
            if (differs(picture.pixel(x, y))) first = x;
        if (first < 0) {
            inLine = false;
            continue;
        }
        if (!inLine)
            starts.push_back(first);
        else
            starts.back() = std::min(starts.back(), first);
        inLine = true;
    }
    return starts;
}

// Glyphs start a pixel or two apart on their own ("E" and "t").
constexpr int kSameEdge = 3;

// A refused text's reason stands beside its field: shown, inside the
// window, its text within its room, over no other control.
inline void expectReasonSeen(const WholeNumberField* field) {
    const QLabel* label = field->reasonLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(field->reason().isEmpty());
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), field->reason());
    const QWidget* window = label->parentWidget();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->rect().contains(label->geometry()))
        << label->geometry().x() << "," << label->geometry().y() << " " << label->geometry().width()
        << "x" << label->geometry().height();
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    for (const QWidget* other : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == label || !other->isVisible() || other->isWindow()) continue;
        EXPECT_FALSE(other->geometry().intersects(label->geometry()))
            << other->objectName().toStdString();
    }
    // Every line of a wrapped reason starts at the same left edge (right-
    // aligned, a short second line stood apart under the field's end).
    const std::vector<int> starts = lineStarts(*label);
    ASSERT_FALSE(starts.empty());
    for (const int start : starts)
        EXPECT_LE(std::abs(start - starts.front()), kSameEdge) << label->text().toStdString();
    // The window's own text colour, on light and dark palettes.
    EXPECT_EQ(label->palette().color(label->foregroundRole()),
              window->palette().color(QPalette::WindowText));
}

} // namespace fieldtyping
