// Thread-safe control updates, seen from the main thread: what one value does
// to each kind of control, the collapsing of values posted before the main
// thread gets to them and the order of applying, and values for controls
// that are gone or whose window has closed. The status sheet the loaders
// drive: its layout, one open at a time, a fresh one after closing.
#include "app/shell/ProgressBar.h"
#include "app/shell/ThreadSafeUIAccess.h"
#include "app/shell/statuswindow.h"
#include "tests/app/shell/shell_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTextEdit>
#include <QVBoxLayout>

using ThreadSafeUIAccess::ControlRef;
using ThreadSafeUIAccess::SetControlValue;

namespace {

class ThreadSafeTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        window.setLayout(new QVBoxLayout);
        window.show();
    }
    template <typename W> W* add() {
        auto* w = new W(&window);
        window.layout()->addWidget(w);
        return w;
    }
    QWidget window;
};

TEST_F(ThreadSafeTest, EachKindOfControlTakesTheValueItsOwnWay) {
    auto* bar = add<imvaro::ProgressBar>();
    const std::pair<QVariant, std::int64_t> fractions[] = {
        {0.5, 50}, {1, 100}, {0.999, 99}, {0.29, 28}, {4, 400}, {qint64(0), 0}, {-0.5, -50}};
    for (const auto& [posted, value] : fractions) {
        bar->set_Maximum(7);
        SetControlValue(ControlRef(bar), posted);
        settle();
        EXPECT_EQ(bar->Maximum(), 100) << posted.toString().toStdString();
        EXPECT_EQ(bar->Value(), value) << posted.toString().toStdString();
    }
    EXPECT_EQ(bar->value(), 0); // -50 is kept, shown as empty

    auto* scroll = add<QScrollBar>();
    scroll->setValue(3);
    SetControlValue(ControlRef(scroll), qint64(250));
    auto* label = add<QLabel>();
    SetControlValue(ControlRef(label), QString("<b>holiday.jpg</b>"));
    auto* field = add<QLineEdit>();
    SetControlValue(ControlRef(field), QString("field"));
    auto* area = add<QTextEdit>();
    SetControlValue(ControlRef(area), QString("<i>area</i>"));
    auto* plain = add<QPlainTextEdit>();
    SetControlValue(ControlRef(plain), QString("plain"));
    auto* check = add<QCheckBox>();
    SetControlValue(ControlRef(check), true);
    auto* button = add<QPushButton>();
    SetControlValue(ControlRef(button), false);
    auto* slider = add<QSlider>();
    slider->setValue(5);
    SetControlValue(ControlRef(slider), 42);
    settle();

    EXPECT_EQ(scroll->maximum(), 250);
    EXPECT_EQ(scroll->value(), 3);
    EXPECT_EQ(label->text(), "<b>holiday.jpg</b>");
    EXPECT_EQ(label->textFormat(), Qt::PlainText); // shown as written, never as markup
    EXPECT_EQ(field->text(), "field");
    EXPECT_EQ(area->toPlainText(), "<i>area</i>");
    EXPECT_EQ(plain->toPlainText(), "plain");
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(slider->value(), 5); // not one of the kinds: dropped

    // A plain QProgressBar cannot hold 400; it is shown full.
    auto* qtBar = add<QProgressBar>();
    SetControlValue(ControlRef(qtBar), 4);
    settle();
    EXPECT_EQ(qtBar->maximum(), 100);
    EXPECT_EQ(qtBar->value(), 100);
}

TEST_F(ThreadSafeTest, PendingValuesCollapseAndKeepTheirPlace) {
    auto* a = add<QLineEdit>();
    auto* b = add<imvaro::ProgressBar>();
    std::vector<QString> changes; // every change either control sees, in order
    QObject::connect(a, &QLineEdit::textChanged,
                     [&](const QString& t) { changes.push_back("A:" + t); });
    QObject::connect(b, &QProgressBar::valueChanged,
                     [&](int v) { changes.push_back("B:" + QString::number(v)); });

    SetControlValue(ControlRef(a), QString("one"));
    SetControlValue(ControlRef(b), 0.5);
    SetControlValue(ControlRef(a), QString("two"));
    SetControlValue(ControlRef(a), QString("three"));
    settle();
    EXPECT_EQ(changes, (std::vector<QString>{"A:three", "B:50"}));
}

TEST_F(ThreadSafeTest, ValuesForControlsThatAreGoneAreDropped) {
    auto* doomed = add<QLabel>();
    auto* survivor = add<QLabel>();
    SetControlValue(ControlRef(doomed), QString("late"));
    SetControlValue(ControlRef(survivor), QString("shown"));
    delete doomed;
    settle();
    EXPECT_EQ(survivor->text(), "shown");

    // A control of a window that has been closed.
    QWidget closed;
    auto* inside = new QLabel("before", &closed);
    closed.show();
    SetControlValue(ControlRef(inside), QString("after"));
    closed.close();
    settle();
    EXPECT_EQ(inside->text(), "before");

    // The queue is empty again: the next value is applied by a new pass.
    SetControlValue(ControlRef(survivor), QString("again"));
    settle();
    EXPECT_EQ(survivor->text(), "again");
}

TEST_F(ThreadSafeTest, CloseWindowOnTheMainThreadClosesAtOnce) {
    QWidget other;
    other.show();
    ThreadSafeUIAccess::CloseWindow(ControlRef(&other));
    EXPECT_FALSE(other.isVisible());
    ThreadSafeUIAccess::CloseWindow(ControlRef()); // gone already: returns
}

TEST_F(ThreadSafeTest, StatusWindowLayoutAndLifetime) {
    statuswindow* sheet = statuswindow::instance();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(statuswindow::instance(), sheet);
    EXPECT_EQ(sheet->windowTitle(), "Loading...");
    // The designed 273 × 78, grown by the row of its Cancel button.
    EXPECT_EQ(sheet->width(), 273);
    QPushButton* cancel = sheet->CancelButton();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_GE(cancel->y(), 64 + 4);
    EXPECT_EQ(cancel->geometry().right(), 273 - 20 - 1);
    EXPECT_EQ(sheet->height(), cancel->geometry().bottom() + 1 + 12);
    QLabel* text = sheet->statusText();
    imvaro::ProgressBar* bar = sheet->ProgressBar1();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(text->text(), "Processing...");
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(text->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(text->geometry(), QRect(20, 14, 233, 20));
    EXPECT_EQ(bar->geometry(), QRect(20, 44, 233, 20));
    EXPECT_EQ(bar->Maximum(), 100);
    EXPECT_EQ(bar->Value(), 0);

    QWidget editor;
    editor.resize(600, 400);
    editor.show();
    sheet->ShowWithin(&editor);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), &editor);

    const statuswindow::Handles handles = sheet->handles();
    SetControlValue(handles.ProgressBar1, 0.5);
    SetControlValue(handles.statusText, QString("3 of 6"));
    settle();
    EXPECT_EQ(bar->Value(), 50);
    EXPECT_EQ(text->text(), "3 of 6");
    // Half full: the chunk covers the left quarter, not the right one.
    const QImage drawn = bar->grab().toImage();
    const int middle = drawn.height() / 2;
    EXPECT_NE(drawn.pixel(drawn.width() / 4, middle), drawn.pixel(drawn.width() * 3 / 4, middle));
    EXPECT_EQ(drawn.pixel(drawn.width() * 3 / 4, middle),
              drawn.pixel(drawn.width() * 7 / 8, middle));

    QPointer<statuswindow> old(sheet);
    sheet->close();
    statuswindow* fresh = statuswindow::instance();
    EXPECT_NE(fresh, old.data());
    EXPECT_EQ(fresh->statusText()->text(), "Processing...");
    EXPECT_EQ(fresh->ProgressBar1()->Value(), 0);
    // A post to the closed sheet is dropped.
    SetControlValue(handles.statusText, QString("too late"));
    settle();
    EXPECT_TRUE(old.isNull());
    fresh->close();
    settle();
}

} // namespace
