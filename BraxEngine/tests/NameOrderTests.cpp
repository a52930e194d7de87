#include "models/ImportedNames.h"

#include <BraxCore/Strings.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace BraxEngine;

// The reader checks the order of bone names by their bytes and the bone
// dictionary keeps them in code point order: the two must agree on every
// name the build writes.

namespace
{
    std::string Utf8(uint32_t codePoint)
    {
        std::string bytes;
        if (codePoint < 0x80)
            bytes += static_cast<char>(codePoint);
        else if (codePoint < 0x800)
        {
            bytes += static_cast<char>(0xC0 | (codePoint >> 6));
            bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        else if (codePoint < 0x10000)
        {
            bytes += static_cast<char>(0xE0 | (codePoint >> 12));
            bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        else
        {
            bytes += static_cast<char>(0xF0 | (codePoint >> 18));
            bytes += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        return bytes;
    }

    int DictionaryOrder(const std::string& first, const std::string& second)
    {
        return BraxCore::Strings::Compare(first.data(), static_cast<int32_t>(first.size()), second.data(),
                                          static_cast<int32_t>(second.size()));
    }

    void ExpectSameOrder(const std::string& first, const std::string& second)
    {
        ASSERT_TRUE(IsWellFormedName(first.data(), first.size()));
        ASSERT_TRUE(IsWellFormedName(second.data(), second.size()));
        ASSERT_EQ(DictionaryOrder(first, second), CompareNames(first.data(), first.size(), second.data(), second.size()))
            << testing::PrintToString(first) << " against " << testing::PrintToString(second);
    }

    // Characters at the edges of each sequence length and of the surrogates.
    const uint32_t edges[] = {0x01,   0x41,   0x7F,   0x80,   0xE9,    0x7FF,    0x800,
                              0xD7FF, 0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
}

TEST(NameOrder, BytesOrderWellFormedNamesAsTheDictionaryDoes)
{
    // Every pair of edge characters, alone, before a letter, after one, and
    // after a run long enough to be compared a word at a time.
    const std::string run(13, 'n');
    for (uint32_t first : edges)
    {
        for (uint32_t second : edges)
        {
            for (const std::string& before : {std::string(), std::string("a"), run})
            {
                for (const std::string& after : {std::string(), std::string("a")})
                {
                    ExpectSameOrder(before + Utf8(first) + after, before + Utf8(second) + after);
                    ExpectSameOrder(before + Utf8(first), before + Utf8(second) + after);
                }
            }
        }
    }

    // Random names of random characters from every sequence length, most
    // pairs sharing a long beginning, so that they differ anywhere.
    std::mt19937 random(75);
    auto character = [&]() {
        const uint32_t lengths[] = {0x7F, 0x7FF, 0xFFFF, 0x10FFFF};
        uint32_t codePoint = std::uniform_int_distribution<uint32_t>(1, lengths[random() % 4])(random);
        return Utf8(codePoint >= 0xD800 && codePoint <= 0xDFFF ? codePoint - 0x800 : codePoint);
    };
    auto name = [&](size_t characters) {
        std::string text;
        for (size_t index = 0; index < characters; ++index)
            text += character();
        return text;
    };
    for (int pair = 0; pair < 20000; ++pair)
    {
        const std::string shared = name(random() % 3 == 0 ? 0 : random() % 40);
        ExpectSameOrder(shared + name(random() % 4), shared + name(random() % 4));
    }
}

// Whatever bytes a file names a node with, the build keys its bone by a name
// the reader accepts, and the two orders agree on such names.
TEST(NameOrder, EveryNameTheBuildGivesIsOrderedByItsBytes)
{
    std::mt19937 random(76);
    auto bytes = [&](size_t count) {
        std::string text;
        for (size_t index = 0; index < count; ++index)
        {
            // Mostly the bytes that start or continue sequences, a NUL and a backslash now and then.
            const char some[] = {'\0', '\\', 'x', 'A', '\xC3', '\xA9', '\xE0', '\xED', '\xF0', '\xF4', '\x80', '\xBF'};
            text += random() % 2 == 0 ? some[random() % sizeof(some)] : static_cast<char>(random() % 256);
        }
        return text;
    };
    for (int pair = 0; pair < 20000; ++pair)
    {
        const std::string shared = bytes(random() % 12);
        const std::string first = shared + bytes(random() % 6), second = shared + bytes(random() % 6);
        const std::string firstName = WellFormedName(first.data(), first.size());
        const std::string secondName = WellFormedName(second.data(), second.size());
        ExpectSameOrder(firstName, secondName);
        ASSERT_TRUE(IsNameForm(firstName.data(), firstName.size())) << first;
    }
}
