#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace norvalt {

// A long action on the records: the wait cursor while it lives and, once it
// has run longer than a second, a progress window with a cancel button.
//
// The work calls Step with how far it has got. Step costs a counter check on
// almost every call, so a loop over a million records may call it for each
// one. It returns false once the user has cancelled; the work then stops and
// leaves the records as they were before it started.
//
// While the progress window shows, it is modal: the window's other controls
// take no input until the action ends.
class TLongAction {
public:
    // caption is the progress window's text (code page 950); total is the
    // number of steps the work will report.
    TLongAction(std::string caption, std::int64_t total,
                std::chrono::milliseconds showAfter = std::chrono::seconds(1));
    ~TLongAction();
    TLongAction(const TLongAction&) = delete;
    TLongAction& operator=(const TLongAction&) = delete;

    bool Step(std::int64_t done) {
        if (++calls_ < kCallsBetweenLooks) return !cancelled_;
        calls_ = 0;
        return Look(done);
    }
    bool Cancelled() const { return cancelled_; }
    // Whether the progress window has been shown.
    bool ProgressShown() const;

    // How many Step calls pass between two looks at the clock.
    static constexpr int kCallsBetweenLooks = 1024;

private:
    bool Look(std::int64_t done);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int calls_ = 0;
    bool cancelled_ = false;
};

} // namespace norvalt
