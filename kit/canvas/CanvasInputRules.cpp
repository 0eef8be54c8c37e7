// Key strings and drop actions of the canvas (see CanvasInputRules.h).
#include "kit/canvas/CanvasInputRules.h"

namespace TamrinCanvas {

QString kitKeyText(int qtKey, const QString& text) {
    switch (qtKey) {
    case Qt::Key_Home:
        return QString(QChar(kKeyHome));
    case Qt::Key_Enter:
        return QString(QChar(kKeyEnter));
    case Qt::Key_End:
        return QString(QChar(kKeyEnd));
    case Qt::Key_Backspace:
        return QString(QChar(kKeyBackspace));
    // Both keys give character 9, so the returned string does not tell Shift+Tab from Tab.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QString(QChar(kKeyTab));
    case Qt::Key_PageUp:
        return QString(QChar(kKeyPageUp));
    case Qt::Key_PageDown:
        return QString(QChar(kKeyPageDown));
    case Qt::Key_Return:
        return QString(QChar(kKeyReturn));
    case Qt::Key_Escape:
        return QString(QChar(kKeyEscape));
    case Qt::Key_Left:
        return QString(QChar(kKeyLeft));
    case Qt::Key_Right:
        return QString(QChar(kKeyRight));
    case Qt::Key_Up:
        return QString(QChar(kKeyUp));
    case Qt::Key_Down:
        return QString(QChar(kKeyDown));
    case Qt::Key_Delete:
        return QString(QChar(kKeyDelete));
    default:
        break;
    }
    // Starts false for empty text, and a single character from space upwards turns it false, so
    // mixed text is returned as it came.
    bool control = !text.isEmpty();
    for (QChar c : text)
        control = control && c.unicode() < u' ';
    if (text.isEmpty() || control) {
        // Key_K lies ten past Key_A, so Ctrl+K gives "k", in lower case even with Shift held.
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
            return QString(QChar(char16_t(u'a' + (qtKey - Qt::Key_A))));
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return QString(QChar(char16_t(u'0' + (qtKey - Qt::Key_0))));
        // Control text from other keys is dropped here, because its character could equal one of
        // the navigation codes above.
        return {};
    }
    return text;
}

Qt::DropAction acceptedDropAction(Qt::DropAction proposed, Qt::DropActions possible,
                                  bool fromThisApplication, bool moveWanted) {
    // Only a proposed move is questioned; a copy or link passes without a look at what is
    // possible.
    if (proposed != Qt::MoveAction) return proposed;
    if (fromThisApplication || moveWanted) return Qt::MoveAction;
    // Copy goes before link: a source offering move and link gets LinkAction, and one offering
    // only move gets IgnoreAction.
    if (possible & Qt::CopyAction) return Qt::CopyAction;
    if (possible & Qt::LinkAction) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

} // namespace TamrinCanvas
