#ifndef LUMINEX_PREP_REPORT_ONE_BY_ONE_H
#define LUMINEX_PREP_REPORT_ONE_BY_ONE_H

#include <cstddef>

namespace luminex {

// Of many findings of one kind, the first few are told one by one and the
// rest only counted, so that a file of bad cells does not bury the other
// findings: the rule the importer's and the fitter's warnings follow.
class OneByOne {
public:
    static constexpr std::size_t kShown = 20;

    // Counts one more finding; true while it is among the first kShown, to
    // be told.
    bool count() { return ++found_ <= kShown; }
    // The findings counted but not told.
    std::size_t untold() const { return found_ > kShown ? found_ - kShown : 0; }

private:
    std::size_t found_ = 0;
};

}  // namespace luminex

#endif
