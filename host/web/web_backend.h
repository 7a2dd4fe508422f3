// The browser page's display (host/web/web_backend.cpp).
#pragma once
#include <memory>
#include <string>

#include "host/display/display_backend.h"

namespace host::web {

std::unique_ptr<host::DisplayBackend> CreateWebDisplay(const host::DisplaySettings& settings);

// Copies an output file just put in place into the page's saved folder and
// waits until the browser has stored it (it survives a reload).
void PersistCommittedFile(const std::string& path);

}  // namespace host::web
