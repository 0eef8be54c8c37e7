// Typing into a text field as a user does: the window shown and active, the
// field focused and its text replaced by key clicks or a paste (Ctrl+V),
// then left by Tab.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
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
inline void typeOver(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

inline void pasteOver(QLineEdit* field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

inline void leaveByTab(QLineEdit* field) {
    QTest::keyClick(field, Qt::Key_Tab);
}

} // namespace fieldtyping
