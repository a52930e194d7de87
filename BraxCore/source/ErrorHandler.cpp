/*
 * Keeps a process-wide chain of error handlers and hands each posted, printf-style formatted error
 * text to every handler in the chain. Handlers are linked through their own next field, so the
 * chain owns none of them, and a handler must be removed before it is destroyed. One mutex guards
 * adding, removing and posting.
 */
#include <BraxCore/ErrorHandler.h>

#include <BraxCore/Mutex.h>

#include "FormatMessage.h"

#include <cstdlib>

namespace BraxCore
{
    namespace
    {
        // Function-local statics: errors may be posted by code that runs before
        // main, and the chain must exist by then.
        Mutex& GetErrorLock()
        {
            static Mutex errorLock;
            return errorLock;
        }

        ErrorHandler* errorHandlers = nullptr;
    }

    ErrorHandler::~ErrorHandler() = default;

    // The base handler ignores every message.
    void ErrorHandler::OnError(const char*)
    {
    }

    void AddErrorHandler(ErrorHandler* handler)
    {
        if (handler == nullptr)
            return;
        Mutex& lock = GetErrorLock();
        lock.Lock();
        ErrorHandler** link = &errorHandlers;
        // Walks to the tail but stops early if the handler is already linked, so a second add does
        // nothing and handlers hear errors in the order they were added.
        while (*link != nullptr && *link != handler)
            link = &(*link)->next;
        if (*link == nullptr)
        {
            handler->next = nullptr;
            *link = handler;
        }
        lock.Unlock();
    }

    void RemoveErrorHandler(ErrorHandler* handler)
    {
        Mutex& lock = GetErrorLock();
        lock.Lock();
        for (ErrorHandler** link = &errorHandlers; *link != nullptr; link = &(*link)->next)
        {
            if (*link == handler)
            {
                *link = handler->next;
                // Clearing next leaves the removed handler ready to be added again; a handler that
                // is not in the chain is left untouched.
                handler->next = nullptr;
                break;
            }
        }
        lock.Unlock();
    }

    void PostError(const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        PostErrorV(format, arguments);
        va_end(arguments);
    }

    void PostErrorV(const char* format, va_list arguments)
    {
        Mutex& lock = GetErrorLock();
        lock.Lock();
        // Without handlers the format is never evaluated. Handlers run while the lock is held, and
        // the message is freed once the last one returns.
        if (errorHandlers != nullptr)
        {
            char* message = FormatMessage(format, arguments);
            if (message != nullptr)
            {
                for (ErrorHandler* handler = errorHandlers; handler != nullptr; handler = handler->next)
                    handler->OnError(message);
                std::free(message);
            }
        }
        lock.Unlock();
    }
}
