/*
 * Records what the image library reports while the recorder lives. The constructor first opens the
 * library's log in the test temporary directory if it is not open yet, then registers for log
 * writes and core errors; the destructor unregisters in the reverse order.
 */
#include "MessageRecorder.h"

#include <BraxImage/ImageLog.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

MessageRecorder::MessageRecorder()
{
    BraxCore::Log& log = BraxImage::GetImageLog();
    if (!log.isOpen)
    {
        // The process id in the name keeps test processes running side by side from opening one
        // file.
        std::string path = (std::filesystem::path(testing::TempDir()) /
                            ("BraxImage_log_" + std::to_string(getpid()) + ".txt")).string();
        EXPECT_TRUE(log.Open(path.c_str()));
        // The open stream keeps the file alive for the process; nothing is left behind.
        std::filesystem::remove(path);
    }
    log.AddEventHandler(this);
    BraxCore::AddErrorHandler(this);
}

MessageRecorder::~MessageRecorder()
{
    BraxCore::RemoveErrorHandler(this);
    BraxImage::GetImageLog().RemoveEventHandler(this);
}

void MessageRecorder::OnError(const char* message)
{
    this->posted.push_back(message);
}

void MessageRecorder::OnWrite(const char* message)
{
    this->logged.push_back(message);
}
