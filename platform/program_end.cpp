// Orderly ends: the final text screen goes to the terminal, snapshots and
// the trace are finished, a half-written file is discarded.
#include "platform/program_end.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/file_names.h"
#include "platform/graphics.h"
#include "platform/run_config.h"
#include "platform/screen_state.h"
#include "platform/snapshot.h"
#include "platform/trace.h"

namespace {
bool ending = false;
void (*fatal_error_hook)(const std::string&) = nullptr;
}  // namespace

void SetFatalErrorHookForTesting(void (*hook)(const std::string& message)) { fatal_error_hook = hook; }

void EndProgram(int status) {
    if (ending) std::_Exit(status);  // an end while ending: nothing more to save
    ending = true;
    platform::AbandonOutput();
    platform::Trace("exit " + std::to_string(status));
    platform::CloseTrace();
    const platform::RunConfig& config = platform::Config();
    if (!config.snap_dir.empty()) {
        platform::WriteScreenPng(config.snap_dir + "/end.png", platform::Screen().pixels, platform::Screen().dac);
        if (std::FILE* f = std::fopen((config.snap_dir + "/text.txt").c_str(), "w")) {
            const std::string text = platform::TextScreenAsText();
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    platform::CurrentBackend().Shutdown();
    const std::string screen = platform::TextScreenForTerminal(isatty(STDOUT_FILENO) != 0);
    std::fwrite(screen.data(), 1, screen.size(), stdout);
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

void FatalError(const std::string& message) {
    if (fatal_error_hook) fatal_error_hook(message);
    if (ending) std::_Exit(1);
    platform::AbandonOutput();
    platform::ScreenState& s = platform::Screen();
    if (s.mode != TextMode) {
        // The message goes on a fresh text screen, as the runtime of the
        // period did.
        s.mode = TextMode;
        for (platform::TextCell& cell : s.cells) cell = platform::TextCell{};
        s.cursor_row = 1;
        s.cursor_column = 1;
    }
    const int row = s.cursor_row;
    for (size_t i = 0; i < message.size() && i < TextColumns; ++i)
        s.cells[(row - 1) * TextColumns + i] = platform::TextCell{static_cast<uint8_t>(message[i]), 7, 0};
    s.cursor_row = row < TextRows ? row + 1 : row;
    s.cursor_column = 1;
    ++s.generation;
    std::fprintf(stderr, "mk3: %s\n", message.c_str());
    EndProgram(1);
}
