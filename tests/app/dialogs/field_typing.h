// Typing into a whole-number field as a user does: the window shown and
// active, the field focused and its text replaced by key clicks or a paste
// (Ctrl+V), then left by Tab or Return; and what a refused text must show.
#pragma once

#include "app/dialogs/WholeNumberField.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace fieldtyping {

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
    // The window's own text colour, on light and dark palettes.
    EXPECT_EQ(label->palette().color(label->foregroundRole()),
              window->palette().color(QPalette::WindowText));
}

} // namespace fieldtyping
