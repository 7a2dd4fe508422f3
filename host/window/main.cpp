// mk3: MORAVINKA 3, a face-montage entertainment program, in a window.
#include "app/startup_sequence.h"
#include "host/front/front_end.h"
#include "host/window/window_backend.h"

int main(int argc, char** argv) {
    host::RunHooks hooks;
    hooks.keep_settings = true;
    hooks.show_error = host::ShowErrorBox;
    return host::RunMain(argc, argv, StartupSequence, host::CreateWindowBackend, hooks);
}
