/*
 * Sends engine log lines to a log file and standard output, and sends errors posted through the
 * core library into that log. Errors reported before StartLogging are printed to standard error at
 * once and queued, then written to the file when it opens. StartLogging and StopLogging register
 * and remove the core error handler around the lifetime of the engineLog global. CaptureLines can
 * divert every line to a callback instead. Log and PostError format their text once and pass it on
 * as a plain %s argument, so percent signs in a message are not read as formats.
 */
#include <BraxEngine/Log.h>

#include <BraxCore/ErrorHandler.h>
#include <BraxCore/IO.h>
#include <BraxCore/Log.h>

#include "EarlyErrors.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace BraxEngine
{
    BraxCore::Log* engineLog = nullptr;

    namespace
    {
        // Libraries below the engine report through the core's error posting;
        // while the engine log exists their messages become log lines.
        class CoreErrorsToLog : public BraxCore::ErrorHandler
        {
        public:
            void OnError(const char* message) override
            {
                Log("%s", message);
            }
        };

        CoreErrorsToLog coreErrorsToLog;

        std::mutex& GetEarlyErrorLock()
        {
            static std::mutex lock;
            return lock;
        }

        std::vector<std::string>& GetEarlyErrors()
        {
            static std::vector<std::string> errors;
            return errors;
        }

        // An exact-size malloc'd text, or null when the format cannot be formatted.
        char* FormatText(const char* format, va_list arguments)
        {
            va_list measure;
            va_copy(measure, arguments);
            // Two passes: vsnprintf with no buffer measures the text, using a copy because a
            // va_list can be read only once, then the second call fills a buffer of exact size.
            int length = std::vsnprintf(nullptr, 0, format, measure);
            va_end(measure);
            if (length < 0)
                return nullptr;
            char* text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
            if (text == nullptr)
                return nullptr;
            std::vsnprintf(text, static_cast<size_t>(length) + 1, format, arguments);
            return text;
        }

        void (*lineCapture)(const char* line) = nullptr;

        void WriteLine(const char* text)
        {
            // While a capture is set, lines reach neither the log file nor standard output.
            if (lineCapture != nullptr)
            {
                lineCapture(text);
                return;
            }
            if (engineLog != nullptr)
                engineLog->Write("%s", text);
            std::printf("%s\n", text);
        }
    }

    void ReportEarlyError(const char* text)
    {
        std::fprintf(stderr, "%s\n", text);
        // Checked before posting: once the log exists, the core posting reaches it through the
        // handler, so the text is not queued.
        bool logExists = engineLog != nullptr;
        BraxCore::PostError("%s", text);
        if (!logExists)
        {
            std::lock_guard<std::mutex> guard(GetEarlyErrorLock());
            GetEarlyErrors().push_back(text);
        }
    }

    void PostErrorAlsoToStandardError(const char* text)
    {
        std::fprintf(stderr, "%s\n", text);
        PostError("%s", text);
    }

    void StartLogging(const char* fileName)
    {
        StopLogging();
        engineLog = new BraxCore::Log();
        // A log that fails to open is still kept, so engineLog stays non-null; LoggedSize
        // therefore checks its file.
        if (fileName != nullptr && !engineLog->Open(fileName))
        {
            // The name is relative to the data folder, which the reader may
            // not know; and only the system knows why.
            const std::string reason = std::strerror(errno);
            std::string absolute = fileName;
            if (absolute[0] != '/')
                absolute = std::string(BraxCore::IO::GetCurrentDirectory()) + "/" + absolute;
            std::fprintf(stderr, "BraxEngine::StartLogging() - Could not create the log file: %s (%s: %s)\n", fileName,
                         absolute.c_str(), reason.c_str());
        }

        std::vector<std::string> early;
        {
            std::lock_guard<std::mutex> guard(GetEarlyErrorLock());
            // The queue is taken under the lock and written outside it.
            early.swap(GetEarlyErrors());
        }
        // Already on standard error: only the file still lacks them.
        for (const std::string& text : early)
            engineLog->Write("%s", text.c_str());

        BraxCore::AddErrorHandler(&coreErrorsToLog);
    }

    void StopLogging()
    {
        // The handler is removed before the log is deleted, so a core error cannot reach a deleted
        // log.
        BraxCore::RemoveErrorHandler(&coreErrorsToLog);
        delete engineLog;
        engineLog = nullptr;
    }

    void CaptureLines(void (*capture)(const char* line))
    {
        lineCapture = capture;
    }

    void Log(const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        char* text = FormatText(format, arguments);
        va_end(arguments);
        if (text == nullptr)
            return;
        WriteLine(text);
        std::free(text);
    }

    std::size_t LoggedSize(const char* text)
    {
        if (engineLog != nullptr && engineLog->file != nullptr)
            return engineLog->WrittenSize(text);
        // Without an open file, a text's size is its length plus one.
        return std::strlen(text) + 1;
    }

    void PostError(const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        char* text = FormatText(format, arguments);
        va_end(arguments);
        if (text == nullptr)
            return;
        Log("%s", text);
        std::free(text);
    }
}
