// How fast the link code comes out for long link texts, beside the least any generator
// must spend on a line of the same length: allocating it and copying its bytes in.
// Both report bytes of line per second.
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
std::string LinkText(std::size_t size) {
    constexpr std::string_view sentence =
        "Write to the author, it's the quickest way to reach us.\n";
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

constexpr std::int64_t kibibyte = 1 << 10;
constexpr std::int64_t mebibyte = 1 << 20;

BENCHMARK(BuildLinkCodeOfLongText)->Arg(kibibyte)->Arg(mebibyte)->Arg(64 * mebibyte);
BENCHMARK(CopyLineOfTheSameSize)->Arg(kibibyte)->Arg(mebibyte)->Arg(64 * mebibyte);

} // namespace
