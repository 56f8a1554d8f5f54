#include <memory>

#include "run/assay_data_parser.h"
#include "tables/input_file.h"
#include "tables/table_parser.h"

namespace luminex {

namespace {

int refuse(const Reporter& report, const char* what, const std::string& fileName, const char* tail) {
    report.out() << "*******ERROR: " << what << " \"" << fileName << "\"" << tail << '\n';
    return 1;
}

}  // namespace

int AssayDataParser::readTables(const std::string& fileName, int /*linesBeforeHeader*/, Table& first, Table& second,
                                const FileSystem& files, const Reporter& report) const {
    auto bytes = std::make_shared<ByteBuffer>();
    const InputRead read = readInputFile(files, fileName, *bytes);
    if (read.outcome == InputRead::Outcome::CannotOpen) {
        return refuse(report, "can not open file", fileName, ", please check.......");
    }
    report.out() << "Start reading the file:\"" << fileName << "\"........" << std::endl;
    if (read.outcome != InputRead::Outcome::Complete) {
        return refuse(report, "can not read file", fileName, ", please check.......");
    }

    const BlockParse parse = parseTables(fileName, bytes, first, second);
    switch (parse.stop) {
        case BlockParse::Stop::TooManyFields:
            return refuse(report, "a line of file", fileName, " has more than 5000 fields, please check.......");
        case BlockParse::Stop::TooManyRows:
            return refuse(report, "can not read file", fileName, ", please check.......");
        case BlockParse::Stop::ThirdSeparator:
            report.out() << "Finish reading the file..........." << '\n';
            break;
        case BlockParse::Stop::EndOfFile:
            break;
    }
    return 0;
}

}  // namespace luminex
