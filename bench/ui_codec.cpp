// The codec (every remembered password and server address passes through it) and the service directory
// look-ups (run on every start-up over the fetched text).
#include <benchmark/benchmark.h>

#include <string>

#include "ui/codec.h"
#include "ui/service_directory.h"

namespace {

// Builds a repeatable input of n bytes; since 131 is odd, any 256 consecutive positions hold each
// byte value exactly once, so the larger cases include zero and high bytes.
std::string Bytes(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    return s;
}

void BM_EncipherText(benchmark::State& state)
{
    const std::string text = Bytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zandrel::EncipherText(text, zandrel::ServiceKey));
    // Throughput is counted on the plain length range(0), not the enciphered output, so both codec
    // benchmarks report alike for the same argument.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EncipherText)->Arg(32)->Arg(1024)->Arg(64 * 1024);

void BM_DecipherText(benchmark::State& state)
{
    // The text is enciphered once before the timed loop, under the same key it is then deciphered
    // with, so only deciphering is measured.
    const std::string text =
        zandrel::EncipherText(Bytes(static_cast<std::size_t>(state.range(0))), zandrel::AccountKey);
    for (auto _ : state)
        benchmark::DoNotOptimize(zandrel::DecipherText(text, zandrel::AccountKey));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecipherText)->Arg(32)->Arg(1024)->Arg(64 * 1024);

// A directory of realistic shape, padded with unrelated keys so the look-ups search past them.
std::string Directory(int padding)
{
    std::string text;
    for (int i = 0; i < padding; ++i)
        text += "OtherGame" + std::to_string(i) + "=" +
                zandrel::EncipherText("http://example.org/x", zandrel::ServiceKey) + "#\r\n";
    text +=
        "Google_Play_Link_Zandrel=https://play.example.org/zandrel#\r\n"
        "DownLoad_Link_Zandrel=https://example.org/zandrel.apk#\r\n"
        "NewsZandrel3.0=Y#A new season starts on Monday#Join the club#https://example.org/news#\r\n"
        "AccPath=" +
        zandrel::EncipherText("http://127.0.0.1:8717/account", zandrel::AccountKey) +
        "#\r\n"
        "StatPath=" +
        zandrel::EncipherText("http://127.0.0.1:8717/stats", zandrel::ServiceKey) +
        "#\r\n"
        "DEVedezPatt=" +
        zandrel::EncipherText("http://127.0.0.1:8717/records", zandrel::ServiceKey) + "#\r\n";
    return text;
}

void BM_DirectoryLookups(benchmark::State& state)
{
    const std::string text = Directory(static_cast<int>(state.range(0)));
    // The view refers into text, which outlives the loop, so every look-up reads the same buffer
    // without copying it.
    const std::optional<std::string_view> view = text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zandrel::ServicePathFrom(view));
        benchmark::DoNotOptimize(zandrel::StatPathFrom(view));
        benchmark::DoNotOptimize(zandrel::AccountPathFrom(view));
        // A fresh news record each iteration makes ApplyAnnouncement start from the same default
        // every pass.
        zandrel::TDirectoryNews news;
        zandrel::ApplyAnnouncement(view, news);
        benchmark::DoNotOptimize(news);
    }
    // Each of the four calls is counted as one pass over the whole text, so the bytes per
    // iteration are four times its size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()) * 4);
}
BENCHMARK(BM_DirectoryLookups)->Arg(0)->Arg(100)->Arg(5000);

void BM_DirectoryTextFromBody(benchmark::State& state)
{
    const std::string body = Directory(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zandrel::DirectoryTextFromBody(body));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
// Only padded directories are measured here; the look-up benchmark's unpadded case has no
// counterpart.
BENCHMARK(BM_DirectoryTextFromBody)->Arg(100)->Arg(5000);

}  // namespace
