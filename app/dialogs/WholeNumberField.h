// A text field whose number the size sheet takes when the field is left
// (its scale and quality). The text stays as typed or pasted: no validator,
// no input mask, no length limit. Its number is the text's leading decimal
// number truncated toward zero, 0 when the text does not begin with one.
//
// Leaving the field (Tab, a click elsewhere) raises `leaving`; so does
// Return, before the key goes on to the window's default button, so the
// focused field's text is taken before Done. A window that goes inactive or
// closes takes its fields itself.
//
// Threads: main thread only.
#pragma once

#include <QLineEdit>
#include <QStringView>
#include <cstdint>

class WholeNumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit WholeNumberField(QWidget* parent = nullptr);

    // A text's number: "12.9" is 12, "1.5" is 1, "12abc" is 12, "abc" and
    // "" are 0; beyond 64 bits it saturates.
    static std::int64_t numberOf(QStringView text);
    // The field's text's number.
    std::int64_t number() const { return numberOf(text()); }

signals:
    // The focus left the field, or Return was pressed in it.
    void leaving();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
