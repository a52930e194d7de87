#pragma once

#include <cstddef>

namespace BraxCore
{
    class Log;
}

namespace BraxEngine
{
    // The engine's log writer, made by StartLogging and deleted by StopLogging.
    extern BraxCore::Log* engineLog;

    // Opens the engine log (an XHTML log for a name ending in ".html", a text
    // log otherwise). Without a name, or when the file cannot be created, the
    // log has no file and lines still reach standard output; a file that
    // cannot be created is reported on standard error. While the log exists,
    // errors posted through the core library are written to it, and so are
    // the errors of "config.lua" kept from before it opened.
    void StartLogging(const char* fileName);

    // Stops taking the core library's errors, then deletes engineLog.
    void StopLogging();

    // One line to the engine log (when it is open) and to standard output; any thread.
    void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // The bytes one line of the text adds to the log's file as the log writes
    // it (an XHTML row grows far past its text), or to standard output while
    // the log has no file: what bounds the lines a file from outside makes.
    std::size_t LoggedSize(const char* text);

    // Every error of the engine and the game is an ordinary log line.
    void PostError(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // While a capture is set, every line goes to it alone, not to the log nor
    // to standard output: the import helper's worker sends the lines of its
    // build to the engine, which logs them. Null ends the capture. Set it
    // while no other thread writes lines.
    void CaptureLines(void (*capture)(const char* line));
}
