#pragma once

#include <gtest/gtest.h>

#include <string>

// A test with a fresh, empty folder of its own, removed afterwards.
class FileTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    std::string PathOf(const std::string& fileName) const;

    std::string folder;
};
