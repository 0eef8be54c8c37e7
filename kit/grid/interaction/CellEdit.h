// TamrinDataView::CellEdit: the grid's in-place editor. One child widget of
// the grid holding a single-line field (masked for passwords) and a
// multi-line plain-text area on one rectangle, one shown at a time; it hands
// the shown one out, re-raises their keys, focus, text changes and pastes,
// turns the edited text back into the type of the value it was given, and
// grows to its text on request. Plain text only. The editing cycle (what the
// grid does with these events) is the engine's (DataViewInternals_editing.cpp).
#pragma once

#include "kit/grid/model/Variant.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QMimeData;

namespace TamrinDataView {

// ---- Pure rules -------------------------------------------------------------

// The value an edited text stands for, by the type code of the value the
// editor was loaded with: Integer and Int64 come back as Int64, then Single,
// Double, Currency, Date, Boolean and Color in the text forms a value's own
// text takes; String and everything else (no value included) as the text
// itself. Text that does not read as the type gives the loaded value back
// unchanged, never a 0 nobody typed.
Variant editedValue(const Variant& loaded, const QString& text);

// The height of a growing editor: never below the given height, else the
// text's height with the margin around it (the editor's inset, the area's
// frame and document margins).
std::int64_t grownEditorHeight(std::int64_t height, double margin, double textHeight);

// The editor's inset of its text controls on every side, in points.
inline constexpr int kCellEditInset = 3;

// ---- The text control in use ------------------------------------------------

// The events of either text control, set by the editor that holds it.
struct TextEditEvents {
    std::function<bool()> HandlePaste;
    // Keys before the control sees them, Tab and Backtab included; true consumes.
    std::function<bool(QKeyEvent& e)> KeyDown;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
};

// What the grid and its owner reach of either text control: the text, the
// selection, alignment, font and size, and the focus. Sizes are in logical
// pixels (a widget's units at scale 1), as the grid's text sizes are.
class TextEdit {
public:
    virtual ~TextEdit() = default;
    virtual QWidget* widget() = 0;
    virtual QString Text() const = 0;
    virtual void set_Text(const QString& text) = 0;
    virtual std::int64_t SelStart() const = 0;
    virtual std::int64_t SelLength() const = 0;
    // Both in characters, clamped to the text.
    virtual void setSelection(std::int64_t start, std::int64_t length) = 0;
    // 0 default, 1 left, 2 centre, 3 right (the grid's alignments; decimal
    // alignment edits right-aligned).
    virtual void set_Alignment(std::int64_t alignment) = 0;
    virtual QString TextFont() const = 0;
    virtual void set_TextFont(const QString& name) = 0; // "" and "System": the system font
    virtual double TextSize() const = 0;
    virtual void set_TextSize(double size) = 0; // 0 or less: the system size
    virtual void SetFocus() = 0;
};

// Every paste into the two controls comes here first: the Paste key, the
// context menu's Paste, and the X11 selection's middle click. A handler that
// answers true has pasted (or refused); otherwise the clipboard's text, as
// plain text, replaces the selection. Dropped text goes in as plain text
// without asking.
class textFieldWithPasteHandler : public QLineEdit, public TextEdit {
    Q_OBJECT

public:
    explicit textFieldWithPasteHandler(QWidget* parent = nullptr);

    // The Edit menu's Paste: true when it was handled (by the handler, or by
    // pasting text from the clipboard); false when the clipboard holds none.
    bool EditPaste_Action();

    TextEditEvents events;

    QWidget* widget() override { return this; }
    QString Text() const override { return text(); }
    void set_Text(const QString& text) override { setText(text); }
    std::int64_t SelStart() const override;
    std::int64_t SelLength() const override;
    void setSelection(std::int64_t start, std::int64_t length) override;
    void set_Alignment(std::int64_t alignment) override;
    QString TextFont() const override { return font().family(); }
    void set_TextFont(const QString& name) override;
    double TextSize() const override;
    void set_TextSize(double size) override;
    void SetFocus() override { setFocus(Qt::OtherFocusReason); }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // The clipboard's text in place of the selection; false when it has none.
    bool pasteFrom(bool selectionClipboard);
};

class textAreaWithPasteHandler : public QPlainTextEdit, public TextEdit {
    Q_OBJECT

public:
    explicit textAreaWithPasteHandler(QWidget* parent = nullptr);

    bool EditPaste_Action();

    TextEditEvents events;

    // The height of the laid-out text at the area's present width, in
    // points; chromeHeight is what the frame and document margins add.
    double usedTextHeight() const;
    double chromeHeight() const;

    QWidget* widget() override { return this; }
    QString Text() const override { return toPlainText(); }
    void set_Text(const QString& text) override { setPlainText(text); }
    std::int64_t SelStart() const override;
    std::int64_t SelLength() const override;
    void setSelection(std::int64_t start, std::int64_t length) override;
    void set_Alignment(std::int64_t alignment) override;
    QString TextFont() const override { return font().family(); }
    void set_TextFont(const QString& name) override;
    double TextSize() const override;
    void set_TextSize(double size) override;
    void SetFocus() override { setFocus(Qt::OtherFocusReason); }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // Paste and the middle click read the clipboard through here; so does a
    // drop, which is not a paste and goes in as plain text.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    bool pasteFrom(const QMimeData* source);
    bool mPasting = false; // EditPaste_Action is inserting
};

// ---- The editor ---------------------------------------------------------------

class CellEdit : public QWidget {
    Q_OBJECT

public:
    explicit CellEdit(QWidget* parent = nullptr);
    ~CellEdit() override;

    // The multi-line area shown (true) or the single-line field (false).
    bool Multiline() const { return mMultiline; }
    void set_Multiline(bool multiline);
    // The single-line field masks what is typed; it takes effect the next
    // time Editor is asked for, and never in the multi-line area.
    bool Password = false;
    // The text control in use (the field gets Password first).
    TextEdit* Editor();
    QWidget* EditorWidget() { return Editor()->widget(); }
    // The size of the control in use, truncated; setting sizes both.
    std::int64_t TextSize();
    void set_TextSize(std::int64_t size);
    // The edited value: the text turned back into the loaded value's type
    // (editedValue). Setting it stores the value and shows it as text.
    Variant Value();
    void set_Value(const Variant& value);
    // Sets the bounds; with autoHeight a multi-line editor first grows to
    // its text (never below height) and shows no scroll bars.
    void Reposition(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                    bool autoHeight);

    textAreaWithPasteHandler* TextArea1() const { return mTextArea1; }
    textFieldWithPasteHandler* TextField1() const { return mTextField1; }

    // The modifier keys of the key being handled by mKeyDown (Backtab counts
    // as Shift); nothing outside a key.
    std::optional<Qt::KeyboardModifiers> KeyModifiers() const { return mKeyModifiers; }

    // Each event passes the editor to the handler the engine attaches.
    struct Events {
        std::function<bool(CellEdit& sender)> HandlePaste;
        std::function<bool(CellEdit& sender, const QString& key)> mKeyDown;
        std::function<void(CellEdit& sender)> mlostfocus;
        std::function<void(CellEdit& sender)> mGotFocus;
        std::function<void(CellEdit& sender)> mTextChange;
    } events;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool keyDown(QKeyEvent& e);
    void layoutControls();

    bool mMultiline = false;
    Variant mValue;
    std::optional<Qt::KeyboardModifiers> mKeyModifiers;
    textAreaWithPasteHandler* mTextArea1 = nullptr;   // child, owned by Qt
    textFieldWithPasteHandler* mTextField1 = nullptr; // child, owned by Qt
};

} // namespace TamrinDataView
