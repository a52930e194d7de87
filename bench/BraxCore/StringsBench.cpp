/*
 * Benchmarks BraxCore string routines on UTF-8 text that mixes two- and three-byte characters,
 * no-break spaces and tabs. They compare two long strings, tokenize at whitespace, and build a
 * long string either through StringBuilder or through repeated String::Append.
 */
#include <BraxCore/String.h>
#include <BraxCore/StringBuilder.h>
#include <BraxCore/Strings.h>
#include <BraxCore/Tokenizer.h>

#include <benchmark/benchmark.h>

#include <string>

using namespace BraxCore;

namespace
{
    // Cycles through three words, of 6, 7 and 5 bytes in turn, so 16 words give 6 + 7 + 5
    // repeated, cut off after the sixteenth word.
    std::string MixedText(int words)
    {
        std::string text;
        for (int i = 0; i < words; i++)
            text += (i % 3 == 0) ? "caf\xC3\xA9 " : (i % 3 == 1) ? "\xE2\x82\xAC" "42\xC2\xA0" : "word\t";
        return text;
    }
}

// Dictionary keys share long prefixes, so a comparison walks most of both.
static void CompareLongSharedPrefix(benchmark::State& state)
{
    // The two strings differ only in their last byte, so every comparison walks the whole shared
    // text.
    std::string a = MixedText(static_cast<int>(state.range(0))) + "a";
    std::string b = MixedText(static_cast<int>(state.range(0))) + "b";
    for (auto _ : state)
        benchmark::DoNotOptimize(Strings::Compare(a.c_str(), -1, b.c_str(), static_cast<std::int32_t>(b.size())));
    // Reports the bytes of a per iteration, so throughput is comparable across the two lengths.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.size()));
}
BENCHMARK(CompareLongSharedPrefix)->Arg(16)->Arg(1024);

static void TokenizeAtWhitespace(benchmark::State& state)
{
    std::string text = MixedText(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        int tokens = 0;
        // Counting goes on until Next leaves both start and end null.
        for (Strings::Tokenizer tokenizer(text.c_str()); tokenizer.start || tokenizer.end; tokenizer.Next())
            tokens++;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(TokenizeAtWhitespace)->Arg(16)->Arg(1024);

// Joining many parts: one builder concatenation against repeated String::Append,
// which copies the whole text twice per part.
static void JoinWithBuilder(benchmark::State& state)
{
    for (auto _ : state)
    {
        StringBuilder builder;
        for (int64_t i = 0; i < state.range(0); i++)
            builder.Append("segment/", 8);
        benchmark::DoNotOptimize(builder.c_str());
    }
}
BENCHMARK(JoinWithBuilder)->Arg(16)->Arg(256);

static void JoinWithStringAppend(benchmark::State& state)
{
    for (auto _ : state)
    {
        String string;
        for (int64_t i = 0; i < state.range(0); i++)
            string.Append("segment/", 8);
        benchmark::DoNotOptimize(string.data);
    }
}
BENCHMARK(JoinWithStringAppend)->Arg(16)->Arg(256);
