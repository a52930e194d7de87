/*
 * Tests how CommandLine splits argv into the executable's folder and a sorted dictionary of
 * options, each holding a vector of values that ends in a null entry. The helpers read the options
 * dictionary's fields directly: NamesOf lists keys in stored order, and ValuesOf renders the
 * values. The cases pin down the grouping rules. Arguments before any option go to the empty-named
 * option, "-xy" makes one option per letter and its values go to the last letter, and "--name"
 * makes one option. A lone "-" keeps the current option, and a bare "--" returns to the
 * empty-named one.
 */
#include <BraxCore/CommandLine.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using BraxCore::CommandLine;

namespace
{
    // The values of an option as text, followed by "<null>" for the closing
    // null entry; "<absent>" when the option was not given.
    std::vector<std::string> ValuesOf(const CommandLine& commandLine, const char* name)
    {
        // Find reports whether the key is there and where; the index is read only when it exists.
        BraxCore::SearchResult found = commandLine.options.Find(name);
        if (!found.exists)
            return {"<absent>"};
        std::vector<std::string> values;
        const BraxCore::Vector<char*>* vector = commandLine.options.buffer[found.index]->value;
        // The count includes the closing null, so every given option lists at least "<null>".
        for (std::uint32_t index = 0; index < vector->count; ++index)
            values.push_back(vector->buffer[index] != nullptr ? vector->buffer[index] : "<null>");
        return values;
    }

    std::vector<std::string> NamesOf(const CommandLine& commandLine)
    {
        std::vector<std::string> names;
        for (std::uint32_t index = 0; index < commandLine.options.count; ++index)
            names.push_back(commandLine.options.buffer[index]->key);
        return names;
    }

    using Texts = std::vector<std::string>;
}

TEST(CommandLine, ParsesValuesLongAndShortOptionsAndALoneDash)
{
    // "a" goes to the empty-named option and "my.lua" to config. "-vf" makes v and f, and "y" goes
    // to f. The lone "-" keeps f current, so "z" joins f too.
    const char* arguments[] = {"C:/Games/x.exe", "a", "--config", "my.lua", "-vf", "y", "-", "z"};
    CommandLine commandLine(8, arguments);
    // The folder keeps its trailing separator.
    EXPECT_STREQ("C:/Games/", commandLine.executableFolder);
    // Names are sorted, and the empty name sorts first.
    EXPECT_EQ((Texts{"", "config", "f", "v"}), NamesOf(commandLine));
    EXPECT_EQ((Texts{"a", "<null>"}), ValuesOf(commandLine, ""));
    EXPECT_EQ((Texts{"my.lua", "<null>"}), ValuesOf(commandLine, "config"));
    EXPECT_EQ((Texts{"<null>"}), ValuesOf(commandLine, "v"));
    EXPECT_EQ((Texts{"y", "z", "<null>"}), ValuesOf(commandLine, "f"));
    EXPECT_EQ(8, commandLine.argc);
    // argv is kept as the very array passed in, not copied.
    EXPECT_EQ(arguments, commandLine.argv);
}

TEST(CommandLine, ExecutableFolderEndsAtTheLastSeparatorOfEitherKind)
{
    struct Case { const char* executable; const char* folder; };
    // Both '\\' and '/' count and the last of either wins. No separator, as in "x.exe", gives an
    // empty folder, and a trailing separator keeps the whole path.
    const Case cases[] = {
        {"C:\\Games\\x.exe", "C:\\Games\\"},
        {"x.exe", ""},
        {"./bin/vantrel", "./bin/"},
        {"/usr/games/", "/usr/games/"},
        {"a\\b/c", "a\\b/"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.executable);
        const char* arguments[] = {c.executable};
        CommandLine commandLine(1, arguments);
        EXPECT_STREQ(c.folder, commandLine.executableFolder);
    }
}

TEST(CommandLine, HowArgumentsGroupIntoOptions)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> arguments; // after the executable
        Texts names;
        std::vector<std::pair<const char*, Texts>> values;
    };
    // "--ab" stays one option named "ab", unlike "-ab"; empty strings are values, not option
    // markers.
    const Case cases[] = {
        {"only the executable gives no options at all", {}, {}, {}},
        {"an option given twice keeps the values of both",
         {"--config", "a", "--config", "b"}, {"config"}, {{"config", {"a", "b", "<null>"}}}},
        {"a lone dash keeps the current option",
         {"-q", "1", "-", "2", "-", "-", "3"}, {"q"}, {{"q", {"1", "2", "3", "<null>"}}}},
        {"a lone dash first keeps the empty-named option",
         {"-", "a"}, {""}, {{"", {"a", "<null>"}}}},
        {"a lone dash alone creates nothing", {"-"}, {}, {}},
        {"a bare double dash goes back to the empty-named option",
         {"a", "--o", "b", "--", "c"}, {"", "o"}, {{"", {"a", "c", "<null>"}}, {"o", {"b", "<null>"}}}},
        {"a bare double dash creates the empty-named option",
         {"--"}, {""}, {{"", {"<null>"}}}},
        {"a repeated flag is one option", {"-vv", "-v"}, {"v"}, {{"v", {"<null>"}}}},
        {"values of a flag group go to its last flag",
         {"-abc", "x", "-a", "y"}, {"a", "b", "c"},
         {{"a", {"y", "<null>"}}, {"b", {"<null>"}}, {"c", {"x", "<null>"}}}},
        {"a double-dash option may look like a flag group",
         {"--ab", "x"}, {"ab"}, {{"ab", {"x", "<null>"}}, {"a", {"<absent>"}}}},
        {"empty arguments are values", {"", "--o", ""}, {"", "o"},
         {{"", {"", "<null>"}}, {"o", {"", "<null>"}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts with "game" as argv[0], since the first argument only names the
        // executable.
        std::vector<const char*> arguments{"game"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        CommandLine commandLine(static_cast<std::int32_t>(arguments.size()), arguments.data());
        EXPECT_EQ(c.names, NamesOf(commandLine));
        for (const auto& option : c.values)
        {
            SCOPED_TRACE(option.first);
            EXPECT_EQ(option.second, ValuesOf(commandLine, option.first));
        }
    }
}

TEST(CommandLine, KeepsCopiesOfValuesAndNames)
{
    char executable[] = "bin/game";
    char name[] = "--config";
    char value[] = "my.lua";
    char* arguments[] = {executable, name, value};
    CommandLine commandLine(3, arguments);
    // Changing the caller's buffers after construction, here "Xin/game", "--Xonfig" and "Xy.lua",
    // leaves the results unchanged, which shows the folder, names and values were copied.
    executable[0] = name[2] = value[0] = 'X';
    EXPECT_STREQ("bin/", commandLine.executableFolder);
    EXPECT_EQ((Texts{"my.lua", "<null>"}), ValuesOf(commandLine, "config"));
}

TEST(CommandLine, NoArgumentsAtAllGiveAnEmptyFolderAndNoOptions)
{
    // Both an argc of 0 with a list holding only null and a null argv give an empty folder and no
    // options.
    const char* const nothing[] = {nullptr};
    CommandLine fromEmptyList(0, nothing);
    EXPECT_STREQ("", fromEmptyList.executableFolder);
    EXPECT_EQ(0u, fromEmptyList.options.count);

    CommandLine fromNullList(0, nullptr);
    EXPECT_STREQ("", fromNullList.executableFolder);
    EXPECT_EQ(0u, fromNullList.options.count);
}
