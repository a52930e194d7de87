#pragma once

#include <BraxCore/List.h>
#include <BraxCore/LogEventHandler.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace BraxCore
{
    class StringBuilder;

    // A log file: an XHTML document with one table row (time, message) per
    // message when the name ends in ".html", plain text lines otherwise. The
    // XHTML form is rewritten to end with its closing tags after every message,
    // so it is a complete document whenever it is read. Any thread may write.
    class Log
    {
    public:
        // Seconds since 1970-01-01 00:00 UTC.
        typedef std::int64_t (*Clock)();

        Log();
        ~Log();

        Log(const Log&) = delete;
        Log& operator=(const Log&) = delete;

        // Creates (or truncates) the file and writes its beginning. A Log is
        // opened once; false for a null name, a second Open, or a file that
        // cannot be created.
        bool Open(const char* fileName);

        // printf-style; pass messages as data: Write("%s", text). Does nothing
        // while the log is not open.
        void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));

        // The bytes a Write of the message would add to the file now, row or
        // line with its time, as escaped for the file's format: what bounds
        // what text from outside may cost the file. 0 while the log is not
        // open.
        std::size_t WrittenSize(const char* message);

        // Handlers are not owned and are called in the order added. Add and
        // remove them before other threads write.
        void AddEventHandler(LogEventHandler* handler);
        void RemoveEventHandler(LogEventHandler* handler);

        // The clock of every log's time stamps; null restores the system clock.
        // Lets tests write reproducible logs.
        static void SetClock(Clock clock);

        std::FILE* file;
        std::int32_t isHTML;
        bool isOpen;
        std::int64_t footerPosition;    // where the closing tags start (XHTML only)
        List<LogEventHandler*> eventHandlers;

    private:
        // The entry of one message as the file takes it, its time formatted
        // into `time`; the caller holds the log lock, since the parts refer
        // to the shared escaping buffers. False when memory runs out.
        bool ComposeEntry(const char* message, char* time, std::size_t timeSize, StringBuilder& parts) const;
    };
}
