// The exit statuses, said once.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/exit_status.h"
#include "host/options.h"
#include "support/test_support.h"

namespace {

// The README's list says, word for word, what the program's list says.
TEST(ExitStatus, TheReadmeListsEveryStatusInTheProgramsWords) {
    std::istringstream readme(testing_support::ReadFile(MK3_SOURCE_DIR "/README.md"));
    std::vector<std::string> listed;
    bool in_list = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("Exit status, as `mk3 --help` lists it", 0) == 0) {
            in_list = true;
        } else if (in_list && line.rfind("- ", 0) == 0) {
            listed.push_back(line);
        } else if (!listed.empty()) {
            break;
        }
    }
    std::vector<std::string> want;
    for (const host::ExitStatusMeaning& s : host::kExitStatuses)
        want.push_back("- " + std::to_string(s.status) + ": " + s.meaning);
    EXPECT_EQ(listed, want);
    EXPECT_NE(host::HelpText().find(host::ExitStatusHelp()), std::string::npos);
}

}  // namespace
