// How fast the link code comes out for long link texts, beside the least any generator
// must spend on a line of the same length: allocating it and copying its bytes in.
// Both report bytes of line per second; so does the line of UTF-8 character items, for
// prose in three languages.
#include "linkcode/linkcode.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view realAddress = "yourname@example.com";
constexpr std::string_view fakeAddress = "harvest.me@spamtrap.invalid";

// Prose with the odd character that needs an escape, as a long link text would hold.
constexpr std::string_view englishSentence =
    "Write to the author, it's the quickest way to reach us.\n";
// The same in German, with the odd letter of two bytes, and in Japanese, three bytes a
// letter: the UTF-8 items of the command line's default.
constexpr std::string_view germanSentence =
    "Schreiben Sie dem Autor, es ist der schnellste Weg zu uns, grüß Gott.\n";
constexpr std::string_view japaneseSentence =
    "\xe8\x91\x97\xe8\x80\x85\xe3\x81\xb8\xe3\x81\xae\xe3\x81\x8a\xe5\x95\x8f\xe3\x81\x84"
    "\xe5\x90\x88\xe3\x82\x8f\xe3\x81\x9b\xe3\x81\xaf\xe3\x83\xa1\xe3\x83\xbc\xe3\x83\xab"
    "\xe3\x81\xa7\xe3\x81\xa9\xe3\x81\x86\xe3\x81\x9e\xe3\x80\x82\n";

// Whole sentences, the last one cut short at `size` bytes.
std::string LinkText(std::size_t size, std::string_view sentence = englishSentence) {
    std::string text;
    text.reserve(size);
    while (text.size() < size)
        text.append(sentence.substr(0, size - text.size()));
    return text;
}

std::size_t TextSize(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0));
}

void SetLineBytesProcessed(benchmark::State& state, std::size_t lineSize) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(lineSize));
}

void BuildLinkCodeOfLongText(benchmark::State& state) {
    const std::string text = LinkText(TextSize(state));
    std::size_t lineSize = 0;
    for (auto _ : state) {
        const std::string line = BuildLinkCode(realAddress, fakeAddress, text);
        benchmark::DoNotOptimize(line.data());
        benchmark::ClobberMemory();
        lineSize = line.size();
    }
    SetLineBytesProcessed(state, lineSize);
}

void CopyLineOfTheSameSize(benchmark::State& state) {
    const std::string source = BuildLinkCode(realAddress, fakeAddress, LinkText(TextSize(state)));
    for (auto _ : state) {
        std::string line(source.size(), '\0');
        std::memcpy(line.data(), source.data(), source.size());
        benchmark::DoNotOptimize(line.data());
        benchmark::ClobberMemory();
    }
    SetLineBytesProcessed(state, source.size());
}

void BuildUtf8LinkCodeOfLongText(benchmark::State& state, std::string_view sentence) {
    const std::string text = LinkText(TextSize(state), sentence);
    std::size_t lineSize = 0;
    for (auto _ : state) {
        const std::string line =
            BuildLinkCode(realAddress, fakeAddress, text, ItemUnit::Utf8Character);
        benchmark::DoNotOptimize(line.data());
        benchmark::ClobberMemory();
        lineSize = line.size();
    }
    SetLineBytesProcessed(state, lineSize);
}

constexpr std::int64_t kibibyte = 1 << 10;
constexpr std::int64_t mebibyte = 1 << 20;

BENCHMARK_CAPTURE(BuildUtf8LinkCodeOfLongText, english, englishSentence)->Arg(mebibyte);
BENCHMARK_CAPTURE(BuildUtf8LinkCodeOfLongText, german, germanSentence)->Arg(mebibyte);
BENCHMARK_CAPTURE(BuildUtf8LinkCodeOfLongText, japanese, japaneseSentence)->Arg(mebibyte);

BENCHMARK(BuildLinkCodeOfLongText)->Arg(kibibyte)->Arg(mebibyte)->Arg(64 * mebibyte);
BENCHMARK(CopyLineOfTheSameSize)->Arg(kibibyte)->Arg(mebibyte)->Arg(64 * mebibyte);

} // namespace
