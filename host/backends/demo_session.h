// The session `mk3 --demo` plays: a pointer script, in the format of the
// --mouse files, that goes straight through a whole run. Its text is
// assets/sessions/demo.txt, built into the program.
#pragma once

namespace host {

const char* DemoSessionScript();

}  // namespace host
