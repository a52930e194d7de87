/*
 * Registers itself as an error handler for its lifetime and copies each message text into messages
 * in the order posted.
 */
#pragma once

#include <BraxCore/ErrorHandler.h>

#include <string>
#include <vector>

// Collects the errors posted while it lives.
class ErrorCatcher : public BraxCore::ErrorHandler
{
public:
    std::vector<std::string> messages;

    ErrorCatcher() { BraxCore::AddErrorHandler(this); }
    ~ErrorCatcher() override { BraxCore::RemoveErrorHandler(this); }

    void OnError(const char* message) override { messages.emplace_back(message); }
};
