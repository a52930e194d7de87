#include <BraxCore/Format.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace BraxCore;

TEST(Format, WritesWhatFitsAndReportsTruncation)
{
    char buffer[3];
    EXPECT_EQ(2, Strings::Format(buffer, sizeof(buffer), "%.2x", 255));
    EXPECT_STREQ("ff", buffer);

    // A 10-character result into 4 bytes: its first 3 characters and a NUL.
    char small[4] = {'?', '?', '?', '?'};
    EXPECT_EQ(-1, Strings::Format(small, sizeof(small), "%s", "0123456789"));
    EXPECT_STREQ("012", small);

    // Exactly filling the buffer is not a cut.
    char exact[11];
    EXPECT_EQ(10, Strings::Format(exact, sizeof(exact), "%s", "0123456789"));
    EXPECT_STREQ("0123456789", exact);

    char one[1] = {'?'};
    EXPECT_EQ(-1, Strings::Format(one, 1, "%d", 7));
    EXPECT_STREQ("", one);
    EXPECT_EQ(0, Strings::Format(one, 1, "%s", ""));
}

TEST(Format, NullBufferMeasures)
{
    EXPECT_EQ(10, Strings::Format(nullptr, 0, "%s", "0123456789"));
    EXPECT_EQ(0, Strings::Format(nullptr, 0, "%s", ""));
    EXPECT_EQ(15, Strings::Format(nullptr, 0, "__AnonShaderID%d", 7));
}

TEST(Format, FixedBuffersOfItsUsers)
{
    // A colour joined from three components fills its 8 bytes exactly.
    char colour[8];
    EXPECT_EQ(7, Strings::Format(colour, sizeof(colour), "#%s%s%s", "ff", "80", "00"));
    EXPECT_STREQ("#ff8000", colour);

    // A style value is kept to 15 characters.
    char value[16];
    EXPECT_EQ(-1, Strings::Format(value, sizeof(value), "%f", 123456789.0));
    EXPECT_STREQ("123456789.00000", value);
}

namespace
{
    // Measures, then formats into an allocation of exactly the needed size,
    // with one argument list: what a logger built on FormatV does.
    char* FormatAllocated(const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        std::int32_t length = Strings::FormatV(nullptr, 0, format, arguments);
        char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(length) + 1));
        std::int32_t written = Strings::FormatV(text, length + 1, format, arguments);
        va_end(arguments);
        EXPECT_EQ(length, written);
        return text;
    }
}

TEST(Format, ArgumentListServesMeasureAndFormat)
{
    char* text = FormatAllocated("%s %d %s %.2f", "first", 2, "third", 4.0);
    EXPECT_STREQ("first 2 third 4.00", text);
    std::free(text);
}
