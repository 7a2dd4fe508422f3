/*
 * Returns the expression that demo_session.inc supplies, pasted in at compile time.
 */
#include "host/backends/demo_session.h"

namespace host {

const char* DemoSessionScript() {
    return
#include "demo_session.inc"
        ;
}

}  // namespace host
