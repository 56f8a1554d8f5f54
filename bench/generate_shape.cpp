// Writes a pair of input files (fi.txt, exp_conc.txt) of an unusual shape,
// for showing that the converter's cost stays in proportion to its input and
// output whatever the shape. The output depends only on the parameters.
//
//   generate_shape --shape NAME --size N [--analytes A] --out DIR
//
// Shapes (N is the size that doubles between measurements):
//   listed-repeatedly   one standard listed N times, with 20 wells
//   listed-distinctly   N standards listed once each, with 20 wells each:
//                       the same output as listed-repeatedly, for comparison
//   one-id              one target measured in N wells
//   distinct-standards  N standards with 2 wells each
//   many-analytes       A = N analytes, on 200 wells
//   crafted-ids         N targets whose IDs an unseeded hash of the
//                       multiply-xorshift kind sends to one probe run
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "generated_file.h"

namespace {

struct Settings {
    std::string shape;
    long size = 1000;
    int analytes = 50;
    std::string out = ".";
};

using luminex::bench::GeneratedFile;

std::string header(int analytes) {
    std::string line = "ID\tName\tDescription";
    for (int analyte = 0; analyte < analytes; ++analyte) {
        line += "\tA" + std::to_string(analyte);
    }
    return line + "\r\n";
}

// A row of values: 1000 + the well number + the analyte, one decimal.
std::string values(long well, int analytes) {
    std::string cells;
    for (int analyte = 0; analyte < analytes; ++analyte) {
        cells += "\t" + std::to_string(1000 + well % 9000 + analyte) + ".5";
    }
    return cells;
}

std::string expected(int analytes) {
    std::string cells;
    for (int analyte = 0; analyte < analytes; ++analyte) {
        cells += "\t" + std::to_string(100 + analyte);
    }
    return cells;
}

// The inverse of an odd number modulo 2^64, by Newton's iteration.
std::uint64_t inverseOf(std::uint64_t odd) {
    std::uint64_t inverse = odd;
    for (int step = 0; step < 6; ++step) {
        inverse *= 2 - odd * inverse;
    }
    return inverse;
}

// The inverse of the finaliser v ^= v >> 33; v *= c1; v ^= v >> 33; v *= c2;
// v ^= v >> 33 (a shift by 33 or more undoes itself).
std::uint64_t unmix(std::uint64_t value) {
    static const std::uint64_t kInverse1 = inverseOf(0xFF51AFD7ED558CCDULL);
    static const std::uint64_t kInverse2 = inverseOf(0xC4CEB9FE1A85EC53ULL);
    value ^= value >> 33;
    value *= kInverse2;
    value ^= value >> 33;
    value *= kInverse1;
    value ^= value >> 33;
    return value;
}

// Eight-byte target IDs that hash(id) = mix(mix(K ^ 8 ^ word)) puts in one
// slot of every table of up to 2^32 slots: their hashes share their low 32
// bits. Each is found by inverting the hash and keeping the words whose
// bytes make an ID: an X first, and no blank or line end.
std::vector<std::string> craftedIds(long count) {
    std::vector<std::string> ids;
    const std::uint64_t seed = 0x9E3779B97F4A7C15ULL ^ 8;
    for (std::uint64_t high = 1; static_cast<long>(ids.size()) < count; ++high) {
        const std::uint64_t word = unmix(unmix(high << 32)) ^ seed;
        char bytes[8];
        for (int at = 0; at < 8; ++at) {
            bytes[at] = static_cast<char>(word >> (8 * at));
        }
        bool usable = bytes[0] == 'X';
        for (int at = 1; at < 8 && usable; ++at) {
            const auto byte = static_cast<unsigned char>(bytes[at]);
            usable = byte > 0x20 && byte != 0x7F;
        }
        if (usable) {
            ids.emplace_back(bytes, 8);
        }
    }
    return ids;
}

void generate(const Settings& settings) {
    const bool manyAnalytes = settings.shape == "many-analytes";
    const int analytes = manyAnalytes ? static_cast<int>(settings.size) : settings.analytes;
    const std::string head = header(analytes);
    GeneratedFile fi(settings.out + "/fi.txt");
    GeneratedFile exp(settings.out + "/exp_conc.txt");
    const std::string preamble =
        "Program\tshape " + settings.shape + "\r\nSize\t" + std::to_string(settings.size) + "\r\n\r\n";
    fi << preamble << head;
    exp << preamble << head << "Units\r\n";
    // The FI file's first table, then the rows of its second one.
    std::vector<std::string> samples;
    std::vector<std::string> wells;
    auto well = [&](const std::string& id, const std::string& name) {
        const auto number = static_cast<long>(wells.size());
        wells.push_back(id + "\t" + name + "\tW" + std::to_string(number) + values(number, analytes) + "\r\n");
    };

    if (settings.shape == "listed-repeatedly" || settings.shape == "listed-distinctly") {
        const bool repeated = settings.shape == "listed-repeatedly";
        for (long listing = 0; listing < settings.size; ++listing) {
            const std::string id = repeated ? "S1" : "S" + std::to_string(listing + 1);
            exp << id + "\tStd\t" + expected(analytes) + "\r\n";
            for (int replicate = 0; replicate < 20 && (!repeated || listing == 0); ++replicate) {
                well(id, "Std");
            }
        }
        samples.push_back("X1\tUnk1\tDonor 1\r\n");
        well("X1", "Unk1");
    } else if (settings.shape == "one-id") {
        exp << "S1\tStd1\t" + expected(analytes) + "\r\n";
        well("S1", "Std1");
        well("S1", "Std1");
        samples.push_back("X1\tUnk1\tDonor 1\r\n");
        for (long number = 0; number < settings.size; ++number) {
            well("X1", "Unk1");
        }
    } else if (settings.shape == "distinct-standards") {
        for (long standard = 1; standard <= settings.size; ++standard) {
            const std::string id = "S" + std::to_string(standard);
            exp << id + "\tStd\t" + expected(analytes) + "\r\n";
            well(id, "Std");
            well(id, "Std");
        }
        samples.push_back("X1\tUnk1\tDonor 1\r\n");
        well("X1", "Unk1");
    } else if (manyAnalytes) {
        exp << "S1\tStd1\t" + expected(analytes) + "\r\n";
        well("S1", "Std1");
        well("S1", "Std1");
        for (int target = 1; target <= 99; ++target) {
            const std::string id = "X" + std::to_string(target);
            samples.push_back(id + "\tUnk\tDonor\r\n");
            well(id, "Unk");
            well(id, "Unk");
        }
    } else if (settings.shape == "crafted-ids") {
        exp << "S1\tStd1\t" + expected(analytes) + "\r\n";
        well("S1", "Std1");
        for (const std::string& id : craftedIds(settings.size)) {
            samples.push_back(id + "\tUnk\tDonor\r\n");
            well(id, "Unk");
        }
    } else {
        std::fprintf(stderr, "unknown shape %s\n", settings.shape.c_str());
        std::exit(2);
    }
    for (const std::string& sample : samples) {
        fi << sample;
    }
    fi << "\r\n" << head;
    for (const std::string& row : wells) {
        fi << row;
    }
    exp << "\r\n" << head;
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--shape") {
            settings.shape = value;
        } else if (option == "--size") {
            settings.size = std::atol(value);
        } else if (option == "--analytes") {
            settings.analytes = std::atoi(value);
        } else if (option == "--out") {
            settings.out = value;
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (settings.shape.empty() || settings.size < 1 || settings.analytes < 1 ||
        (settings.shape == "many-analytes" && settings.size > 4997)) {
        std::fprintf(stderr, "usage: generate_shape --shape NAME --size N [--analytes A] --out DIR\n");
        return 2;
    }
    generate(settings);
    return 0;
}
