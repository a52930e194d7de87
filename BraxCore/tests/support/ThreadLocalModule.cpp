// Loaded at run time by LeakCheckTest, as the GL driver is by the display
// programs: its thread-local variable lives in a block that the C library
// allocates with malloc the first time a thread touches it.
namespace
{
    thread_local long words[4];
}

extern "C" long* BraxThreadLocalWords()
{
    words[0] = 1;
    return words;
}
