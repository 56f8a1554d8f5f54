// What making the outputs durable costs: each file's bytes synced before its
// rename and the folder after, against the same writes with both syncs left
// out. Two shapes at 100 analytes: the converter's 200 files (a calibration
// and a target file per analyte), each committed on its own, and the
// fitter's set of 4 tables and 100 curve pictures, committed as one.
//
// The files go to a new folder under LUMINEX_PREP_BENCH_FOLDER (the system's
// temporary folder if unset), so that the cost can be measured on the disk
// a lab uses; the figure depends on that disk far more than on this code.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "io/output_file.h"
#include "io/output_file_set.h"
#include "platform/env.h"

namespace luminex {
namespace {

namespace fs = std::filesystem;

// The system's file system with both syncs left out.
class NoSync : public FileSystemWrapper {
public:
    NoSync() : FileSystemWrapper(systemFileSystem()) {}
    Status sync(FileHandle /*file*/) const override { return {}; }
    Status syncFolder(const std::string& /*folder*/) const override { return {}; }
};

class Folder {
public:
    Folder() {
        const char* base = std::getenv("LUMINEX_PREP_BENCH_FOLDER");
        std::string pattern =
            ((base != nullptr && *base != '\0') ? fs::path(base) : fs::temp_directory_path()) / "luminex-sync-XXXXXX";
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

constexpr int kAnalytes = 100;

// The bytes of one file of `size` bytes, in lines as the tables have them.
std::string bytesOf(std::size_t size) {
    std::string bytes;
    while (bytes.size() < size) {
        bytes += "S1\tStd1\t1000\t12345.678901234567\t12345.678901234567\t12345.678901234567\r\n";
    }
    bytes.resize(size);
    return bytes;
}

const FileSystem& fileSystemOf(const benchmark::State& state) {
    static const NoSync noSync;
    return state.range(0) != 0 ? systemFileSystem() : noSync;
}

// The converter: 2 files per analyte (about 6 KB each on a 96-well plate),
// each committed on its own; every round replaces the last round's files.
void BM_ConverterFiles(benchmark::State& state) {
    const FileSystem& files = fileSystemOf(state);
    const Folder folder;
    const std::string bytes = bytesOf(6000);
    for (auto _ : state) {
        for (int analyte = 0; analyte < kAnalytes; ++analyte) {
            for (const char* suffix : {"_calibration.txt", "_target.txt"}) {
                OutputFile file(files);
                if (!file.open(folder.path(), "Analyte" + std::to_string(analyte) + suffix).ok()) {
                    state.SkipWithError("cannot write in the folder");
                    return;
                }
                file.append(bytes);
                if (!file.commit().ok()) {
                    state.SkipWithError("cannot commit");
                    return;
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * kAnalytes);
}
BENCHMARK(BM_ConverterFiles)->ArgName("synced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fitter: curves.txt, concentrations.txt, qc.txt and report.html (the
// report the largest) and a picture of about 12 KB per analyte, as one set.
void BM_FitterSet(benchmark::State& state) {
    const FileSystem& files = fileSystemOf(state);
    const Folder folder;
    const std::string table = bytesOf(60000);
    const std::string report = bytesOf(1500000);
    const std::string picture = bytesOf(12000);
    for (auto _ : state) {
        OutputFileSet set(files);
        for (const char* name : {"curves.txt", "concentrations.txt", "qc.txt", "report.html"}) {
            OutputFile* file = nullptr;
            if (!set.open(folder.path(), name, file).ok()) {
                state.SkipWithError("cannot write in the folder");
                return;
            }
            file->append(std::string(name) == "report.html" ? report : table);
        }
        for (int analyte = 0; analyte < kAnalytes; ++analyte) {
            OutputFile* file = nullptr;
            if (!set.open(folder.path(), "Analyte" + std::to_string(analyte) + "_curve.svg", file).ok()) {
                state.SkipWithError("cannot write in the folder");
                return;
            }
            file->append(picture);
            set.finish(*file);
        }
        if (!set.commit().ok()) {
            state.SkipWithError("cannot commit");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * (4 + kAnalytes));
}
BENCHMARK(BM_FitterSet)->ArgName("synced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace luminex

BENCHMARK_MAIN();
