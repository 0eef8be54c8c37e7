// The preset editor: a modal window listing the stored presets, where each
// one's label, mode, size and quality are edited and presets are added and
// removed. It reads the list once, when it is created, keeps every edit in
// the rows' dictionaries, and writes the whole list back whenever it closes.
// The stored form is PresetStore's; the menu that opens this is PresetMenu.
//
// Threads: main thread only.
#pragma once

#include "app/dialogs/Anchors.h"

#include <QDialog>
#include <QVariant>
#include <QVariantMap>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class EditPresets : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 452;
    static constexpr int kHeight = 219;

    // The open editor, or a new one (which loads the stored list) when none
    // is open. A new one is a child of parent, so it stacks above it.
    static EditPresets* instance(QWidget* parent = nullptr);

    // Shows the window modally; returns once it has closed and the list has
    // been written. The window is then gone: the next instance() is fresh.
    void ShowModal();

    // The index of the selected row, -1 when none is selected.
    int selectedIndex() const;
    // The preset of a row, as edited so far.
    QVariantMap rowTag(int row) const;

    QListWidget* PresetList = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* DoneButton = nullptr;
    QLineEdit* LableField = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* SizeField = nullptr;
    QLineEdit* QualityField = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* ModePopup = nullptr;

    // Every way of closing ends here (Done, Return, the close box, Escape):
    // the list is written before the window goes.
    void done(int result) override;

private:
    explicit EditPresets(QWidget* parent);

    void setupWidgets();
    void setupConnections();

    void PresetList_Open();
    void PresetList_Change();
    void LableField_TextChange();
    void SizeField_TextChange();
    void QualityField_TextChange();
    void ModePopup_Change();
    void AddButton_Action();
    void RemoveButton_Action();
    void DoneButton_Action();
    void Event_Close();

    // Changes one key of the selected row's preset; nothing without a row.
    void setSelectedValue(const QString& key, const QVariant& value);
    void set_rowTag(int row, const QVariantMap& preset);

    bool mClosed = false;
    // Stored entries that are no dictionary, with their places in the
    // stored list: not shown, and written back as they were.
    std::vector<std::pair<int, QVariant>> mKept;

    imvaro::AnchoredLayout mLayout{QSize(kWidth, kHeight)};
};
