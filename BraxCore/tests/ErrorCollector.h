#pragma once

#include <BraxCore/ErrorHandler.h>

#include <string>
#include <vector>

// Registers itself for posted errors while it lives and keeps every message.
class ErrorCollector : public BraxCore::ErrorHandler
{
public:
    ErrorCollector() { BraxCore::AddErrorHandler(this); }
    ~ErrorCollector() override { BraxCore::RemoveErrorHandler(this); }

    void OnError(const char* message) override { this->messages.push_back(message); }

    std::vector<std::string> messages;
};
