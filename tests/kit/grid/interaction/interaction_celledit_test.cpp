// The in-place editor on its own: single-line, multi-line and password
// modes, the value read back in the loaded type, growth to its text, sizes,
// keys re-raised (Tab and Backtab before Qt's focus chain), and every paste
// path through HandlePaste as plain text.
#include "kit/grid/interaction/CellEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using TamrinDataView::CellEdit;
using TamrinDataView::Variant;

// Puts the editor in a real, active window beside a second control, because focus moves and key
// clicks depend on the window having the focus.
class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        other = new QLineEdit(window.get()); // another control to tab to
        other->setGeometry(0, 250, 100, 24);
        edit = new CellEdit(window.get());
        edit->setGeometry(10, 10, 200, 28);
        window->show();
        // Both waits are fatal asserts: in a window that is not exposed and active, the later
        // focus checks would fail for reasons that have nothing to do with the editor.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        // The window is the Qt parent of both controls and deletes them, so other and edit must
        // not be used after this. Deletions posted with deleteLater are then run here, so that
        // none reaches the next test.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<QWidget> window;
    QLineEdit* other = nullptr;
    CellEdit* edit = nullptr;
};

TEST_F(Editor, ModesShowOneControlAndOnlyTheFieldMasks) {
    // Editor returns the wrapper of the control in use, and its widget changes with set_Multiline.
    // Password is a plain field, so writing it changes nothing on screen until Editor is called
    // and applies the echo mode.
    EXPECT_EQ(edit->Editor()->widget(), edit->TextField1());
    edit->set_Multiline(true);
    EXPECT_TRUE(edit->TextArea1()->isVisible());
    EXPECT_FALSE(edit->TextField1()->isVisible());
    edit->Password = true;
    EXPECT_EQ(edit->Editor()->widget(), edit->TextArea1()) << "the area never masks";
    edit->set_Multiline(false);
    EXPECT_EQ(edit->TextField1()->echoMode(), QLineEdit::Normal)
        << "Password takes effect when Editor is next asked for";
    edit->Editor();
    EXPECT_EQ(edit->TextField1()->echoMode(), QLineEdit::Password);
    edit->Password = false;
    edit->Editor();
    EXPECT_EQ(edit->TextField1()->echoMode(), QLineEdit::Normal);
}

TEST_F(Editor, TheValueComesBackInItsType) {
    // The type of the loaded value decides how the text is read back. Text that does not parse as
    // a number yields the loaded 7, and with an empty Variant there is no type to aim for, so "12"
    // stays a string.
    edit->set_Value(Variant(std::int32_t(7)));
    EXPECT_EQ(edit->Editor()->Text(), QStringLiteral("7"));
    Variant v = edit->Value();
    EXPECT_EQ(v.VarType(), Variant::kTypeInt64) << "an Integer comes back Int64";
    EXPECT_EQ(v, Variant(std::int64_t(7)));
    edit->Editor()->set_Text(QStringLiteral("seven"));
    EXPECT_EQ(edit->Value(), Variant(std::int32_t(7))) << "unreadable: the value unchanged";
    edit->set_Value(Variant());
    edit->Editor()->set_Text(QStringLiteral("12"));
    EXPECT_EQ(edit->Value(), Variant(QStringLiteral("12"))) << "no value: the text";
}

TEST_F(Editor, SizesAndSelection) {
    edit->set_TextSize(12);
    EXPECT_EQ(edit->TextSize(), 12);
    edit->set_Multiline(true);
    EXPECT_EQ(edit->TextSize(), 12) << "both controls take the size";
    edit->Editor()->set_Text(QStringLiteral("hello"));
    // The text has five characters; from position 1 only 5 - 1 = 4 are left, so the length 99 is
    // cut to 4.
    edit->Editor()->setSelection(1, 99);
    EXPECT_EQ(edit->Editor()->SelStart(), 1);
    EXPECT_EQ(edit->Editor()->SelLength(), 4) << "clamped to the text";
}

TEST_F(Editor, AMultiLineEditorGrowsWithItsTextNeverBelowItsCell) {
    edit->set_Multiline(true);
    // The height passed in is a minimum for the multi-line editor. Growth happens in Reposition,
    // which is why it is called again after the text changes.
    edit->Reposition(10, 10, 200, 28, true);
    EXPECT_EQ(edit->height(), 28) << "a short text keeps the cell's height";
    edit->Editor()->set_Text(QStringLiteral("one\ntwo\nthree\nfour\nfive"));
    edit->Reposition(10, 10, 200, 28, true);
    EXPECT_GT(edit->height(), 60);
    // While the area is sized to its text it has no scroll bar; leaving multi-line mode and
    // repositioning brings the as-needed policy back.
    EXPECT_EQ(edit->TextArea1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    edit->set_Multiline(false);
    edit->Reposition(10, 10, 200, 28, true);
    EXPECT_EQ(edit->height(), 28) << "single-line: the given height";
    EXPECT_EQ(edit->TextArea1()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // A 200 by 28 editor leaves 200 - 6 = 194 by 28 - 6 = 22 for the field.
    EXPECT_EQ(edit->TextField1()->geometry(), QRect(3, 3, 194, 22)) << "inset by 3";
}

TEST_F(Editor, KeysComeFirstTabAndBacktabIncluded) {
    std::vector<QString> keys;
    std::vector<bool> shifted;
    // Returning true consumes the key. The handler takes Tab and "x" and lets the rest through,
    // and it reads KeyModifiers inside the call because the value is empty at any other time.
    edit->events.mKeyDown = [&](CellEdit& e, const QString& key) {
        keys.push_back(key);
        shifted.push_back(e.KeyModifiers() && (*e.KeyModifiers() & Qt::ShiftModifier));
        return key == QStringLiteral("\t") || key == QStringLiteral("x");
    };
    edit->Editor()->SetFocus();
    QTest::keyClicks(edit->EditorWidget(), QStringLiteral("axb"));
    EXPECT_EQ(edit->Editor()->Text(), QStringLiteral("ab")) << "a consumed key is not typed";
    QTest::keyClick(edit->EditorWidget(), Qt::Key_Tab);
    QTest::keyClick(edit->EditorWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(edit->EditorWidget()->hasFocus()) << "Tab stayed with the editor";
    // Three typed keys, Tab and Backtab make five, so index 3 is Tab and index 4 is Backtab.
    // Backtab was sent without a modifier and still has to report Shift.
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[3], QStringLiteral("\t"));
    EXPECT_FALSE(shifted[3]);
    EXPECT_TRUE(shifted[4]) << "Backtab is Shift-Tab";
    EXPECT_FALSE(edit->KeyModifiers()) << "nothing outside a key";
}

TEST_F(Editor, FocusEventsReachTheOwner) {
    int got = 0, lost = 0;
    edit->events.mGotFocus = [&](CellEdit&) { ++got; };
    edit->events.mlostfocus = [&](CellEdit&) { ++lost; };
    edit->setFocus(Qt::OtherFocusReason); // handed on to the control in use
    EXPECT_TRUE(edit->TextField1()->hasFocus());
    // The focus lands on the editor and is passed to its field, yet the owner must hear of it
    // once, not twice.
    EXPECT_EQ(got, 1);
    other->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(lost, 1);
}

TEST_F(Editor, EveryPastePathAsksFirstAndPastesPlainText) {
    QMimeData* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>bold</b>"));
    rich->setText(QStringLiteral("bold"));
    // The clipboard takes ownership of the mime data, so the test must not delete it. It carries
    // HTML as well as text, so a paste that preferred the rich form could be told apart.
    QGuiApplication::clipboard()->setMimeData(rich);
    bool refuse = true;
    int asked = 0;
    // True means that the owner dealt with the paste and nothing is inserted; false lets the plain
    // text in.
    edit->events.HandlePaste = [&](CellEdit&) {
        ++asked;
        return refuse;
    };
    // Each mode asks three times: a refused shortcut, an accepted shortcut and a direct paste
    // call. Two modes make the six counted at the end. The second accepted paste goes in after the
    // first, hence "boldbold".
    for (const bool multiline : {false, true}) {
        edit->set_Multiline(multiline);
        edit->Editor()->set_Text(QString());
        edit->Editor()->SetFocus();
        refuse = true;
        QTest::keyClick(edit->EditorWidget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->Editor()->Text(), QString()) << "the handler took it";
        refuse = false;
        QTest::keyClick(edit->EditorWidget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->Editor()->Text(), QStringLiteral("bold")) << multiline;
        if (multiline) {
            edit->TextArea1()->paste(); // the context menu's and QPlainTextEdit's own path
            EXPECT_EQ(edit->Editor()->Text(), QStringLiteral("boldbold"));
        } else {
            EXPECT_TRUE(edit->TextField1()->EditPaste_Action());
            EXPECT_EQ(edit->Editor()->Text(), QStringLiteral("boldbold"));
        }
    }
    EXPECT_EQ(asked, 6);
    EXPECT_FALSE(edit->TextArea1()->toPlainText().contains(u'<'));
}

} // namespace
