#include <braxgl/braxgl.h>

#include "ContextList.h"
#include "DebugWrappers.h"
#include "Sections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Every generated wrapper against a driver of the test's own: each one must call
// its own driver pointer with its own arguments, bit for bit and in place, tell
// the hook its own name once before the driver, return the driver's result at
// full width, and under emulation discard the pending error and report the one
// the call raised, naming itself.

namespace
{
    enum class Mode
    {
        Plain,      // a debug context whose driver has its own debug output
        Emulating,  // a debug context that emulates it
        NoContext   // after shut-down: the pointers still hold the wrappers
    };

    std::vector<std::string> events;
    std::vector<unsigned char> received;  // the arguments the driver got, their bytes end to end
    std::deque<GLenum> pendingErrors;
    GLenum errorToRaise = 0;
    unsigned resultSeed = 0;

    struct Report
    {
        GLenum source, type;
        GLuint id;
        GLenum severity;
        GLsizei length;
        std::string text;
    };
    std::vector<Report> reports;

    void Hook(const char* name)
    {
        events.push_back(std::string("hook ") + name);
    }

    GLenum BRAXGL_APIENTRY GetError(void)
    {
        events.push_back("glGetError");
        if (pendingErrors.empty())
            return 0;
        GLenum error = pendingErrors.front();
        pendingErrors.pop_front();
        return error;
    }

    void BRAXGL_APIENTRY Insert(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                const GLchar* text)
    {
        events.push_back("insert");
        reports.push_back({source, type, id, severity, length, text});
    }

    // Fills a value with bytes that differ from argument to argument and from
    // entry point to entry point.
    void FillBytes(void* value, size_t size, unsigned seed, unsigned position)
    {
        unsigned char* bytes = static_cast<unsigned char*>(value);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<unsigned char>(seed * 7 + position * 37 + i * 101 + 1);
    }

    // A value of type T that differs in every byte it has; floating-point
    // values stay ordinary numbers.
    template <typename T>
    T Value(unsigned seed, unsigned position)
    {
        static_assert(std::is_trivially_copyable<T>::value, "arguments are plain values");
        T value;
        if constexpr (std::is_floating_point<T>::value)
            value = T(seed) + T(position) / 8 + T(0.25);
        else
            FillBytes(&value, sizeof value, seed, position);
        return value;
    }

    void AppendBytes(std::vector<unsigned char>& bytes, const void* value, size_t size)
    {
        const unsigned char* first = static_cast<const unsigned char*>(value);
        bytes.insert(bytes.end(), first, first + size);
    }

    template <typename T>
    void AppendValue(std::vector<unsigned char>& bytes, T value)
    {
        AppendBytes(bytes, &value, sizeof value);
    }

    void DriverCalled()
    {
        events.push_back("driver");
        received.clear();
        if (errorToRaise != 0)
            pendingErrors.push_back(errorToRaise);
    }

    const unsigned RESULT_POSITION = 99;

    // The driver: one for each signature, standing in for every entry point of it.
    template <typename Result, typename... Arguments>
    Result BRAXGL_APIENTRY Driver(Arguments... arguments)
    {
        DriverCalled();
        (AppendBytes(received, &arguments, sizeof arguments), ...);
        if constexpr (!std::is_void<Result>::value)
            return Value<Result>(resultSeed, RESULT_POSITION);
    }

    template <typename Result, typename... Arguments, size_t... Positions>
    Result CallWithOwnArguments(Result(BRAXGL_APIENTRY* wrapper)(Arguments...), [[maybe_unused]] unsigned seed,
                                [[maybe_unused]] std::vector<unsigned char>& sent, std::index_sequence<Positions...>)
    {
        (AppendValue(sent, Value<Arguments>(seed, Positions)), ...);
        return wrapper(Value<Arguments>(seed, Positions)...);
    }

    const GLenum pendingBefore = 0x0501;

    void Prepare(unsigned seed, Mode mode, GLenum raise)
    {
        events.clear();
        reports.clear();
        received.clear();
        pendingErrors.clear();
        if (mode == Mode::Emulating)
            pendingErrors.push_back(pendingBefore);
        errorToRaise = raise;
        resultSeed = seed;
    }

    // What every wrapper must have done, whatever its type; an empty text when it did.
    std::string Check(const char* name, Mode mode, GLenum raise, const std::vector<unsigned char>& sent,
                      bool sameResult)
    {
        std::string failure;
        if (!sameResult)
            failure += " the result is not the driver's;";
        if (received != sent)
            failure += " the driver got other arguments;";
        std::vector<std::string> expectedEvents;
        if (mode == Mode::NoContext)
            expectedEvents = {"driver"};
        else if (mode == Mode::Plain)
            expectedEvents = {std::string("hook ") + name, "driver"};
        else if (raise == 0)
            expectedEvents = {std::string("hook ") + name, "glGetError", "driver", "glGetError"};
        else
            expectedEvents = {std::string("hook ") + name, "glGetError", "driver", "glGetError", "insert"};
        if (events != expectedEvents)
        {
            failure += " calls:";
            for (const std::string& event : events)
                failure += " " + event;
            failure += ";";
        }
        // Without the check a raised error stays pending for the caller.
        std::deque<GLenum> stillPending;
        if (mode != Mode::Emulating && raise != 0)
            stillPending.push_back(raise);
        if (pendingErrors != stillPending)
            failure += " wrong errors left pending;";
        if (mode == Mode::Emulating && raise != 0)
        {
            std::string text = std::string(braxglGetErrorString(raise)) + " in " + name + ".";
            if (reports.size() != 1 || reports[0].text != text || reports[0].length != GLsizei(text.size()) ||
                reports[0].source != 0x8246 || reports[0].type != 0x824C || reports[0].id != 0 ||
                reports[0].severity != 0x9146)
                failure += " the report is not \"" + text + "\" of API, error, id 0, high;";
        }
        else if (!reports.empty())
            failure += " a report without an error;";
        return failure;
    }

    // Calls the wrapper of one entry point in place of its driver's function.
    // One instance per signature: the thousands of entry points share them.
    template <typename Result, typename... Arguments>
    struct Walker
    {
        using Pointer = Result(BRAXGL_APIENTRY*)(Arguments...);

        static std::string Walk(void* driverPointer, const void* wrapperPointer, const char* name, unsigned seed,
                                Mode mode, GLenum raise)
        {
            Pointer& driver = *static_cast<Pointer*>(driverPointer);
            Pointer wrapper = *static_cast<const Pointer*>(wrapperPointer);
            Pointer saved = driver;
            driver = &Driver<Result, Arguments...>;
            Prepare(seed, mode, raise);
            std::vector<unsigned char> sent;
            bool sameResult = true;
            if constexpr (std::is_void<Result>::value)
                CallWithOwnArguments(wrapper, seed, sent, std::index_sequence_for<Arguments...>());
            else
            {
                Result result = CallWithOwnArguments(wrapper, seed, sent, std::index_sequence_for<Arguments...>());
                Result expected = Value<Result>(seed, RESULT_POSITION);
                sameResult = std::memcmp(&result, &expected, sizeof result) == 0;
            }
            driver = saved;
            return Check(name, mode, raise, sent, sameResult);
        }
    };

    template <typename Pointer>
    struct WalkerOf;
    template <typename Result, typename... Arguments>
    struct WalkerOf<Result(BRAXGL_APIENTRY*)(Arguments...)>
    {
        using Type = Walker<Result, Arguments...>;
    };

    struct WrapperCase
    {
        const char* table;
        const char* name;
        void* driverPointer;          // braxglDriver_<name>
        const void* wrapperPointer;   // braxglDebug_<name>, typed like the driver pointer
        std::string (*walk)(void* driverPointer, const void* wrapperPointer, const char* name, unsigned seed,
                            Mode mode, GLenum raise);

        BraxGLproc Wrapper() const
        {
            BraxGLproc wrapper = nullptr;
            std::memcpy(&wrapper, wrapperPointer, sizeof wrapper);
            return wrapper;
        }
    };

#define BRAXGL_DEBUG_WRAPPER(table, X) \
    {#table, #X, &braxglDriver_##X, &braxglDebug_##X, &WalkerOf<decltype(braxglDriver_##X)>::Type::Walk},

    const WrapperCase wrapperCases[] = {
#include "DebugWrapperList.h"
    };

#undef BRAXGL_DEBUG_WRAPPER

    class DebugWrappers : public ::testing::Test
    {
    protected:
        BraxGLcontext context = {};
        PFNGLGETERRORPROC savedGetError = nullptr;
        PFNGLDEBUGMESSAGEINSERTARBPROC savedInsert = nullptr;

        void SetUp() override
        {
            context.debug = 1;
            context.callHook = &Hook;
            context.ownerThread = braxglCurrentThreadId();
            braxglCurrentContext = &context;
            ASSERT_TRUE(BraxGLContextList_Reset());
            ASSERT_TRUE(BraxGLContextList_AppendCurrent());
            savedGetError = braxglDriver_glGetError;
            savedInsert = braxglDriver_glDebugMessageInsertARB;
            braxglDriver_glGetError = &GetError;
            braxglDriver_glDebugMessageInsertARB = &Insert;
        }

        void TearDown() override
        {
            braxglDriver_glGetError = savedGetError;
            braxglDriver_glDebugMessageInsertARB = savedInsert;
            braxglCurrentContext = nullptr;
            BraxGLContextList_Free();
        }

        void WalkAll(Mode mode, bool raiseErrors)
        {
            // Every error code the driver may give, the unnamed ones included.
            const GLenum raised[] = {0x0500, 0x0501, 0x0502, 0x0505, 0x0503, 0x0504, 0x0506};
            unsigned seed = 0;
            for (const WrapperCase& c : wrapperCases)
            {
                ++seed;
                // These two are the check's own tools; their wrappers are walked
                // under emulation by the tests of their own.
                bool checksThemselves =
                    std::strcmp(c.name, "glGetError") == 0 || std::strcmp(c.name, "glDebugMessageInsertARB") == 0;
                if (mode == Mode::Emulating && checksThemselves)
                    continue;
                GLenum raise = raiseErrors ? raised[seed % (sizeof raised / sizeof raised[0])] : 0;
                std::string failure = c.walk(c.driverPointer, c.wrapperPointer, c.name, seed, mode, raise);
                EXPECT_EQ(failure, "") << c.table << " " << c.name;
            }
        }
    };
}

TEST_F(DebugWrappers, EveryEntryPointHasOneInItsTableInLoadingOrder)
{
    ASSERT_EQ(sizeof wrapperCases / sizeof wrapperCases[0], braxglEntryPointCount);
    std::map<std::string, unsigned> perTable;
    for (unsigned i = 0; i < braxglEntryPointCount; ++i)
    {
        const WrapperCase& c = wrapperCases[i];
        ++perTable[c.table];
        EXPECT_STREQ(c.name, braxglEntryPoints[i].name);
        ASSERT_NE(braxglEntryPoints[i].debugWrapper, nullptr) << c.name;
        EXPECT_EQ(*braxglEntryPoints[i].debugWrapper, c.Wrapper()) << c.name;
        EXPECT_NE(c.Wrapper(), nullptr) << c.name;
    }
    std::map<std::string, unsigned> expected = {
        {"Core", 272},         {"ARB", 499},
        {"CompatibilityVertexData", 193}, {"CompatibilityPixels", 188},
        {"EXT", 159},          {"EXTDirectStateAccess", 224},
        {"SGI", 78},           {"NV", 206},
        {"NVConditionalRender", 190}, {"ATIAMD", 107},
        {"OtherVendors", 141}, {"WGL", 118},
    };
    EXPECT_EQ(perTable, expected);
    EXPECT_STREQ(wrapperCases[braxglEntryPointCount - 1].name, "wglBlitContextFramebufferAMD");
}

TEST_F(DebugWrappers, TellTheHookAndCallTheirOwnDriverWithTheirOwnArguments)
{
    context.debugEmulation = 0;
    WalkAll(Mode::Plain, false);
    // Without the check an error the call raises is left to the caller.
    WalkAll(Mode::Plain, true);
}

TEST_F(DebugWrappers, UnderEmulationDiscardThePendingErrorAndReportTheRaisedOne)
{
    context.debugEmulation = 1;
    WalkAll(Mode::Emulating, false);
    WalkAll(Mode::Emulating, true);
}

TEST_F(DebugWrappers, CallThroughWithoutHookOrCheckWhenNoContextIsCurrent)
{
    context.debugEmulation = 1;
    braxglCurrentContext = nullptr;
    WalkAll(Mode::NoContext, true);
}
