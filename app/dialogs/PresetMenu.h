// The preset pop-up menu of the resize sheet and the batch window: one row
// per stored preset, a separator and the command rows "Edit List" and, in a
// resize sheet only, "New with Current Settings". The list itself is kept by
// PresetStore; the windows that hold a menu implement its events.
//
// Threads: main thread only.
#pragma once

#include <QComboBox>
#include <QVariantMap>
#include <functional>

class PresetMenu : public QComboBox {
    Q_OBJECT
public:
    // The command rows; a preset with one of these labels acts as the command.
    static constexpr const char* kEditListText = "Edit List";
    static constexpr const char* kNewWithCurrentText = "New with Current Settings";

    // Starts with the layout's two rows: an empty row (selected) and "Edit
    // List". They stay until a loading finds a stored list.
    explicit PresetMenu(QWidget* parent = nullptr);

    // Replaces the rows by the stored list; with nothing stored, or a value
    // that is not a list, the rows stay as they are. Nothing is selected
    // afterwards, and the holder hears of none of it.
    void LoadMe();

    // The control's opening: loads the rows, then raises Open. Runs once;
    // the first show runs it unless the holder has called it already (a
    // holder calls it itself once its handlers are bound, when it needs Open
    // before the window is shown).
    void Event_Open();

    // The preset of a row (its row tag), or an empty map for command rows,
    // the separator and the layout's empty row.
    QVariantMap rowTag(int row) const;

    // What the menu raises to the window that holds it; unset ones do nothing.
    struct Events {
        // Once, when the control opens, right after its first loading.
        std::function<void()> Open;
        // "New with Current Settings" was chosen; the menu reloads afterwards.
        std::function<void()> NewSelected;
        // A preset row was chosen; the argument is that row's preset.
        std::function<void(const QVariantMap& preset)> RefreshNeeded;
    } events;

protected:
    void showEvent(QShowEvent* event) override;
    // The shown preset's label is cut with "…" to the control's width: a
    // long label neither widens a window nor runs under the arrow.
    void paintEvent(QPaintEvent* event) override;

private:
    // The change handling, for changes by the user and by code alike.
    void Event_Change(int index);
    bool inResizeWindow() const;

    bool mOpened = false;
    // Set while LoadMe rebuilds the rows, so that their selection changes
    // are not taken as choices.
    bool mLoading = false;
};
