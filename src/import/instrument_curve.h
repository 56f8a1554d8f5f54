#ifndef LUMINEX_PREP_IMPORT_INSTRUMENT_CURVE_H
#define LUMINEX_PREP_IMPORT_INSTRUMENT_CURVE_H

#include <string>

namespace luminex {

// A standard curve the instrument's software fitted, in the form
// y = A + B / (1 + (x/C)^D)^F. Each field is written as it is here, so the
// numbers are text already at round-trip precision; empty when unknown.
struct InstrumentCurve {
    std::string analyte;
    std::string model;    // "5pl" or "4pl"
    std::string weights;  // "1/y2", "none", or empty when the export does not say
    std::string a, b, c, d, f;
    std::string r2;
    std::string statistic;  // the block the curve was fitted on ("Net MFI"), or empty when unknown
};

}  // namespace luminex

#endif
