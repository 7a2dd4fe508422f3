/*
 * Compares the screen's generation with the one kept from the last read of the same kind, with
 * separate records for pointer and clock, so that one drawing spares the next read of each its
 * rest.
 */
#include "host/display/idle_rest.h"

namespace host {

uint64_t IdleRest::PointerRest(bool news, uint64_t generation, uint64_t now_us) {
    const bool drawn_since = generation != generation_at_pointer_read_;
    // Stored even when news already rules out a rest, or the next read would count the same
    // drawing again.
    generation_at_pointer_read_ = generation;
    if (news || drawn_since) return 0;
    return JustChanged(now_us) ? lengths_.brisk_rest_us : lengths_.idle_rest_us;
}

void IdleRest::PointerRead(platform::PointerState state, uint64_t now_us) {
    if (state.x != last_read_.x || state.y != last_read_.y || state.buttons != last_read_.buttons)
        last_change_us_ = now_us;
    last_read_ = state;
}

uint64_t IdleRest::ClockRest(uint64_t generation) {
    const bool drawn_since = generation != generation_at_clock_read_;
    generation_at_clock_read_ = generation;
    return drawn_since ? 0 : lengths_.idle_rest_us;
}

}  // namespace host
