// The key table and the drop rules without a widget: the command of every
// key code, where each move key goes, the payload a drop is taken as, the
// insertion row of a rows drag and the move flag of an action.
#include "kit/grid/interaction/DropRules.h"
#include "kit/grid/interaction/KeyCommands.h"

#include <gtest/gtest.h>

namespace {

using TamrinDataView::Pair;
using namespace TamrinDataView::Internal;
using i64 = std::int64_t;

TEST(KeyCommands, EveryCodeOfTheTable) {
    struct Case {
        char16_t code;
        KeyCommand command;
    };
    const Case cases[] = {
        {1, KeyCommand::MoveFocus},  {3, KeyCommand::ActOnCell},  {4, KeyCommand::MoveFocus},
        {8, KeyCommand::None},       {9, KeyCommand::NextCell},   {10, KeyCommand::ActOnCell},
        {11, KeyCommand::None},      {12, KeyCommand::None},      {13, KeyCommand::ActOnCell},
        {27, KeyCommand::Escape},    {28, KeyCommand::MoveFocus}, {29, KeyCommand::MoveFocus},
        {30, KeyCommand::MoveFocus}, {31, KeyCommand::MoveFocus}, {32, KeyCommand::ActOnCell},
        {127, KeyCommand::None},     {u'a', KeyCommand::None},    {0, KeyCommand::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyCommand(c.code), c.command) << int(c.code);
}

TEST(KeyCommands, MovesAndTheirIndexTargets) {
    const Pair from{5, 2};
    const i64 rows = 10;
    const i64 columns = 4;
    struct Case {
        char16_t code;
        bool command;
        bool searched;
        i64 columnStep, rowStep;
        Pair indexed; // for index targets
    };
    const Case cases[] = {
        {28, false, true, -1, 0, {}},    {29, false, true, 1, 0, {}},
        {30, false, true, 0, -1, {}},    {31, false, true, 0, 1, {}},
        {28, true, false, 0, 0, {5, 0}}, {29, true, false, 0, 0, {5, 3}},
        {30, true, false, 0, 0, {0, 2}}, {31, true, false, 0, 0, {9, 2}},
        {1, false, false, 0, 0, {0, 2}}, {4, false, false, 0, 0, {9, 2}},
        {1, true, false, 0, 0, {0, 2}},  {4, true, false, 0, 0, {9, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.code) << " command " << c.command);
        const std::optional<KeyMove> m = keyMove(c.code, c.command);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->searched, c.searched);
        if (c.searched) {
            EXPECT_EQ(m->columnStep, c.columnStep);
            EXPECT_EQ(m->rowStep, c.rowStep);
        } else {
            EXPECT_EQ(indexTarget(*m, from, rows, columns), c.indexed);
        }
    }
    EXPECT_FALSE(keyMove(13, false).has_value());
    EXPECT_FALSE(keyMove(9, false).has_value());
    // End in an empty grid points at no row.
    EXPECT_EQ(indexTarget(*keyMove(4, false), from, 0, columns).Left, -1);
}

TEST(KeyCommands, OnlyTextCellsStartEditing) {
    for (i64 type = 0; type <= 9; ++type)
        EXPECT_EQ(startsEditing(type), type == 3 || type == 8) << type;
}

TEST(DropRules, PrivateTypesAreGridDataOnlyFromAGridOfThisProcess) {
    struct Case {
        bool rows, cels, fromGrid;
        DropPayload payload;
    };
    const Case cases[] = {
        {true, false, true, DropPayload::Rows},      {false, true, true, DropPayload::Cells},
        {true, true, true, DropPayload::Rows},       {false, false, true, DropPayload::Foreign},
        {true, false, false, DropPayload::Foreign},  {false, true, false, DropPayload::Foreign},
        {false, false, false, DropPayload::Foreign},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyDrop(c.rows, c.cels, c.fromGrid), c.payload)
            << c.rows << c.cels << c.fromGrid;
}

TEST(DropRules, InsertionRowAndMoveFlag) {
    struct Case {
        i64 count, dropRow, afterRow;
    };
    const Case cases[] = {
        {10, 5, 4},                 // over row 5: the gap after row 4
        {10, 0, -1},                // over the first row: before it
        {10, 9, 8},   {10, -1, -2}, // the heading space: no gap
        {10, -2, -3},               // below the rows: no gap
        {0, 0, -1},   {3, 7, 2},    // never past the last row
    };
    for (const Case& c : cases)
        EXPECT_EQ(dropInsertionAfterRow(c.count, c.dropRow), c.afterRow)
            << c.count << " " << c.dropRow;
    for (i64 action = 0; action <= 4; ++action)
        EXPECT_EQ(dragMoveFlag(action), action == 0 || action == 2) << action;
    EXPECT_EQ(dropXmlLimits().maxBytes, kMaxDropBytes);
    EXPECT_EQ(dropXmlLimits().maxRows, kMaxDropRows);
}

} // namespace
