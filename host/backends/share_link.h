// Share links: a pointer script carried in a page address's fragment,
// "#s=" and then the script's text compressed with raw DEFLATE (RFC 1951)
// and written in base64url without padding. Nothing is sent anywhere: the
// whole session is in the link itself.
#pragma once
#include <cstddef>
#include <string>

namespace host {

// The most text a link may inflate to: far more than the longest session,
// small enough that a short link cannot fill the memory.
inline constexpr size_t kShareLinkMaxText = 8u << 20;

// Whether an argument is meant as a link rather than a file's name: the
// whole address ("https://.../mk3.html#s=...", "file:///.../mk3.html#s=..."),
// or the fragment alone ("#s=..." or "s=...").
bool LooksLikeShareLink(const std::string& argument);

// The script a link carries. On a malformed, cut or oversized link returns
// false with error saying what is wrong.
bool DecodeShareLink(const std::string& link, std::string& script, std::string& error);

// The fragment ("#s=...") that carries script; "" when this build cannot
// compress.
std::string EncodeShareLink(const std::string& script);

// The page that plays links, set when the program is configured
// (MK3_SHARE_URL); "" when none was.
const char* ShareLinkPage();

// The link to give someone for script: the page's address with the
// fragment, or the fragment alone when no page was configured (it then
// opens in mk3's page wherever that is, and in mk3 --mouse). "" when this
// build cannot compress.
std::string ShareLinkOf(const std::string& script);

}  // namespace host
