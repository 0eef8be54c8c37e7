// The preset label dialog through its modal call: OK, Cancel, Escape,
// Return and the close box, spaces kept, and a fresh field each time.
#include "app/dialogs/GetLabelWin.h"
#include "tests/app/dialogs/dialogs_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class LabelDialogTest : public DialogsTest {
protected:
    // Asks for a label; once the dialog shows, types the text into its field
    // and closes it the given way.
    QString ask(const QString& typed, std::function<void(GetLabelWin*)> close) {
        QString seenWhenShown = QStringLiteral("<not shown>");
        whenModal<GetLabelWin>([&](GetLabelWin* dialog) {
            seenWhenShown = dialog->TextField1->text();
            dialog->TextField1->setFocus();
            QTest::keyClicks(dialog->TextField1, typed);
            close(dialog);
        });
        const QString label = GetLabelWin::instance()->GetLabel();
        EXPECT_EQ(seenWhenShown, "");
        return label;
    }
};

} // namespace

TEST_F(LabelDialogTest, EachWayOfClosingGivesItsResult) {
    const auto click = [](QPushButton* GetLabelWin::*button) {
        return [button](GetLabelWin* d) { (d->*button)->click(); };
    };
    const auto key = [](Qt::Key k) {
        return [k](GetLabelWin* d) { QTest::keyClick(d->TextField1, k); };
    };
    struct Case {
        const char* how;
        QString typed;
        std::function<void(GetLabelWin*)> close;
        QString expected;
    } cases[] = {
        {"OK", "Web", click(&GetLabelWin::PushButton1), "Web"},
        {"OK on an empty field", "", click(&GetLabelWin::PushButton1), ""},
        {"Cancel", "Web", click(&GetLabelWin::PushButton2), ""},
        {"Escape", "Web", key(Qt::Key_Escape), ""},
        {"Return", "Web", key(Qt::Key_Return), "Web"},
        {"the close box", "Web", [](GetLabelWin* d) { d->close(); }, "Web"},
        {"spaces stay", "  two  ", click(&GetLabelWin::PushButton1), "  two  "},
        {"only spaces", "   ", key(Qt::Key_Return), "   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ask(c.typed, c.close), c.expected) << c.how;
}

TEST_F(LabelDialogTest, LayoutAndButtons) {
    GetLabelWin* dialog = GetLabelWin::instance();
    EXPECT_EQ(dialog->windowTitle(), "New Preset");
    EXPECT_EQ(dialog->size(), QSize(GetLabelWin::kWidth, GetLabelWin::kHeight));
    EXPECT_EQ(dialog->PushButton1->text(), "OK");
    EXPECT_TRUE(dialog->PushButton1->isDefault());
    EXPECT_EQ(dialog->PushButton2->text(), "Cancel");
    EXPECT_LT(dialog->PushButton2->x(), dialog->PushButton1->x());
    EXPECT_EQ(GetLabelWin::instance(), dialog); // the open one
}
