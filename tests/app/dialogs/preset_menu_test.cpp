// The preset list and its pop-up menu: the rows with nothing stored, with an
// empty list and with a list, in a resize sheet and elsewhere; what choosing
// each kind of row does; and the stored kinds of numbers after appending a
// preset and replacing the list, as a fresh process reads them back.
#include "app/dialogs/EditPresets.h"
#include "app/dialogs/GetLabelWin.h"
#include "app/dialogs/PresetMenu.h"
#include "app/dialogs/PresetStore.h"
#include "app/dialogs/resizewin.h"
#include "platform/prefs/PrefDomain.h"
#include "tests/app/dialogs/FakeEditor.h"
#include "tests/app/dialogs/dialogs_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

namespace {

const QString kSeparator = QStringLiteral("<separator>");
constexpr const char* kFreshProcessFile = "IMVARO_PRESETS_FRESH_PROCESS_FILE";
constexpr int kChildTimeoutMs = 60000;

QStringList rowsOf(const QComboBox& menu) {
    QStringList rows;
    for (int i = 0; i < menu.count(); ++i)
        rows << (menu.itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator"
                     ? kSeparator
                     : menu.itemText(i));
    return rows;
}

QVariantMap preset(const QString& label, qint64 mode, const QVariant& size,
                   const QVariant& quality) {
    return {{"Label", label}, {"Mode", mode}, {"Size", size}, {"Quality", quality}};
}

// A menu in some window that is not a resize sheet, as the batch window
// holds one, recording what it raises.
struct PlainWindowMenu {
    PlainWindowMenu() {
        menu->events.Open = [this] { ++opens; };
        menu->events.NewSelected = [this] { ++newSelected; };
        menu->events.RefreshNeeded = [this](const QVariantMap& p) { refreshed.append(p); };
    }
    QWidget window;
    PresetMenu* menu = new PresetMenu(&window);
    int opens = 0;
    int newSelected = 0;
    QList<QVariantMap> refreshed;
};

class PresetMenuTest : public DialogsTest {};

} // namespace

TEST_F(PresetMenuTest, NothingStoredKeepsTheLayoutRowsUntilTheEditorHasWritten) {
    PlainWindowMenu held;
    held.window.show(); // opening loads, then raises Open
    EXPECT_EQ(held.opens, 1);
    EXPECT_EQ(rowsOf(*held.menu), QStringList({"", "Edit List"}));
    EXPECT_EQ(held.menu->currentIndex(), 0);

    FakeEditor editor;
    resizewin sheet(&editor);
    EXPECT_EQ(rowsOf(*sheet.PresetsMenu), QStringList({"", "Edit List"}));

    // "Edit List" opens the editor modally; once it has closed (and written
    // an empty list) the menu shows the list, empty, and the command rows.
    bool editorShown = false;
    whenModal<EditPresets>([&](EditPresets* e) { editorShown = true, e->close(); });
    sheet.PresetsMenu->setCurrentIndex(1);
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(rowsOf(*sheet.PresetsMenu),
              QStringList({kSeparator, "Edit List", "New with Current Settings"}));
    EXPECT_EQ(sheet.PresetsMenu->currentIndex(), -1);
    EXPECT_EQ(storedPresets(), QVariant(QVariantList{}));
    EXPECT_TRUE(held.refreshed.isEmpty());
}

TEST_F(PresetMenuTest, RowsFollowTheStoredListAndTheHoldingWindow) {
    const QVariantList list{preset("Web", 0, qint64(50), qint64(85)), preset("Web", 1, 800.0, 70.0),
                            preset("", 0, qint64(10), qint64(20)),
                            QVariant(QStringLiteral("not a preset")),
                            preset("Edit List", 0, qint64(1), qint64(2))};
    struct Case {
        QVariantList stored;
        QStringList plain;
        QStringList inSheet;
    } cases[] = {
        {{}, {kSeparator, "Edit List"}, {kSeparator, "Edit List", "New with Current Settings"}},
        {list,
         {"Web", "Web", "", "Edit List", kSeparator, "Edit List"},
         {"Web", "Web", "", "Edit List", kSeparator, "Edit List", "New with Current Settings"}},
    };
    for (const Case& c : cases) {
        storePresets(c.stored);
        PlainWindowMenu held;
        held.menu->Event_Open();
        EXPECT_EQ(rowsOf(*held.menu), c.plain);
        EXPECT_EQ(held.menu->currentIndex(), -1);
        FakeEditor editor;
        resizewin sheet(&editor);
        EXPECT_EQ(rowsOf(*sheet.PresetsMenu), c.inSheet);
        // Loading selects nothing and tells the holder nothing.
        EXPECT_TRUE(held.refreshed.isEmpty());
    }
}

TEST_F(PresetMenuTest, ChoosingARowHandsOnItsOwnEntry) {
    const QVariantMap first = preset("Web", 0, qint64(50), qint64(85));
    const QVariantMap second = preset("Web", 1, 800.0, 70.0);
    const QVariantMap blank = preset("", 0, qint64(10), qint64(20));
    storePresets(QVariantList{first, second, blank});
    PlainWindowMenu held;
    held.menu->Event_Open();

    held.menu->setCurrentIndex(1);
    held.menu->setCurrentIndex(0);
    held.menu->setCurrentIndex(2);
    EXPECT_EQ(held.refreshed, (QList<QVariantMap>{second, first, blank}));
    EXPECT_EQ(held.menu->currentIndex(), 2); // the preset row stays selected

    // Clearing the selection from code raises nothing; neither does the separator.
    held.menu->setCurrentIndex(-1);
    held.menu->setCurrentIndex(3);
    EXPECT_EQ(held.refreshed.size(), 3);
    EXPECT_EQ(held.newSelected, 0);
}

TEST_F(PresetMenuTest, APresetLabelledAsACommandActsAsTheCommand) {
    storePresets(QVariantList{preset("Edit List", 0, qint64(1), qint64(2))});
    PlainWindowMenu held;
    held.menu->Event_Open();
    bool editorShown = false;
    whenModal<EditPresets>([&](EditPresets* e) { editorShown = true, e->close(); });
    held.menu->setCurrentIndex(0);
    EXPECT_TRUE(editorShown);
    EXPECT_TRUE(held.refreshed.isEmpty());
}

TEST_F(PresetMenuTest, AValueThatIsNoListLeavesTheRowsAndStoresNothingOnAppend) {
    storePresets(QStringLiteral("damaged"));
    PlainWindowMenu held;
    held.menu->Event_Open();
    EXPECT_EQ(rowsOf(*held.menu), QStringList({"", "Edit List"}));
    EXPECT_FALSE(PresetStore::appendPreset(preset("x", 0, qint64(1), qint64(2))));
    EXPECT_EQ(storedPresets(), QVariant(QStringLiteral("damaged")));
}

TEST_F(PresetMenuTest, NewWithCurrentSettingsAppendsUnlessTheLabelIsCancelled) {
    storePresets(QVariantList{preset("Web", 0, qint64(50), qint64(85))});
    FakeEditor editor; // the sheet opens at its editor's values
    editor.mode = 1;
    editor.scale = 800;
    editor.quality = 70;
    resizewin sheet(&editor);
    ASSERT_EQ(sheet.ScaleSlider->value(), 800);
    const int newRow = sheet.PresetsMenu->count() - 1;
    ASSERT_EQ(sheet.PresetsMenu->itemText(newRow), "New with Current Settings");

    whenModal<GetLabelWin>([](GetLabelWin* d) {
        d->TextField1->setText("Big");
        d->PushButton2->click(); // Cancel
    });
    sheet.PresetsMenu->setCurrentIndex(newRow);
    EXPECT_EQ(storedPresets()->toList().size(), 1);
    EXPECT_EQ(sheet.PresetsMenu->currentIndex(), -1);

    whenModal<GetLabelWin>([](GetLabelWin* d) {
        d->TextField1->setText("Big");
        d->PushButton1->click(); // OK
    });
    sheet.PresetsMenu->setCurrentIndex(newRow);
    const QVariantList stored = storedPresets()->toList();
    ASSERT_EQ(stored.size(), 2);
    const QVariantMap added = stored[1].toMap();
    EXPECT_EQ(added, preset("Big", 1, qint64(800), qint64(70)));
    EXPECT_EQ(added["Size"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(sheet.PresetsMenu->itemText(1), "Big"); // reloaded: the last preset row
    EXPECT_EQ(sheet.PresetsMenu->currentIndex(), -1);
}

// Appends two presets with integer numbers, then lets the editor rewrite the
// list after selecting only the first and adding a new one; the child
// process then reads the kinds each number was left with.
TEST_F(PresetMenuTest, StoredKindsSurviveAFreshProcess) {
    storePresets(QVariantList{});
    ASSERT_TRUE(PresetStore::appendPreset(preset("Selected", 1, qint64(900), qint64(70))));
    ASSERT_TRUE(PresetStore::appendPreset(preset("Untouched", 0, qint64(50), qint64(85))));

    EditPresets* editor = EditPresets::instance();
    editor->show();
    editor->PresetList->setCurrentRow(0);
    editor->AddButton->click();
    editor->DoneButton->click();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kFreshProcessFile, mStoreFile);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=PresetsFreshProcess.ReadsTheKinds"});
    ASSERT_TRUE(child.waitForFinished(kChildTimeoutMs));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// The second half of the test above, run only in the child process.
TEST(PresetsFreshProcess, ReadsTheKinds) {
    const QString path = qEnvironmentVariable(kFreshProcessFile);
    if (path.isEmpty()) GTEST_SKIP() << "started by PresetMenuTest.StoredKindsSurviveAFreshProcess";
    const imvaro::prefs::PrefDomain domain(QStringLiteral("org.imvaro.Imvaro"), path);
    const std::optional<QVariant> stored = domain.CopyAppValue("Presets");
    ASSERT_TRUE(stored);
    const QVariantList list = stored->toList();
    ASSERT_EQ(list.size(), 3);
    const QVariantMap selected = list[0].toMap();
    const QVariantMap untouched = list[1].toMap();
    const QVariantMap added = list[2].toMap();
    EXPECT_EQ(selected["Label"], "Selected");
    EXPECT_EQ(selected["Mode"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(selected["Size"].typeId(), QMetaType::Double);
    EXPECT_EQ(selected["Size"].toDouble(), 900.0);
    EXPECT_EQ(selected["Quality"].typeId(), QMetaType::Double);
    EXPECT_EQ(untouched, preset("Untouched", 0, qint64(50), qint64(85)));
    EXPECT_EQ(untouched["Size"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(untouched["Quality"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(added["Label"], "Untitled");
    EXPECT_EQ(added["Size"].typeId(), QMetaType::Double);
    EXPECT_EQ(added["Size"].toDouble(), 500.0);
    EXPECT_EQ(added["Quality"].toDouble(), 100.0);
    EXPECT_EQ(added["Mode"].toLongLong(), 0);
}
