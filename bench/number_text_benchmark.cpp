// Google Benchmarks of the one number room against the C library calls it
// replaced: reading a cell (fast_float under the plain-number rule, strtod),
// writing "%.17g" (the exact writer, std::to_chars, snprintf) and the shortest text of a
// spreadsheet cell (from std::to_chars' digit count, the old snprintf and
// strtod loop). Each runs on 4096 values of one kind: instrument readings
// with one decimal ("MFI") or doubles of 17 digits ("Full").
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "numbers/number_text.h"

namespace {

// The seed is fixed and the generator is made afresh on each call, so within one build the
// readers, the writers and the loops they are compared with all work on the same 4096 numbers.
std::vector<double> values(bool full) {
    std::mt19937_64 random(20270102);
    std::vector<double> out;
    for (int i = 0; i < 4096; ++i) {
        // Full: the top 53 random bits scaled by 2^-53 and added to 1 give a significand from 1 to
        // 2, which ldexp scales by 2^-20 to 2^19, so sizes run from about 1e-6 to 1e6. Otherwise a
        // whole number below 300000 is divided by ten: 123456 gives 12345.6, and 0 can occur.
        out.push_back(
            full ? std::ldexp(1.0 + static_cast<double>(random() >> 11) * 0x1p-53, static_cast<int>(random() % 40) - 20)
                 : static_cast<double>(random() % 300000) / 10.0);
    }
    return out;
}

std::vector<std::string> texts(bool full) {
    std::vector<std::string> out;
    for (const double value : values(full)) {
        out.push_back(luminex::formatNumber(value));
    }
    return out;
}

void readNumber(benchmark::State& state) {
    const std::vector<std::string> cells = texts(state.range(0) != 0);
    for (auto _ : state) {
        for (const std::string& cell : cells) {
            double value = 0;
            // Both the result and the parsed value are kept alive, otherwise the optimiser could
            // drop the parsing being timed.
            benchmark::DoNotOptimize(luminex::readNumber(cell, value));
            benchmark::DoNotOptimize(value);
        }
    }
    // Counts numbers, not passes, so the reported rate is cells per second and can be compared
    // across the benchmarks.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cells.size()));
}
BENCHMARK(readNumber)->ArgName("full")->Arg(0)->Arg(1);

void strtodOfACopy(benchmark::State& state) {
    const std::vector<std::string> cells = texts(state.range(0) != 0);
    for (auto _ : state) {
        for (const std::string& cell : cells) {
            // The copy is part of the timed cost. The temporary string lives until the full
            // expression ends, so the pointer stays valid while strtod reads.
            benchmark::DoNotOptimize(std::strtod(std::string(cell).c_str(), nullptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cells.size()));
}
BENCHMARK(strtodOfACopy)->ArgName("full")->Arg(0)->Arg(1);

void formatNumber(benchmark::State& state) {
    const std::vector<double> numbers = values(state.range(0) != 0);
    for (auto _ : state) {
        for (const double value : numbers) {
            benchmark::DoNotOptimize(luminex::formatNumber(value));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(formatNumber)->ArgName("full")->Arg(0)->Arg(1);

void snprintf17g(benchmark::State& state) {
    const std::vector<double> numbers = values(state.range(0) != 0);
    for (auto _ : state) {
        for (const double value : numbers) {
            // The longest "%.17g" text of a finite double has 24 characters (sign, 17 digits,
            // point, e-308), so 32 leaves room for the terminator.
            char text[32];
            std::snprintf(text, sizeof text, "%.17g", value);
            benchmark::DoNotOptimize(std::string(text));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(snprintf17g)->ArgName("full")->Arg(0)->Arg(1);

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
void toChars17g(benchmark::State& state) {
    const std::vector<double> numbers = values(state.range(0) != 0);
    for (auto _ : state) {
        for (const double value : numbers) {
            char text[32];
            const std::to_chars_result end =
                std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
            // to_chars writes no terminating null, so the string is built from the returned end
            // pointer.
            benchmark::DoNotOptimize(std::string(text, end.ptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(toChars17g)->ArgName("full")->Arg(0)->Arg(1);
#endif

void shortestText(benchmark::State& state) {
    const std::vector<double> numbers = values(state.range(0) != 0);
    for (auto _ : state) {
        for (const double value : numbers) {
            benchmark::DoNotOptimize(luminex::shortestText(value));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(shortestText)->ArgName("full")->Arg(0)->Arg(1);

// The importer's shortest text before the room: printf's digits, one more
// at a time, until strtod reads them back.
void snprintfLoopShortestText(benchmark::State& state) {
    const std::vector<double> numbers = values(state.range(0) != 0);
    for (auto _ : state) {
        for (const double value : numbers) {
            char text[400];
            int digits = 1;
            // Stops at 17 without a test, because 17 significant digits always read back to the
            // same double.
            for (; digits < 17; ++digits) {
                std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
                if (std::strtod(text, nullptr) == value) {
                    break;
                }
            }
            // Needed when the loop ran out: text then still holds the 16-digit attempt.
            std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
            // Taken from the rounded text, so a carry into the next power of ten is already
            // counted.
            const int exponent = std::atoi(std::strchr(text, 'e') + 1);
            if (exponent >= -5 && exponent < 15) {
                // Decimals are the digits left after the point: 12345.6 has 6 digits and exponent
                // 4, giving 6 - 1 - 4 = 1. For 20000, 1 - 1 - 4 is negative and becomes 0.
                std::snprintf(text, sizeof text, "%.*f", digits - 1 - exponent > 0 ? digits - 1 - exponent : 0, value);
            }
            benchmark::DoNotOptimize(std::string(text));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(snprintfLoopShortestText)->ArgName("full")->Arg(0)->Arg(1);

}  // namespace

// Defines main, so it stands outside the unnamed namespace, where main would not be the program's
// entry point.
BENCHMARK_MAIN();
