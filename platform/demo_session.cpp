/*
 * Supplies one complete pointer script as constant text built into the program, so that playing it
 * needs no file; the caller gets a pointer to a literal that lasts for the whole run and must not
 * be freed.
 */
#include "platform/demo_session.h"

namespace platform {

// The same text as tests/sessions/straight.txt, whose replay is checked
// against stored pictures; a test plays this one against the same pictures.
const char* DemoSessionScript() {
    // Delays add up, so changing one shifts everything after it: board 1's press comes at 20000 +
    // 1000 + 300 = 21300 ms and its release at 21600. In this raw literal a closing parenthesis
    // directly followed by a double quote would end the text.
    return R"(
# Straight through: done on board 1 with the outline as it starts (21, 19,
# 14), one pick on each later board (hair 1, eyes 2, nose 3, mouth 1) and a
# click at the finale's prompt.
# Lines: DELAY_MS X Y BUTTONS, the delay counted from the line before.
# Presses and releases last 300 ms, so that none falls wholly inside an
# indicator animation, during which the boards do not read the pointer.
# This is also the session `mk3 --demo` plays, so the pointer comes to rest
# on each button before it presses it, and each board waits 1 s or more
# before its first press.
#
# Board 1 (its loop starts about 19 s into the run): done.
20000 380 250 0
1000 380 315 0
300 380 315 1
300 380 315 0
# Board 2: hair 1, done.
700 200 250 0
300 200 250 1
300 200 250 0
700 430 287 0
300 430 287 1
300 430 287 0
# Board 3: eyes 2, done.
700 280 250 0
300 280 250 1
300 280 250 0
700 430 287 0
300 430 287 1
300 430 287 0
# Board 4: nose 3, done.
700 360 250 0
300 360 250 1
300 360 250 0
700 430 287 0
300 430 287 1
300 430 287 0
# Board 5: mouth 1, done.
700 200 250 0
300 200 250 1
300 200 250 0
700 430 287 0
300 430 287 1
300 430 287 0
#
# The reveal takes about 5.3 s; the finale's prompt then waits for this
# click. What follows it runs by itself to the closing screen.
7000 320 300 0
300 320 300 1
300 320 300 0
)";
}

}  // namespace platform
