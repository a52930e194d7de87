#include <BraxCore/XMLNesting.h>

#include <gtest/gtest.h>

#include <string>

using namespace BraxCore;

// Only elements whose contents follow count: an empty element, a comment or a
// declaration opens nothing, and a text the parser rejects is left to it.
TEST(XMLNesting, CountsTheElementsLeftOpen)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool deeper;
    };
    const Case cases[] = {
        {"at the limit", "<a><b></b></a>", false},
        {"one past the limit", "<a><b><c></c></b></a>", true},
        {"one past, never closed", "<a><b><c>", true},
        {"an empty element at the limit", "<a><b><c/></b></a>", false},
        {"siblings at the limit", "<a><b></b><b></b></a>", false},
        {"a byte-order mark first", "\xEF\xBB\xBF<a><b><c>", true},
        {"a comment and a declaration", "<?xml version='1.0'?><a><!-- <b><c> --><b><?pi <c>?></b></a>", false},
        {"text before the first element", "x<a><b><c>", false},
        {"an unquoted attribute", "<a><b x=1><c>", false},
        {"a NUL before the deepest element", std::string("<a><b>\0<c>", 10), false},
        {"a bad character reference before the deepest element", "<a><b>&#<c>", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.deeper, XML::NestsDeeperThan(c.text.c_str(), 2));
    }
}
