/*
 * Turns what target rows say about their dilution into notes for a person. The caller passes the
 * same DilutionReview to reviewDilutions for one target file after another, and its sets carry
 * over, so an ID that returns in a later file is not told of again. finishDilutionReview reads
 * just the count gathered there, so it has to run after the last of those calls.
 */
#include "fit/dilution_review.h"

#include "numbers/number_text.h"
#include "report/reporter.h"

namespace luminex {

void reviewDilutions(const AnalyteFile& target, const std::string& source, const DilutionTable* used, bool fromTable,
                     DilutionReview& review, std::vector<FitNote>& notes) {
    if (used == nullptr) {
        return;
    }
    for (const MeasuredRow& row : target.rows) {
        const auto unreadable = used->unreadable.find(row.id);
        if (unreadable != used->unreadable.end()) {
            // `told` is shared with the disagreement branch below, so an ID gets at most one
            // warning of either kind.
            if (review.told.insert(row.id).second) {
                notes.push_back({FitNote::Kind::Warning, source, unreadable->second.line,
                                 unreadable->second.reason + ": the values of the target " + quoted(row.id) +
                                     " get no concentration (flag \"no dilution\")"});
            }
            continue;
        }
        double described = 0.0;
        const auto found = used->byId.find(row.id);
        if (found == used->byId.end() || !dilutionOfDescription(row.lead, described)) {
            continue;
        }
        if (!fromTable) {
            if (review.describedIds.insert(row.id).second && review.example.empty()) {
                review.example = "such as " + quoted(row.id) + ": " + quoted(row.lead) + " in " + target.path;
            }
        } else if (described != found->second && review.told.insert(row.id).second &&
                   ++review.disagreements <= kDisagreementsNamed) {
            // The conditions run left to right: `told` takes an ID once its factors differ, and
            // the count rises for a new ID alone, past the limit too. With 13 such IDs, ten are
            // named here and finishDilutionReview reports 3 more.
            notes.push_back({FitNote::Kind::Warning, target.path, row.line,
                             "the Description of the target " + quoted(row.id) + " is " + quoted(row.lead) + ", but " +
                                 source + " gives the dilution " + formatNumber(found->second) +
                                 ": that is the one used"});
        }
    }
}

void finishDilutionReview(const DilutionReview& review, const std::string& tablePath, std::vector<FitNote>& notes) {
    if (review.disagreements > kDisagreementsNamed) {
        notes.push_back({FitNote::Kind::Warning, tablePath, 0,
                         std::to_string(review.disagreements - kDisagreementsNamed) +
                             " more targets have a Description that is another dilution than this table's"});
    }
}

}  // namespace luminex
