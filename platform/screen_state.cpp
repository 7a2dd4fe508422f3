/*
 * Holds the single shared screen state, built when Screen is first called.
 */
#include "platform/screen_state.h"

namespace platform {

ScreenState& Screen() {
    static ScreenState screen;
    return screen;
}

}  // namespace platform
