// The backend in use.
#include "platform/backend.h"

namespace platform {

namespace {
std::unique_ptr<Backend> backend;
}

Backend& CurrentBackend() { return *backend; }

void InstallBackend(std::unique_ptr<Backend> new_backend) { backend = std::move(new_backend); }

}  // namespace platform
