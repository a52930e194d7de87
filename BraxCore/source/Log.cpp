/*
 * Writes timestamped entries to a log file, either as plain lines or as rows of an HTML table. An
 * HTML log always keeps its closing tags at the end of the file: footerPosition marks where they
 * begin, and each entry overwrites them with a new row and then writes them again. Entries are
 * composed into a StringBuilder, copied into a process-wide buffer and written under one lock.
 * Registered event handlers are told when the log opens and of every message. The clock is
 * process-wide and can be replaced for all logs through SetClock.
 */
#include <BraxCore/Log.h>

#include <BraxCore/IO.h>
#include <BraxCore/Mutex.h>
#include <BraxCore/StringBuilder.h>

#include "FormatMessage.h"
#include "LocalTime.h"
#include "LogComposition.h"
#include "LogEscaping.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace BraxCore
{
    namespace
    {
        const char* const title = "BraxEngine";

        const char* const headerBeforeTitle =
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
            "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
            "    <head>\n"
            "        <style type=\"text/css\">\n"
            "            * { border-collapse:collapse; margin:0; padding:0; }\n"
            "            .title { color:#FFBB00; font:18pt Arial; margin:8px; border-bottom:solid 1px #fff }\n"
            "            .content { padding:4px; font:10pt Courier New; color:#fff }\n"
            "            .content.tr {  }\n"
            "            .content.tr:hover { background-color:#B3B3B3; }\n"
            "            .row-left { width:180px; padding-right:16px; padding-left:8px; padding-top:2px; "
            "text-align:right; vertical-align:top; }\n"
            "            .row-right{ padding-left:16px; padding-bottom:2px; padding-top:2px; "
            "border-left:solid 1px #fff; }\n"
            "        </style>\n"
            "        <title>";
        const char* const headerBetweenTitles =
            "</title>\n"
            "    </head>\n"
            "    <body style=\"background-color:#AAAAAA;\">\n"
            "        <div class=\"title\">";
        const char* const headerAfterTitle =
            "</div>\n"
            "        <table class=\"content\">\n";

        const char* const footer =
            "        </table>\n"
            "    </body>\n"
            "</html>";

        const char* const rowBeforeTime =
            "                <tr >\n"
            "                    <td class=\"row-left\">";
        const char* const rowBetweenCells =
            "</td>\n"
            "                    <td class=\"row-right\">";
        const char* const rowAfterMessage =
            "</td>\n"
            "                </tr>\n";

        // Guards every log's writing, the process-wide composition and escaping
        // buffers and the clock.
        Mutex& GetLogLock()
        {
            static Mutex logLock;
            return logLock;
        }

        std::int64_t ReadSystemClock()
        {
            return static_cast<std::int64_t>(std::time(nullptr));
        }

        // Shared by every log and read under the log lock by ComposeEntry.
        Log::Clock clock = ReadSystemClock;

        // False when the composition buffer cannot be allocated or fewer bytes were written;
        // callers ignore the result.
        bool WriteComposed(std::FILE* file, const StringBuilder& parts)
        {
            std::size_t length = 0;
            const char* text = ComposeLogText(parts, length);
            return text != nullptr && std::fwrite(text, 1, length, file) == length;
        }

        // The title appears twice: in the page's title element and in the heading above the table.
        void WriteHeader(std::FILE* file)
        {
            StringBuilder parts;
            parts.Append(headerBeforeTitle);
            parts.Append(title);
            parts.Append(headerBetweenTitles);
            parts.Append(title);
            parts.Append(headerAfterTitle);
            WriteComposed(file, parts);
        }
    }

    Log::Log()
        : file(nullptr), isHTML(0), isOpen(false), footerPosition(0)
    {
    }

    Log::~Log()
    {
        if (this->file != nullptr)
            std::fclose(this->file);
    }

    bool Log::Open(const char* fileName)
    {
        // A second Open on the same log fails, and the earlier file stays open.
        if (fileName == nullptr || this->file != nullptr)
            return false;
        // Read with write maps to mode "w+b", so an existing file of that name is emptied.
        this->file = IO::Open(IO::OpenRead | IO::OpenWrite, fileName);
        if (this->file == nullptr)
            return false;

        const char* extension = IO::FindExtension(fileName);
        // Only an extension of exactly "html" selects HTML; ".htm" or ".HTML" give a plain log.
        if (extension != nullptr && std::strcmp(extension + 1, "html") == 0)
        {
            this->isHTML = 1;
            Mutex& lock = GetLogLock();
            lock.Lock();
            WriteHeader(this->file);
            // The footer's offset is where the next row will start.
            this->footerPosition = static_cast<std::int64_t>(std::ftell(this->file));
            std::fputs(footer, this->file);
            lock.Unlock();
        }
        else
        {
            this->isHTML = 0;
            // A plain log starts with the bare title and no line break, so the first entry follows
            // it on the same line.
            std::fputs(title, this->file);
        }
        std::fflush(this->file);
        this->isOpen = true;

        for (ListItem<LogEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
        {
            if (item->value != nullptr)
                item->value->OnOpen(fileName, title);
        }
        return true;
    }

    void Log::Write(const char* format, ...)
    {
        if (this->file == nullptr)
            return;
        va_list arguments;
        va_start(arguments, format);
        // Formatting happens before the lock is taken. A format that fails writes nothing and
        // tells no handler.
        char* message = FormatMessage(format, arguments);
        va_end(arguments);
        if (message == nullptr)
            return;

        Mutex& lock = GetLogLock();
        lock.Lock();
        char time[64];
        StringBuilder parts;
        // time is a local array because parts refer to the ranges of their texts, and those ranges
        // must last until WriteComposed has copied them.
        if (ComposeEntry(message, time, sizeof(time), parts))
        {
            if (this->isHTML != 0)
            {
                // The row overwrites the old closing tags; it is always longer
                // than they are, so none of their bytes remain.
                std::fseek(this->file, static_cast<long>(this->footerPosition), SEEK_SET);
                WriteComposed(this->file, parts);
                this->footerPosition = static_cast<std::int64_t>(std::ftell(this->file));
                std::fputs(footer, this->file);
            }
            else
                WriteComposed(this->file, parts);
        }
        lock.Unlock();

        // Flushing and the handler calls run after the lock is released. The message is freed once
        // they return, so a handler must copy it to keep it.
        std::fflush(this->file);
        for (ListItem<LogEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
        {
            if (item->value != nullptr)
                item->value->OnWrite(message);
        }
        std::free(message);
    }

    // Composes the entry as Write would, using the clock's current time, and returns its byte
    // count without writing. Returns 0 when no file is open, the message is null or escaping runs
    // out of memory. The footer rewritten after an HTML row is not counted.
    std::size_t Log::WrittenSize(const char* message)
    {
        if (this->file == nullptr || message == nullptr)
            return 0;
        Mutex& lock = GetLogLock();
        lock.Lock();
        char time[64];
        StringBuilder parts;
        const std::size_t size = ComposeEntry(message, time, sizeof(time), parts) ? parts.lengthInTs : 0;
        lock.Unlock();
        return size;
    }

    bool Log::ComposeEntry(const char* message, char* time, std::size_t timeSize, StringBuilder& parts) const
    {
        FormatLocalTime(clock(), time, timeSize);
        if (this->isHTML == 0)
        {
            // The time and the message are joined with no separator, and each line ends in "\r\n".
            parts.Append(time);
            parts.Append(message);
            parts.Append("\r\n");
            return true;
        }
        // The escaped text lives in the shared escaping buffers, and the held log lock keeps them
        // from being overwritten before the text is composed.
        const char* escaped = EscapeLogMessage(message);
        if (escaped == nullptr)
            return false;
        parts.Append(rowBeforeTime);
        parts.Append(time);
        parts.Append(rowBetweenCells);
        parts.Append(escaped);
        parts.Append(rowAfterMessage);
        return true;
    }

    // The same handler may be added more than once; null entries are skipped when handlers are
    // told.
    void Log::AddEventHandler(LogEventHandler* handler)
    {
        this->eventHandlers.Append(handler);
    }

    void Log::RemoveEventHandler(LogEventHandler* handler)
    {
        for (ListItem<LogEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
        {
            if (item->value == handler)
            {
                // Only the first matching entry is removed. The list item is deleted, but the
                // handler itself is not.
                delete this->eventHandlers.Remove(item);
                return;
            }
        }
    }

    void Log::SetClock(Clock newClock)
    {
        Mutex& lock = GetLogLock();
        lock.Lock();
        // A null clock restores the system time.
        clock = newClock != nullptr ? newClock : ReadSystemClock;
        lock.Unlock();
    }
}
