// The conversion pass alone, in memory, on the text of the whole-program benchmarks.
#include "BenchText.h"
#include "convert/LineEndingPass.h"
#include "convert/WorkBuffer.h"

#include <benchmark/benchmark.h>

namespace {

// Counts the bytes the pass hands on and drops them; DoNotOptimize on the pointer keeps the
// compiler from treating the pass's output as unused, so the timed work stays real.
class DiscardingSink final : public ByteSink {
public:
    void Write(const char* data, std::size_t size) override {
        benchmark::DoNotOptimize(data);
        written += size;
    }
    std::size_t written = 0;
};

// Each kind's input is built once, on first use, and kept in a static slot indexed by the kind's
// value, so filling 64 << 20 = 67,108,864 bytes happens outside the timed loops and is shared by
// every benchmark that asks for that kind.
const std::string& Input(BenchText::Kind kind) {
    static std::string inputs[3];
    std::string& input = inputs[static_cast<int>(kind)];
    if (input.empty())
        BenchText(kind).Fill(input, 64 << 20);
    return input;
}

// Feeds the input to the pass in the pieces that ConvertFile uses.
std::size_t ConvertInPieces(ConversionMode mode, const std::string& input) {
    // A fresh sink and pass for each call, so the returned count is the output of one whole
    // conversion.
    DiscardingSink sink;
    LineEndingPass pass(mode, sink, WorkBuffer::pieceSize);
    for (std::size_t start = 0; start < input.size(); start += WorkBuffer::pieceSize)
        pass.Convert(std::string_view(input).substr(start, WorkBuffer::pieceSize));
    return sink.written;
}

void ToWindows(benchmark::State& state) {
    const std::string& input = Input(BenchText::Kind::LfText);
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertInPieces(ConversionMode::UnixToWindows, input));
    // Throughput is counted in input bytes, not in the bytes the pass writes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void ToUnix(benchmark::State& state) {
    const std::string& input = Input(BenchText::Kind::CrLfText);
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertInPieces(ConversionMode::WindowsToUnix, input));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void FindCarriageReturn(benchmark::State& state) {
    const std::string& input = Input(BenchText::Kind::LfText);
    for (auto _ : state)
        benchmark::DoNotOptimize(HoldsCarriageReturn(input));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

BENCHMARK(ToWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(ToUnix)->Unit(benchmark::kMillisecond);
BENCHMARK(FindCarriageReturn)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
