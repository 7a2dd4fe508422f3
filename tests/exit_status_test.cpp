// The exit statuses, said once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ending/exit_status.h"
#include "host/front/options.h"
#include "support/test_support.h"

namespace {

// The manual's list says, word for word, what the program's list says.
TEST(ExitStatus, TheManualListsEveryStatusInTheProgramsWords) {
    const std::vector<std::string> listed = testing_support::ManualList("Exit status, as `mk3 --help` lists it");
    std::vector<std::string> want;
    for (const host::ExitStatusMeaning& s : host::kExitStatuses)
        want.push_back("- " + std::to_string(s.status) + ": " + host::MeaningOf(s));
    EXPECT_EQ(listed, want);
    EXPECT_NE(host::HelpText().find(host::FitHelpLines(host::ExitStatusHelp())), std::string::npos);
}

}  // namespace
