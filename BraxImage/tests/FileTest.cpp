#include "FileTest.h"

#include <unistd.h>

#include <filesystem>

void FileTest::SetUp()
{
    // CTest runs every test in a process of its own, side by side: the folder is
    // named after the test and the process.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("BraxImage_") + test->test_suite_name() + "_" + test->name() + "_" +
                       std::to_string(getpid());
    this->folder = (std::filesystem::path(testing::TempDir()) / name).string();
    std::filesystem::remove_all(this->folder);
    std::filesystem::create_directories(this->folder);
}

void FileTest::TearDown()
{
    std::error_code ignored;
    std::filesystem::remove_all(this->folder, ignored);
}

std::string FileTest::PathOf(const std::string& fileName) const
{
    return (std::filesystem::path(this->folder) / fileName).string();
}
