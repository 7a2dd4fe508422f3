// Stand-in until the window backend lands: says so and ends.
#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"

namespace platform {
std::unique_ptr<Backend> CreateWindowBackend() {
    std::fprintf(stderr, "mk3: no window backend is built yet; run with --headless\n");
    std::exit(1);
}
}  // namespace platform
