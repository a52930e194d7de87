#pragma once

#include <BraxCore/ErrorHandler.h>
#include <BraxCore/LogEventHandler.h>

#include <string>
#include <vector>

// Records, while it lives, what the image library reports: the messages written
// to its log (which it opens for the test process) and the errors it posts.
class MessageRecorder : public BraxCore::ErrorHandler, public BraxCore::LogEventHandler
{
public:
    MessageRecorder();
    ~MessageRecorder() override;

    void OnError(const char* message) override;
    void OnWrite(const char* message) override;

    std::vector<std::string> logged;
    std::vector<std::string> posted;
};
