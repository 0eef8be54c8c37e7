// The public control's events: every engine event but five reaches the
// owner's handler of the same name with exactly the engine's arguments,
// in/out arguments pass both ways, an unset handler answers the default and
// leaves them alone, the five stay in the engine, and what a handler throws
// reaches the caller of the engine operation that raised it. The engine's
// full invalidations reach the public control's override.
#include "ApiFixture.h"
#include "kit/grid/output/CellInfo.h"

#include <QDateTime>
#include <QMenu>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace apitest {
namespace {

using TamrinDataView::Pair;

// The five the engine keeps are not in the owner's table at all.
// clang-format off
template <typename E>
concept HasEngineOnlyEvent =
    requires(E e) { e.Activate; } || requires(E e) { e.BackingScaleChanged; } ||
    requires(E e) { e.Deactivate; } || requires(E e) { e.EnableMenuItems; } ||
    requires(E e) { e.Scrolled; };
// clang-format on
static_assert(!HasEngineOnlyEvent<DataView::Events>);
static_assert(HasEngineOnlyEvent<DataViewInternals::Events>);

// Raises one engine entry with value-initialised arguments, first with no
// owner handler (the default comes back), then with one that records its
// name: exactly that handler must run, once.
template <typename R, typename... P>
void checkPassedOn(const char* name, std::function<R(P...)>& engineEntry,
                   std::function<R(P...)>& ownerEntry, std::vector<std::string>& calls) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(bool(engineEntry)) << "the engine's entry is not filled";
    ASSERT_FALSE(bool(ownerEntry));
    std::tuple<std::decay_t<P>...> args{};
    const auto raise = [&] {
        return std::apply([&](auto&... a) { return engineEntry(a...); }, args);
    };
    if constexpr (std::is_void_v<R>) {
        raise();
    } else {
        EXPECT_TRUE(raise() == R());
    }
    EXPECT_TRUE(calls.empty());

    ownerEntry = [&calls, name](P...) -> R {
        calls.emplace_back(name);
        return R();
    };
    raise();
    EXPECT_EQ(calls, std::vector<std::string>{name});
    calls.clear();
    ownerEntry = nullptr;
}

class DataViewEvents : public ApiFixture {};

TEST_F(DataViewEvents, EveryEngineEventReachesTheOwnersHandlerOfItsName) {
    DataViewInternals::Events& engine = engineEvents();
    DataView::Events& owner = view->events;
    std::vector<std::string> calls;
    // Every event of the one list the table and the forwarders are made from.
#define PASSED_ON(name, ...) checkPassedOn(#name, engine.name, owner.name, calls);
    TAMRIN_GRID_OWNER_EVENTS(PASSED_ON)
#undef PASSED_ON
}

TEST_F(DataViewEvents, TheFiveEngineOnlyEventsHaveNoHandler) {
    // Raising them finds nothing, whatever the owner attached elsewhere.
    DataViewInternals::Events& engine = engineEvents();
    EXPECT_FALSE(engine.Activate);
    EXPECT_FALSE(engine.BackingScaleChanged);
    EXPECT_FALSE(engine.Deactivate);
    EXPECT_FALSE(engine.EnableMenuItems);
    EXPECT_FALSE(engine.Scrolled);
}

TEST_F(DataViewEvents, TheHandlerGetsTheEnginesArgumentsAndItsResultGoesBack) {
    std::vector<i64> got;
    view->events.CellClick = [&](i64 row, i64 column, i64 x, i64 y) {
        got = {row, column, x, y};
        return true;
    };
    EXPECT_TRUE(DataViewInternals::raise(engineEvents().CellClick, 3, 1, -7, 12));
    EXPECT_EQ(got, (std::vector<i64>{3, 1, -7, 12}));

    // The same painter object, not a copy.
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter g(&image);
    QPainter* seen = nullptr;
    view->events.CellTextPaint = [&](QPainter& p, i64, i64, i64, i64, i64) {
        seen = &p;
        return false;
    };
    EXPECT_FALSE(DataViewInternals::raise(engineEvents().CellTextPaint, g, 0, 0, 0, 0, 0));
    EXPECT_EQ(seen, &g);
}

TEST_F(DataViewEvents, InOutArgumentsPassBothWays) {
    // CellDidEdit: the value and the end-editing flag.
    Variant value(QStringLiteral("old"));
    bool endEditing = true;
    view->events.CellDidEdit = [](i64, i64, i64 reason, const QString& text, Variant& v,
                                  bool& flag) {
        EXPECT_EQ(reason, 1);
        EXPECT_EQ(text, QStringLiteral("typed"));
        EXPECT_EQ(v, Variant(QStringLiteral("old")));
        EXPECT_TRUE(flag);
        v = Variant(QStringLiteral("new"));
        flag = false;
        return true;
    };
    EXPECT_TRUE(DataViewInternals::raise(engineEvents().CellDidEdit, 0, 0, 1,
                                         QStringLiteral("typed"), value, endEditing));
    EXPECT_EQ(value, Variant(QStringLiteral("new")));
    EXPECT_FALSE(endEditing);

    // DisclosureWidgetPaint: four integers; AdjustScrollerBounds: a rectangle.
    i64 x = 1, y = 2, w = 3, h = 4;
    view->events.DisclosureWidgetPaint = [](QPainter&, i64 row, i64& x, i64& y, i64& w, i64& h) {
        EXPECT_EQ(row, 5);
        EXPECT_EQ(std::vector<i64>({x, y, w, h}), std::vector<i64>({1, 2, 3, 4}));
        x += 10, y += 10, w = 0, h = 0;
        return false;
    };
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter g(&image);
    EXPECT_FALSE(DataViewInternals::raise(engineEvents().DisclosureWidgetPaint, g, 5, x, y, w, h));
    EXPECT_EQ(std::vector<i64>({x, y, w, h}), std::vector<i64>({11, 12, 0, 0}));

    DataView::IntRect bounds{0, 20, 8, 100};
    view->events.AdjustScrollerBounds = [](DataView::IntRect& r) { r.Height = 50; };
    DataViewInternals::raise(engineEvents().AdjustScrollerBounds, bounds);
    EXPECT_EQ(bounds.Height, 50);
    EXPECT_EQ(bounds.Top, 20);
}

TEST_F(DataViewEvents, WithoutAHandlerInOutArgumentsKeepTheEnginesValues) {
    Variant value(QStringLiteral("kept"));
    bool endEditing = true;
    EXPECT_FALSE(DataViewInternals::raise(engineEvents().CellDidEdit, 0, 0, 0, QString(), value,
                                          endEditing));
    EXPECT_EQ(value, Variant(QStringLiteral("kept")));
    EXPECT_TRUE(endEditing);

    i64 result = -1;
    EXPECT_FALSE(DataViewInternals::raise(engineEvents().CompareRows, 0, 1, 0, result));
    EXPECT_EQ(result, -1);

    QDateTime minimum, maximum = QDateTime::fromSecsSinceEpoch(1000);
    bool flag = true;
    DataViewInternals::raise(engineEvents().prepareDatePicker, 0, 0, minimum, maximum, flag);
    EXPECT_FALSE(minimum.isValid());
    EXPECT_EQ(maximum, QDateTime::fromSecsSinceEpoch(1000));
    EXPECT_TRUE(flag);

    // Object results come back null.
    EXPECT_EQ(DataViewInternals::raise(engineEvents().getDataSource), nullptr);
    EXPECT_TRUE(
        DataViewInternals::raise(engineEvents().RenderDraggedRows, std::vector<i64>{0}).isNull());
}

TEST_F(DataViewEvents, AHandlerAttachedOrChangedLaterIsTheOneCalled) {
    int first = 0, second = 0;
    view->events.Change = [&] { ++first; };
    DataViewInternals::raise(engineEvents().Change);
    view->events.Change = [&] { ++second; };
    DataViewInternals::raise(engineEvents().Change);
    view->events.Change = nullptr;
    DataViewInternals::raise(engineEvents().Change);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(DataViewEvents, OpenReachesTheOwnerWhenTheControlOpens) {
    int opened = 0;
    view->events.Open = [&] { ++opened; };
    show();
    EXPECT_EQ(opened, 1);
}

TEST_F(DataViewEvents, AnExceptionInTheHandlerReachesTheEnginesCaller) {
    show();
    addColumns(1);
    view->AddRow(QStringLiteral("b"));
    view->AddRow(QStringLiteral("a"));
    ASSERT_TRUE(settle());
    view->events.HeaderPressed = [](i64) -> bool { throw std::runtime_error("owner"); };
    EXPECT_THROW(view->PressHeader(0), std::runtime_error);
    // The sort after the event did not happen; without the throw it does.
    ASSERT_TRUE(settle());
    EXPECT_EQ(view->Cell(0, 0), QStringLiteral("b"));
    view->events.HeaderPressed = nullptr;
    view->PressHeader(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(view->Cell(0, 0), QStringLiteral("a"));
}

TEST_F(DataViewEvents, TheEnginesFullInvalidationsReachTheOverride) {
    show();
    addColumns(1);
    view->AddRow(QStringLiteral("a"));
    ASSERT_TRUE(settle());
    paintLayer();
    ASSERT_FALSE(view->RenderedRows().empty());
    view->invalidateAllCalls = 0;
    // Engine code calls it (the redraw, the cell padding's setter) ...
    view->Redraw();
    view->set_CellPadding(3);
    EXPECT_EQ(view->invalidateAllCalls, 2);
    // ... and the override runs the engine's own: the rendered rows are gone.
    EXPECT_TRUE(view->RenderedRows().empty());
}

} // namespace
} // namespace apitest
