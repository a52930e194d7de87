// What the level places in its rooms: power switches, pickups and enemies.
#include "Level.h"

#include "Random.h"

#include <BraxCore/Assert.h>

#include <algorithm>

bool Level::RoomQualifiesForSwitch(const LevelRoom* room) const
{
    return !HasDoorOnLeft(room) || !HasDoorOnRight(room) || !HasDoorOnTop(room) || !HasDoorOnBottom(room);
}

void Level::PlaceSwitches()
{
    int roomCount = static_cast<int>(this->rooms.count);
    if (roomCount == 0)
        return;
    int wanted = RandomInt(this->seed, 1, std::min(roomCount, 3));

    // Only rooms with a side free of doors can hold a switch; when fewer
    // qualify than are wanted, the level gets fewer switches instead of
    // drawing for ever.
    int qualifying = 0;
    for (int index = 0; index < roomCount; ++index)
    {
        if (RoomQualifiesForSwitch(this->rooms.buffer[index]))
            ++qualifying;
    }
    int target = std::min(wanted, qualifying);

    std::vector<int> chosen;
    while (static_cast<int>(chosen.size()) < target)
    {
        int index = RandomIndex(this->seed, roomCount - 1);
        if (std::find(chosen.begin(), chosen.end(), index) != chosen.end())
            continue;
        if (RoomQualifiesForSwitch(this->rooms.buffer[index]))
            chosen.push_back(index);
    }

    for (int index : chosen)
    {
        const LevelRoom* room = this->rooms.buffer[index];
        BRAXCORE_ASSERT(room != nullptr);
        int side = 0;
        for (;;)
        {
            side = static_cast<int>(4.0f * Random(this->seed));
            bool hasDoor = side == 0 ? HasDoorOnLeft(room)
                         : side == 1 ? HasDoorOnTop(room)
                         : side == 2 ? HasDoorOnRight(room)
                                     : HasDoorOnBottom(room);
            if (!hasDoor)
                break;
        }
        switch (side)
        {
        case 0:
            PlaceSwitch(room->left, RandomInt(this->seed, room->top, room->bottom), 270.0f);
            break;
        case 1:
            PlaceSwitch(RandomInt(this->seed, room->left, room->right), room->top, 0.0f);
            break;
        case 2:
            PlaceSwitch(room->right, RandomInt(this->seed, room->top, room->bottom), 90.0f);
            break;
        default:
            PlaceSwitch(RandomInt(this->seed, room->left, room->right), room->bottom, 180.0f);
            break;
        }
    }
}

void Level::PlaceSwitch(int x, int y, float angle)
{
    // A switch hangs on a cell's wall; without the cell there is nothing to hang on.
    if (Find(x, y) == nullptr)
        return;
    this->switches.push_back(LevelSwitch{ x, y, angle });
}

void Level::PlacePickups(const LevelPickupChances& chances)
{
    for (std::uint32_t index = 0; index < this->rooms.count; ++index)
    {
        const LevelRoom* room = this->rooms.buffer[index];
        for (int kind = 0; kind < LevelPickup_KindCount; ++kind)
        {
            // Single precision throughout, as every draw of the level is.
            float scaled = Random(this->seed) * 100.0f;
            float shifted = scaled + 1.0f;
            int roll = static_cast<int>(shifted);
            if (roll > chances.chances[kind])
                continue;
            int row = RandomInt(this->seed, room->top, room->bottom);
            int column = RandomInt(this->seed, room->left, room->right);
            this->pickups.push_back(LevelPickup{ kind, column, row });
        }
    }
}

void Level::PlaceEnemies(int min, int max)
{
    int count = RandomInt(this->seed, min, max);
    for (int enemy = 0; enemy < count; ++enemy)
    {
        int index = RandomInt(this->seed, 0, static_cast<int>(this->rooms.count) - 1);
        // Without rooms there is nowhere to start; the draws go on as they would.
        if (index < 0 || index >= static_cast<int>(this->rooms.count))
            continue;
        const LevelRoom* room = this->rooms.buffer[index];
        BRAXCORE_ASSERT(room != nullptr);
        int row = RandomInt(this->seed, room->top, room->bottom);
        int column = RandomInt(this->seed, room->left, room->right);
        this->enemies.push_back(LevelEnemy{ column, row });
    }
}
