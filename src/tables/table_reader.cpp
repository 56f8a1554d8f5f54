#include "tables/table_reader.h"

#include <memory>

#include "io/input_file.h"
#include "tables/line_fields.h"
#include "tables/table_parser.h"

namespace luminex {

namespace {

int refuse(const Reporter& report, const char* what, const std::string& fileName, const char* tail) {
    report.out() << "*******ERROR: " << what << " \"" << fileName << "\"" << tail << '\n';
    return 1;
}

// The explanation of a file that cannot be had whole as text.
void explainUnreadable(const Reporter& report, const std::string& fileName, const InputRead& read) {
    if (read.line != 0) {
        report.explain(fileName, read.line, describeInputRead(read));
    } else {
        report.explain(fileName, describeInputRead(read));
    }
}

}  // namespace

int readTables(const std::string& fileName, Table& first, Table& second, const FileSystem& files,
               const Reporter& report) {
    auto bytes = std::make_shared<ByteBuffer>();
    const InputRead read = readInputFile(files, fileName, *bytes);
    if (read.outcome == InputRead::Outcome::CannotOpen) {
        refuse(report, "can not open file", fileName, ", please check.......");
        explainUnreadable(report, fileName, read);
        return 1;
    }
    report.out() << "Start reading the file:\"" << fileName << "\"........" << std::endl;
    if (read.outcome != InputRead::Outcome::Complete) {
        refuse(report, "can not read file", fileName, ", please check.......");
        explainUnreadable(report, fileName, read);
        return 1;
    }

    const BlockParse parse = parseTables(fileName, bytes, first, second);
    switch (parse.stop) {
        case BlockParse::Stop::TooManyFields:
            refuse(report, "a line of file", fileName, " has more than 5000 fields, please check.......");
            report.explain(fileName, parse.line,
                           "this line has " + std::to_string(parse.fields) + " fields; a line may have at most " +
                               std::to_string(kMaxFields));
            return 1;
        case BlockParse::Stop::TooManyRows:
            refuse(report, "can not read file", fileName, ", please check.......");
            report.explain(fileName, parse.line,
                           "this table has more rows than the " + std::to_string(kNoRow - 1) + " a table may have");
            return 1;
        case BlockParse::Stop::ThirdSeparator:
            report.out() << "Finish reading the file..........." << '\n';
            report.explain(fileName, parse.line,
                           "reading stopped at the third blank-line separator: " + std::to_string(parse.unreadLines) +
                               (parse.unreadLines == 1 ? " line" : " lines") +
                               " from here to the end of the file were not read");
            break;
        case BlockParse::Stop::EndOfFile:
            break;
    }
    return 0;
}

}  // namespace luminex
