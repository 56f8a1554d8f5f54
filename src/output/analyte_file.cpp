#include "output/analyte_file.h"

namespace luminex {

namespace {

constexpr std::size_t kPrefetchDistance = 16;

}  // namespace

bool openAnalyteFile(OutputFile& file, const std::string& analyte, const char* suffix, std::ostream& out) {
    if (!isPlainFileName(analyte) || !file.open(analyte + suffix)) {
        out << "*******ERROR: can not open file \"" << analyte << "\", please check.......\n";
        return false;
    }
    file.append("ID\tName\t");
    file.append(analyte);
    file.append("\tMeasure1\tMeasure2\tMeasure3\r\n");
    return true;
}

bool finishAnalyteFile(OutputFile& file, const std::string& analyte, std::ostream& out) {
    if (!file.finish()) {
        out << "*******ERROR: can not write file \"" << analyte << "\", please check......." << '\n';
        return false;
    }
    return true;
}

void appendMergedCell(ByteBuffer& lines, const MergedTable& table, ColumnCursors& cursors, std::size_t row,
                      std::size_t column) {
    const MergedTable::MergedRow& merged = table[row];
    if (column >= merged.first.size()) {
        return;
    }
    std::uint32_t replicate = merged.firstReplicate;
    // Replicates are numbered in well order, and the rows are written in
    // nearly the same order: the line a few replicates on is the one that
    // will be needed soon.
    cursors.prefetch(replicate + kPrefetchDistance);
    lines.append(cursors.field(replicate, column));
    for (replicate = table.nextReplicate(replicate); replicate != MergedTable::kNoReplicate;
         replicate = table.nextReplicate(replicate)) {
        lines.append('\t');
        lines.append(cursors.field(replicate, column));
    }
}

}  // namespace luminex
