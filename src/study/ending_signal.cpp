#include "study/ending_signal.h"

#include "platform/env.h"

namespace luminex {

StudyWindow::StudyWindow() : open_(beginReplacement()) {}

StudyWindow::~StudyWindow() {
    if (open_) {
        endReplacement();
    }
}

bool StudyWindow::signalCame() {
    // Another replacement may not begin once a signal was noted; with this
    // window open it is never the last one, so the refusal ends nothing.
    if (!beginReplacement()) {
        return true;
    }
    endReplacement();
    return false;
}

}  // namespace luminex
