// The fuzz build has no SDL: a request for a window gets a backend without
// a display, which reports no adapter, as the window backend does when no
// window can be opened.
#include <cstdio>

#include "platform/backend.h"
#include "platform/headless_backend.h"

namespace platform {

std::unique_ptr<Backend> CreateWindowBackend() {
    std::fprintf(stderr, "mk3: this build has no window\n");
    HeadlessSettings settings;
    settings.adapter = "";
    return CreateHeadlessBackend(settings);
}

}  // namespace platform
