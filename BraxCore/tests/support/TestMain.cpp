#include <BraxCore/LeakCheck.h>

#include <gtest/gtest.h>

// The main of every test program: the leak check runs as the tests end.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    BraxCore::CheckLeaksNow();
    return result;
}
