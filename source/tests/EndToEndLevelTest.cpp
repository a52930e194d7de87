#include "Level.h"
#include "LevelInspection.h"

#include <gtest/gtest.h>

// The end-to-end test (scripts/end-to-end) plays the level of one seed along a
// route that never turns the player: down the corridor below the entrance to
// the wall with the power switch behind it, left along the cross corridor into
// the exit's alcove, and back through its marker. Should the generator change,
// this says so here rather than as a player lost in the end-to-end test.
namespace
{
    const std::int32_t endToEndSeed = 61012;
    const int corridorColumn = 4;
    const int crossRow = 5;

    bool IsRoomCell(const Level& level, int x, int y)
    {
        for (std::uint32_t index = 0; index < level.rooms.count; ++index)
        {
            const LevelRoom* room = level.rooms.buffer[index];
            if (room->left <= x && x <= room->right && room->top <= y && y <= room->bottom)
                return true;
        }
        return false;
    }
}

TEST(EndToEndLevel, TheScriptedRouteStillFitsItsLevel)
{
    Level level;
    level.Generate(gameLevel, GameChances(), endToEndSeed);
    const std::string description = DescribeLevel(level);
    SCOPED_TRACE(description);

    // The entrance above the corridor's column, the exit beyond the left border on the cross row.
    ASSERT_NE(nullptr, level.entranceOutside);
    ASSERT_NE(nullptr, level.exitOutside);
    EXPECT_EQ(corridorColumn, level.entranceOutside->x);
    EXPECT_EQ(-1, level.entranceOutside->y);
    EXPECT_EQ(-1, level.exitOutside->x);
    EXPECT_EQ(crossRow, level.exitOutside->y);

    // The one switch hangs on the top wall of the cell below the corridor's end, so
    // the use ray of a player standing at that wall meets it through the wall.
    ASSERT_EQ(1u, level.switches.size());
    EXPECT_EQ(corridorColumn, level.switches[0].x);
    EXPECT_EQ(crossRow + 1, level.switches[0].y);
    EXPECT_EQ(0.0f, level.switches[0].angle);

    // Down the corridor: corridor cells with nothing across them from the
    // entrance to the cross row, and a solid wall after it.
    EXPECT_EQ(LevelWall_None, level.Find(corridorColumn, 0)->wallTop);
    for (int y = 0; y <= crossRow; ++y)
    {
        SCOPED_TRACE(y);
        ASSERT_NE(nullptr, level.Find(corridorColumn, y));
        EXPECT_FALSE(IsRoomCell(level, corridorColumn, y));
        if (y < crossRow)
        {
            EXPECT_EQ(LevelWall_None, level.Find(corridorColumn, y)->wallBottom);
            EXPECT_EQ(LevelWall_None, level.Find(corridorColumn, y + 1)->wallTop);
        }
    }
    EXPECT_EQ(LevelWall_Solid, level.Find(corridorColumn, crossRow)->wallBottom);

    // Left along the cross row into the alcove, which is walled on its other three sides.
    for (int x = corridorColumn; x > 0; --x)
    {
        SCOPED_TRACE(x);
        EXPECT_FALSE(IsRoomCell(level, x - 1, crossRow));
        EXPECT_EQ(LevelWall_None, level.Find(x, crossRow)->wallLeft);
        EXPECT_EQ(LevelWall_None, level.Find(x - 1, crossRow)->wallRight);
    }
    EXPECT_EQ(LevelWall_None, level.Find(0, crossRow)->wallLeft);
    EXPECT_EQ(LevelWall_Solid, level.exitOutside->wallLeft);
    EXPECT_EQ(LevelWall_Solid, level.exitOutside->wallTop);
    EXPECT_EQ(LevelWall_Solid, level.exitOutside->wallBottom);
    EXPECT_EQ(LevelWall_None, level.exitOutside->wallRight);

    // The losing game's enemy: in the room beside the corridor's first cell,
    // whose door opens onto that cell.
    bool enemyBesideTheDoor = false;
    for (const LevelEnemy& enemy : level.enemies)
        enemyBesideTheDoor = enemyBesideTheDoor || (enemy.x == corridorColumn - 1 && enemy.y == 0);
    EXPECT_TRUE(enemyBesideTheDoor);
    EXPECT_EQ(LevelWall_Door, level.Find(corridorColumn, 0)->wallLeft);
}
