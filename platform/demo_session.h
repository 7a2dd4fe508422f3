// The session `mk3 --demo` plays: a pointer script, in the format of the
// --mouse files, that goes straight through a whole run.
#pragma once

namespace platform {

const char* DemoSessionScript();

}  // namespace platform
