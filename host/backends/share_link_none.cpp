// A build without zlib (the browser's, whose page decodes links itself
// with the browser's own decompression) takes no link on its command line.
#include "host/backends/share_link.h"

#include "host/locale/translate.h"
namespace host {

bool DecodeShareLink(const std::string&, std::string& script, std::string& error) {
    script.clear();
    error = _("this build cannot read session links; open the page with the link instead");
    return false;
}

std::string EncodeShareLink(const std::string&) { return ""; }

}  // namespace host
