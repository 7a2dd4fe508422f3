// The browser build's PNG writer, which has no libpng, against the one of
// the native build: libpng reads both files to the same pixels and palette,
// and the stored encoder's file passes libpng's checks (CRCs, the zlib
// stream and its Adler sum, every stored block's length).
#include <gtest/gtest.h>

#include <fstream>

#include "host/capture/snapshot.h"
#include "host/display/frame.h"
#include "host/png/stored_png.h"
#include "support/test_support.h"

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using IndexedPng = testing_support::InProcessRun;

struct PngCase {
    const char* name;
    uint8_t (*pixel)(int x, int y);
    uint8_t (*level)(int entry, int channel);
};

const PngCase kCases[] = {
    {"black", [](int, int) -> uint8_t { return 0; }, [](int, int) -> uint8_t { return 0; }},
    {"every index, every level", [](int x, int y) -> uint8_t { return static_cast<uint8_t>((x * 7 + y * 13) % 16); },
     [](int entry, int channel) -> uint8_t { return static_cast<uint8_t>((entry * 4 + channel * 21) % 64); }},
    {"white on the last entry", [](int x, int) -> uint8_t { return x < 320 ? 15 : 0; },
     [](int entry, int) -> uint8_t { return static_cast<uint8_t>(entry == 15 ? 63 : entry); }},
};

TEST_F(IndexedPng, ReadsBackAsTheNativeSnapshotWriterWritesIt) {
    for (const PngCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::array<uint8_t, host::kFrameWidth * host::kFrameHeight> pixels{};
        for (int y = 0; y < host::kFrameHeight; ++y)
            for (int x = 0; x < host::kFrameWidth; ++x) pixels[y * host::kFrameWidth + x] = c.pixel(x, y);
        platform::DacLevels dac{};
        std::vector<std::array<uint8_t, 3>> palette8;
        for (int e = 0; e < 16; ++e) {
            for (int ch = 0; ch < 3; ++ch) dac[e][ch] = c.level(e, ch);
            palette8.push_back({host::Level8(dac[e][0]), host::Level8(dac[e][1]), host::Level8(dac[e][2])});
        }

        const std::string dir = testing_support::MakeTempDir();
        const std::vector<uint8_t> png = host::png::EncodeStoredIndexedPng(
            host::kFrameWidth, host::kFrameHeight, std::vector<uint8_t>(pixels.begin(), pixels.end()), palette8);
        std::ofstream(dir + "/stored.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        std::string error;
        ASSERT_TRUE(host::WriteFramePng(dir + "/libpng.png", pixels, dac, error)) << error;

        testing_support::Snapshot stored, reference;
        ASSERT_TRUE(testing_support::ReadSnapshot(dir + "/stored.png", stored));
        ASSERT_TRUE(testing_support::ReadSnapshot(dir + "/libpng.png", reference));
        EXPECT_EQ(stored.palette, reference.palette);
        EXPECT_TRUE(stored.pixels == reference.pixels);
        EXPECT_EQ(stored.At(1, 1), c.pixel(1, 1));
    }
}

}  // namespace
