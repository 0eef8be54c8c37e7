// The in-place editor and its two paste-aware text controls (see CellEdit.h):
// key and focus events re-raised, every paste path through HandlePaste, the
// edited text read back by the loaded value's type, growth to the text.
// What the grid does with the events is DataViewInternals_editing.cpp.
#include "kit/grid/interaction/CellEdit.h"

#include "kit/canvas/CanvasInputRules.h"
#include "kit/foundation/KitRuntime.h"
#include "kit/grid/model/GridXml.h"
#include "platform/core/numeric.h"
#include "platform/ui/TextLine.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <cmath>
#include <limits>

namespace TamrinDataView {

using i64 = std::int64_t;

// ===== pure rules

Variant editedValue(const Variant& loaded, const QString& text) {
    using Internal::xmlValueFromText;
    // A conversion that gives nil keeps the loaded value, so text that cannot be read as the
    // loaded type leaves the cell's value as it was instead of emptying it.
    const auto orLoaded = [&loaded](Variant v) { return v.isNil() ? loaded : v; };
    const QString trimmed = text.trimmed();
    switch (loaded.VarType()) {
    // Both integer widths are read under the one name Int64, so this function does not hold an
    // entry for an Int32 cell to the 32-bit range.
    case Variant::kTypeInt32:
    case Variant::kTypeInt64:
        return orLoaded(xmlValueFromText(QStringLiteral("Int64"), trimmed));
    case Variant::kTypeSingle:
        return orLoaded(xmlValueFromText(QStringLiteral("Single"), trimmed));
    case Variant::kTypeDouble:
        return orLoaded(xmlValueFromText(QStringLiteral("Double"), trimmed));
    case Variant::kTypeCurrency:
        return orLoaded(xmlValueFromText(QStringLiteral("Currency"), trimmed));
    case Variant::kTypeDate:
        return orLoaded(xmlValueFromText(QStringLiteral("Date"), trimmed));
    case Variant::kTypeBoolean:
        return orLoaded(xmlValueFromText(QStringLiteral("Boolean"), trimmed));
    case Variant::kTypeColor:
        return orLoaded(xmlValueFromText(QStringLiteral("Color"), trimmed));
    default:
        // Text and the remaining types take the untrimmed text, so blanks at either end are kept
        // and an emptied editor gives an empty text, not the loaded value.
        return Variant(text);
    }
}

// Only ever grows: the height passed in is the floor. The sum is rounded up before the conversion
// so a fraction of a point never cuts the last line. With a height of 20 and a margin of 6, a text
// of 30.2 gives 37, while a text of 12 needs 18 and stays at 20.
i64 grownEditorHeight(i64 height, double margin, double textHeight) {
    return std::max(height, imvaro::toInt64Saturating(std::ceil(margin + textHeight)));
}

namespace {

constexpr double kAreaDocumentMargin = 1.0; // points around the area's text

// The owner's handlers run inside Qt's event handlers: what they throw is
// reported, never let through the event loop. A key or paste whose handler
// failed counts as taken, so nothing half-handled is typed or pasted.
template <typename F> bool guardedTaken(F&& f) noexcept {
    try {
        return f();
    } catch (...) {
        TamrinKit::reportUnhandledException(std::current_exception());
        return true;
    }
}

// The counterpart of guardedTaken for handlers that give no answer: the event simply goes on after
// the report.
template <typename F> void guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        TamrinKit::reportUnhandledException(std::current_exception());
    }
}

// Qt takes int selections and sizes.
int toQtInt(i64 v) {
    // Negative values become 0 and values past the int range its maximum, so the callers only have
    // to cap against the text's length.
    return int(std::clamp<i64>(v, 0, std::numeric_limits<int>::max()));
}

Qt::Alignment horizontalAlignment(i64 alignment) {
    switch (alignment) {
    case 2:
        return Qt::AlignHCenter;
    case 3:
    case 4: // decimal: the number edits right-aligned
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

QFont sizedFont(QFont font, double size) {
    // Written as a negated comparison so that NaN falls back to the system size along with zero
    // and negative sizes.
    if (!(size > 0.0)) size = imvaro::ui::systemFontSize();
    // The cap is applied before the conversion and the floor of 1 after it, because setPixelSize
    // accepts only sizes above zero.
    font.setPixelSize(
        std::max(1, imvaro::toIntSaturating(std::min(size, imvaro::ui::kMaxTextSize))));
    return font;
}

QFont familyOf(const QFont& current, const QString& name) {
    QFont font = imvaro::ui::familyFont(name);
    // QFontInfo gives the size in pixels even when the current font was set in points;
    // QFont::pixelSize would answer -1 then.
    font.setPixelSize(std::max(1, QFontInfo(current).pixelSize()));
    return font;
}

// Tab and Backtab without Control or Alt: the ones Qt would use to move the
// focus before any key handler sees them.
bool isFocusTab(const QKeyEvent& k) {
    // Shift is not ruled out, so Shift-Tab counts whether it arrives as Backtab or as Tab with the
    // modifier.
    return (k.key() == Qt::Key_Tab || k.key() == Qt::Key_Backtab) &&
           !(k.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Both text fields offer Tab and Backtab to their key handler before Qt's
// focus chain sees them; true when the handler took the key.
template <class Field> bool takeFocusTab(Field& field, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // With no handler, or one that declines, the result is false and the caller passes the event
    // to Qt, which may then move the focus.
    if (!isFocusTab(*k) || !field.events.KeyDown || !field.events.KeyDown(*k)) return false;
    k->accept();
    return true;
}

// A key goes to the handler first; Paste goes through the field's own paste
// so the handler can decide it. True when the key needs nothing more.
template <class Field> bool takeKeyOrPaste(Field& field, QKeyEvent* e) {
    // The handler sees the paste shortcut as a key first. If it takes it, no paste runs; if not,
    // HandlePaste still gets its say inside EditPaste_Action. The key is used up either way, even
    // when the clipboard holds no text.
    const bool handled = field.events.KeyDown && field.events.KeyDown(*e);
    if (!handled && !e->matches(QKeySequence::Paste)) return false;
    if (!handled) field.EditPaste_Action();
    e->accept();
    return true;
}

// A popup taking the keyboard (a context menu, the editor's own) or the
// window losing its activation leaves the editor where it is: neither is the
// user leaving the cell.
bool leavesTheEditor(const QFocusEvent& e) {
    return e.reason() != Qt::PopupFocusReason && e.reason() != Qt::ActiveWindowFocusReason;
}

// The standard context menu with its Paste entry sent through paste.
template <typename Paste> void routeMenuPaste(QMenu& menu, Paste paste) {
    for (QAction* action : menu.actions()) {
        if (action->objectName() != QLatin1String("edit-paste")) continue;
        // Qt's own paste slot has to go first, or choosing the entry would paste twice. The menu
        // is the context of the new connection, which therefore ends with it.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, &menu, paste);
    }
}

} // namespace

// ===== the single-line field

textFieldWithPasteHandler::textFieldWithPasteHandler(QWidget* parent)
    : QLineEdit(parent) {
    setObjectName(QStringLiteral("TextField1"));
    setFrame(true);
}

bool textFieldWithPasteHandler::EditPaste_Action() {
    // A handler that answers true has dealt with the paste itself, and the clipboard's text is not
    // inserted.
    if (events.HandlePaste && events.HandlePaste()) return true;
    return pasteFrom(false);
}

bool textFieldWithPasteHandler::pasteFrom(bool selectionClipboard) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QClipboard::Mode mode =
        selectionClipboard ? QClipboard::Selection : QClipboard::Clipboard;
    const QMimeData* data = clipboard->mimeData(mode);
    if (!data || !data->hasText()) return false;
    // A read-only field counts the paste as dealt with and stays unchanged; false is kept for a
    // clipboard without text.
    if (isReadOnly()) return true;
    // One line: the field would cut the text at its first line break.
    QString text = data->text();
    // The pair CR LF is replaced before the single characters, so it becomes one space and not
    // two: "a", CR, LF, "b" turns into "a b".
    text.replace(QLatin1String("\r\n"), QLatin1String(" "))
        .replace(u'\r', u' ')
        .replace(u'\n', u' ');
    insert(text);
    return true;
}

i64 textFieldWithPasteHandler::SelStart() const {
    // Without a selection QLineEdit::selectionStart is -1, so the caret's position is given
    // instead.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

i64 textFieldWithPasteHandler::SelLength() const {
    return hasSelectedText() ? selectionLength() : 0;
}

void textFieldWithPasteHandler::setSelection(i64 start, i64 length) {
    const int size = int(text().size());
    // Start is capped to the text and length to what follows it. In a text of 5 characters, start
    // 3 with length 10 selects the last 2, and start 9 puts the caret at the end.
    const int from = std::min(toQtInt(start), size);
    const int count = std::min(toQtInt(length), size - from);
    QLineEdit::setSelection(from, count);
}

void textFieldWithPasteHandler::set_Alignment(i64 alignment) {
    // setAlignment replaces both directions at once, so the vertical centring has to be given
    // again with each change.
    setAlignment(horizontalAlignment(alignment) | Qt::AlignVCenter);
}

void textFieldWithPasteHandler::set_TextFont(const QString& name) {
    setFont(familyOf(font(), name));
}

double textFieldWithPasteHandler::TextSize() const {
    return QFontInfo(font()).pixelSize();
}

void textFieldWithPasteHandler::set_TextSize(double size) {
    setFont(sizedFont(font(), size));
}

bool textFieldWithPasteHandler::event(QEvent* e) {
    return takeFocusTab(*this, e) || QLineEdit::event(e);
}

void textFieldWithPasteHandler::keyPressEvent(QKeyEvent* e) {
    if (!takeKeyOrPaste(*this, e)) QLineEdit::keyPressEvent(e);
}

void textFieldWithPasteHandler::mouseReleaseEvent(QMouseEvent* e) {
    // X11's middle click pastes the selection: the handler decides first.
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (events.HandlePaste && events.HandlePaste()) {
            e->accept();
            return;
        }
        // The text goes in where the click was, not at the old caret. Moving the caret also drops
        // the selection, which insert would otherwise replace.
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
        pasteFrom(true);
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void textFieldWithPasteHandler::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // popup returns at once, while the menu is still open, so the menu has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    routeMenuPaste(*menu, [this] { EditPaste_Action(); });
    menu->popup(e->globalPos());
}

void textFieldWithPasteHandler::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Not filtered as LostFocus is: when a context menu closes, GotFocus may come again with no
    // LostFocus before it.
    if (events.GotFocus) events.GotFocus();
}

void textFieldWithPasteHandler::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (leavesTheEditor(*e) && events.LostFocus) events.LostFocus();
}

// ===== the multi-line area

textAreaWithPasteHandler::textAreaWithPasteHandler(QWidget* parent)
    : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("TextArea1"));
    // A Tab that the key handler declines moves the focus on instead of being typed into the text.
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A cell's height holds one line: little room goes to the margins.
    document()->setDocumentMargin(kAreaDocumentMargin);
}

bool textAreaWithPasteHandler::EditPaste_Action() {
    if (events.HandlePaste && events.HandlePaste()) return true;
    // Calls pasteFrom directly because QPlainTextEdit::paste would come back through
    // insertFromMimeData and ask the handler a second time.
    return pasteFrom(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

bool textAreaWithPasteHandler::pasteFrom(const QMimeData* source) {
    if (!source || !source->hasText()) return false;
    if (isReadOnly()) return true;
    // Inserts plain text only, in place of any selection. Line breaks stay, unlike in the
    // single-line field.
    textCursor().insertText(source->text());
    ensureCursorVisible();
    return true;
}

double textAreaWithPasteHandler::usedTextHeight() const {
    double height = 0.0;
    // Each block's rectangle covers its wrapped lines at the area's present width, so the area
    // must have its final width before this is asked. Margins and frame are left to chromeHeight.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        height += blockBoundingRect(block).height();
    return height;
}

double textAreaWithPasteHandler::chromeHeight() const {
    return 2.0 * document()->documentMargin() + 2.0 * frameWidth();
}

i64 textAreaWithPasteHandler::SelStart() const {
    // With no selection QTextCursor gives the caret's position here, so the special case of the
    // single-line field is not needed.
    return textCursor().selectionStart();
}

i64 textAreaWithPasteHandler::SelLength() const {
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void textAreaWithPasteHandler::setSelection(i64 start, i64 length) {
    const int size = int(toPlainText().size());
    const int from = std::min(toQtInt(start), size);
    // The length is capped before it is added, so the sum cannot overflow: with 5 characters,
    // start 3 and length 10 the range is 3 to 5.
    const int to = from + std::min(toQtInt(length), size - from);
    QTextCursor c(document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void textAreaWithPasteHandler::set_Alignment(i64 alignment) {
    // The option is read, changed and set back whole, so its other settings, such as the wrapping,
    // survive.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(horizontalAlignment(alignment));
    document()->setDefaultTextOption(option);
}

void textAreaWithPasteHandler::set_TextFont(const QString& name) {
    setFont(familyOf(font(), name));
}

double textAreaWithPasteHandler::TextSize() const {
    return QFontInfo(font()).pixelSize();
}

void textAreaWithPasteHandler::set_TextSize(double size) {
    setFont(sizedFont(font(), size));
}

bool textAreaWithPasteHandler::event(QEvent* e) {
    return takeFocusTab(*this, e) || QPlainTextEdit::event(e);
}

void textAreaWithPasteHandler::keyPressEvent(QKeyEvent* e) {
    if (!takeKeyOrPaste(*this, e)) QPlainTextEdit::keyPressEvent(e);
}

bool textAreaWithPasteHandler::canInsertFromMimeData(const QMimeData* source) const {
    // Also decides what may be dropped on the area: data that carries no text is refused.
    return source && source->hasText();
}

void textAreaWithPasteHandler::insertFromMimeData(const QMimeData* source) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // The source is compared with the clipboard's own data objects to tell a paste from a drop.
    // Dropped text matches neither and goes in without asking the handler.
    const bool fromClipboard =
        source && !mPasting &&
        (source == clipboard->mimeData(QClipboard::Clipboard) ||
         (clipboard->supportsSelection() && source == clipboard->mimeData(QClipboard::Selection)));
    if (fromClipboard && events.HandlePaste) {
        // paste() and the middle click: the handler decides first.
        if (events.HandlePaste()) return;
    }
    pasteFrom(source);
}

void textAreaWithPasteHandler::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu(e->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    routeMenuPaste(*menu, [this] { EditPaste_Action(); });
    menu->popup(e->globalPos());
}

void textAreaWithPasteHandler::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    if (events.GotFocus) events.GotFocus();
}

void textAreaWithPasteHandler::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    if (leavesTheEditor(*e) && events.LostFocus) events.LostFocus();
}

// ===== the editor

CellEdit::CellEdit(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("CellEdit"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(300, 58);

    mTextArea1 = new textAreaWithPasteHandler(this);
    mTextField1 = new textFieldWithPasteHandler(this);
    mTextArea1->setVisible(false);

    // Both controls get the same hooks. They look up the editor's events when they fire, so the
    // owner may set or replace its handlers after construction. A throwing paste or key handler
    // counts as having taken the event.
    const auto wire = [this](auto* control) {
        control->events.HandlePaste = [this] {
            return guardedTaken([this] { return events.HandlePaste && events.HandlePaste(*this); });
        };
        control->events.KeyDown = [this](QKeyEvent& e) {
            return guardedTaken([this, &e] { return keyDown(e); });
        };
        control->events.GotFocus = [this] {
            guarded([this] {
                if (events.mGotFocus) events.mGotFocus(*this);
            });
        };
        control->events.LostFocus = [this] {
            guarded([this] {
                if (events.mlostfocus) events.mlostfocus(*this);
            });
        };
    };
    wire(mTextArea1);
    wire(mTextField1);
    const auto textChanged = [this] {
        guarded([this] {
            if (events.mTextChange) events.mTextChange(*this);
        });
    };
    // Both signals also fire for text set by code, so loading a value can raise mTextChange just
    // as typing does.
    connect(mTextArea1, &QPlainTextEdit::textChanged, this, textChanged);
    connect(mTextField1, &QLineEdit::textChanged, this, textChanged);
    // Qt holds back the resize event of a widget that is not yet shown, so the controls get their
    // first places here.
    layoutControls();
}

CellEdit::~CellEdit() {
    // No event reaches the owner while the children go.
    events = Events{};
}

void CellEdit::set_Multiline(bool multiline) {
    // Only the control in use changes. The text is not carried across, so the mode has to be set
    // before set_Value.
    mMultiline = multiline;
    mTextArea1->setVisible(multiline);
    mTextField1->setVisible(!multiline);
}

TextEdit* CellEdit::Editor() {
    if (mMultiline) return mTextArea1;
    // The echo mode is brought in line with Password on each call, so a changed Password shows
    // only after the next call of Editor. The multi-line area does not hide its text.
    mTextField1->setEchoMode(Password ? QLineEdit::Password : QLineEdit::Normal);
    return mTextField1;
}

i64 CellEdit::TextSize() {
    return imvaro::toInt64Saturating(Editor()->TextSize());
}

void CellEdit::set_TextSize(i64 size) {
    // Both controls are kept at the same size, so a switch of mode does not change it. Zero or
    // less selects the system font size in each.
    mTextArea1->set_TextSize(double(size));
    mTextField1->set_TextSize(double(size));
}

Variant CellEdit::Value() {
    // Converted anew on each call from the text and the loaded value's type; mValue itself stays
    // as loaded.
    return editedValue(mValue, Editor()->Text());
}

void CellEdit::set_Value(const Variant& value) {
    // Stored before the text is set: the change can run the owner's mTextChange handler, and a
    // call to Value from there must already read the text by the new value's type.
    mValue = value;
    Editor()->set_Text(value.toString());
}

void CellEdit::Reposition(i64 left, i64 top, i64 width, i64 height, bool autoHeight) {
    const auto clampInt = [](i64 v) {
        // Half the int range on either side leaves room for Qt to add a position and a size
        // without overflow.
        return int(std::clamp<i64>(v, std::numeric_limits<int>::min() / 2,
                                   std::numeric_limits<int>::max() / 2));
    };
    const bool grow = autoHeight && mMultiline;
    // While the editor grows to its text the bar is off, since a bar would narrow the lines, wrap
    // more of them and falsify the measured height.
    mTextArea1->setVerticalScrollBarPolicy(grow ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    mTextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text is measured at the width it is shown at, so the first growth
    // after a move to a wider or narrower cell is right too.
    setGeometry(clampInt(left), clampInt(top), std::max(0, clampInt(width)),
                std::max(0, clampInt(height)));
    if (!grow) return;
    // What the editor needs besides the text: the insets around the area plus the area's own
    // margins and frame. An editor 20 high with an area 16 high and a chrome of 4 gives 8, so 30.5
    // of text grows it to 39.
    const double margin =
        double(this->height() - mTextArea1->height()) + mTextArea1->chromeHeight();
    const i64 grown = grownEditorHeight(height, margin, mTextArea1->usedTextHeight());
    if (grown != height) resize(this->width(), std::max(0, clampInt(grown)));
}

bool CellEdit::keyDown(QKeyEvent& e) {
    const QString key = TamrinCanvas::kitKeyText(e.key(), e.text());
    // A key without a kit name, or an editor without a handler, is left to the control.
    if (key.isEmpty() || !events.mKeyDown) return false;
    Qt::KeyboardModifiers modifiers = e.modifiers();
    // Qt reports Shift-Tab as Backtab; Shift is added so the handler finds it in the modifiers in
    // any case.
    if (e.key() == Qt::Key_Backtab) modifiers |= Qt::ShiftModifier;
    // mKeyModifiers holds this key's modifiers only while the handler runs. The former value is
    // put back by a destructor, so it also returns after a throw and when key events nest.
    const std::optional<Qt::KeyboardModifiers> outer = mKeyModifiers;
    mKeyModifiers = modifiers;
    struct Restore {
        CellEdit& edit;
        std::optional<Qt::KeyboardModifiers> old;
        ~Restore() { edit.mKeyModifiers = old; }
    } restore{*this, outer};
    return events.mKeyDown(*this, key);
}

void CellEdit::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // The editor does not keep the focus itself; it hands it to the control of the present mode.
    Editor()->SetFocus();
}

void CellEdit::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutControls();
}

void CellEdit::layoutControls() {
    const QRect inner =
        rect().adjusted(kCellEditInset, kCellEditInset, -kCellEditInset, -kCellEditInset);
    // The hidden control is placed too, so set_Multiline can switch between them without a new
    // layout.
    mTextArea1->setGeometry(inner);
    mTextField1->setGeometry(inner);
}

} // namespace TamrinDataView
