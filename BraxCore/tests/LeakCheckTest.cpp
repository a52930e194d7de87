#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
namespace
{
    using ThreadLocalWords = long* (*)();

    constexpr std::uintptr_t pageSize = 4096;
    // The allocator's chunk for a block of four longs: 16 bytes of its own
    // header, then the block.
    constexpr std::uintptr_t chunkSize = 48;
    constexpr std::uintptr_t headerSize = 16;

    std::uintptr_t OffsetInPage(const void* address)
    {
        return reinterpret_cast<std::uintptr_t>(address) % pageSize;
    }
}
#endif

// This toolchain's leak checker takes a dynamic thread-local block that starts
// 16 bytes into a page for one of an old C library, whose header stood in the
// 16 bytes before it, and records the two words it finds there as the block's
// place and size. With this C library those words are the allocator's own
// bookkeeping, and the checker's tracer dies reading from them: a display
// program failed that way now and then, after its tests had passed, where the
// GL stack's block happened to land there. The test options turn that
// recording off (intercept_tls_get_addr=0); this places such a block on
// purpose and checks for leaks while its thread is alive.
TEST(LeakCheckTest, ADynamicThreadLocalBlockSixteenBytesIntoAPageDoesNotStopTheCheck)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "built without AddressSanitizer";
#else
    void* module = dlopen(BRAX_THREAD_LOCAL_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto words = reinterpret_cast<ThreadLocalWords>(dlsym(module, "BraxThreadLocalWords"));
    ASSERT_NE(words, nullptr) << dlerror();

    // The block is as small as the module's variable, so it comes from the
    // same size class as these, in the order they were handed out: stop where
    // the next one starts 16 bytes into a page. A thread of its own touches
    // the variable first, and stays alive through the check.
    std::vector<void*> fillers;
    const void* block = nullptr;
    bool checked = false;
    std::thread owner([&] {
        fillers.reserve(1000);
        do
            fillers.push_back(std::malloc(sizeof(long) * 4));
        while (fillers.size() < 1000 && OffsetInPage(fillers.back()) != pageSize - chunkSize + headerSize);
        block = words();
        if (OffsetInPage(block) == headerSize)
        {
            __lsan_do_recoverable_leak_check();
            checked = true;
        }
    });
    owner.join();
    for (void* filler : fillers)
        std::free(filler);
    dlclose(module);

    ASSERT_EQ(OffsetInPage(block), headerSize) << "the block could not be placed where the fault lies";
    EXPECT_TRUE(checked);
#endif
}
