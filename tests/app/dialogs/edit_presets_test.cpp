// The preset editor: loading, showing the selection, editing label, size,
// quality and mode, New and Remove, and the list written on every close.
#include "app/dialogs/EditPresets.h"
#include "tests/app/dialogs/dialogs_fixture.h"
#include "tests/app/dialogs/field_typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <utility>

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
        EXPECT_EQ(editor->height(), 219);
        EXPECT_GE(editor->width(), 452);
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
    editor->SizeField->setText("12");
    editor->QualityField->setText("66");
    editor->close();
    const QVariantMap edited = storedPresets()->toList().at(0).toMap();
    EXPECT_EQ(edited["Label"], "");
    // Taken at each change, as floating-point numbers.
    EXPECT_EQ(edited["Size"].typeId(), QMetaType::Double);
    EXPECT_EQ(edited["Size"].toDouble(), 12);
    EXPECT_EQ(edited["Quality"].toDouble(), 66);

    // Shown again later, a fractional stored size is a whole number.
    storePresets(QVariantList{preset("A", 0, 12.5, 66.6)});
    EditPresets* again = open();
    again->PresetList->setCurrentRow(0);
    EXPECT_EQ(again->SizeField->text(), "12");
    EXPECT_EQ(again->QualityField->text(), "66");
    again->ModePopup->setCurrentIndex(1);
    EXPECT_EQ(again->rowTag(0)["Mode"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(again->rowTag(0)["Mode"].toLongLong(), 1);
}

// Each change of the size or quality text stores its leading number as a
// floating-point number, 0 for a text that does not begin with one. The
// text stays as typed: no range, no correction, nothing reported.
TEST_F(EditPresetsTest, SizeAndQualityStoreTheLeadingNumberOfTheirText) {
    struct Case {
        const char* typed;
        double stored;
    };
    const Case sizes[] = {
        {"12.5", 12.5}, {"abc", 0}, {"", 0},       {"999999", 999999}, {"-3", -3},
        {"12abc", 12},  {" 7", 7},  {"1e3", 1000}, {"0", 0},           {"2000.75", 2000.75},
    };
    const Case qualities[] = {{"abc", 0}, {"150", 150}, {"64.9", 64.9}, {"", 0}, {"1", 1}};
    storePresets(QVariantList{preset("A", 0, qint64(50), qint64(85))});
    EditPresets* editor = open();
    fieldtyping::activate(editor);
    editor->PresetList->setCurrentRow(0);
    const auto check = [&](QLineEdit* field, const char* key, const Case* begin, const Case* end) {
        for (const Case* c = begin; c != end; ++c) {
            SCOPED_TRACE(c->typed);
            fieldtyping::typeOver(field, QString::fromLatin1(c->typed));
            // Stored at the last keystroke already, before the field is left.
            EXPECT_EQ(editor->rowTag(0)[key].typeId(), QMetaType::Double);
            EXPECT_EQ(editor->rowTag(0)[key].toDouble(), c->stored);
            fieldtyping::leaveByTab(field);
            EXPECT_EQ(editor->rowTag(0)[key].toDouble(), c->stored);
            EXPECT_EQ(field->text(), QString::fromLatin1(c->typed));
        }
    };
    check(editor->SizeField, "Size", std::begin(sizes), std::end(sizes));
    check(editor->QualityField, "Quality", std::begin(qualities), std::end(qualities));
    for (const QLineEdit* field : {editor->SizeField, editor->QualityField}) {
        EXPECT_EQ(field->validator(), nullptr);
        EXPECT_EQ(field->maxLength(), QLineEdit().maxLength());
    }

    // A paste is a change like any other.
    fieldtyping::pasteOver(editor->SizeField, "333.3");
    EXPECT_EQ(editor->rowTag(0)["Size"].toDouble(), 333.3);

    // Return is Done: the window closes and the list is written as typed.
    fieldtyping::typeOver(editor->SizeField, "12.5");
    fieldtyping::typeOver(editor->QualityField, "abc");
    QTest::keyClick(editor->QualityField, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    const QVariantMap stored = storedPresets()->toList().at(0).toMap();
    EXPECT_EQ(stored["Size"].toDouble(), 12.5);
    EXPECT_EQ(stored["Quality"].toDouble(), 0.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Selected again, the fields show whole numbers, which are stored back.
    EditPresets* again = open();
    again->PresetList->setCurrentRow(0);
    EXPECT_EQ(again->SizeField->text(), "12");
    EXPECT_EQ(again->QualityField->text(), "0");
    EXPECT_EQ(again->rowTag(0)["Size"].toDouble(), 12.0);
}

// However the window closes, what is typed is saved: Return, Escape, the
// close box and Done.
TEST_F(EditPresetsTest, EveryCloseSavesWhatIsTyped) {
    const std::pair<const char*, std::function<void(EditPresets*)>> closings[] = {
        {"Return", [](EditPresets* e) { QTest::keyClick(e->SizeField, Qt::Key_Return); }},
        {"Escape", [](EditPresets* e) { QTest::keyClick(e->SizeField, Qt::Key_Escape); }},
        {"close box", [](EditPresets* e) { e->close(); }},
        {"Done", [](EditPresets* e) { e->DoneButton->click(); }},
    };
    for (const auto& [how, closeIt] : closings) {
        SCOPED_TRACE(how);
        storePresets(QVariantList{preset("A", 0, qint64(50), qint64(85))});
        EditPresets* editor = open();
        fieldtyping::activate(editor);
        editor->PresetList->setCurrentRow(0);
        fieldtyping::typeOver(editor->SizeField, "120.7");
        closeIt(editor);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(storedPresets()->toList().at(0).toMap()["Size"].toDouble(), 120.7);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A stored size or quality shows as a whole number whatever its range (the
// places that use a preset bound it), and is stored back as that number.
TEST_F(EditPresetsTest, StoredNumbersShowAsWholeNumbersWhateverTheirRange) {
    storePresets(QVariantList{preset("zero", 1, qint64(0), qint64(0)),
                              preset("huge", 0, 1e30, qint64(500)),
                              preset("text", 0, QStringLiteral("abc"), QStringLiteral("-5")),
                              preset("fine", 1, qint64(2000), 2.9)});
    EditPresets* editor = open();
    const std::pair<const char*, const char*> shown[] = {
        {"0", "0"}, {"9223372036854775807", "500"}, {"0", "-5"}, {"2000", "2"}};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        editor->PresetList->setCurrentRow(row);
        EXPECT_EQ(editor->SizeField->text(), shown[row].first);
        EXPECT_EQ(editor->QualityField->text(), shown[row].second);
    }
    editor->close();
    const QVariantList stored = storedPresets()->toList();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[0].toMap()["Size"].toDouble(), 0.0);
    EXPECT_EQ(stored[2].toMap()["Quality"].toDouble(), -5.0);
    EXPECT_EQ(stored[3].toMap()["Quality"].toDouble(), 2.0);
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
    EXPECT_EQ(editor->SizeField->text(), ""); // none stored
    editor->close();
    const QVariantList stored = storedPresets()->toList();
    ASSERT_EQ(stored.size(), 3);
    // A number it lacks stays missing.
    EXPECT_FALSE(stored[0].toMap().contains("Size"));
    // A mode no row shows is kept as it was.
    EXPECT_EQ(stored[0].toMap()["Mode"].toLongLong(), 9);
    // An entry the editor cannot show is written back untouched, in its place.
    EXPECT_EQ(stored[1], QVariant(QStringLiteral("no dictionary")));
    EXPECT_EQ(stored[2].toMap()["Label"], "ok");
}
