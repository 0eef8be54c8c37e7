// The preset editor: loading, showing the selection, editing label, size,
// quality and mode, New and Remove, and the list written on every close.
#include "app/dialogs/EditPresets.h"
#include "app/dialogs/WholeNumberField.h"
#include "tests/app/dialogs/dialogs_fixture.h"
#include "tests/app/dialogs/field_typing.h"

#include <QApplication>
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
    editor->SizeField->setText("12");
    editor->QualityField->setText("66");
    editor->close();
    const QVariantMap edited = storedPresets()->toList().at(0).toMap();
    EXPECT_EQ(edited["Label"], "");
    // Taken as the window closed, as floating-point numbers.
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

// The size and quality fields keep what was typed and judge it as they are
// left: a whole number in the range is stored, a decimal is cut to its
// whole part and then held to the range, and anything else leaves the
// preset's value, which the field shows again with the reason under it.
// (Judged at each keystroke, "999999" in Size stored 999 and "999" in
// Quality 99, and letters could not be typed.)
TEST_F(EditPresetsTest, FieldsJudgeWhatWasTypedWhenLeft) {
    struct Case {
        const char* typed;
        double stored; // in the preset afterwards
        bool taken;
    };
    const Case sizes[] = {
        {"999999", 50, false}, {"12.9", 12, true},   {"1.5", 12, false},   {"-5", 12, false},
        {"12abc", 12, false},  {"", 12, false},      {" 640 ", 640, true}, {"2000", 2000, true},
        {"2001", 2000, false}, {"1e3", 2000, false}, {"2", 2, true},       {"0", 2, false},
    };
    const Case qualities[] = {
        {"999", 85, false}, {"70.5", 70, true}, {"1.5", 70, false}, {"abc", 70, false},
        {"100", 100, true}, {"2", 2, true},     {" ", 2, false},
    };
    for (int points : {0, 12}) {
        SCOPED_TRACE(points);
        const fieldtyping::AppFontAt font(points);
        storePresets(QVariantList{preset("A", 0, qint64(50), qint64(85))});
        EditPresets* editor = open();
        fieldtyping::activate(editor);
        editor->PresetList->setCurrentRow(0);
        const auto check = [&](WholeNumberField* field, const char* key, const Case* begin,
                               const Case* end) {
            for (const Case* c = begin; c != end; ++c) {
                SCOPED_TRACE(c->typed);
                const QVariant before = editor->rowTag(0)[key];
                fieldtyping::typeOver(field, QString::fromLatin1(c->typed));
                EXPECT_EQ(field->text(), QString::fromLatin1(c->typed)); // nothing dropped
                EXPECT_EQ(editor->rowTag(0)[key], before);               // nothing taken yet
                fieldtyping::leaveByTab(field);
                EXPECT_EQ(editor->rowTag(0)[key].toDouble(), c->stored);
                EXPECT_EQ(field->text(), QString::number(c->stored));
                EXPECT_EQ(field->reason().isEmpty(), c->taken);
                if (!c->taken) fieldtyping::expectReasonSeen(field);
            }
        };
        check(editor->SizeField, "Size", std::begin(sizes), std::end(sizes));
        EXPECT_EQ(editor->SizeField->reason(), "Enter a whole number from 2 to 2000");
        check(editor->QualityField, "Quality", std::begin(qualities), std::end(qualities));
        EXPECT_EQ(editor->QualityField->reason(), "Enter a whole number from 2 to 100");
        // Both reasons at once, each under its own field.
        fieldtyping::expectReasonSeen(editor->SizeField);
        fieldtyping::expectReasonSeen(editor->QualityField);

        // A paste is judged the same way.
        fieldtyping::pasteOver(editor->SizeField, "333.3");
        EXPECT_EQ(editor->SizeField->text(), "333.3");
        EXPECT_TRUE(editor->SizeField->reason().isEmpty()); // an edit clears it
        fieldtyping::leaveByTab(editor->SizeField);
        EXPECT_EQ(editor->rowTag(0)["Size"].toDouble(), 333);
        fieldtyping::pasteOver(editor->SizeField, "12abc");
        fieldtyping::leaveByTab(editor->SizeField);
        EXPECT_EQ(editor->rowTag(0)["Size"].toDouble(), 333);
        fieldtyping::expectReasonSeen(editor->SizeField);

        // Return on a refused text keeps the window, with the reason; on a
        // good one it is taken and the window closes, storing it.
        fieldtyping::typeOver(editor->QualityField, "-5");
        QTest::keyClick(editor->QualityField, Qt::Key_Return);
        EXPECT_TRUE(editor->isVisible());
        fieldtyping::expectReasonSeen(editor->QualityField);
        fieldtyping::typeOver(editor->QualityField, "64.9");
        QTest::keyClick(editor->QualityField, Qt::Key_Return);
        EXPECT_FALSE(editor->isVisible());
        const QVariantMap stored = storedPresets()->toList().at(0).toMap();
        EXPECT_EQ(stored["Quality"].toDouble(), 64);
        EXPECT_EQ(stored["Size"].toDouble(), 333);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A text still in a field when the window closes is judged first: a good
// one is stored, a refused one leaves the preset's value.
TEST_F(EditPresetsTest, ClosingJudgesATextStillInAField) {
    storePresets(QVariantList{preset("A", 0, qint64(50), qint64(85))});
    EditPresets* editor = open();
    editor->PresetList->setCurrentRow(0);
    editor->SizeField->setText("120.7");
    editor->QualityField->setText("999");
    editor->close();
    const QVariantMap stored = storedPresets()->toList().at(0).toMap();
    EXPECT_EQ(stored["Size"].toDouble(), 120);
    EXPECT_EQ(stored["Quality"].toDouble(), 85);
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
