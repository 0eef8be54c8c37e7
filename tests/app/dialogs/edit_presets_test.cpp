// The preset editor: loading, showing the selection, editing label, size,
// quality and mode, New and Remove, and the list written on every close.
#include "app/dialogs/EditPresets.h"
#include "app/dialogs/WholeNumberField.h"
#include "tests/app/dialogs/dialogs_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

QVariantMap preset(const QString& label, qint64 mode, const QVariant& size,
                   const QVariant& quality) {
    return {{"Label", label}, {"Mode", mode}, {"Size", size}, {"Quality", quality}};
}

class EditPresetsTest : public DialogsTest {
protected:
    EditPresets* open() {
        EditPresets* editor = EditPresets::instance();
        editor->show();
        return editor;
    }
    static QStringList rows(const EditPresets* e) {
        QStringList texts;
        for (int i = 0; i < e->PresetList->count(); ++i)
            texts << e->PresetList->item(i)->text();
        return texts;
    }
    static void expectEmptyState(const EditPresets* e) {
        EXPECT_EQ(e->selectedIndex(), -1);
        EXPECT_EQ(e->LableField->text(), "");
        EXPECT_EQ(e->SizeField->text(), "");
        EXPECT_EQ(e->QualityField->text(), "");
        EXPECT_FALSE(e->RemoveButton->isEnabled());
    }
};

} // namespace

TEST_F(EditPresetsTest, NothingStoredOrNoListOpensEmptyAndClosingStoresAList) {
    for (const QVariant& before : {QVariant(), QVariant(QStringLiteral("damaged"))}) {
        if (before.isValid()) storePresets(before);
        EditPresets* editor = open();
        EXPECT_EQ(editor->windowTitle(), "Presets");
        // The design's size, wider where the mode pop-up's rows need it.
        EXPECT_EQ(editor->height(), EditPresets::kHeight);
        EXPECT_GE(editor->width(), EditPresets::kWidth);
        EXPECT_EQ(editor->PresetList->count(), 0);
        expectEmptyState(editor);
        editor->DoneButton->click();
        EXPECT_EQ(storedPresets(), QVariant(QVariantList{}));
        EditPresets* next = EditPresets::instance(); // a fresh one, not the closed one
        EXPECT_NE(next, editor);
        delete next;
    }
}

TEST_F(EditPresetsTest, SelectingShowsAPresetAndWritesItsNumbersBackAsReals) {
    QVariantMap extra = preset("Web", 1, qint64(800), qint64(70));
    extra.insert("Comment", "kept");
    storePresets(QVariantList{extra, preset("Never selected", 0, qint64(50), qint64(85))});
    EditPresets* editor = open();
    EXPECT_EQ(rows(editor), QStringList({"Web", "Never selected"}));
    expectEmptyState(editor);

    editor->PresetList->setCurrentRow(0);
    EXPECT_EQ(editor->LableField->text(), "Web");
    EXPECT_EQ(editor->SizeField->text(), "800");
    EXPECT_EQ(editor->QualityField->text(), "70");
    EXPECT_EQ(editor->ModePopup->currentIndex(), 1);
    EXPECT_TRUE(editor->RemoveButton->isEnabled());
    editor->close();

    const QVariantList stored = storedPresets()->toList();
    const QVariantMap written = stored[0].toMap();
    EXPECT_EQ(written["Size"].typeId(), QMetaType::Double);
    EXPECT_EQ(written["Quality"].typeId(), QMetaType::Double);
    EXPECT_EQ(written["Size"].toDouble(), 800.0);
    EXPECT_EQ(written["Comment"], "kept");
    EXPECT_EQ(stored[1].toMap()["Size"].typeId(), QMetaType::LongLong);
}

TEST_F(EditPresetsTest, EditsGoIntoTheSelectedPresetOnly) {
    storePresets(QVariantList{preset("A", 0, qint64(50), qint64(85))});
    EditPresets* editor = open();

    // No row selected: nothing changes anywhere.
    editor->LableField->setText("ignored");
    editor->SizeField->setText("7");
    editor->ModePopup->setCurrentIndex(1);
    EXPECT_EQ(editor->rowTag(0), preset("A", 0, qint64(50), qint64(85)));

    editor->PresetList->setCurrentRow(0);
    editor->LableField->clear();
    QTest::keyClicks(editor->LableField, "Big");
    EXPECT_EQ(editor->PresetList->item(0)->text(), "Big");
    editor->LableField->setText("");
    EXPECT_EQ(editor->PresetList->item(0)->text(), "");
    // Only a whole number from 2 to 2000 reaches the preset, at each
    // keystroke; any other text leaves the last good one there, and leaving
    // the field puts it back with the reason shown. (Letters stored 0.)
    const struct {
        const char* typed;
        double stored;
        bool good;
    } sizes[] = {
        {"12", 12, true},      {"12.5", 12, false},  {"abc", 12, false},  {"", 12, false},
        {"0", 12, false},      {"1", 12, false},     {"2", 2, true},      {"2000", 2000, true},
        {"2001", 2000, false}, {"1e3", 2000, false}, {"-4", 2000, false}, {"640", 640, true},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.typed);
        editor->SizeField->setText(c.typed);
        EXPECT_EQ(editor->rowTag(0)["Size"].toDouble(), c.stored);
        EXPECT_EQ(editor->rowTag(0)["Size"].typeId(), QMetaType::Double);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(editor->SizeField, &out);
        EXPECT_EQ(editor->SizeField->text(), QString::number(c.stored));
        EXPECT_EQ(editor->SizeField->reason().isEmpty(), c.good);
    }
    EXPECT_EQ(editor->SizeField->maximum(), 2000);
    EXPECT_EQ(editor->QualityField->maximum(), 100);
    editor->QualityField->setText("101");
    editor->QualityField->setText("66");
    editor->ModePopup->setCurrentIndex(1);
    const QVariantMap edited = editor->rowTag(0);
    EXPECT_EQ(edited["Label"], "");
    EXPECT_EQ(edited["Quality"].toDouble(), 66);
    EXPECT_EQ(edited["Mode"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(edited["Mode"].toLongLong(), 1);

    // Shown again later, a fractional stored size is a whole number.
    editor->close();
    storePresets(QVariantList{preset("A", 0, 12.5, 66.6)});
    EditPresets* again = open();
    again->PresetList->setCurrentRow(0);
    EXPECT_EQ(again->SizeField->text(), "12");
    EXPECT_EQ(again->QualityField->text(), "66");
}

// A stored size or quality that no field allows (from an older version, or
// made by hand) is shown, and so stored, as its default: 100 and 85.
TEST_F(EditPresetsTest, StoredUnusableNumbersAreReadAsTheDefaults) {
    storePresets(QVariantList{preset("zero", 1, qint64(0), qint64(0)),
                              preset("huge", 0, 1e30, qint64(500)),
                              preset("text", 0, QStringLiteral("abc"), QStringLiteral("-5")),
                              preset("fine", 1, qint64(2000), qint64(2))});
    EditPresets* editor = open();
    const std::pair<const char*, const char*> shown[] = {
        {"100", "85"}, {"100", "85"}, {"100", "85"}, {"2000", "2"}};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        editor->PresetList->setCurrentRow(row);
        EXPECT_EQ(editor->SizeField->text(), shown[row].first);
        EXPECT_EQ(editor->QualityField->text(), shown[row].second);
        EXPECT_TRUE(editor->SizeField->reason().isEmpty());
    }
    editor->close();
    const QVariantList stored = storedPresets()->toList();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[0].toMap()["Size"].toDouble(), 100.0);
    EXPECT_EQ(stored[0].toMap()["Quality"].toDouble(), 85.0);
    EXPECT_EQ(stored[3].toMap()["Size"].toDouble(), 2000.0);
}

TEST_F(EditPresetsTest, NewAppendsAndSelectsRemoveDeletesTheSelection) {
    storePresets(QVariantList{preset("A", 1, qint64(50), qint64(85))});
    EditPresets* editor = open();
    editor->AddButton->click();
    editor->AddButton->click();
    EXPECT_EQ(rows(editor), QStringList({"A", "Untitled", "Untitled"}));
    EXPECT_EQ(editor->selectedIndex(), 2);
    EXPECT_EQ(editor->LableField->text(), "Untitled");
    EXPECT_EQ(editor->SizeField->text(), "500");
    EXPECT_EQ(editor->QualityField->text(), "100");
    EXPECT_EQ(editor->ModePopup->currentText(), "Scale by Percent");
    EXPECT_TRUE(editor->RemoveButton->isEnabled());

    editor->PresetList->setCurrentRow(0);
    editor->RemoveButton->click();
    EXPECT_EQ(rows(editor), QStringList({"Untitled", "Untitled"}));
    expectEmptyState(editor);

    // The close box saves as Done does, in the editor's order.
    editor->close();
    const QVariantList stored = storedPresets()->toList();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].toMap()["Label"], "Untitled");
    EditPresets* again = open();
    EXPECT_EQ(rows(again), QStringList({"Untitled", "Untitled"}));
}

TEST_F(EditPresetsTest, OddEntriesAreShownSafely) {
    storePresets(QVariantList{QVariantMap{{"Label", 5}, {"Mode", 9}},
                              QVariant(QStringLiteral("no dictionary")),
                              preset("ok", 0, qint64(1), qint64(2))});
    EditPresets* editor = open();
    EXPECT_EQ(rows(editor), QStringList({"", "ok"}));
    editor->PresetList->setCurrentRow(0);
    EXPECT_EQ(editor->ModePopup->currentIndex(), -1);
    EXPECT_EQ(editor->SizeField->text(), "100"); // none stored: the default
    editor->close();
    const QVariantList stored = storedPresets()->toList();
    ASSERT_EQ(stored.size(), 3);
    // A mode no row shows is kept as it was.
    EXPECT_EQ(stored[0].toMap()["Mode"].toLongLong(), 9);
    // An entry the editor cannot show is written back untouched, in its place.
    EXPECT_EQ(stored[1], QVariant(QStringLiteral("no dictionary")));
    EXPECT_EQ(stored[2].toMap()["Label"], "ok");
}
