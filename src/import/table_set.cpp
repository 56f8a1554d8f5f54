#include "import/table_set.h"

namespace luminex {

namespace {

struct Slot {
    std::string path;       // the table's own name, in the folder
    std::string temporary;  // the new table, until it takes its name; then empty
    std::string earlier;    // where the earlier table was moved aside; empty: none
    bool placed = false;    // the new table took its name
};

SystemStatus writeTemporary(const FileSystem& files, const std::string& folder, const ByteBuffer& bytes,
                            std::string& path) {
    FileHandle file = kNoFile;
    SystemStatus status = files.createTemporary(folder, file, path);
    if (!status.ok()) {
        path.clear();
        return status;
    }
    status = files.write(file, bytes.data(), bytes.size());
    const SystemStatus closed = files.close(file);
    return status.ok() ? closed : status;
}

// Moves the earlier table of `slot` aside: a new temporary file's name is
// taken, then the earlier table renamed over it.
SystemStatus moveAside(const FileSystem& files, const std::string& folder, Slot& slot) {
    FileHandle file = kNoFile;
    std::string aside;
    SystemStatus status = files.createTemporary(folder, file, aside);
    if (!status.ok()) {
        return status;
    }
    status = files.close(file);
    if (status.ok()) {
        status = files.replace(slot.path, aside);
    }
    if (!status.ok()) {
        files.remove(aside);
        return status;
    }
    slot.earlier = aside;
    return status;
}

void removeTemporaries(const FileSystem& files, const std::vector<Slot>& slots) {
    for (const Slot& slot : slots) {
        if (!slot.temporary.empty()) {
            files.remove(slot.temporary);
        }
    }
}

// Puts every earlier table back under its name and removes the new tables
// that had none. Returns, for a person, what could not be put back.
std::string moveBack(const FileSystem& files, std::vector<Slot>& slots) {
    std::string left;
    for (Slot& slot : slots) {
        if (!slot.earlier.empty()) {
            const SystemStatus back = files.replace(slot.earlier, slot.path);
            if (back.ok()) {
                slot.earlier.clear();
                slot.placed = false;
                continue;
            }
            left += "; " + slot.path + (slot.placed ? " is the new table" : " is missing") +
                    ", and the earlier one is " + slot.earlier + " (" + back.reason() + ")";
        } else if (slot.placed) {
            files.remove(slot.path);
            slot.placed = false;
        }
    }
    return left;
}

}  // namespace

bool writeTablesTogether(const FileSystem& files, const std::string& folder, const std::vector<PendingTable>& tables,
                         const Reporter& report) {
    std::vector<Slot> slots(tables.size());
    for (std::size_t at = 0; at < tables.size(); ++at) {
        slots[at].path = pathInFolder(folder, tables[at].name);
        SystemStatus status = files.checkOutputName(folder, tables[at].name);
        if (status.ok()) {
            status = writeTemporary(files, folder, *tables[at].bytes, slots[at].temporary);
        }
        if (!status.ok()) {
            removeTemporaries(files, slots);
            report.explain(slots[at].path, "cannot write it: " + status.reason());
            return false;
        }
    }
    for (Slot& slot : slots) {
        if (!files.exists(slot.path)) {
            continue;
        }
        const SystemStatus status = moveAside(files, folder, slot);
        if (!status.ok()) {
            const std::string left = moveBack(files, slots);
            removeTemporaries(files, slots);
            report.explain(slot.path, "cannot move the earlier table aside to replace it: " + status.reason() +
                                          (left.empty() ? "; the earlier tables are as they were" : left));
            return false;
        }
    }
    for (Slot& slot : slots) {
        const SystemStatus status = files.replace(slot.temporary, slot.path);
        if (!status.ok()) {
            const std::string left = moveBack(files, slots);
            removeTemporaries(files, slots);
            report.explain(slot.path, "cannot put the new table in place: " + status.reason() +
                                          (left.empty() ? "; the earlier tables are as they were" : left));
            return false;
        }
        slot.placed = true;
        slot.temporary.clear();
    }
    for (const Slot& slot : slots) {
        if (!slot.earlier.empty()) {
            files.remove(slot.earlier);
        }
    }
    return true;
}

}  // namespace luminex
