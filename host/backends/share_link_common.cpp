// The parts of the share links that need no compression library.
#include "host/backends/share_link.h"

#include <string_view>

namespace host {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

bool LooksLikeShareLink(const std::string& argument) {
    const std::string_view a = argument;
    if (StartsWith(a, "s=") || StartsWith(a, "#s=")) return true;
    const size_t hash = a.find("#s=");
    if (hash == std::string_view::npos) return false;
    const std::string_view page = a.substr(0, hash);
    // A file whose name only happens to hold "#s=" stays a file.
    return StartsWith(page, "http://") || StartsWith(page, "https://") || StartsWith(page, "file:") ||
           page.ends_with(".html") || page.ends_with(".htm") || page.ends_with("/");
}

const char* ShareLinkPage() { return MK3_SHARE_URL; }

std::string ShareLinkOf(const std::string& script) {
    const std::string fragment = EncodeShareLink(script);
    if (fragment.empty()) return "";
    return std::string(ShareLinkPage()) + fragment;
}

}  // namespace host
