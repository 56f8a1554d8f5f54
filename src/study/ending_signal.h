#ifndef LUMINEX_PREP_STUDY_ENDING_SIGNAL_H
#define LUMINEX_PREP_STUDY_ENDING_SIGNAL_H

namespace luminex {

// The whole of a study's run, from the folder it stages its plates in to
// its output set in place, as one window a handled signal (SIGINT, SIGTERM,
// SIGHUP; Ctrl-C or closing the console on Windows) does not cut short
// (see beginReplacement()): the signal is noted, the run sees it at its
// next check (signalCame()), removes what it staged and ends the window,
// and the process then ends as the signal would have ended it. So a signal
// leaves the earlier study whole, or the new one once it is in place, and
// no staged file. What may run at once: one window per process; any
// thread may check while it is open.
class StudyWindow {
public:
    StudyWindow();
    StudyWindow(const StudyWindow&) = delete;
    StudyWindow& operator=(const StudyWindow&) = delete;
    // Ends the window: ends the process when a signal came meanwhile and no
    // other replacement is under way (on Windows, the handler's thread
    // does).
    ~StudyWindow();

    // False when a signal was ending the run before the window could open:
    // then nothing may be staged.
    bool open() const { return open_; }

    // True when a handled signal came since the window opened: the run is
    // to stop as soon as it can, leaving its earlier files as they are.
    // REQUIRES: a window is open.
    static bool signalCame();

private:
    bool open_;
};

}  // namespace luminex

#endif
