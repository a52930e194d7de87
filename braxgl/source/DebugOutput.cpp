/*
 * Emulates GL_ARB_debug_output per context. An enable table indexed by source, type and severity
 * filters each inserted message, which then goes to the application callback when one is set and
 * otherwise into a ring of heap-copied texts. Insert writes at ringStart plus loggedCount, and the
 * log fetch removes messages from ringStart, freeing each text and updating nextMessageLength,
 * which the interceptors report. Reset rewrites the counters without freeing, so FreeDebugLog has
 * to run first if the logged texts are not to be lost.
 */
#include "DebugOutput.h"

#include <braxgl/Enums.h>

#include "ContextList.h"

#include <cstdlib>
#include <cstring>

namespace
{
    // Stored by Reset as maxMessageLength, which glGet reports for
    // GL_MAX_DEBUG_MESSAGE_LENGTH_ARB.
    const uint16_t MAX_MESSAGE_LENGTH = 1024;

    // Table indices count down from the last value of each group; -1 outside it.
    int Index(GLenum value, GLenum last, int count)
    {
        // Example with count 6: the group's last value gives 0, the value two below it gives 2,
        // and a value above last or six or more below it gives -1. Testing value > last first
        // keeps the unsigned difference last - value from wrapping.
        if (value > last || last - value >= static_cast<GLenum>(count))
            return -1;
        return static_cast<int>(last - value);
    }

    int SourceIndex(GLenum source)
    {
        return Index(source, GL_DEBUG_SOURCE_OTHER_ARB, BraxGL_DEBUG_SOURCES);
    }

    int TypeIndex(GLenum type)
    {
        return Index(type, GL_DEBUG_TYPE_OTHER_ARB, BraxGL_DEBUG_TYPES);
    }

    int SeverityIndex(GLenum severity)
    {
        return Index(severity, GL_DEBUG_SEVERITY_LOW_ARB, BraxGL_DEBUG_SEVERITIES);
    }

    // The indices a control argument selects: all of them for GL_DONT_CARE.
    struct Range
    {
        int first;
        int end;
    };

    // For any value other than GL_DONT_CARE, the caller has already rejected index -1, so the
    // range here is exactly the one valid index.
    Range Select(GLenum value, int index, int count)
    {
        if (value == GL_DONT_CARE)
            return {0, count};
        return {index, index + 1};
    }

    uint16_t NextMessageLength(const BraxGLdebugOutput& state)
    {
        if (state.loggedCount == 0)
            return 0;
        return static_cast<uint16_t>(state.messages[state.ringStart].length + 1);
    }
}

void BRAXGL_APIENTRY braxglDebugMessageControlARB(GLenum source, GLenum type, GLenum severity, GLsizei,
                                                  const GLuint*, GLboolean enabled)
{
    BraxGLcontext* context = braxglGetThreadContext();
    if (context == nullptr)
        return;
    int sourceIndex = SourceIndex(source);
    int typeIndex = TypeIndex(type);
    int severityIndex = SeverityIndex(severity);
    // A value outside its group selects nothing, so the call changes nothing.
    if ((source != GL_DONT_CARE && sourceIndex < 0) || (type != GL_DONT_CARE && typeIndex < 0) ||
        (severity != GL_DONT_CARE && severityIndex < 0))
        return;
    // Example: source GL_DONT_CARE with type index 2 and severity index 1 sets enabled[s][2][1]
    // for every source s.
    Range sources = Select(source, sourceIndex, BraxGL_DEBUG_SOURCES);
    Range types = Select(type, typeIndex, BraxGL_DEBUG_TYPES);
    Range severities = Select(severity, severityIndex, BraxGL_DEBUG_SEVERITIES);
    // The GLboolean is stored as given, and Insert passes a message only when its cell holds
    // exactly 1.
    for (int s = sources.first; s < sources.end; ++s)
        for (int t = types.first; t < types.end; ++t)
            for (int v = severities.first; v < severities.end; ++v)
                context->debugOutput.enabled[s][t][v] = static_cast<uint8_t>(enabled);
}

void BRAXGL_APIENTRY braxglDebugMessageInsertARB(GLenum source, GLenum type, GLuint id, GLenum severity,
                                                 GLsizei length, const GLchar* text)
{
    BraxGLcontext* context = braxglGetThreadContext();
    if (context == nullptr || text == nullptr)
        return;
    int sourceIndex = SourceIndex(source);
    int typeIndex = TypeIndex(type);
    int severityIndex = SeverityIndex(severity);
    // Unlike Control, Insert gives GL_DONT_CARE no index, so a message must name a real source,
    // type and severity.
    if (sourceIndex < 0 || typeIndex < 0 || severityIndex < 0)
        return;
    BraxGLdebugOutput& state = context->debugOutput;
    if (state.enabled[sourceIndex][typeIndex][severityIndex] != 1)
        return;
    // A set callback receives the message instead of the log, with the caller's own length and
    // text pointer.
    if (state.callback != nullptr)
    {
        state.callback(source, type, id, severity, length, text, state.userParam);
        return;
    }
    // A full ring drops the new message and keeps the older ones.
    if (state.loggedCount >= state.maxLoggedMessages || state.maxLoggedMessages > BraxGL_DEBUG_LOG_SIZE)
        return;

    // The record keeps the length of what was copied, which is what a fetch writes out.
    size_t size = length < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(length));
    // Example: length 10 with the text "abc" copies 3 bytes plus a terminator and records length
    // 3; a negative length takes the whole string.
    char* copy = static_cast<char*>(std::malloc(size + 1));
    if (copy == nullptr)
        return;
    std::memcpy(copy, text, size);
    copy[size] = '\0';
    // The slot after the newest message: with ringStart 5, loggedCount 3 and 8 slots, the message
    // goes to slot 0.
    BraxGLdebugMessage& message = state.messages[(state.ringStart + state.loggedCount) % state.maxLoggedMessages];
    message = {source, type, severity, id, static_cast<int32_t>(size), copy};
    ++state.loggedCount;
    // Only the oldest message sets this value, so it changes only when the log was empty before
    // this insert.
    state.nextMessageLength = NextMessageLength(state);
}

void BRAXGL_APIENTRY braxglDebugMessageCallbackARB(GLDEBUGPROCARB callback, const void* userParam)
{
    BraxGLcontext* context = braxglGetThreadContext();
    if (context == nullptr)
        return;
    context->debugOutput.callback = callback;
    // The const is dropped only to store the pointer; glGetPointerv hands it back, and so does
    // each callback call.
    context->debugOutput.userParam = const_cast<void*>(userParam);
}

GLuint BRAXGL_APIENTRY braxglGetDebugMessageLogARB(GLuint count, GLsizei bufferSize, GLenum* sources, GLenum* types,
                                                   GLuint* ids, GLenum* severities, GLsizei* lengths,
                                                   GLchar* messageLog)
{
    BraxGLcontext* context = braxglGetThreadContext();
    if (context == nullptr)
        return 0;
    BraxGLdebugOutput& state = context->debugOutput;
    // Fetches at most count messages, oldest first. Each fetched message leaves the ring even when
    // the caller passed no arrays.
    GLuint wanted = count < state.loggedCount ? count : state.loggedCount;
    int64_t space = bufferSize;
    GLuint fetched = 0;
    for (; fetched < wanted; ++fetched)
    {
        BraxGLdebugMessage& message = state.messages[state.ringStart];
        // Each text takes its length plus the terminator, and lengths receives the same value:
        // "abc" needs 4 bytes.
        int64_t size = static_cast<int64_t>(message.length) + 1;
        // Only a message log is bounded by bufferSize. The first message that does not fit stops
        // the fetch and stays logged for a later call, and a negative bufferSize fetches nothing
        // into a log.
        if (messageLog != nullptr && size > space)
            break;
        if (sources != nullptr)
            *sources++ = message.source;
        if (types != nullptr)
            *types++ = message.type;
        if (ids != nullptr)
            *ids++ = message.id;
        if (severities != nullptr)
            *severities++ = message.severity;
        if (lengths != nullptr)
            *lengths++ = static_cast<GLsizei>(size);
        if (messageLog != nullptr)
        {
            std::memcpy(messageLog, message.text, static_cast<size_t>(size));
            messageLog += size;
            space -= size;
        }
        std::free(message.text);
        message.text = nullptr;
        // Advances modulo maxLoggedMessages, the same modulus Insert uses, so both agree on slot
        // positions.
        state.ringStart = (state.ringStart + 1) % state.maxLoggedMessages;
        --state.loggedCount;
        state.nextMessageLength = NextMessageLength(state);
    }
    // The count of messages written; each non-null output array holds that many entries.
    return fetched;
}

void BraxGLcontext_ResetDebugOutput(BraxGLcontext* context)
{
    context->majorVersion = 0;
    context->minorVersion = 0;
    context->singleBuffer = 0;
    context->debug = 0;
    context->forwardCompatible = 0;
    context->es2Profile = 0;
    context->debugOutputMode = 0;
    context->ownerThread = 0;
    context->callHook = nullptr;
    context->debugEmulation = 0;

    BraxGLdebugOutput& state = context->debugOutput;
    state.callback = nullptr;
    state.userParam = nullptr;
    state.loggedCount = 0;
    state.nextMessageLength = 0;
    state.synchronous = 0;
    state.maxMessageLength = MAX_MESSAGE_LENGTH;
    state.maxLoggedMessages = BraxGL_DEBUG_LOG_SIZE;
    // SeverityIndex of GL_DEBUG_SEVERITY_LOW_ARB is 0 because LOW is the last value of its group,
    // so cell index 0 starts off for every source and type.
    for (int s = 0; s < BraxGL_DEBUG_SOURCES; ++s)
        for (int t = 0; t < BraxGL_DEBUG_TYPES; ++t)
            for (int v = 0; v < BraxGL_DEBUG_SEVERITIES; ++v)
                state.enabled[s][t][v] = v == SeverityIndex(GL_DEBUG_SEVERITY_LOW_ARB) ? 0 : 1;
    state.ringStart = 0;
}

void BraxGLcontext_FreeDebugLog(BraxGLcontext* context)
{
    BraxGLdebugOutput& state = context->debugOutput;
    for (uint16_t i = 0; i < state.loggedCount; ++i)
    {
        BraxGLdebugMessage& message = state.messages[(state.ringStart + i) % BraxGL_DEBUG_LOG_SIZE];
        std::free(message.text);
        message.text = nullptr;
    }
    // Emptied, so that a second destruction frees nothing twice.
    state.loggedCount = 0;
    state.nextMessageLength = 0;
}
