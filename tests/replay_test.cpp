// Whole runs replayed headless from the mouse scripts in tests/sessions/
// (and the demo's, assets/sessions/demo.txt, as the straight session),
// each checked against what tests/golden/<session>/ holds: the exit status,
// FACE.DAT byte for byte, the final text screen, the scene entries and the
// end of the trace with their virtual times, and every snapshot by pixel
// indices and palette (the pictures are kept once each in
// tests/golden/pictures/, named by their content in each session's
// expected.txt).
//
// With MK3_UPDATE_GOLDEN=1 in the environment the same tests remake the
// golden files from their runs instead, on purpose:
//   cmake --build build --target update-golden
// (which also draws the contact sheet of every golden picture).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <numeric>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "host/backends/headless_backend.h"
#include "host/backends/pointer_replay.h"
#include "support/test_support.h"

extern "C" {
#include <nettle/sha2.h>
}

namespace fs = std::filesystem;
using testing_support::ReadFile;

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using Demo = testing_support::InProcessRun;

const fs::path kSessions = fs::path(MK3_SOURCE_DIR) / "tests" / "sessions";
const fs::path kDemoSession = fs::path(MK3_SOURCE_DIR) / "assets" / "sessions" / "demo.txt";
const fs::path kGolden = fs::path(MK3_SOURCE_DIR) / "tests" / "golden";
const char* const kRegenerate = "If the change is meant: cmake --build build --target update-golden";

// The finale lays the picked parts over the face at its entry; this far in,
// they are on the screen and the click prompt has begun, before any click.
constexpr uint64_t kFinaleLookMs = 500;

bool Updating() {
    const char* v = std::getenv("MK3_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

// Every session but face_making.txt, which the face-making test checks its
// own way, and the demo's as "straight".
std::vector<std::string> SessionNames() {
    std::vector<std::string> names = {"straight"};
    for (const auto& entry : fs::directory_iterator(kSessions)) {
        const fs::path& p = entry.path();
        if (p.extension() == ".txt" && p.stem() != "face_making") names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

fs::path SessionFile(const std::string& name) {
    return name == "straight" ? kDemoSession : kSessions / (name + ".txt");
}

struct Expected {
    std::string snap_at_ms;
    std::vector<std::string> scenes;                            // "scene TIME NAME" ..., "exit TIME STATUS"
    std::vector<std::pair<std::string, std::string>> pictures;  // the run's name, the stored file
};

Expected ReadExpected(const fs::path& golden) {
    Expected e;
    std::istringstream lines(ReadFile((golden / "expected.txt").string()));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("snap-at ", 0) == 0) e.snap_at_ms = line.substr(8);
        if (line.rfind("scene ", 0) == 0 || line.rfind("exit ", 0) == 0) e.scenes.push_back(line);
        if (line.rfind("picture ", 0) == 0) {
            std::istringstream words(line.substr(8));
            std::string name, stored;
            words >> name >> stored;
            e.pictures.emplace_back(name, stored);
        }
    }
    std::sort(e.pictures.begin(), e.pictures.end());
    return e;
}

// The same lines as expected.txt keeps, from a run's trace.
std::vector<std::string> SceneLines(const std::string& trace_path) {
    std::vector<std::string> out;
    std::istringstream lines(ReadFile(trace_path));
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        const std::string time = line.substr(0, space), event = line.substr(space + 1);
        if (event.rfind("scene ", 0) == 0) out.push_back("scene " + time + " " + event.substr(6));
        if (event.rfind("exit ", 0) == 0) out.push_back("exit " + time + " " + event.substr(5));
    }
    return out;
}

std::vector<std::string> Pngs(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Empty when the pictures agree, else what differs first.
std::string CompareSnapshots(const std::string& golden_path, const std::string& run_path) {
    testing_support::Snapshot golden, run;
    if (!testing_support::ReadSnapshot(golden_path, golden)) return "the golden picture cannot be read";
    if (!testing_support::ReadSnapshot(run_path, run)) return "the run's picture cannot be read";
    std::ostringstream out;
    for (int i = 0; i < 16; ++i) {
        if (run.palette[i] != golden.palette[i]) {
            out << "palette entry " << i << " is " << +run.palette[i][0] << "," << +run.palette[i][1] << ","
                << +run.palette[i][2] << ", golden " << +golden.palette[i][0] << "," << +golden.palette[i][1] << ","
                << +golden.palette[i][2];
            break;
        }
    }
    const auto first = std::mismatch(run.pixels.begin(), run.pixels.end(), golden.pixels.begin());
    if (first.first != run.pixels.end()) {
        const long at = first.first - run.pixels.begin();
        const long count = std::inner_product(run.pixels.begin(), run.pixels.end(), golden.pixels.begin(), 0L,
                                              std::plus<>(), std::not_equal_to<>());
        out << (out.tellp() > 0 ? "; " : "") << "first differing pixel (" << at % 640 << ", " << at / 640 << "): index "
            << +*first.first << ", golden " << +*first.second << "; " << count << " pixels differ";
    }
    return out.str();
}

// ---- remaking the golden files ------------------------------------------------

std::string Sha256Hex(const std::string& bytes) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    static const char* const hex = "0123456789abcdef";
    std::string out;
    for (uint8_t b : digest) out += {hex[b >> 4], hex[b & 15]};
    return out;
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Holds tests/golden/ for one session's update: the sessions' updates run
// side by side, and each removes the pictures no session names any more.
class GoldenLock {
public:
    GoldenLock() : fd_(open(kGolden.c_str(), O_RDONLY | O_DIRECTORY)) {
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~GoldenLock() {
        if (fd_ >= 0) close(fd_);
    }
    GoldenLock(const GoldenLock&) = delete;
    GoldenLock& operator=(const GoldenLock&) = delete;

private:
    int fd_;
};

// A run of the session into a fresh data copy and output folder: its
// status, its standard error, and where its files are.
struct Played {
    int status = -1;
    std::string err, data, out;
};
Played Play(const std::vector<std::string>& pointer, const std::string& snap_at_ms) {
    Played p;
    p.data = testing_support::CopyOfData();
    p.out = testing_support::MakeTempDir();
    std::vector<std::string> args = {"--headless", "--data", p.data, "--trace", p.out + "/trace", "--snap", p.out};
    args.insert(args.end(), pointer.begin(), pointer.end());
    if (!snap_at_ms.empty()) args.insert(args.end(), {"--snap-at", snap_at_ms});
    const testing_support::RunResult r = testing_support::RunMk3(args);
    p.status = r.status;
    p.err = r.err;
    return p;
}

// Removes the pictures no session names any more.
void RemoveUnnamedPictures() {
    std::vector<fs::path> stored;
    for (const auto& entry : fs::directory_iterator(kGolden / "pictures")) stored.push_back(entry.path());
    std::set<std::string> named;
    for (const auto& entry : fs::directory_iterator(kGolden)) {
        if (!fs::exists(entry.path() / "expected.txt")) continue;
        for (const auto& [name, file] : ReadExpected(entry.path()).pictures) named.insert(file);
    }
    for (const fs::path& p : stored)
        if (!named.count(p.filename().string())) fs::remove(p);
}

// Plays the session twice, the second time with a snapshot a moment into
// the finale, and makes tests/golden/<golden_name>/ from it.
void UpdateGolden(const std::string& golden_name, const fs::path& session, const std::vector<std::string>& pointer) {
    const Played first = Play(pointer, "");
    ASSERT_EQ(first.status, 0) << golden_name << ": " << first.err;
    uint64_t finale_us = 0;
    for (const std::string& line : SceneLines(first.out + "/trace")) {
        std::istringstream words(line);
        std::string kind, time, scene;
        words >> kind >> time >> scene;
        if (kind == "scene" && scene == "FinaleScene") {
            finale_us = std::stoull(time);
            break;
        }
    }
    ASSERT_GT(finale_us, 0u) << golden_name << ": the session does not reach the finale";
    const std::string snap_at_ms = std::to_string(finale_us / 1000 + kFinaleLookMs);
    const Played run = Play(pointer, snap_at_ms);
    ASSERT_EQ(run.status, 0) << golden_name << ": " << run.err;

    const GoldenLock lock;
    const fs::path golden = kGolden / golden_name;
    fs::remove_all(golden);
    fs::create_directories(golden);
    fs::create_directories(kGolden / "pictures");
    fs::copy_file(run.out + "/text.txt", golden / "text.txt");
    fs::copy_file(run.data + "/FACE.DAT", golden / "FACE.DAT");
    std::vector<std::pair<std::string, std::string>> pictures;  // the run's name, its content
    for (const std::string& name : Pngs(run.out)) pictures.emplace_back(name, ReadFile(run.out + "/" + name));
    const fs::path source = fs::relative(session, MK3_SOURCE_DIR);
    std::string expected = "# Written by tests/replay_test.cpp (MK3_UPDATE_GOLDEN=1) from " + source.string() +
                           "; not to be edited.\nsnap-at " + snap_at_ms + "\n";
    const std::vector<std::string> scenes = SceneLines(run.out + "/trace");
    for (const std::string& line : scenes) expected += line + "\n";
    for (const auto& [name, content] : pictures)
        expected += "picture " + name + " " + Sha256Hex(content).substr(0, 16) + ".png\n";
    WriteFile(golden / "expected.txt", expected);
    for (const auto& [name, content] : pictures) {
        const fs::path stored = kGolden / "pictures" / (Sha256Hex(content).substr(0, 16) + ".png");
        if (!fs::exists(stored)) WriteFile(stored, content);
    }
    RemoveUnnamedPictures();
    std::printf("update-golden: %s: %zu pictures, ends at %s us\n", golden_name.c_str(), pictures.size(),
                scenes.empty() ? "?" : scenes.back().substr(5, scenes.back().find(' ', 5) - 5).c_str());
}

// Plays the run with the given pointer options and checks it against the
// golden files of `golden_name`. The run's files stay in a temporary folder
// named in the failure messages when anything differs.
void CheckReplay(const std::string& golden_name, const std::vector<std::string>& pointer) {
    const fs::path golden = kGolden / golden_name;
    if (Updating()) {
        UpdateGolden(golden_name, pointer.at(1), pointer);  // --mouse FILE
        return;
    }
    ASSERT_TRUE(fs::exists(golden / "expected.txt")) << "no golden files in " << golden << ". " << kRegenerate;
    const Expected expected = ReadExpected(golden);

    const std::string data = testing_support::CopyOfData();
    const std::string out = testing_support::MakeTempDir();
    std::vector<std::string> args = {"--headless", "--data", data, "--trace", out + "/trace", "--snap", out};
    args.insert(args.end(), pointer.begin(), pointer.end());
    if (!expected.snap_at_ms.empty()) args.insert(args.end(), {"--snap-at", expected.snap_at_ms});
    const testing_support::RunResult r = testing_support::RunMk3(args);
    bool same = true;
    auto differs = [&](const std::string& what) {
        ADD_FAILURE() << golden_name << ": " << what << "\n  The run's files are in " << out << ". " << kRegenerate;
        same = false;
    };

    if (r.status != 0) differs("exit status " + std::to_string(r.status) + ": " + r.err);
    const std::string face = ReadFile(data + "/FACE.DAT"), golden_face = ReadFile((golden / "FACE.DAT").string());
    if (face != golden_face) {
        const auto at = std::mismatch(face.begin(), face.end(), golden_face.begin(), golden_face.end());
        fs::copy_file(data + "/FACE.DAT", out + "/FACE.DAT", fs::copy_options::overwrite_existing);
        differs("FACE.DAT differs from byte " + std::to_string(at.first - face.begin()) + " (" +
                std::to_string(face.size()) + " bytes, golden " + std::to_string(golden_face.size()) + ")");
    }
    if (ReadFile(out + "/text.txt") != ReadFile((golden / "text.txt").string())) differs("text.txt differs");

    const std::vector<std::string> scenes = SceneLines(out + "/trace");
    const auto at = std::mismatch(scenes.begin(), scenes.end(), expected.scenes.begin(), expected.scenes.end());
    if (at.first != scenes.end() || at.second != expected.scenes.end())
        differs("trace: '" + (at.first != scenes.end() ? *at.first : std::string("(no more)")) +
                "' where the golden trace has '" +
                (at.second != expected.scenes.end() ? *at.second : std::string("(no more)")) + "'");

    const std::vector<std::string> pictures = Pngs(out);
    std::vector<std::string> golden_pictures;
    for (const auto& [name, stored] : expected.pictures) golden_pictures.push_back(name);
    if (pictures != golden_pictures)
        differs("the run took " + std::to_string(pictures.size()) + " snapshots, the golden set has " +
                std::to_string(golden_pictures.size()));
    for (const auto& [name, stored] : expected.pictures) {
        if (!fs::exists(fs::path(out) / name)) continue;
        const std::string difference = CompareSnapshots((kGolden / "pictures" / stored).string(), out + "/" + name);
        if (!difference.empty()) differs(name + ": " + difference);
    }

    fs::remove_all(data);
    if (same) fs::remove_all(out);
}

class Replay : public testing_support::InProcessRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(Replay, MatchesTheGoldenRun) { CheckReplay(GetParam(), {"--mouse", SessionFile(GetParam()).string()}); }

INSTANTIATE_TEST_SUITE_P(Sessions, Replay, ::testing::ValuesIn(SessionNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The built-in session is the straight one: the same run, here played
// through the pointer replay over the headless backend.
TEST_F(Demo, HeadlessDemoIsTheStraightRun) {
    // Its golden files are the straight session's, which Replay.straight
    // remakes.
    if (Updating()) GTEST_SKIP() << "made by Replay.straight";
    CheckReplay("straight", {"--demo"});
}

}  // namespace
