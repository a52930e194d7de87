/*
 * Checks the font folder list built from HOME and XDG_DATA_DIRS. The test builds a fake home with
 * personal and shared font folders and points the environment at it through ScopedVariable. It
 * then expects GetFontDirectories to return one cached list that holds only the folders that
 * exist, with the personal ones first.
 */
#include "ScratchFolder.h"

#include <BraxCore/FontDirectories.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace BraxCore;

namespace
{
    // Sets or clears one environment variable for its lifetime, then puts back the earlier value,
    // or its absence, on destruction, so later code sees the environment unchanged.
    class ScopedVariable
    {
    public:
        ScopedVariable(const char* name, const char* value) : name(name)
        {
            // The pointer from getenv may not stay valid once setenv runs, so the old value is
            // copied into a string before the variable is changed.
            const char* previous = std::getenv(name);
            this->hadValue = previous != nullptr;
            if (this->hadValue)
                this->previous = previous;
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }

        ~ScopedVariable()
        {
            if (this->hadValue)
                setenv(this->name, this->previous.c_str(), 1);
            else
                unsetenv(this->name);
        }

    private:
        const char* name;
        bool hadValue;
        std::string previous;
    };
}

// The list is built once per process, from the environment of its first use;
// this is the only test of the program that asks for it.
TEST(FontDirectories, ExistingXDGAndSystemFontFoldersMostPersonalFirst)
{
    ScratchFolder home;
    std::string localFonts = home.MakeFolder(".local/share/fonts");
    std::string dotFonts = home.MakeFolder(".fonts");
    std::string sharedFonts = home.MakeFolder("share/fonts");
    home.MakeFolder("empty-share");
    ScopedVariable homeVariable("HOME", home.path.c_str());
    ScopedVariable dataHome("XDG_DATA_HOME", nullptr);
    // Only the first and last entries can hold fonts. The relative entry and the fontless
    // empty-share are expected to be skipped, and the trailing slash must still lead to
    // sharedFonts.
    std::string dataDirectories = home.path + "/share/:relative/share:" + home.path + "/empty-share:/usr/share";
    ScopedVariable dataDirectoriesVariable("XDG_DATA_DIRS", dataDirectories.c_str());

    const Vector<char*>* folders = GetFontDirectories();
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(GetFontDirectories(), folders);

    std::vector<std::string> found;
    for (std::uint32_t index = 0; index < folders->count; ++index)
        found.push_back((*folders)[index]);
    std::vector<std::string> expected = {localFonts, dotFonts, sharedFonts};
    struct stat info;
    // /usr/share/fonts is expected only when the host has it, so the test holds on machines with
    // or without system fonts.
    if (stat("/usr/share/fonts", &info) == 0 && S_ISDIR(info.st_mode))
        expected.push_back("/usr/share/fonts");
    EXPECT_EQ(found, expected);
}
