// The size sheet's number field: its number, and when it is left. See
// WholeNumberField.h.
#include "app/dialogs/WholeNumberField.h"

#include "platform/core/parse.h"

#include <QFocusEvent>
#include <QKeyEvent>

WholeNumberField::WholeNumberField(QWidget* parent)
    : QLineEdit(parent) {}

std::int64_t WholeNumberField::numberOf(QStringView text) {
    return imvaro::parseWholeNumber(text);
}

void WholeNumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu (Paste) leaves the user in the field, and a window
    // that goes inactive (or away) takes its fields itself as it goes.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit leaving();
}

void WholeNumberField::keyPressEvent(QKeyEvent* event) {
    // The text is taken first; QLineEdit then leaves Return to the window,
    // which pushes its default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) emit leaving();
    QLineEdit::keyPressEvent(event);
}
