// Google Benchmarks of the reader and the replicate merge, on a study written
// by generate_study into the folder named by LUMINEX_PREP_BENCH_DATA
// (default bench/data/100k). Used to tune single stages; the whole-run
// figures come from run_benchmark.py.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "run/assay_data_parser.h"

namespace {

std::string dataFolder() {
    const char* folder = std::getenv("LUMINEX_PREP_BENCH_DATA");
    return folder != nullptr ? folder : "bench/data/100k";
}

void readFi(benchmark::State& state) {
    const std::string name = dataFolder() + "/fi.txt";
    const luminex::AssayDataParser parser;
    for (auto _ : state) {
        luminex::Table first;
        luminex::Table second;
        std::ostringstream out;
        if (parser.readTables(name, 6, first, second, out) != 0) {
            state.SkipWithError(("cannot read " + name).c_str());
            return;
        }
        benchmark::DoNotOptimize(second.rows());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(name)));
}
BENCHMARK(readFi)->Unit(benchmark::kMillisecond);

void mergeStandardsAndTargets(benchmark::State& state) {
    const luminex::AssayDataParser parser;
    luminex::Table fiFirst, fiSecond, expFirst, expSecond;
    std::ostringstream out;
    if (parser.readTables(dataFolder() + "/fi.txt", 6, fiFirst, fiSecond, out) != 0 ||
        parser.readTables(dataFolder() + "/exp_conc.txt", 6, expFirst, expSecond, out) != 0) {
        state.SkipWithError("cannot read the study files");
        return;
    }
    for (auto _ : state) {
        luminex::Table standards;
        luminex::MergedTable standardMeasures;
        luminex::MergedTable targets;
        parser.collectStandards(fiSecond, expFirst, standards, standardMeasures, out);
        parser.collectTargets(fiFirst, fiSecond, targets, out);
        benchmark::DoNotOptimize(targets.rows());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fiSecond.rows()));
}
BENCHMARK(mergeStandardsAndTargets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
