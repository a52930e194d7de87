/*
 * Tests the global list of error handlers. PostError formats its printf-style arguments and gives
 * the text to each registered handler in the order added. Adding a handler twice has no effect,
 * and a removed handler gets nothing more.
 */
#include "ErrorCollector.h"

#include <BraxCore/ErrorHandler.h>

#include <gtest/gtest.h>

TEST(PostError, WithoutHandlersTheMessageIsDropped)
{
    // Posted before any handler exists, so the collector made afterwards receives nothing:
    // messages are not kept for later handlers.
    BraxCore::PostError("%s", "nobody listens");
    ErrorCollector collector;
    EXPECT_TRUE(collector.messages.empty());
}

TEST(PostError, EveryHandlerReceivesTheFormattedMessageInTheOrderAdded)
{
    std::vector<std::string> order;
    struct Recorder : BraxCore::ErrorHandler
    {
        Recorder(std::vector<std::string>& order, const char* name) : order(order), name(name) {}
        void OnError(const char* message) override { this->order.push_back(std::string(this->name) + ":" + message); }
        std::vector<std::string>& order;
        const char* name;
    };
    Recorder first(order, "first"), second(order, "second");
    BraxCore::AddErrorHandler(&first);
    BraxCore::AddErrorHandler(&second);
    BraxCore::AddErrorHandler(&first);    // already there: not added twice

    BraxCore::PostError("Loader::Load() - %d of %s", 3, "x.png");
    BraxCore::RemoveErrorHandler(&first);
    // The text arrives through "%s", so its '%' characters reach the handler as they are; only
    // second is still registered.
    BraxCore::PostError("%s", "100% data, %d stays as text");
    BraxCore::RemoveErrorHandler(&second);
    BraxCore::PostError("%s", "after removal");

    std::vector<std::string> expected = {"first:Loader::Load() - 3 of x.png", "second:Loader::Load() - 3 of x.png",
                                         "second:100% data, %d stays as text"};
    EXPECT_EQ(order, expected);
}
