// The tests' waits themselves: settleGrid brings a grid to rest on Qt's
// timers and on the stepped clock alike (moving the clock in the second
// case), and settleFrames also waits out the canvas's frames.
#include "tests/kit/grid/GridSettle.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using enginetest::EngineProbe;

TEST(GridSettle, SettlesAGridOnQtsTimersAndOneOnTheSteppedClock) {
    for (const bool stepped : {false, true}) {
        SCOPED_TRACE(stepped ? "stepped clock" : "Qt's timers");
        std::optional<gridtest::SteppedClock> clock;
        if (stepped) clock.emplace();
        QWidget window;
        window.resize(300, 200);
        auto* grid = new EngineProbe(&window);
        if (clock) clock->attach(*grid);
        grid->setGeometry(0, 0, 300, 200);
        window.show();
        ASSERT_TRUE(gridtest::settleFrames(*grid));
        grid->iDataSource()->AddColumn(QStringLiteral("C0"));
        grid->iAddRow(QStringLiteral("a"));
        ASSERT_FALSE(gridtest::deferredPassesIdle(*grid));

        const double before = clock ? clock->nowMs() : 0.0;
        ASSERT_TRUE(gridtest::settleGrid(*grid));
        EXPECT_TRUE(gridtest::deferredPassesIdle(*grid));
        if (clock) {
            EXPECT_GE(clock->nowMs() - before, grid->AddRowCompleteTimer->Period())
                << "the clock moved to the pass";
        }
        EXPECT_TRUE(gridtest::settleFrames(*grid));
        EXPECT_TRUE(gridtest::CanvasTimers::idle(*grid)) << "the pass's repaint has been served";
    }
}

} // namespace
