/*
 * Runs the import of one export with its outputs kept in memory, to learn the plate's name and run
 * time from the plate.txt it writes. probePlate() copies the settings, gives the copy the export
 * and an empty output folder, and passes the import a file system that sends each call to the disk
 * or to memory, going by the form of the path or by a bit in the handle. The status decides what
 * follows: a refusal yields the first explanation found in the captured console text, any other
 * status the fields of plate.txt. The memory and the log live for one call.
 */
#include "study/plate_probe.h"

#include <sstream>

#include "io/memory_file_system.h"
#include "report/console.h"
#include "run/import_run.h"
#include "study/stage_log.h"

namespace luminex {

namespace {

// The import's outputs (names without a folder) in memory; every path with
// a folder (a layout beside the export, say), and the files the settings
// name, read from `disk`.
class ProbeFileSystem final : public FileSystemWrapper {
public:
    // The input names are kept because a file that the settings name without a folder looks just
    // like one of the import's outputs, and would otherwise be sought in memory.
    ProbeFileSystem(const FileSystem& disk, const ImportSettings& settings)
        : FileSystemWrapper(disk),
          inputs_{settings.exportFile, settings.layoutFile, settings.rolesFile, settings.concentrationsFile} {}

    const MemoryFileSystem& memory() const { return memory_; }

    Status openForReading(const std::string& name, FileHandle& file) const override {
        // Handles of the two systems are told apart by a high bit.
        if (namesAFolder(name)) {
            FileHandle disk = kNoFile;
            const Status status = target().openForReading(name, disk);
            file = status.ok() ? disk : kNoFile;
            return status;
        }
        FileHandle held = kNoFile;
        const Status status = memory_.openForReading(name, held);
        // The bit is added only on success, so that a failed open reports kNoFile itself, which
        // isMemory() tests for.
        file = status.ok() ? held | kMemoryBit : kNoFile;
        return status;
    }
    std::uint64_t sizeHint(FileHandle file) const override {
        // The bit is this class's own mark: the memory system must get back the handle it gave
        // out, so each call strips it first.
        return isMemory(file) ? memory_.sizeHint(file & ~kMemoryBit) : target().sizeHint(file);
    }
    Status read(FileHandle file, char* into, std::size_t room, std::size_t& count) const override {
        return isMemory(file) ? memory_.read(file & ~kMemoryBit, into, room, count)
                              : target().read(file, into, room, count);
    }
    Status checkOutputName(const std::string& folder, const std::string& name) const override {
        return memory_.checkOutputName(folder, name);
    }
    // New files go to memory whatever the folder, as do write(), replace() and remove(). That
    // keeps the probe from changing the disk.
    Status createTemporary(const std::string& folder, const std::string& forName, FileHandle& file,
                           std::string& path) const override {
        FileHandle held = kNoFile;
        const Status status = memory_.createTemporary(folder, forName, held, path);
        file = status.ok() ? held | kMemoryBit : kNoFile;
        return status;
    }
    Status write(FileHandle file, const char* bytes, std::size_t count) const override {
        return memory_.write(file & ~kMemoryBit, bytes, count);
    }
    Status keepPermissions(FileHandle file, const std::string& like) const override {
        return memory_.keepPermissions(file & ~kMemoryBit, like);
    }
    Status sync(FileHandle file) const override {
        return isMemory(file) ? memory_.sync(file & ~kMemoryBit) : target().sync(file);
    }
    Status syncFolder(const std::string& folder) const override {
        return namesAFolder(folder) ? target().syncFolder(folder) : memory_.syncFolder(folder);
    }
    Status close(FileHandle file) const override {
        return isMemory(file) ? memory_.close(file & ~kMemoryBit) : target().close(file);
    }
    Status replace(const std::string& from, const std::string& to) const override { return memory_.replace(from, to); }
    Status remove(const std::string& path) const override { return memory_.remove(path); }
    bool exists(const std::string& path) const override {
        return namesAFolder(path) ? target().exists(path) : memory_.exists(path);
    }
    Status listFolder(const std::string& folder, std::vector<std::string>& names) const override {
        // The empty folder is the one the import's outputs go to, so it lists memory.
        return folder.empty() ? memory_.listFolder(folder, names) : target().listFolder(folder, names);
    }
    bool sameFile(const std::string& first, const std::string& second) const override {
        // A name held in memory can only be the same file as an equal name. Equal strings fall on
        // the same side of namesAFolder(), so a disk path and a memory name never match.
        return namesAFolder(first) && namesAFolder(second) ? target().sameFile(first, second) : first == second;
    }

private:
    // Decides between disk (true) and memory (false). Either slash counts on every system, and an
    // input counts by its exact spelling: "layout.txt" goes to the disk when the settings name it
    // so, while "plate.txt" stays in memory unless it is an input too.
    bool namesAFolder(const std::string& path) const {
        if (path.find_first_of("/\\") != std::string::npos) {
            return true;
        }
        for (const std::string& input : inputs_) {
            // Without the test for empty, a setting left blank would match the empty output folder
            // and send syncFolder() to the disk.
            if (!input.empty() && path == input) {
                return true;
            }
        }
        return false;
    }

    // The highest bit below the sign of a handle as wide as a pointer, so
    // that it fits on 32-bit targets (the page's WebAssembly) too.
    static constexpr FileHandle kMemoryBit = FileHandle{1} << (sizeof(FileHandle) * 8 - 2);
    static bool isMemory(FileHandle file) { return file != kNoFile && (file & kMemoryBit) != 0; }

    const std::string inputs_[4];
    MemoryFileSystem memory_;
};

}  // namespace

std::string exportStem(const std::string& exportPath) {
    const std::size_t slash = exportPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? exportPath : exportPath.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A dot at the start is no extension: "runs/p.7.csv" gives "p.7", but ".csv" stays ".csv".
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

std::string plateField(const std::string& text, const std::string& field) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t tab = line.find('\t');
        // The whole first cell must match, so "Plate" does not find a row "Plate ID". The first
        // such row wins, and its value runs to the end of the line.
        if (tab != std::string::npos && line.compare(0, tab, field) == 0 && tab == field.size()) {
            return line.substr(tab + 1);
        }
    }
    return {};
}

PlateProbe probePlate(const ImportSettings& settings, const std::string& exportPath, const FileSystem& files) {
    ImportSettings probe = settings;
    // A name without a folder is given one, so that what the import derives
    // from it (a layout beside it) is read from the disk too.
    const bool bare = exportPath.find_first_of("/\\") == std::string::npos;
    probe.exportFile = bare ? "./" + exportPath : exportPath;
    probe.outputFolder.clear();
    probe.force = true;
    // Built from the changed copy, so that the input names it holds spell the export as the import
    // will ask for it.
    const ProbeFileSystem memory(files, probe);
    StageLog log;
    const std::string programName = "luminex-prep-import";
    PlateProbe plate;
    plate.status = runImport(probe, programName, log.console, memory);
    plate.imported = plate.status != kImportRefused;
    // Set before the refusal is handled, so that a refused plate has a name as well; below, it
    // stays when plate.txt gives none.
    plate.name = exportStem(exportPath);
    if (!plate.imported) {
        // Named as given.
        const std::string said =
            bare ? replacedEverywhere(log.text.str(), "./" + exportPath, exportPath) : log.text.str();
        plate.reason = firstExplanation(said, programName, "the import refused the export without a word");
        return plate;
    }
    if (const std::string* text = memory.memory().bytesOf("plate.txt")) {
        const std::string name = plateField(*text, "Plate");
        if (!name.empty()) {
            plate.name = name;
        }
        plate.run = plateField(*text, "Run");
    }
    return plate;
}

}  // namespace luminex
