// share_link_maker SCRIPT: prints the share link's fragment ("#s=...") of the
// pointer script in the file SCRIPT, made by the program's own link maker,
// for the window test to play links the page would make.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/backends/share_link.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: share_link_maker SCRIPT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "share_link_maker: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::string link = host::EncodeShareLink(text.str());
    if (link.empty()) return 1;
    std::printf("%s\n", link.c_str());
    return 0;
}
