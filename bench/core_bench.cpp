// Speed of the core against the C library doing the nearest equivalent job,
// measured side by side in one run so that the ratios survive a noisy,
// shared machine.  The same source builds core_bench_software, the core on
// the software Extended, whose figures bench/run sets beside the x87 ones;
// that build has no long double to hand the C library, so it measures the
// core only.  The allocation counter shows what each call costs the
// heap: the conversions should allocate no more than the texts they write.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "angulos/conversion.hpp"
#include "extended.hpp"
#include "read_number.hpp"
#include "write_number.hpp"

namespace {

std::size_t allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using angulos::Extended;

// Short coordinates, long digit strings and exponent forms.
const std::vector<std::string> kTexts = {
    "38.719800", "-9.1393", "11.28", "0.3932597372867635", "123456789012345678901234567890.123456789",
    "1.5e300",   "6E-5",
};

std::u16string Utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

void ReadNumberBench(benchmark::State& state) {
    const std::u16string text = Utf16(kTexts[static_cast<std::size_t>(state.range(0))]);
    state.SetLabel(kTexts[static_cast<std::size_t>(state.range(0))]);
    for (auto _ : state) benchmark::DoNotOptimize(angulos::ReadNumber(text));
}

#if defined(ANGULOS_EXTENDED_X87)
void StrtoldBench(benchmark::State& state) {
    const std::string& text = kTexts[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(text);
    for (auto _ : state) benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
}

#endif

// A pasted text of a million characters: zeros never overflow the digit
// accumulation, ones overflow it after some 4900 digits, and an "x" is no
// number from its first character.  The last two cost the same: the reading
// stops folding at the overflow, and what remains is quoting the whole text
// in the failure.
const std::u16string kMillionCharacters = u"01x";

void ReadMillionCharactersBench(benchmark::State& state) {
    const char16_t c = kMillionCharacters[static_cast<std::size_t>(state.range(0))];
    const std::u16string text(1'000'000, c);
    state.SetLabel(std::string("a million \"") + static_cast<char>(c) + "\"");
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(angulos::ReadNumber(text));
        } catch (const angulos::ReadingFailure&) {
        }
    }
}

// 38.7198, 0.279999999997585, 187.99999999995975, 1/3, 1.5e300, 6e-5 and
// 0.7198000000000000075, each the Extended nearest to it, given by its bits
// so that both builds format the very same values.
const std::vector<Extended> kValues = {
    angulos::ExtendedFromFields(0x4004, 0x9AE113404EA4A8C1),
    angulos::ExtendedFromFields(0x3FFD, 0x8F5C28F5BD3FD5FB),
    angulos::ExtendedFromFields(0x4006, 0xBBFFFFFFFFD3BEA2),
    angulos::ExtendedFromFields(0x3FFD, 0xAAAAAAAAAAAAAAAB),
    angulos::ExtendedFromFields(0x43E4, 0x8F596B3002C1A5E2),
    angulos::ExtendedFromFields(0x3FF0, 0xFBA8826AA8EB4635),
    angulos::ExtendedFromFields(0x3FFE, 0xB844D013A92A30E0),
};

void GeneralTextBench(benchmark::State& state) {
    const Extended value = kValues[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(angulos::GeneralText(value, 15));
}

#if defined(ANGULOS_EXTENDED_X87)
void SnprintfGeneralBench(benchmark::State& state) {
    const Extended value = kValues[static_cast<std::size_t>(state.range(0))];
    char buffer[64];
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
        benchmark::DoNotOptimize(buffer);
    }
}

#endif

void GroupedFixedTextBench(benchmark::State& state) {
    const Extended value = kValues[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(angulos::GroupedFixedText(value, 6, 6));
}

#if defined(ANGULOS_EXTENDED_X87)
void SnprintfFixedBench(benchmark::State& state) {
    const Extended value = kValues[static_cast<std::size_t>(state.range(0))];
    char buffer[512];
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "%.6Lf", value);
        benchmark::DoNotOptimize(buffer);
    }
}

#endif

template <void (*Convert)(angulos::FieldSet&)>
void ConversionBench(benchmark::State& state) {
    // A conversion never reads a field that it writes, so running it again
    // on its own output repeats the same work: no reset inside the timing.
    angulos::FieldSet fields = angulos::InitialFieldSet();
    std::size_t counted = 0;
    std::size_t iterations = 0;
    for (auto _ : state) {
        const std::size_t before = allocations;
        Convert(fields);
        counted += allocations - before;
        ++iterations;
        benchmark::DoNotOptimize(fields);
    }
    state.counters["allocs"] = static_cast<double>(counted) / static_cast<double>(iterations);
}

BENCHMARK(ReadNumberBench)->DenseRange(0, 6);
BENCHMARK(ReadMillionCharactersBench)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(GeneralTextBench)->DenseRange(0, 6);
BENCHMARK(GroupedFixedTextBench)->DenseRange(0, 6);
#if defined(ANGULOS_EXTENDED_X87)
BENCHMARK(StrtoldBench)->DenseRange(0, 6);
BENCHMARK(SnprintfGeneralBench)->DenseRange(0, 6);
BENCHMARK(SnprintfFixedBench)->DenseRange(0, 6);
#endif
BENCHMARK(ConversionBench<angulos::ConvertDecimalDegrees>)->Name("ConvertDecimalDegrees");
BENCHMARK(ConversionBench<angulos::ConvertDegreesMinutesSeconds>)->Name("ConvertDegreesMinutesSeconds");
BENCHMARK(ConversionBench<angulos::ConvertDecimalMinutes>)->Name("ConvertDecimalMinutes");

}  // namespace

BENCHMARK_MAIN();
