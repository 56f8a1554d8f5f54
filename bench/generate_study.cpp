// Writes a valid, study-sized pair of input files (fi.txt, exp_conc.txt):
// concatenated 96-well plates, each with two blank wells, seven standards and
// as many targets as fit, every sample measured in the given number of
// replicate wells. The output depends only on the parameters.
//
//   generate_study --wells N --analytes A --replicates R --seed S --out DIR
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "generated_file.h"

namespace {

constexpr int kWellsPerPlate = 96;
constexpr int kStandardsPerPlate = 7;
constexpr int kBlanksPerPlate = 2;

// SplitMix64: tiny, fast and identical on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // The state is a plain counter that steps by a constant modulo 2^64; only the copy in z is
    // scrambled, and the state never takes that back.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, so the
    // result lies in [0, 1) and never rounds up to 1.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t state_;
};

struct Settings {
    long wells = 100000;
    int analytes = 50;
    int replicates = 2;
    std::uint64_t seed = 1;
    std::string out = ".";
};

using luminex::bench::GeneratedFile;

// A median fluorescence intensity: one decimal, spread over the instrument's
// range on a log scale, as real readings are.
std::string fluorescence(Random& random) {
    // Interpolates between the logarithms of 5 and 30000, so equal steps of uniform() are equal
    // ratios: a draw of 0.5 gives sqrt(5 * 30000), printed as 387.3.
    const double value = std::exp(std::log(5.0) + random.uniform() * (std::log(30000.0) - std::log(5.0)));
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Returns the row without a line end, which the caller adds. Past the 14 panel names a suffix
// keeps the columns distinct: analyte 14 is IL-6-2, analyte 28 is IL-6-3.
std::string header(int analytes) {
    static const char* const kPanel[] = {"IL-6", "TNF-a",    "IFN-g", "IL-1b",  "IL-10",  "IL-8",  "IL-2",
                                         "IL-4", "IL-12p70", "IL-13", "IL-17A", "GM-CSF", "MCP-1", "VEGF-A"};
    std::string line = "ID\tName\tDescription";
    for (int analyte = 0; analyte < analytes; ++analyte) {
        line += '\t';
        line += kPanel[analyte % 14];
        if (analyte >= 14) {
            line += "-" + std::to_string(analyte / 14 + 1);
        }
    }
    return line;
}

void preamble(GeneratedFile& out, const Settings& settings, const char* kind) {
    out << "Program\tstudy export\r\n"
        << "File\t" << kind << "\r\n"
        << "Wells\t" << settings.wells << "\r\n"
        << "Replicates\t" << static_cast<long>(settings.replicates) << "\r\n"
        << "Seed\t" << static_cast<long>(settings.seed) << "\r\n"
        << "Instrument\tLX-200\r\n"
        << "\r\n";
}

// The shift and pow yield the same power of 4: standard 3 is 1:16 with a base of 625, so its cells
// cycle through 625.00, 1250.00 and 1875.00.
std::string expectedRow(const std::string& id, int standard, int analytes) {
    std::string row = id + "\tStd" + std::to_string(standard) + "\t1:" + std::to_string(1L << (2 * standard - 2));
    const double neat = 10000.0 / std::pow(4.0, standard - 1);
    for (int analyte = 0; analyte < analytes; ++analyte) {
        char text[32];
        std::snprintf(text, sizeof text, "\t%.2f", neat * (1 + analyte % 3));
        row += text;
    }
    return row + "\r\n";
}

// Calls visit(id, name, plate) for every well of the study, in file order.
template <typename Visit>
void forEachWell(const Settings& settings, Visit visit) {
    // Integer division leaves surplus wells out: 2 replicates give 80 / 2 = 40 targets, 3 give 73
    // / 3 = 24 and a plate of 95 wells. From 12 replicates up the result is zero or negative and
    // the target loop does not run.
    const int targetsPerPlate =
        (kWellsPerPlate - kBlanksPerPlate - kStandardsPerPlate * settings.replicates) / settings.replicates;
    long written = 0;
    long target = 0;
    for (int plate = 1; written < settings.wells; ++plate) {
        // Counts each well against the study's total, so the study stops at exactly
        // settings.wells, even partway through a plate or a sample's replicates.
        auto wells = [&](const std::string& id, const std::string& name, int count) {
            for (int well = 0; well < count && written < settings.wells; ++well, ++written) {
                visit(id, name, plate);
            }
        };
        wells("B", "Blank", kBlanksPerPlate);
        for (int standard = 1; standard <= kStandardsPerPlate; ++standard) {
            // The plate number keeps a standard's ID unique across plates, as in S3-P2; target
            // numbers run on from plate to plate instead.
            wells("S" + std::to_string(standard) + "-P" + std::to_string(plate), "Std" + std::to_string(standard),
                  settings.replicates);
        }
        for (int t = 0; t < targetsPerPlate && written < settings.wells; ++t) {
            ++target;
            wells("X" + std::to_string(target), "Unk" + std::to_string(target), settings.replicates);
        }
    }
}

// Walks the wells twice, first for the descriptions and expected rows, then for the readings. Both
// walks meet the same IDs in the same order because forEachWell depends only on the settings.
void generate(const Settings& settings) {
    const std::string head = header(settings.analytes);
    GeneratedFile fi(settings.out + "/fi.txt");
    GeneratedFile exp(settings.out + "/exp_conc.txt");
    preamble(fi, settings, "FI");
    preamble(exp, settings, "expected concentrations");

    // First tables: one description per target, one expected row per
    // standard, each written when its first well is met.
    fi << head << "\r\n";
    exp << head << "\r\n"
        << "Units\t\t\t"
        << "pg/mL"
        << "\r\n";
    std::string previous;
    forEachWell(settings, [&](const std::string& id, const std::string& name, int plate) {
        // Replicates are adjacent, so comparing with the last ID is enough to write each sample
        // once. Blanks return on every plate but match neither branch below.
        if (id == previous) {
            return;
        }
        previous = id;
        if (id[0] == 'X') {
            // Three consecutive numbers share a donor: X7 gives donor 1002, visit 2.
            const long number = std::atol(id.c_str() + 1);
            fi << id << "\t" << name << "\tDonor " << 1000 + number / 3 << ", visit " << number % 3 + 1 << ", plate "
               << static_cast<long>(plate) << "\r\n";
        } else if (id[0] == 'S') {
            // atoi stops at the hyphen, so S3-P2 yields 3.
            exp << expectedRow(id, std::atoi(id.c_str() + 1), settings.analytes);
        }
    });
    exp << "\r\n" << head << "\r\n";

    // The FI file's second table: one row per well.
    fi << "\r\n" << head << "\r\n";
    // The cells draw from one generator in file order, so an extra draw or a reordered loop would
    // change the later values for the same seed.
    Random random(settings.seed);
    int lastPlate = 0;
    int wellOnPlate = 0;
    std::string row;
    forEachWell(settings, [&](const std::string& id, const std::string& name, int plate) {
        // Plates count from 1, so the initial lastPlate of 0 makes the very first well start at
        // index 0 too. Index 12 is B1 and index 95 is H12.
        wellOnPlate = plate == lastPlate ? wellOnPlate + 1 : 0;
        lastPlate = plate;
        row = id + "\t" + name + "\tP" + std::to_string(plate) + "-" + static_cast<char>('A' + wellOnPlate / 12) +
              std::to_string(wellOnPlate % 12 + 1);
        for (int analyte = 0; analyte < settings.analytes; ++analyte) {
            row += '\t';
            row += fluorescence(random);
        }
        row += "\r\n";
        fi << row;
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--wells") {
            settings.wells = std::atol(value);
        } else if (option == "--analytes") {
            settings.analytes = std::atoi(value);
        } else if (option == "--replicates") {
            settings.replicates = std::atoi(value);
        } else if (option == "--seed") {
            settings.seed = std::strtoull(value, nullptr, 10);
        } else if (option == "--out") {
            settings.out = value;
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    // forEachWell divides by the replicates, so they must be positive. atol and atoi return 0 for
    // text without a leading number, which the checks on wells and replicates turn away.
    if (settings.wells < 1 || settings.analytes < 0 || settings.replicates < 1 || settings.replicates > 40) {
        std::fprintf(stderr, "usage: generate_study --wells N --analytes A --replicates R --seed S --out DIR\n");
        return 2;
    }
    generate(settings);
    return 0;
}
