// Google Benchmarks of the conversion's stages, on a study written by
// generate_study into the folder named by LUMINEX_PREP_BENCH_DATA (default
// bench/data/100000). `run_benchmark.py BUILD --stages` runs them on its
// smallest study. Used to tune single stages; the whole-run figures come
// from run_benchmark.py.
// The writers write into a fresh folder under the system's temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "run/assay_data_parser.h"

namespace {

namespace fs = std::filesystem;

std::string dataFolder() {
    const char* folder = std::getenv("LUMINEX_PREP_BENCH_DATA");
    return folder != nullptr ? folder : "bench/data/100000";
}

struct Study {
    luminex::Table fiFirst, fiSecond, expFirst, expSecond;
    bool read = false;
};

struct QuietConsole {
    std::ostringstream out;
    std::ostringstream err;
    luminex::Console console{out, err};
    luminex::Reporter report{console, "bench"};
};

// The study's two files; when either cannot be read, `state` is marked
// skipped with the reason and the result's `read` is false.
Study readStudy(benchmark::State& state, QuietConsole& quiet) {
    const luminex::AssayDataParser parser;
    Study study;
    const luminex::FileSystem& files = luminex::systemFileSystem();
    study.read =
        parser.readTables(dataFolder() + "/fi.txt", 6, study.fiFirst, study.fiSecond, files, quiet.report) == 0 &&
        parser.readTables(dataFolder() + "/exp_conc.txt", 6, study.expFirst, study.expSecond, files, quiet.report) == 0;
    if (!study.read) {
        state.SkipWithError("cannot read the study files");
    }
    return study;
}

// The merged study the writers take. Refers to the rows of the study it was
// made from, which must outlive it.
struct Assembled {
    luminex::StandardTable standards;
    luminex::MergedTable standardMeasures;
    luminex::MergedTable targets;
    luminex::AnalyteNames analytes;
};

Assembled assemble(const Study& study, QuietConsole& quiet) {
    const luminex::AssayDataParser parser;
    Assembled assembled;
    parser.collectStandards(study.fiSecond, study.expFirst, assembled.standards, assembled.standardMeasures,
                            quiet.report);
    parser.collectTargets(study.fiFirst, study.fiSecond, assembled.targets, quiet.report);
    assembled.analytes = parser.extractAnalyteNames(study.fiFirst);
    return assembled;
}

// One pass of the calibration writer (benchmark argument 0) or of the
// target writer (argument 1) through `files`.
void writeOnce(const benchmark::State& state, const Assembled& assembled, const luminex::FileSystem& files,
               QuietConsole& quiet) {
    const luminex::AssayDataParser parser;
    if (state.range(0) == 0) {
        parser.writeCalibrationFiles(assembled.analytes, assembled.standards, assembled.standardMeasures, "", files,
                                     quiet.report);
    } else {
        parser.writeTargetFiles(assembled.analytes, assembled.targets, "", files, quiet.report);
    }
}

void readFi(benchmark::State& state) {
    const std::string name = dataFolder() + "/fi.txt";
    const luminex::AssayDataParser parser;
    QuietConsole quiet;
    for (auto _ : state) {
        luminex::Table first;
        luminex::Table second;
        if (parser.readTables(name, 6, first, second, luminex::systemFileSystem(), quiet.report) != 0) {
            state.SkipWithError(("cannot read " + name).c_str());
            return;
        }
        benchmark::DoNotOptimize(second.rows());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(name)));
}
BENCHMARK(readFi)->Unit(benchmark::kMillisecond);

void mergeStandardsAndTargets(benchmark::State& state) {
    const luminex::AssayDataParser parser;
    QuietConsole quiet;
    const Study study = readStudy(state, quiet);
    if (!study.read) {
        return;
    }
    for (auto _ : state) {
        luminex::StandardTable standards;
        luminex::MergedTable standardMeasures;
        luminex::MergedTable targets;
        parser.collectStandards(study.fiSecond, study.expFirst, standards, standardMeasures, quiet.report);
        parser.collectTargets(study.fiFirst, study.fiSecond, targets, quiet.report);
        benchmark::DoNotOptimize(targets.rows());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(study.fiSecond.rows()));
}
BENCHMARK(mergeStandardsAndTargets)->Unit(benchmark::kMillisecond);

// A folder of its own, removed afterwards, made the current directory.
class ScratchFolder {
public:
    ScratchFolder() : previous_(fs::current_path()) {
        path_ = fs::temp_directory_path() / ("luminex-prep-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(path_);
        fs::current_path(path_);
    }
    ~ScratchFolder() {
        fs::current_path(previous_);
        fs::remove_all(path_);
    }

private:
    fs::path previous_;
    fs::path path_;
};

void writeFiles(benchmark::State& state) {
    QuietConsole quiet;
    const Study study = readStudy(state, quiet);
    if (!study.read) {
        return;
    }
    const Assembled assembled = assemble(study, quiet);
    ScratchFolder scratch;
    for (auto _ : state) {
        writeOnce(state, assembled, luminex::systemFileSystem(), quiet);
    }
    std::int64_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(".")) {
        bytes += static_cast<std::int64_t>(entry.file_size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}
BENCHMARK(writeFiles)->ArgName("targets")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The writers' own work without the system's: a file system whose files
// take every byte and keep none, so the formatting cost stands alone.
class DiscardingFileSystem : public luminex::FileSystemWrapper {
public:
    DiscardingFileSystem() : FileSystemWrapper(luminex::systemFileSystem()) {}
    luminex::Status checkOutputName(const std::string&, const std::string&) const override { return {}; }
    luminex::Status createTemporary(const std::string&, const std::string&, luminex::FileHandle& file,
                                    std::string& path) const override {
        file = 0;
        path = "discarded";
        return {};
    }
    luminex::Status write(luminex::FileHandle, const char*, std::size_t) const override { return {}; }
    luminex::Status keepPermissions(luminex::FileHandle, const std::string&) const override { return {}; }
    luminex::Status close(luminex::FileHandle) const override { return {}; }
    luminex::Status replace(const std::string&, const std::string&) const override { return {}; }
};

void formatFiles(benchmark::State& state) {
    QuietConsole quiet;
    const Study study = readStudy(state, quiet);
    if (!study.read) {
        return;
    }
    const Assembled assembled = assemble(study, quiet);
    const DiscardingFileSystem discarding;
    for (auto _ : state) {
        writeOnce(state, assembled, discarding, quiet);
    }
}
BENCHMARK(formatFiles)->ArgName("targets")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
