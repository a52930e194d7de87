/*
 * Generates thousands of seeded levels and checks each one against the generator's structural
 * rules. Grid and quadtree must agree, and the openings must sit on the border with alcoves
 * outside it. Rooms must be placed apart and walled off, with doors only in left and top slots.
 * Every room, switch and the exit must be reachable, and enemies and pickups must start in rooms.
 * CheckSeeds also regenerates a sample with mendUnreachableRooms off to show the mend only adds
 * doors, and on a fresh Level to show a seed replays; each failure reports its seed and the
 * level's full text.
 */
#include "Level.h"
#include "LevelInspection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    // The number of consecutive seeds the main test generates and checks.
    const int seedCount = 10000;

    // Expects a non-null cell; true when the cell is in the outer row or column.
    bool OnBorder(const Level& level, const LevelCell* cell)
    {
        return cell->x == 0 || cell->y == 0 || cell->x == level.width - 1 || cell->y == level.height - 1;
    }

    // The first property of a generated 10 x 10 level that does not hold, or "".
    std::string FindViolation(const Level& level, const LevelPickupChances& chances)
    {
        std::ostringstream why;
        const int width = level.width;
        const int height = level.height;

        // Every grid cell once in the quadtree, and the two cells beyond the border.
        BraxCore::Vector<LevelCell*> cells(128);
        level.quadtree->Query(0, 0, width + 1, height + 1, cells);
        // Marks each grid position as it is seen, so a cell returned twice is caught.
        std::vector<bool> held(static_cast<size_t>(width * height), false);
        for (std::uint32_t index = 0; index < cells.count; ++index)
        {
            const LevelCell* cell = cells.buffer[index];
            if (cell->x < 0 || cell->y < 0 || cell->x >= width || cell->y >= height)
                return "a cell outside the grid is in the quadtree";
            if (held[cell->y * width + cell->x])
                return "a cell is twice in the quadtree";
            held[cell->y * width + cell->x] = true;
            if (level.Find(cell->x, cell->y) != cell)
                return "a cell is not found at its own position";
        }
        // Every returned cell is in range and none repeats, so a count of exactly 100 means every
        // position of the 10 by 10 grid is present.
        if (cells.count != 100)
            return "the quadtree does not hold each of the 100 cells once";
        if (level.entranceOutside == nullptr || level.exitOutside == nullptr)
            return "an opening has no outside cell";
        int segments = static_cast<int>(cells.count) + 2;
        if (segments != 102)
            return "not 102 segments";

        // Openings: distinct border cells, three cells or more from a corner,
        // each with a walled alcove beyond the border that opens towards it.
        if (level.entranceInside == level.exitInside)
            return "entrance and exit share a cell";
        // Both openings are checked by the same rules, after being shown to be distinct cells.
        for (const LevelCell* inside : { level.entranceInside, level.exitInside })
        {
            if (!OnBorder(level, inside))
                return "an opening is not on the border";
            // An opening in the left or right column runs along y, otherwise along x; along must
            // lie in 3 to size - 3, so on a 10-cell side the index may be 3 to 7.
            bool vertical = inside->x == 0 || inside->x == width - 1;
            int along = vertical ? inside->y : inside->x;
            int size = vertical ? height : width;
            if (along < 3 || along > size - 3)
                return "an opening lies too near a corner";
        }
        for (int opening = 0; opening < 2; ++opening)
        {
            const LevelCell* inside = opening == 0 ? level.entranceInside : level.exitInside;
            const LevelCell* outside = opening == 0 ? level.entranceOutside : level.exitOutside;
            // The outside cell must be a direct neighbour (Manhattan distance 1) and must lie off
            // the grid.
            if (std::abs(inside->x - outside->x) + std::abs(inside->y - outside->y) != 1 ||
                (outside->x >= 0 && outside->x < width && outside->y >= 0 && outside->y < height))
                return "an outside cell is not beyond the border next to its opening";
            // Exactly one side may be open, and it must face the opening: an outside cell at x =
            // -1 beside an inside cell at x = 0 may have only its right wall clear.
            int open = (outside->wallLeft == LevelWall_None) + (outside->wallTop == LevelWall_None) +
                       (outside->wallRight == LevelWall_None) + (outside->wallBottom == LevelWall_None);
            bool facesGrid = (outside->x < inside->x && outside->wallRight == LevelWall_None) ||
                             (outside->x > inside->x && outside->wallLeft == LevelWall_None) ||
                             (outside->y < inside->y && outside->wallBottom == LevelWall_None) ||
                             (outside->y > inside->y && outside->wallTop == LevelWall_None);
            if (open != 1 || !facesGrid)
                return "an outside cell is not an alcove open towards the grid";
        }

        // Rooms inside the grid, apart, clear of the middle rows.
        std::vector<int> roomAt = RoomGrid(level);
        for (std::uint32_t index = 0; index < level.rooms.count; ++index)
        {
            const LevelRoom* room = level.rooms.buffer[index];
            // Bounds are inclusive, so right equal to left is a one-cell-wide room.
            if (room->left < 0 || room->top < 0 || room->right >= width || room->bottom >= height ||
                room->left > room->right || room->top > room->bottom)
                return "a room is not inside the grid";
            // True when rows top to bottom touch row 4 or 5: a room on rows 2 to 4 fails, while
            // one on rows 6 to 8 passes.
            if (room->top <= 5 && room->bottom >= 4)
                return "a room covers row 4 or 5";
        }
        for (int value : roomAt)
        {
            // -2 is RoomGrid's mark for a cell covered by two rooms.
            if (value == -2)
                return "two rooms overlap";
        }
        if (roomAt[level.entranceInside->y * width + level.entranceInside->x] != -1 ||
            roomAt[level.exitInside->y * width + level.exitInside->x] != -1)
            return "an opening lies in a room";

        // Doors: every door piece is recorded, each room placed at most one of
        // its own, and the rest were opened by the mend.
        std::vector<int> ownDoors(level.rooms.count, 0);
        // Door slots by cell: bit 1 the left slot, bit 2 the top slot.
        std::vector<int> recorded(static_cast<size_t>(width * height), 0);
        // Each door sets its slot bit on its own cell; only doors the mend did not add count
        // towards their room's limit of one.
        for (const LevelDoor& door : level.doors)
        {
            if (door.x < 0 || door.y < 0 || door.x >= width || door.y >= height)
                return "a door outside the grid";
            recorded[door.y * width + door.x] |= door.inTopSlot ? 2 : 1;
            if (!door.mended && ++ownDoors[door.room] > 1)
                return "a room placed two doors";
        }
        std::vector<int> found(static_cast<size_t>(width * height), 0);
        for (std::uint32_t index = 0; index < cells.count; ++index)
        {
            const LevelCell* cell = cells.buffer[index];
            // Doors may stand only in left and top slots, so each shared edge's door shows on
            // exactly one cell and the two bit maps can be compared directly.
            if (cell->wallRight == LevelWall_Door || cell->wallBottom == LevelWall_Door)
                return "a door stands in a right or bottom slot";
            found[cell->y * width + cell->x] = (cell->wallLeft == LevelWall_Door ? 1 : 0) |
                                               (cell->wallTop == LevelWall_Door ? 2 : 0);
        }
        // Vector equality compares the maps cell by cell: every door piece in the walls must be a
        // recorded door, and every recorded door must stand in the walls.
        if (found != recorded)
            return "the door pieces are not the doors placed";

        // Boundaries: a wall or a door between a room and any other cell, no
        // wall at all between two cells outside rooms.
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const LevelCell* cell = level.Find(x, y);
                const LevelCell* right = x + 1 < width ? level.Find(x + 1, y) : nullptr;
                const LevelCell* below = y + 1 < height ? level.Find(x, y + 1) : nullptr;
                int here = roomAt[y * width + x];
                if (right != nullptr)
                {
                    int there = roomAt[y * width + x + 1];
                    // A door counts as closed here, since only LevelWall_None leaves a side open.
                    bool closed = cell->wallRight != LevelWall_None || right->wallLeft != LevelWall_None;
                    // Overlaps were already rejected, so here and there are each -1 or a room
                    // index. Between different areas with a room on either side the edge must be
                    // closed; two corridor cells must be open, and so must two cells of the same
                    // room.
                    if (here != there && (here != -1 || there != -1) && !closed)
                        return "an open side between a room and another cell";
                    if (here == -1 && there == -1 && closed)
                        return "a wall between corridor cells";
                    if (here == there && here != -1 && closed)
                        return "a wall inside a room";
                }
                if (below != nullptr)
                {
                    int there = roomAt[(y + 1) * width + x];
                    bool closed = cell->wallBottom != LevelWall_None || below->wallTop != LevelWall_None;
                    if (here != there && (here != -1 || there != -1) && !closed)
                        return "an open side between a room and another cell";
                    if (here == -1 && there == -1 && closed)
                        return "a wall between corridor cells";
                    if (here == there && here != -1 && closed)
                        return "a wall inside a room";
                }
            }
        }

        // Everything reachable from the entrance: every room, every switch, the exit.
        std::vector<bool> reached = level.FindReachableCells();
        // FindReachableCells gives one flag per cell, indexed like RoomGrid; a room's top-left
        // cell stands for the whole room, since the checks above leave no wall inside a room.
        for (std::uint32_t index = 0; index < level.rooms.count; ++index)
        {
            const LevelRoom* room = level.rooms.buffer[index];
            if (!reached[room->top * width + room->left])
                return "a room cannot be reached";
        }
        if (!reached[level.exitInside->y * width + level.exitInside->x])
            return "the exit cannot be reached";

        // Switches: one to three, each on a room's wall of a side without a door.
        if (level.switches.empty() || level.switches.size() > 3)
            return "not one to three switches";
        // Each switch must be reachable and inside a room, and must hang on the wall its angle
        // names.
        for (const LevelSwitch& powerSwitch : level.switches)
        {
            if (!reached[powerSwitch.y * width + powerSwitch.x])
                return "a switch cannot be reached";
            int index = roomAt[powerSwitch.y * width + powerSwitch.x];
            if (index < 0)
                return "a switch outside the rooms";
            const LevelRoom* room = level.rooms.buffer[index];
            const LevelCell* cell = level.Find(powerSwitch.x, powerSwitch.y);
            bool onSide = false;
            int slot = LevelWall_None;
            // These defaults make any angle other than the four handled ones fail the check below.
            bool hasDoor = true;
            // The angle picks the wall: 270 is left, 0 top, 90 right and 180 bottom. Each branch
            // takes that wall's edge test, its slot and the room's door query for that side.
            if (powerSwitch.angle == 270.0f)
                onSide = cell->x == room->left, slot = cell->wallLeft, hasDoor = level.HasDoorOnLeft(room);
            else if (powerSwitch.angle == 0.0f)
                onSide = cell->y == room->top, slot = cell->wallTop, hasDoor = level.HasDoorOnTop(room);
            else if (powerSwitch.angle == 90.0f)
                onSide = cell->x == room->right, slot = cell->wallRight, hasDoor = level.HasDoorOnRight(room);
            else if (powerSwitch.angle == 180.0f)
                onSide = cell->y == room->bottom, slot = cell->wallBottom, hasDoor = level.HasDoorOnBottom(room);
            if (!onSide || slot != LevelWall_Solid || hasDoor)
                return "a switch does not hang on a solid room wall of a side without a door";
        }

        // Enemies and pickups start in rooms.
        if (level.enemies.size() < 8 || level.enemies.size() > 12)
            return "not 8 to 12 enemies";
        for (const LevelEnemy& enemy : level.enemies)
        {
            // Enemy positions are range-checked before indexing roomAt.
            if (enemy.x < 0 || enemy.y < 0 || enemy.x >= width || enemy.y >= height || roomAt[enemy.y * width + enemy.x] < 0)
                return "an enemy outside the rooms";
        }
        std::vector<int> perKind(LevelPickup_KindCount, 0);
        for (const LevelPickup& pickup : level.pickups)
        {
            if (pickup.x < 0 || pickup.y < 0 || pickup.x >= width || pickup.y >= height ||
                roomAt[pickup.y * width + pickup.x] < 0)
                return "a pickup outside the rooms";
            // A pickup needs a valid kind whose chance is above zero; kinds at chance 100 must
            // then appear exactly as many times as there are rooms.
            if (pickup.kind < 0 || pickup.kind >= LevelPickup_KindCount || chances.chances[pickup.kind] <= 0)
                return "a pickup of a kind whose chance is 0";
            ++perKind[pickup.kind];
        }
        for (int kind = 0; kind < LevelPickup_KindCount; ++kind)
        {
            if (chances.chances[kind] >= 100 && perKind[kind] != static_cast<int>(level.rooms.count))
                return "a kind at chance 100 is missing from a room";
        }
        // An empty text means every property held.
        return std::string();
    }

    // Checks seeds first to first + count - 1 and stops once five failures have been reported.
    // mended is added to rather than reset, so callers can pass one counter through several calls.
    void CheckSeeds(const LevelPickupChances& chances, int first, int count, int& mended)
    {
        // Both levels are reused across seeds, so state left over from an earlier Generate would
        // show up as a mismatch in the fresh-object replay below.
        Level level;
        Level unmended;
        unmended.mendUnreachableRooms = false;
        int failures = 0;
        for (int seed = first; seed < first + count && failures < 5; ++seed)
        {
            level.Generate(gameLevel, chances, seed);
            std::string violation = FindViolation(level, chances);
            if (!violation.empty())
            {
                ADD_FAILURE() << "seed " << seed << ": " << violation << "\n" << DescribeLevel(level);
                ++failures;
                continue;
            }

            // A level that was connected without the mend is exactly what the
            // mend leaves; one that was not differs only by the doors it added.
            // Levels the mend left alone are compared in full on a sample: the
            // mend draws nothing, so a level without mended doors is the same
            // level with or without it.
            bool wasMended = false;
            for (const LevelDoor& door : level.doors)
                wasMended = wasMended || door.mended;
            // Every mended level is cross-checked, plus every fourth seed, so levels the mend left
            // alone are sampled too.
            if (wasMended || seed % 4 == 0)
            {
                unmended.Generate(gameLevel, chances, seed);
                std::vector<bool> reached = unmended.FindReachableCells();
                bool connected = true;
                for (bool cell : reached)
                    connected = connected && cell;
                // The mend must have added doors exactly when the level generated without it
                // leaves some cell unreached.
                if (connected != !wasMended)
                {
                    ADD_FAILURE() << "seed " << seed << ": the mend " << (wasMended ? "opened a connected level" : "left a level apart");
                    ++failures;
                }
                else if (connected)
                {
                    // A level that was connected anyway must come out identical with and without
                    // the mend.
                    if (!SameLevel(unmended, level))
                    {
                        ADD_FAILURE() << "seed " << seed << ": the mend changed a connected level\n"
                                      << DescribeLevel(unmended) << "\n" << DescribeLevel(level);
                        ++failures;
                    }
                }
                else
                {
                    ++mended;
                    // This starts true only if the mend added doors. The unmended level's doors
                    // must then form an unchanged prefix with none of them mended, and every door
                    // after it must be mended. For example, 5 doors before and 7 after means
                    // indexes 0 to 4 match, while 5 and 6 are mended.
                    bool sameDoors = unmended.doors.size() < level.doors.size();
                    for (size_t index = 0; sameDoors && index < level.doors.size(); ++index)
                    {
                        const LevelDoor& door = level.doors[index];
                        if (index < unmended.doors.size())
                        {
                            const LevelDoor& before = unmended.doors[index];
                            sameDoors = before.x == door.x && before.y == door.y && before.inTopSlot == door.inTopSlot &&
                                        before.room == door.room && !door.mended;
                        }
                        else
                        {
                            sameDoors = door.mended;
                        }
                    }
                    if (!sameDoors)
                    {
                        ADD_FAILURE() << "seed " << seed << ": the mend did not only add doors";
                        ++failures;
                    }
                }
            }

            // The same seed gives the same level, on a fresh level object too.
            if (seed % 10 == 0)
            {
                // Every tenth seed is generated again on a new Level object and compared field by
                // field.
                Level again;
                again.Generate(gameLevel, chances, seed);
                if (!SameLevel(again, level))
                {
                    ADD_FAILURE() << "seed " << seed << ": not replayed by its seed";
                    ++failures;
                }
            }
        }
    }
}

TEST(LevelProperties, TenThousandSeedsGiveSoundLevels)
{
    int mended = 0;
    // Seeds 1 to 10000, with the game's own pickup chances.
    CheckSeeds(GameChances(), 1, seedCount, mended);
    // The mend has work to do in some levels; the count is a fact of the
    // generator, printed for whoever tunes it.
    std::printf("levels that needed the mend: %d of %d\n", mended, seedCount);
}

TEST(LevelProperties, PickupChancesOfZeroAndOneHundred)
{
    int mended = 0;
    // Each extreme gets its own seed range: chance 0 must leave no pickups, while chance 100 must
    // give each kind as many times as there are rooms.
    CheckSeeds(UniformChances(0), 20001, 500, mended);
    CheckSeeds(UniformChances(100), 30001, 500, mended);

    Level level;
    level.Generate(gameLevel, UniformChances(0), 7);
    EXPECT_TRUE(level.pickups.empty());
    level.Generate(gameLevel, UniformChances(100), 7);
    // At chance 100 the total is rooms times kinds, so 4 rooms give 4 times LevelPickup_KindCount
    // pickups.
    EXPECT_EQ(level.pickups.size(), level.rooms.count * LevelPickup_KindCount);
}
