/*
 * Checks BraxCore::Vector: the buffer starts with room for one and doubles when full; Reserve,
 * Resize, Remove and Clear change count and bufferSize by their own rules; and copies, moves and
 * every way of dropping elements keep element lifetimes balanced. PixelOwner counts its
 * constructions and destructions, and the fixture resets these counters before each test so that
 * Alive reads the number of live elements. The death test checks that failed bounds and
 * consistency checks quote their condition.
 */
#include <BraxCore/Vector.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
    // Behaves like a mipmap level: it owns a heap buffer that its copy constructor
    // duplicates and its destructor frees, and it has no assignment. Under
    // AddressSanitizer a double destruction, a leak or a copy from freed memory
    // shows up at once; the counters make the balance visible too.
    struct PixelOwner
    {
        // Shared by every PixelOwner; only the fixture's SetUp resets them, so tests that do not
        // use the fixture leave them running.
        static int constructions;
        static int destructions;

        int id;
        unsigned char* pixels;

        PixelOwner() : PixelOwner(0) {}

        explicit PixelOwner(int id) : id(id), pixels(static_cast<unsigned char*>(std::malloc(4)))
        {
            // Every byte takes the low byte of id, so id 9 gives four bytes of 9; PixelsMatchId
            // relies on this.
            std::memset(pixels, id, 4);
            ++constructions;
        }

        PixelOwner(const PixelOwner& other) : id(other.id), pixels(static_cast<unsigned char*>(std::malloc(4)))
        {
            std::memcpy(pixels, other.pixels, 4);
            ++constructions;
        }

        PixelOwner& operator=(const PixelOwner&) = delete;

        ~PixelOwner()
        {
            std::free(pixels);
            ++destructions;
        }

        // Compares the first and last byte with id; a copy taken from memory that was not a live,
        // filled PixelOwner shows up as a mismatch.
        bool PixelsMatchId() const { return pixels[0] == static_cast<unsigned char>(id) && pixels[3] == pixels[0]; }
    };

    int PixelOwner::constructions = 0;
    int PixelOwner::destructions = 0;

    // Plain type without a constructor, so the zero fill of Resize shows in both fields.
    struct Pair
    {
        int a;
        int b;
    };

    class VectorOfPixelOwners : public testing::Test
    {
    protected:
        void SetUp() override
        {
            PixelOwner::constructions = 0;
            PixelOwner::destructions = 0;
        }

        // Live PixelOwners right now; 0 means every construction was matched by a destruction.
        static int Alive() { return PixelOwner::constructions - PixelOwner::destructions; }

        // Each push constructs a temporary and destroys it after the copy, so every element adds
        // exactly one to Alive.
        static void Fill(BraxCore::Vector<PixelOwner>& vector, int count)
        {
            for (int id = 1; id <= count; ++id)
                vector.PushBack(PixelOwner(id));
        }
    };
}

// The default constructor already allocates one slot; the sized one sets only bufferSize.
TEST(Vector, NewVectorIsEmptyWithRoomForOne)
{
    BraxCore::Vector<int> vector;
    EXPECT_EQ(vector.count, 0u);
    EXPECT_EQ(vector.bufferSize, 1u);
    EXPECT_NE(vector.buffer, nullptr);

    BraxCore::Vector<int> sized(32);
    EXPECT_EQ(sized.count, 0u);
    EXPECT_EQ(sized.bufferSize, 32u);
}

TEST(Vector, PushBackDoublesAFullBuffer)
{
    BraxCore::Vector<int> vector;
    // Push 1 fills the single slot; pushes 2, 3 and 5 find the buffer full and double it to 2, 4
    // and 8; push 4 fits.
    const uint32_t expectedSizes[] = {1, 2, 4, 4, 8};
    for (int value = 0; value < 5; ++value)
    {
        vector.PushBack(value * 10);
        EXPECT_EQ(vector.bufferSize, expectedSizes[value]) << "after push " << value + 1;
    }
    ASSERT_EQ(vector.count, 5u);
    for (uint32_t index = 0; index < vector.count; ++index)
        EXPECT_EQ(vector[index], static_cast<int>(index) * 10);
}

// The pushed value is a reference into the vector's own buffer, which a push into a full buffer
// frees and replaces.
TEST(Vector, PushingOwnElementIntoAFullBufferCopiesItBeforeTheBufferIsFreed)
{
    BraxCore::Vector<int> numbers;
    numbers.PushBack(7);
    // Pushes at counts 1, 2, 4 and 8 find the buffer full.
    for (int push = 0; push < 8; ++push)
        numbers.PushBack(numbers[numbers.count - 1]);
    ASSERT_EQ(numbers.count, 9u);
    for (uint32_t index = 0; index < numbers.count; ++index)
        EXPECT_EQ(numbers[index], 7);

    BraxCore::Vector<PixelOwner> levels;
    levels.PushBack(PixelOwner(9));
    // Count 1 with bufferSize 1 is full, so this push grows the buffer while levels[0] is the
    // source; the next push hits the same case at count 2.
    levels.PushBack(levels[0]);
    levels.PushBack(levels[1]);
    ASSERT_EQ(levels.count, 3u);
    for (uint32_t index = 0; index < levels.count; ++index)
        EXPECT_TRUE(levels[index].PixelsMatchId());
}

// Reserve sets bufferSize to what is asked, but never below count and never reallocates for the
// current size.
TEST(Vector, ReserveResizesTheBufferButNeverDropsElements)
{
    BraxCore::Vector<int> empty;
    empty.Reserve(0);
    EXPECT_EQ(empty.bufferSize, 0u);
    // Pushing into a zero-sized buffer gives it one slot, where doubling alone would stay at 0.
    empty.PushBack(1);
    EXPECT_EQ(empty.bufferSize, 1u);
    EXPECT_EQ(empty[0], 1);

    BraxCore::Vector<int> vector(8);
    for (int value = 0; value < 5; ++value)
        vector.PushBack(value);
    int* before = vector.buffer;
    vector.Reserve(8);
    EXPECT_EQ(vector.buffer, before) << "reserving the current size reallocates nothing";

    // Asking for 2 with 5 elements gives 5, as low as it can go without dropping any.
    vector.Reserve(2);
    EXPECT_EQ(vector.bufferSize, 5u);
    vector.Reserve(64);
    EXPECT_EQ(vector.bufferSize, 64u);
    ASSERT_EQ(vector.count, 5u);
    for (int value = 0; value < 5; ++value)
        EXPECT_EQ(vector[value], value);
}

// Growing by Resize sets bufferSize to exactly the new count, 10, not to a doubled 8.
TEST(Vector, ResizeGrowsToExactlyTheNewCountAndZeroFills)
{
    BraxCore::Vector<Pair> vector(4);
    for (int value = 1; value <= 3; ++value)
        vector.PushBack(Pair{value, value});

    vector.Resize(10);
    EXPECT_EQ(vector.count, 10u);
    EXPECT_EQ(vector.bufferSize, 10u);
    EXPECT_EQ(vector[2].a, 3);
    for (uint32_t index = 3; index < 10; ++index)
    {
        vector[index] = Pair{-1, -1};
    }

    // Shrinking lowers only count; the buffer stays at 10 with the old values in slots 2 to 9.
    vector.Resize(2);
    EXPECT_EQ(vector.count, 2u);
    EXPECT_EQ(vector.bufferSize, 10u);

    // The slots still hold the old values: growing again must clear them.
    vector.Resize(10);
    for (uint32_t index = 2; index < 10; ++index)
    {
        EXPECT_EQ(vector[index].a, 0) << index;
        EXPECT_EQ(vector[index].b, 0) << index;
    }
}

// Five pushes leave bufferSize at 8. Removing index 1 from 0..4 gives 0,2,3,4, then removing index
// 3 drops the 4, leaving 0,2,3.
TEST(Vector, RemoveMovesLaterElementsDownAndKeepsTheBuffer)
{
    BraxCore::Vector<int> vector;
    for (int value = 0; value < 5; ++value)
        vector.PushBack(value);
    const uint32_t bufferSize = vector.bufferSize;

    vector.Remove(1u);
    vector.Remove(3u);
    ASSERT_EQ(vector.count, 3u);
    EXPECT_EQ(vector[0], 0);
    EXPECT_EQ(vector[1], 2);
    EXPECT_EQ(vector[2], 3);
    EXPECT_EQ(vector.bufferSize, bufferSize);

    // Clear empties the vector but keeps its buffer.
    vector.Clear();
    EXPECT_EQ(vector.count, 0u);
    EXPECT_EQ(vector.bufferSize, bufferSize);
}

// From ids 1,2,3,4, removing index 1 leaves 1,3,4 with pixels intact after the shift, index 2 then
// leaves 1,3, and index 0 leaves 3.
TEST_F(VectorOfPixelOwners, RemoveDestroysTheRemovedElementExactlyOnce)
{
    BraxCore::Vector<PixelOwner> vector;
    Fill(vector, 4);
    ASSERT_EQ(Alive(), 4);

    vector.Remove(1u);
    EXPECT_EQ(Alive(), 3);
    const int expectedIds[] = {1, 3, 4};
    for (uint32_t index = 0; index < vector.count; ++index)
    {
        EXPECT_EQ(vector[index].id, expectedIds[index]);
        EXPECT_TRUE(vector[index].PixelsMatchId());
    }

    vector.Remove(2u);
    EXPECT_EQ(Alive(), 2);
    vector.Remove(0u);
    EXPECT_EQ(Alive(), 1);
    EXPECT_EQ(vector[0].id, 3);
}

// Each step checks Alive: Reserve copies into a new buffer and must destroy the ten old copies,
// Resize(2) destroys eight, Resize(5) builds three, Clear destroys all.
TEST_F(VectorOfPixelOwners, EveryWayOfDroppingElementsDestroysThem)
{
    {
        BraxCore::Vector<PixelOwner> vector;
        Fill(vector, 10);
        EXPECT_EQ(Alive(), 10);

        vector.Reserve(64);
        EXPECT_EQ(Alive(), 10) << "reallocation destroys every old copy";

        vector.Resize(2);
        EXPECT_EQ(Alive(), 2);
        vector.Resize(5);
        EXPECT_EQ(Alive(), 5);

        vector.Clear();
        EXPECT_EQ(Alive(), 0);

        Fill(vector, 3);
    }
    EXPECT_EQ(Alive(), 0) << "the destructor destroys what is left";
}

// Copy construction duplicates elements, so pixels differ. Assigning copy over five elements
// destroys them and makes three copies: 3 original + 3 copy + 3 assigned = 9 alive.
TEST_F(VectorOfPixelOwners, CopiesOwnTheirElements)
{
    BraxCore::Vector<PixelOwner> original;
    Fill(original, 3);

    BraxCore::Vector<PixelOwner> copy(original);
    ASSERT_EQ(copy.count, 3u);
    EXPECT_NE(copy[0].pixels, original[0].pixels);

    BraxCore::Vector<PixelOwner> assigned;
    Fill(assigned, 5);
    assigned = copy;
    EXPECT_EQ(assigned.count, 3u);
    EXPECT_EQ(Alive(), 9);

    // The moved-from vector is left empty, and the push below shows it still has a working buffer.
    BraxCore::Vector<PixelOwner> moved(std::move(assigned));
    EXPECT_EQ(moved.count, 3u);
    EXPECT_EQ(assigned.count, 0u);
    assigned.PushBack(PixelOwner(8));
    EXPECT_EQ(assigned[0].id, 8) << "a moved-from vector stays usable";
}

// The unsigned and size_t subscripts quote the same condition; the int subscript converts to
// size_t first, so -1 becomes a huge index and fails the same bound.
TEST(VectorDeathTest, ChecksQuoteTheirCondition)
{
    BraxCore::Vector<int> vector;
    vector.PushBack(1);
    vector.PushBack(2);
    const BraxCore::Vector<int>& constVector = vector;
    using testing::HasSubstr;

    EXPECT_DEATH(vector[2u], HasSubstr("Assertion failed: index < this->count,"));
    EXPECT_DEATH(constVector[size_t{2}], HasSubstr("Assertion failed: index < this->count,"));
    EXPECT_DEATH(vector[-1], HasSubstr("Assertion failed: static_cast<size_t>(index) < this->count,"));
    EXPECT_DEATH(vector[2], HasSubstr("Assertion failed: static_cast<size_t>(index) < this->count,"));
    EXPECT_DEATH(vector.Remove(2u), HasSubstr("Assertion failed: index < this->count,"));
    // Forcing count above bufferSize breaks the vector's invariant, which PushBack checks before
    // writing.
    EXPECT_DEATH(
        {
            vector.count = vector.bufferSize + 1;
            vector.PushBack(3);
        },
        HasSubstr("Assertion failed: this->bufferSize >= this->count,"));
}
