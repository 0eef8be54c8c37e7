// The pop-up date picker: opening under a point with its limits, keyboard
// entry (digits, arrows, Return, Escape) and the pause that restarts it, a
// click choosing a day, the 300 ms close, two pickers open at once, and the
// grid's key hand-over when its picker has gone.
#include "kit/grid/interaction/TamrinDatePicker.h"
#include "tests/kit/grid/interaction/InputFixture.h"

#include <QCalendarWidget>
#include <QFrame>
#include <optional>
#include <vector>

namespace {

using namespace inputtest;
using TamrinDataView::TamrinDatePicker;

// Gives each test a shown parent for the pop-up and collects what the picker delivers. TearDown
// checks that no picker is left in the shared list, which would otherwise leak into the next test.
class DatePicker : public ::testing::Test {
protected:
    void SetUp() override {
        parent = std::make_unique<QWidget>();
        parent->resize(300, 200);
        parent->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
    }
    void TearDown() override {
        // Cancel comes before the parent goes, and the deferred deletions run before the count is
        // checked.
        TamrinDatePicker::Cancel();
        parent.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(TamrinDatePicker::OpenPickerCount(), 0u);
    }

    TamrinDatePicker* open(const QDateTime& date, std::optional<QDateTime> minimum = std::nullopt,
                           std::optional<QDateTime> maximum = std::nullopt) {
        return TamrinDatePicker::SelectDate(
            date,
            [this](QWidget* control, std::optional<QDateTime> d) {
                // The callback writes into the fixture, so a picker must not outlive it. An empty
                // optional means that the picker closed without a choice.
                EXPECT_EQ(control, parent.get());
                results.push_back(d);
            },
            parent.get(), 100, 40, 20, 20, minimum, maximum, false);
    }
    static void type(TamrinDatePicker& p, const char* keys) {
        for (const char* k = keys; *k; ++k)
            p.HandleKeyDown(QString(QChar(char16_t(*k))));
    }
    // Control keys travel as one-character strings: 13 is Return, 27 Escape, and 28 to 31 are
    // left, right, up and down.
    static QString keyOf(char16_t code) { return QString(QChar(code)); }

    // The pickers' own timers (the pause in keyboard entry) fire only when
    // a test moves this clock; the 300 ms close is Qt's and runs in real time.
    gridtest::SteppedClock steppedTime;
    std::unique_ptr<QWidget> parent;
    std::vector<std::optional<QDateTime>> results;
    // A time other than midnight, so that a picker which dropped the time of day would be noticed.
    const QDateTime may17{QDate(2024, 5, 17), QTime(9, 30)};
};

TEST_F(DatePicker, OpensUnderItsPointShowingTheDateWithinTheLimits) {
    // The limits are given without a time, which QDateTime turns into midnight for a valid date.
    TamrinDatePicker* p =
        open(may17, QDateTime(QDate(2024, 5, 1), QTime()), QDateTime(QDate(2024, 5, 31), QTime()));
    ASSERT_TRUE(p);
    EXPECT_EQ(TamrinDatePicker::CurrentPicker(), p);
    ASSERT_TRUE(p->popup());
    EXPECT_TRUE(p->popup()->isVisible());
    EXPECT_TRUE(p->popup()->windowFlags() & Qt::Popup);
    // The y passed to SelectDate is the lower end of the anchor, not its top; the height after it
    // reaches upwards from there.
    EXPECT_EQ(p->popup()->geometry().top(), parent->mapToGlobal(QPoint(0, 40)).y())
        << "its top at the anchor's lower end";
    EXPECT_EQ(p->SelectedDate(), may17) << "the time of day is kept";
    EXPECT_EQ(p->calendar()->minimumDate(), QDate(2024, 5, 1));
    // Browsing past the latest date stops at it.
    p->HandleKeyDown(keyOf(31));
    p->HandleKeyDown(keyOf(31));
    EXPECT_EQ(p->SelectedDate().date(), QDate(2024, 5, 31));
    EXPECT_TRUE(results.empty()) << "browsing chooses nothing";
}

TEST_F(DatePicker, WithNoRoomBelowItOpensAboveTheWholeAnchor) {
    const QRect area = parent->screen()->availableGeometry();
    // The anchor's lower end 10 above the screen's bottom, the strip 30 high.
    const int y = area.bottom() + 1 - 10 - parent->mapToGlobal(QPoint(0, 0)).y();
    TamrinDatePicker* p = TamrinDatePicker::SelectDate(
        may17, [](QWidget*, std::optional<QDateTime>) {}, parent.get(), 100, y, 20, 30,
        std::nullopt, std::nullopt, false);
    ASSERT_TRUE(p && p->popup());
    const QRect shown = p->popup()->geometry();
    const int stripTop = parent->mapToGlobal(QPoint(0, y - 30)).y();
    // Only 10 points are left under the anchor, so a pop-up taller than 40 cannot fit below and
    // has to flip.
    ASSERT_GT(shown.height(), 40);
    // QRect's bottom is top + height - 1, so one is added before comparing it with the strip's top
    // edge.
    EXPECT_EQ(shown.bottom() + 1, stripTop) << "its bottom at the strip's top";
}

TEST_F(DatePicker, DigitEntryMonthDayYearAndThePauseThatRestartsIt) {
    TamrinDatePicker* p = open(may17);
    // Digits fill month, day and year in a fixed order of 2, 2 and 4 places, and each complete
    // part shows at once. From 17 May 2024, "12" gives 17 December, "25" the 25th and "2030" the
    // year. After these eight the entry is full until the timer resets it.
    type(*p, "12");
    EXPECT_EQ(p->SelectedDate().date(), QDate(2024, 12, 17)) << "December at once";
    type(*p, "25");
    EXPECT_EQ(p->SelectedDate().date(), QDate(2024, 12, 25));
    type(*p, "2030");
    EXPECT_EQ(p->SelectedDate().date(), QDate(2030, 12, 25));
    type(*p, "7");
    EXPECT_EQ(p->SelectedDate().date(), QDate(2030, 12, 25)) << "a ninth digit changes nothing";
    EXPECT_EQ(p->KeyPressResetTimer->Mode(), TimerTMN::kModeSingle) << "every key restarts it";
    // The second of silence: the timer's action (stepped here, not waited for).
    p->handleKeyPressReset(p->KeyPressResetTimer.get());
    // After the reset "03" is read as a month again, and the day 25 and year 2030 stay. Without
    // it, both digits would be ignored like the 7.
    type(*p, "03");
    EXPECT_EQ(p->SelectedDate().date(), QDate(2030, 3, 25)) << "a new month";
    EXPECT_TRUE(results.empty()) << "digits deliver nothing by themselves";
}

TEST_F(DatePicker, FebruaryThirtyFirstAndYearZero) {
    TamrinDatePicker* p = open(QDateTime(QDate(2024, 1, 10), QTime(8, 0)));
    // "02" moves to February, then "31" is cut to the last day of that month, 29 in the leap year
    // 2024.
    type(*p, "0231");
    EXPECT_EQ(p->SelectedDate().date(), QDate(2024, 2, 29));
    // These four digits continue the same entry as its year. The refused year leaves the date as
    // it was.
    type(*p, "0000");
    EXPECT_EQ(p->SelectedDate().date(), QDate(2024, 2, 29)) << "the year 0 is refused";
}

TEST_F(DatePicker, ArrowsMoveByCalendarDaysAcrossDaylightSaving) {
    // Whatever the machine's zone, a day is a calendar day: the wall-clock
    // time never moves.
    TamrinDatePicker* p = open(QDateTime(QDate(2024, 3, 30), QTime(12, 0)));
    // Clocks in much of Europe change on 31 March 2024. Adding 24 hours instead of a calendar day
    // could turn 12:00 into 13:00 there. The four keys go +1, +7, -7 and -1 day, so the test ends
    // where it began.
    p->HandleKeyDown(keyOf(29)); // right
    EXPECT_EQ(p->SelectedDate(), QDateTime(QDate(2024, 3, 31), QTime(12, 0)));
    p->HandleKeyDown(keyOf(31)); // down
    EXPECT_EQ(p->SelectedDate(), QDateTime(QDate(2024, 4, 7), QTime(12, 0)));
    p->HandleKeyDown(keyOf(30)); // up
    p->HandleKeyDown(keyOf(28)); // left
    EXPECT_EQ(p->SelectedDate(), QDateTime(QDate(2024, 3, 30), QTime(12, 0)));
}

TEST_F(DatePicker, ReturnDeliversEscapeCancelsAndTheCloseFollows) {
    TamrinDatePicker* p = open(may17);
    p->HandleKeyDown(keyOf(13));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::optional<QDateTime>(may17));
    // The result is delivered at once, while the pop-up stays for another 300 ms. The wait below
    // runs the event loop until that timer has closed it.
    EXPECT_TRUE(p->SelectionCloseTimer.isActive());
    EXPECT_EQ(p->SelectionCloseTimer.interval(), 300);
    EXPECT_TRUE(p->popup()->isVisible()) << "still shown until the close";
    ASSERT_TRUE(QTest::qWaitFor([] { return TamrinDatePicker::CurrentPicker() == nullptr; }));
    EXPECT_EQ(TamrinDatePicker::OpenPickerCount(), 0u);
    EXPECT_EQ(results.size(), 1u) << "our own close delivers nothing more";

    TamrinDatePicker* q = open(may17);
    // Escape also calls the callback, with an empty optional, so the caller always learns that
    // this picker is finished.
    q->HandleKeyDown(keyOf(27));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1].has_value());
}

TEST_F(DatePicker, AClickChoosesTheDayAndAClickOutsideClosesWithoutAChoice) {
    TamrinDatePicker* p = open(may17);
    p->calendar()->setSelectedDate(QDate(2024, 5, 20));
    // Setting the date from code does not emit clicked, so the test raises the signal itself. The
    // day comes from the calendar and 9:30 from the date the picker was opened with.
    emit p->calendar()->clicked(QDate(2024, 5, 20));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::optional<QDateTime>(QDateTime(QDate(2024, 5, 20), QTime(9, 30))));
    // Closes the picker without waiting for its timer. As a date was already delivered, this must
    // add no second result; the count of 2 below depends on it.
    TamrinDatePicker::Cancel();

    TamrinDatePicker* q = open(may17);
    q->popup()->hide(); // what Qt does to a pop-up when the user clicks elsewhere
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1].has_value());
}

TEST_F(DatePicker, AnOlderPickersCloseClearsTheCurrentOneAndLeavesTheNewerOpen) {
    TamrinDatePicker* first = open(may17);
    TamrinDatePicker* second = open(may17);
    EXPECT_EQ(TamrinDatePicker::CurrentPicker(), second);
    EXPECT_EQ(TamrinDatePicker::OpenPickerCount(), 2u);
    // Runs the close of the older picker directly. Clearing the current picker does not close the
    // newer one: it stays visible and Return still delivers its date, even though CurrentPicker no
    // longer points to it.
    first->SelectionCloseTimer_action();
    EXPECT_EQ(TamrinDatePicker::CurrentPicker(), nullptr) << "every close clears it";
    EXPECT_EQ(TamrinDatePicker::OpenPickerCount(), 1u) << "only its own entry leaves";
    EXPECT_TRUE(second->popup()->isVisible());
    second->HandleKeyDown(keyOf(13));
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(DatePicker, AGoneControlGetsNoResult) {
    TamrinDatePicker* p = open(may17);
    // A QPointer turns null when its object is destroyed, so the last line can check the deletion
    // without touching freed memory.
    QPointer<TamrinDatePicker> guard(p);
    parent.reset();
    EXPECT_EQ(TamrinDatePicker::CurrentPicker(), nullptr) << "its control took it away";
    EXPECT_TRUE(results.empty());
    // The picker leaves the list as soon as its control is gone, but the object itself is deleted
    // only when the posted deletions run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// The grid hands keys to its picker; a picker that has gone leaves the key
// to the grid instead of swallowing it.
class GridDatePicker : public InputFixture {};

TEST_F(GridDatePicker, AKeyWithThePickerGoneIsTheGridsAgain) {
    open(3, 1);
    // Builds the state left by a picker that has gone: the grid believes one is open for (0, 0),
    // but none exists. The Down key must clear both fields and then act as a normal arrow, from
    // row 0 to row 1.
    grid->inPopup = true;
    grid->dateChooserCell = Pair{0, 0};
    source()->set_Selected(0, true);
    grid->set_FocusedCell(Pair{0, 0});
    EXPECT_TRUE(key(Qt::Key_Down));
    EXPECT_FALSE(grid->inPopup);
    EXPECT_EQ(grid->dateChooserCell, Pair{});
    EXPECT_EQ(grid->FocusedCell(), (Pair{1, 0})) << "the arrow moved the focus";

    // The callback holds a reference to this local, so the picker has to be cancelled before the
    // test returns.
    bool handed = false;
    TamrinDatePicker* p = TamrinDatePicker::SelectDate(
        QDateTime(QDate(2024, 5, 17), QTime()),
        [&handed](QWidget*, std::optional<QDateTime>) { handed = true; }, grid, 0, 0, 10, 10,
        std::nullopt, std::nullopt, false);
    grid->inPopup = true;
    grid->dateChooserCell = Pair{1, 0};
    // With a live picker the grid passes Return on and reports the key as handled.
    EXPECT_TRUE(grid->DatePickerHandleKeyDown(QString(QChar(char16_t(13)))));
    EXPECT_TRUE(handed);
    grid->CancelDatePicker();
    EXPECT_EQ(TamrinDatePicker::CurrentPicker(), nullptr);
    Q_UNUSED(p);
}

} // namespace
