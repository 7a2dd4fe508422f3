#include "host/display/click_queue.h"

namespace host {

void ClickQueue::Push(platform::PointerState state, bool button_change, uint64_t now_us) {
    // Consecutive movements collapse into one; a button change always gets
    // its own entry, so that the program sees every press and release.
    if (!button_change && !changes_.empty() && !changes_.back().button_change) {
        changes_.back().state = state;
        changes_.back().time_us = now_us;
    } else {
        changes_.push_back(Change{state, button_change, now_us});
    }
    // The oldest changes of a queue that nobody reads are dropped; the
    // newer ones carry the whole state.
    while (changes_.size() > kMaxChanges) changes_.pop_front();
}

bool ClickQueue::HasNews(uint64_t now_us) const {
    if (changes_.empty()) return false;
    return changes_.front().button_change || now_us >= hold_position_until_us_;
}

platform::PointerState ClickQueue::Read(uint64_t now_us) {
    while (!changes_.empty() && changes_.front().time_us + kStaleButtonUs < now_us) {
        reported_ = changes_.front().state;
        changes_.pop_front();
    }
    while (HasNews(now_us)) {
        const Change change = changes_.front();
        changes_.pop_front();
        reported_ = change.state;
        if (change.button_change) {
            hold_position_until_us_ = now_us + kHoldAfterButtonUs;
            break;
        }
    }
    return reported_;
}

}  // namespace host
