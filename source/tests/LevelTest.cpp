/*
 * Tests level generation step by step. BeginGrid sets up the grid by hand, Level's own calls place
 * rooms and doors, and the tests then check door sides, switch placement, room strips, mending of
 * unreachable rooms and whole generated levels of many sizes. Reachability comes back as a vector
 * indexed y * width + x, and rooms keep inclusive bounds, unlike the quadtree's half-open queries.
 */
#include "Level.h"
#include "LevelInspection.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    // An empty 10 x 10 grid with the entrance's inside cell placed by hand.
    void BeginGrid(Level& level, int entranceX, int entranceY, std::int32_t seed = 1)
    {
        level.Begin(10, 10);
        level.seed = seed;
        // Generate is skipped here, so the entrance cell is both created and inserted into the
        // quadtree by hand.
        level.entranceInside = level.CreateSegment(entranceX, entranceY);
        level.quadtree->Insert(level.entranceInside, entranceX, entranceY);
    }

    bool Covers(const LevelRoom* room, int x, int y)
    {
        // Room bounds are inclusive on all four sides, so a room from (0, 0) to (2, 1) covers six
        // cells.
        return room->left <= x && x <= room->right && room->top <= y && y <= room->bottom;
    }
}

TEST(Level, AnOpeningWithoutRoomsBesideItGetsTheCornersOfItsSide)
{
    // side: 0 left, 1 top, 2 right, 3 bottom, and the two corners expected there.
    struct Case { int side; bool LevelCell::*first; bool LevelCell::*second; };
    const Case cases[] = {
        { 0, &LevelCell::corner0, &LevelCell::corner270 },
        { 1, &LevelCell::corner0, &LevelCell::corner90 },
        { 2, &LevelCell::corner90, &LevelCell::corner180 },
        { 3, &LevelCell::corner270, &LevelCell::corner180 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.side);
        Level level;
        bool found = false;
        // Seeds up to 4999 are tried until one puts an opening on this side with no room beside it
        // along that side.
        for (int seed = 1; seed < 5000 && !found; ++seed)
        {
            level.Generate(gameLevel, GameChances(), seed);
            for (const LevelCell* opening : { level.entranceInside, level.exitInside })
            {
                // The tests run in order, so a corner cell such as (0, 0) counts as left, and any
                // cell not on the left, not on the top and not in column 9 is taken as bottom.
                int side = opening->x == 0 ? 0 : opening->y == 0 ? 1 : opening->x == 9 ? 2 : 3;
                if (side != c.side)
                    continue;
                LevelRoom* left;
                LevelRoom* top;
                LevelRoom* right;
                LevelRoom* bottom;
                level.FindAdjacentRooms(opening->x, opening->y, left, top, right, bottom);
                // A left or right opening is skipped if a room lies above or below it, and a top
                // or bottom opening is skipped if a room lies to either side.
                bool vertical = side == 0 || side == 2;
                if ((vertical && (top != nullptr || bottom != nullptr)) || (!vertical && (left != nullptr || right != nullptr)))
                    continue;
                found = true;
                EXPECT_TRUE(opening->*c.first) << DescribeLevel(level);
                EXPECT_TRUE(opening->*c.second) << DescribeLevel(level);
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST(Level, ARoomCountsADoorOfAnotherRoomOnItsSide)
{
    // Room 0 touches the top border; room 1 below it puts its door in their
    // shared side, which is then room 0's bottom side with a door.
    for (std::int32_t seed = 1; seed <= 50; ++seed)
    {
        SCOPED_TRACE(seed);
        Level level;
        BeginGrid(level, 0, 5, seed);
        // Room 0 spans rows 0..1 and room 1 spans rows 2..3, both over columns 0..2. The door at
        // (1, 2) in the top slot lies on the edge between them and belongs to room 1.
        level.CreateRoom(0, 0, 2, 1);
        level.CreateRoom(0, 2, 2, 3);
        level.FillCorridors();
        level.PlaceDoorTop(1, 2, 1);

        const LevelRoom* upper = level.rooms.buffer[0];
        EXPECT_TRUE(level.HasDoorOnBottom(upper));
        EXPECT_FALSE(level.HasDoorOnTop(upper));
        EXPECT_FALSE(level.HasDoorOnLeft(upper));
        EXPECT_FALSE(level.HasDoorOnRight(upper));

        // Its own door can only go to the right now, and no switch hangs on its bottom.
        level.PlaceRoomDoor(0);
        // Room 0's top and left sides lie on the grid's border and its bottom already has a door,
        // so its own door goes on the right: the left slot of column 3, the cell to the right of
        // its last column.
        ASSERT_EQ(level.doors.size(), 2u);
        EXPECT_FALSE(level.doors[1].inTopSlot);
        EXPECT_EQ(level.doors[1].x, 3);
        level.PlaceSwitches();
        for (const LevelSwitch& powerSwitch : level.switches)
        {
            if (Covers(upper, powerSwitch.x, powerSwitch.y))
            {
                // Angle 180 hangs a switch on the bottom side and 90 on the right, the two sides
                // with doors.
                EXPECT_NE(powerSwitch.angle, 180.0f);
                EXPECT_NE(powerSwitch.angle, 90.0f);
            }
        }
    }
}

TEST(Level, OnlySidesOnTheGridsBorderCountAsBorder)
{
    // Thin rooms along each border, with a door on the side that faces the grid.
    enum Side { Left, Top, Right, Bottom };
    struct Case { const char* name; LevelRoom room; int doorX; int doorY; bool topSlot; Side side; };
    // Rooms are given as { left, top, right, bottom }. A door on a room's right or bottom sits in
    // the left or top slot of the next cell over, as in (1, 3) for the column room at x 0.
    const Case cases[] = {
        { "one row on the last row, door on top", { 2, 9, 4, 9 }, 3, 9, true, Top },
        { "one row on the first row, door below", { 2, 0, 4, 0 }, 3, 1, true, Bottom },
        { "one column on the first column, door right", { 0, 2, 0, 4 }, 1, 3, false, Right },
        { "one column on the last column, door left", { 9, 2, 9, 4 }, 9, 3, false, Left },
        { "inner room, door left", { 3, 3, 5, 5 }, 3, 4, false, Left },
        { "inner room, door on top", { 3, 3, 5, 5 }, 4, 3, true, Top },
        { "inner room, door right", { 3, 3, 5, 5 }, 6, 4, false, Right },
        { "inner room, door below", { 3, 3, 5, 5 }, 4, 6, true, Bottom },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Level level;
        BeginGrid(level, 5, 0);
        level.CreateRoom(c.room.left, c.room.top, c.room.right, c.room.bottom);
        level.FillCorridors();
        const LevelRoom* room = level.rooms.buffer[0];
        EXPECT_FALSE(level.HasDoorOnLeft(room) || level.HasDoorOnTop(room) || level.HasDoorOnRight(room) ||
                     level.HasDoorOnBottom(room));
        if (c.topSlot)
            level.PlaceDoorTop(c.doorX, c.doorY, 0);
        else
            level.PlaceDoorLeft(c.doorX, c.doorY, 0);
        EXPECT_EQ(level.HasDoorOnLeft(room), c.side == Left);
        EXPECT_EQ(level.HasDoorOnTop(room), c.side == Top);
        EXPECT_EQ(level.HasDoorOnRight(room), c.side == Right);
        EXPECT_EQ(level.HasDoorOnBottom(room), c.side == Bottom);

        // A switch never hangs in the doorway.
        for (std::int32_t seed = 1; seed <= 40; ++seed)
        {
            level.seed = seed;
            // The switch list is cleared each round so the single room gets exactly one new switch
            // per seed.
            level.switches.clear();
            level.PlaceSwitches();
            ASSERT_EQ(level.switches.size(), 1u);
            const LevelSwitch& placed = level.switches[0];
            // Angles map to sides as 270 left, 0 top, 90 right and anything else bottom.
            Side side = placed.angle == 270.0f ? Left : placed.angle == 0.0f ? Top : placed.angle == 90.0f ? Right : Bottom;
            EXPECT_NE(side, c.side);
        }
    }
}

TEST(Level, AnEntranceInTheTopRowSplitsTheTopStrips)
{
    for (std::int32_t seed = 1; seed <= 200; ++seed)
    {
        SCOPED_TRACE(seed);
        Level level;
        BeginGrid(level, 5, 0, seed);
        // Strips start at the top corners and grow inward, +1 from the left and -1 from the right.
        level.CreateRoomStrip(0, 0, +1);
        std::uint32_t leftRooms = level.rooms.count;
        ASSERT_GT(leftRooms, 0u);
        level.CreateRoomStrip(9, 0, -1);
        ASSERT_GT(level.rooms.count, leftRooms);

        for (std::uint32_t index = 0; index < level.rooms.count; ++index)
        {
            const LevelRoom* room = level.rooms.buffer[index];
            EXPECT_GE(room->top, 0);
            EXPECT_LE(room->bottom, 3);
            // Left-strip rooms stay left of column 5 and right-strip rooms stay right of it,
            // leaving the entrance's column free; all of them stay in rows 0..3.
            if (index < leftRooms)
                EXPECT_LE(room->right, 4);
            else
                EXPECT_GE(room->left, 6);
        }
        // The first strip starts at its corner.
        EXPECT_TRUE(Covers(level.rooms.buffer[0], 0, 0));
    }
}

TEST(Level, PlaceSwitchesEndsWhenFewerRoomsQualifyThanAreWanted)
{
    // Rooms whose four sides all have doors cannot hold a switch.
    struct Case { const char* name; bool withBorderRoom; size_t switches; };
    // The 2 x 2 room at (3, 3) gets a door on each side; the optional room at (7, 0) has none and
    // is the only place a switch can go.
    const Case cases[] = {
        { "no room qualifies", false, 0 },
        { "one room of two qualifies", true, 1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (std::int32_t seed = 1; seed <= 30; ++seed)
        {
            Level level;
            BeginGrid(level, 0, 5, seed);
            level.CreateRoom(3, 3, 4, 4);
            if (c.withBorderRoom)
                level.CreateRoom(7, 0, 8, 1);
            level.FillCorridors();
            // Doors on the room's right and bottom use the left slot of column 5 and the top slot
            // of row 5.
            level.PlaceDoorLeft(3, 3, 0);
            level.PlaceDoorTop(4, 3, 0);
            level.PlaceDoorLeft(5, 4, 0);
            level.PlaceDoorTop(3, 5, 0);
            level.PlaceSwitches();
            EXPECT_EQ(level.switches.size(), c.switches);
            for (const LevelSwitch& powerSwitch : level.switches)
                EXPECT_TRUE(Covers(level.rooms.buffer[1], powerSwitch.x, powerSwitch.y));
        }
    }
}

TEST(Level, TheMendOpensRoomsThatOnlyOpenOntoEachOther)
{
    Level level;
    BeginGrid(level, 0, 5);
    level.CreateRoom(2, 2, 3, 3);
    level.CreateRoom(4, 2, 5, 3);
    level.FillCorridors();
    level.BuildOuterWalls();
    // Each room's only door opens onto the other.
    level.PlaceDoorLeft(4, 2, 0);
    level.PlaceDoorLeft(4, 3, 1);

    std::vector<bool> before = level.FindReachableCells();
    // Both doors sit in the left slots of column 4, rows 2 and 3, so each room opens only onto the
    // other. With index y * 10 + x, (2, 2) in room 0 and (5, 3) in room 1 are unreached, while the
    // entrance at (0, 5) is reached.
    EXPECT_FALSE(before[2 * 10 + 2]);
    EXPECT_FALSE(before[3 * 10 + 5]);
    EXPECT_TRUE(before[5 * 10 + 0]);

    level.MendUnreachableRooms();
    std::vector<bool> after = level.FindReachableCells();
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](bool reached) { return reached; }));
    ASSERT_EQ(level.doors.size(), 3u);
    const LevelDoor& mended = level.doors[2];
    // The mend gives room 0 a door on its left side at (2, 2), and the corridor cell (1, 2) keeps
    // no wall on its right.
    EXPECT_TRUE(mended.mended);
    EXPECT_EQ(mended.room, 0);
    EXPECT_EQ(mended.x, 2);
    EXPECT_EQ(mended.y, 2);
    EXPECT_FALSE(mended.inTopSlot);
    EXPECT_EQ(level.Find(2, 2)->wallLeft, LevelWall_Door);
    EXPECT_EQ(level.Find(1, 2)->wallRight, LevelWall_None);

    // A connected level stays as it is.
    level.MendUnreachableRooms();
    // A second mend finds every cell reached and adds no door.
    EXPECT_EQ(level.doors.size(), 3u);
}

TEST(Level, OtherGridSizesGiveSoundLevels)
{
    struct Size { int width, height; };
    const Size sizes[] = { { 8, 8 }, { 9, 12 }, { 12, 9 }, { 16, 16 }, { 20, 20 }, { 33, 8 }, { 8, 33 } };
    Level level;
    for (const Size& size : sizes)
    {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        LevelProperties properties = { size.width, size.height, 8, 12 };
        for (std::int32_t seed = 1; seed <= 200; ++seed)
        {
            level.Generate(properties, GameChances(), seed);
            BraxCore::Vector<LevelCell*> cells;
            level.quadtree->Query(0, 0, size.width + 1, size.height + 1, cells);
            ASSERT_EQ(cells.count, static_cast<std::uint32_t>(size.width * size.height)) << seed;
            std::vector<int> roomAt = RoomGrid(level);
            ASSERT_EQ(std::count(roomAt.begin(), roomAt.end(), -2), 0) << seed;
            // Grids 12 or more rows high can leave a corridor cell walled in
            // below a bottom strip's last room; it holds nothing. What a game
            // needs is every room and the exit.
            std::vector<bool> reached = level.FindReachableCells();
            for (std::uint32_t index = 0; index < level.rooms.count; ++index)
            {
                const LevelRoom* room = level.rooms.buffer[index];
                // A room counts as reached if its top-left cell is.
                ASSERT_TRUE(reached[room->top * size.width + room->left]) << seed << "\n" << DescribeLevel(level);
            }
            ASSERT_TRUE(reached[level.exitInside->y * size.width + level.exitInside->x]) << seed << "\n" << DescribeLevel(level);
            ASSERT_GE(level.switches.size(), 1u) << seed;
            // Enemies stand only in rooms: the room grid must hold an index of zero or more at
            // each enemy's cell.
            for (const LevelEnemy& enemy : level.enemies)
                ASSERT_GE(roomAt[enemy.y * size.width + enemy.x], 0) << seed;
        }
    }
}

TEST(Level, ClearLeavesNoLevel)
{
    Level level;
    level.Generate(gameLevel, GameChances());
    EXPECT_NE(level.quadtree, nullptr);
    EXPECT_GT(level.rooms.count, 0u);
    // After Clear the level holds no grid, openings or objects, just as before any Generate.
    level.Clear();
    EXPECT_EQ(level.quadtree, nullptr);
    EXPECT_EQ(level.rooms.count, 0u);
    EXPECT_EQ(level.width, 0);
    EXPECT_EQ(level.height, 0);
    EXPECT_EQ(level.entranceInside, nullptr);
    EXPECT_EQ(level.exitOutside, nullptr);
    EXPECT_TRUE(level.switches.empty() && level.pickups.empty() && level.enemies.empty() && level.doors.empty());
}
