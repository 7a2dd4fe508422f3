// Rules the built pictures keep, measured on the data files as the program
// puts them on the screen: where pictures meet, that nothing of the one
// below is left showing; that small lettering stands out from its panel;
// that the afterword's cartoon leaves its text readable; and the rules the
// finished face's parts keep so that the face reads after the finale's
// smoothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "face/face_state.h"
#include "face/finale.h"
#include "palette/palette.h"
#include "palette/presets.h"
#include "picture/image_blocks.h"
#include "picture/picture_file.h"
#include "platform/builtin_data.h"
#include "platform/graphics.h"
#include "support/test_support.h"
#include "text/draw_text.h"
#include "text/fonts.h"
#include "text/johab.h"

namespace fs = std::filesystem;

namespace {

struct Rect {
    int x0, y0, x1, y1;  // inclusive
};

class Art : public testing_support::InProcessRun {
protected:
    void SetUp() override {
        InProcessRun::SetUp();
        for (const auto& entry : fs::directory_iterator(MK3_DATA_DIR))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), fs::path(testing_support::DataDir()) / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
        FillBox(0, 0, 639, 479, 0);
    }
};

// The words per frame and the frames of each strip file, as the program
// creates them.
struct StripSize {
    const char* name;
    int16_t words;
    int16_t frames;
};
constexpr StripSize kStrips[] = {{"CIRCLE.SPR", 3745, 3},  {"BOARD0.SPR", 5153, 6}, {"BOARD5a.SPR", 3245, 7},
                                 {"BOARD3a.SPR", 3245, 7}, {"DATA1.SPR", 3173, 7},  {"DATA2.SPR", 3173, 7},
                                 {"DATA3.SPR", 3173, 7},   {"DATA4.SPR", 3173, 7},  {"DATA5.SPR", 3173, 7}};

ImageStrip LoadStrip(const std::string& name) {
    for (const StripSize& s : kStrips)
        if (name == s.name) {
            ImageStrip strip = CreateStrip(static_cast<int16_t>(s.words - 1), s.frames);
            LoadImageFrames(name, strip);
            return strip;
        }
    ADD_FAILURE() << name << " is not a strip this test knows";
    return {};
}

// The size of a strip's frame, from its block's first two words.
Rect FrameRect(const ImageStrip& strip, int frame, int x, int y) {
    const size_t at = static_cast<size_t>(frame) * static_cast<size_t>(strip.rows);
    return {x, y, x + strip.words[at] - 1, y + strip.words[at + 1] - 1};
}

// The width and height of a single-block file.
Rect BlockRect(const std::string& name, int x, int y) {
    const std::vector<uint8_t> b = testing_support::ReadDataFile(name);
    const int w = b[7] | (b[8] << 8), h = b[9] | (b[10] << 8);
    return {x, y, x + w - 1, y + h - 1};
}

// WCAG's relative luminance of a palette entry given as 6-bit DAC levels.
double Luminance(int r, int g, int b) {
    auto channel = [](int level) {
        const double v = (level * 255 / 63) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

double Contrast(int a, int b) {
    const double la = Luminance(CurPal.red[a], CurPal.green[a], CurPal.blue[a]);
    const double lb = Luminance(CurPal.red[b], CurPal.green[b], CurPal.blue[b]);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// Boards 2 to 5 close with one picture over their panel: it must cover the
// panel whole, or a sliver of the panel's edge stays beside it.
TEST_F(Art, ClosingPictureIsAsLargeAsEveryPanelItCloses) {
    PictureLines picture = CreatePicture(119);
    LoadPicture("BOARD2X.SPR", picture);
    for (const char* panel : {"BOARD2.SPR", "BOARD3.SPR", "BOARD4.SPR", "BOARD5.SPR"}) {
        const Rect r = BlockRect(panel, 0, 0);
        EXPECT_EQ(std::stoi(picture[0]), r.x1 + 1) << panel;
        EXPECT_EQ(std::stoi(picture[1]), r.y1 + 1) << panel;
    }
}

// Board 1's closing picture stays on the screen above and below every later
// board: what is left in view holds no lettering and nothing like a button,
// only the title bar's blue and the field's blues.
TEST_F(Art, BoardOnesClosingPictureLeavesNoLetteringInView) {
    PictureLines picture = CreatePicture(170);
    LoadPicture("BOARD1X.SPR", picture);
    DrawPictureDissolve(220, 160, picture);
    LoadAndPutImage(168, 183, "BOARD2.SPR", 1);
    const Rect panel = BlockRect("BOARD2.SPR", 168, 183);
    const Rect closing{220, 160, 220 + std::stoi(picture[0]) - 1, 160 + std::stoi(picture[1]) - 1};
    // its title bar inside the bar's light top lines, and its field
    const Rect bar{closing.x0 + 4, closing.y0 + 5, closing.x1 - 4, closing.y0 + 19};
    const Rect field{closing.x0 + 8, closing.y0 + 25, closing.x1 - 8, closing.y1 - 8};
    for (const Rect& r : {bar, field})
        for (int y = r.y0; y <= r.y1; ++y) {
            if (y >= panel.y0 && y <= panel.y1) continue;
            for (int x = r.x0; x <= r.x1; ++x) {
                const int c = GetPixel(x, y);
                ASSERT_TRUE(c >= 1 && c <= 5) << "colour " << c << " at (" << x << ", " << y << ")";
            }
        }
}

// The title's caption sweeps in beside the ring: each letter is painted
// over in colour 0 and the whole line is drawn again at the end. Neither
// may touch a pixel of the ring.
TEST_F(Art, TitleSweepLeavesTheRingWhole) {
    LoadEnglishFont("ENG1.FNT");
    LoadHangulFont("HAN1.FNT");
    ImageStrip strip = LoadStrip("CIRCLE.SPR");
    PutImageFrame(395, 165, 2, strip, 1);
    const Rect ring = FrameRect(strip, 2, 395, 165);
    std::vector<int> before;
    for (int y = ring.y0; y <= ring.y1; ++y)
        for (int x = ring.x0; x <= ring.x1; ++x) before.push_back(GetPixel(x, y));
    const std::string caption = "Let's make our faces with me!";
    for (int k = 1; k <= static_cast<int>(caption.size()); ++k) {
        int16_t x = static_cast<int16_t>(192 + 8 * k);
        DrawText(x, 200, caption.substr(k - 1, 1), 0, -1);
    }
    int16_t x = 200;
    DrawText(x, 200, caption, 1, -1);
    size_t i = 0;
    for (int y = ring.y0; y <= ring.y1; ++y)
        for (int x2 = ring.x0; x2 <= ring.x1; ++x2, ++i)
            if (before[i] != 0) {
                ASSERT_EQ(GetPixel(x2, y), before[i]) << "ring pixel (" << x2 << ", " << y << ")";
            }
    FreeStrip(strip);
}

// The caption's row is free of the ring from a letter before its first
// letter to a letter after its last: no dash of the ring stands between
// two of its words.
TEST_F(Art, TitleCaptionRowIsFreeOfTheRing) {
    ImageStrip strip = LoadStrip("CIRCLE.SPR");
    PutImageFrame(395, 165, 2, strip, 1);
    FreeStrip(strip);
    for (int y = 200; y <= 215; ++y)
        for (int x = 192; x <= 439; ++x) ASSERT_EQ(GetPixel(x, y), 0) << "ring pixel (" << x << ", " << y << ")";
}

// Small lettering on the boards' grey panel face (colour 12) reads at
// 3 : 1 or more; the white highlight beside it is not the lettering.
TEST_F(Art, SmallLabelsStandOutFromTheirPanel) {
    LoadPresetPalette(1);
    struct Label {
        const char* file;
        int frame;   // -1 for a single-block file
        Rect where;  // in the picture's own pixels
        const char* what;
    };
    const std::vector<Label> labels = {
        {"BOARD0.SPR", 1, {23, 5, 79, 17}, "panel name"},      {"BOARD0.SPR", 1, {80, 25, 95, 78}, "Hangul name"},
        {"BOARD0.SPR", 2, {23, 5, 79, 17}, "panel name"},      {"BOARD0.SPR", 2, {80, 25, 95, 78}, "Hangul name"},
        {"BOARD0.SPR", 5, {23, 5, 79, 17}, "panel name"},      {"BOARD0.SPR", 5, {80, 25, 95, 78}, "Hangul name"},
        {"BOARD2.SPR", -1, {234, 71, 300, 89}, "pick prompt"}, {"BOARD5.SPR", -1, {234, 71, 300, 89}, "pick prompt"},
        {"BOARD1.SPR", -1, {159, 39, 164, 125}, "row digits"},
    };
    for (const Label& l : labels) {
        FillBox(0, 0, 639, 479, 0);
        if (l.frame < 0) {
            LoadAndPutImage(0, 0, l.file, 1);
        } else {
            ImageStrip strip = LoadStrip(l.file);
            PutImageFrame(0, 0, static_cast<int16_t>(l.frame), strip, 1);
            FreeStrip(strip);
        }
        std::set<int> ink;
        for (int y = l.where.y0; y <= l.where.y1; ++y)
            for (int x = l.where.x0; x <= l.where.x1; ++x)
                if (const int c = GetPixel(x, y); c != 12 && c != 15) {
                    ink.insert(c);
                }
        EXPECT_FALSE(ink.empty()) << l.file << " " << l.what << ": no lettering where it should be";
        for (int c : ink) EXPECT_GE(Contrast(c, 12), 3.0) << l.file << " " << l.what << " in colour " << c;
    }
}

// The afterword's cartoon lies behind lines 2 to 6 of the typed text,
// whose white letters have a black shadow: at most a tenth of the text
// rows' pixels may be dark in any of the cartoon's three palettes.
TEST_F(Art, AfterwordCartoonKeepsOutOfTheTextRows) {
    LoadAndPutImage(92, 120, "FACES.SPR", 1);
    // the cartoon is what the picture holds inside the page's white square;
    // it reaches on over the frames beside it, which it draws again
    const Rect whole = BlockRect("FACES.SPR", 92, 120);
    const Rect picture{whole.x0, whole.y0, std::min(whole.x1, 250), std::min(whole.y1, 250)};
    // Colours black or near it on the page: 0, 5 and 6 always, and those of
    // 10..14 that each palette switch makes black.
    const std::vector<std::set<int>> dark = {{0, 5, 6, 13, 14}, {0, 5, 6, 11, 12, 13}, {0, 5, 6, 10, 11}};
    for (size_t view = 0; view < dark.size(); ++view) {
        int in_rows = 0, dark_pixels = 0;
        for (int k = 2; k <= 6; ++k)
            for (int y = 30 * k + 60; y <= 30 * k + 76; ++y) {
                if (y < picture.y0 || y > picture.y1) continue;
                for (int x = picture.x0; x <= picture.x1; ++x, ++in_rows)
                    dark_pixels += dark[view].count(GetPixel(x, y)) ? 1 : 0;
            }
        EXPECT_LE(dark_pixels * 10, in_rows) << "view " << view + 1 << ": " << dark_pixels << " of " << in_rows;
    }
}

// Every typed line of the afterword, with its shadow, lands where the page's
// picture reaches only on the white of the square or on black: on no
// pixel of the cartoon and on no line of the frames.
TEST_F(Art, AfterwordTextLandsOnNoDrawingAndNoFrame) {
    LoadEnglishFont("ENG2.FNT");
    LoadHangulFont("HAN2.FNT");
    RewindBuiltinData();
    FillJamoTables();
    for (int i = 0; i < 32; ++i) ReadDataText();  // the start-up check's share
    DrawAfterwordPage();
    const Rect reach = BlockRect("FACES.SPR", 92, 120);
    std::vector<int> page;
    for (int y = reach.y0; y <= reach.y1; ++y)
        for (int x = reach.x0; x <= reach.x1; ++x) page.push_back(GetPixel(x, y));
    const int width = reach.x1 - reach.x0 + 1;
    for (int16_t k = 1; k <= 11; ++k) {
        const std::string line = ReadDataText();
        FillBox(0, 0, 639, 479, 9);  // no colour the typing uses
        TypeAfterwordLine(k, line);
        for (int y = reach.y0; y <= reach.y1; ++y)
            for (int x = reach.x0; x <= reach.x1; ++x)
                if (GetPixel(x, y) != 9) {
                    const int under = page[(y - reach.y0) * width + (x - reach.x0)];
                    ASSERT_TRUE(under == 15 || under == 0)
                        << "line " << k << " at (" << x << ", " << y << ") over colour " << under;
                }
    }
}

// The mouth cards show the neck on a plain ground: a half-and-half checker
// of two colours reads as haze at this size.
TEST_F(Art, MouthCardsHoldNoChecker) {
    ImageStrip strip = LoadStrip("BOARD5a.SPR");
    for (int frame = 1; frame <= 6; ++frame) {
        FillBox(0, 0, 639, 479, 0);
        PutImageFrame(0, 0, static_cast<int16_t>(frame), strip, 1);
        const Rect r = FrameRect(strip, frame, 0, 0);
        std::set<std::pair<int, int>> in_checker;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                const int a = GetPixel(x, y), b = GetPixel(x + 1, y);
                if (a != b && a == GetPixel(x + 1, y + 1) && b == GetPixel(x, y + 1))
                    in_checker.insert({{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}});
            }
        const int area = (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
        EXPECT_LE(in_checker.size() * 100, static_cast<size_t>(area)) << "frame " << frame;
    }
    FreeStrip(strip);
}

namespace {

// The pixels a part layer covers: where its mask frame holds 0, at the
// layer's place on the screen.
std::set<std::pair<int, int>> PartPixels(const std::string& file, int option, int x, int y) {
    ImageStrip strip = LoadStrip(file);
    FillBox(0, 0, 639, 479, 15);
    PutImageFrame(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(option), strip, 1);
    const Rect r = FrameRect(strip, option, x, y);
    std::set<std::pair<int, int>> part;
    for (int py = r.y0; py <= r.y1; ++py)
        for (int px = r.x0; px <= r.x1; ++px)
            if (GetPixel(px, py) != 15) part.insert({px, py});
    FreeStrip(strip);
    return part;
}

// The reveal's shaded face for the outline FACE.DAT holds when board 1 is
// left as it starts (a half-width of 23 on every row), as the finale finds
// it: each row the sine of the angles -90..90 degrees, lighter to the left.
void DrawStartFace() {
    FillBox(0, 0, 639, 479, 0);
    for (int r = 1; r <= 60; ++r)
        for (int a = -90; a <= 90; ++a) {
            const int x = static_cast<int>(std::nearbyint(23 * std::sin(a * 3.1415926 / 180)));
            const int shade = a <= -60 ? 14 : a <= -45 ? 13 : a <= 44 ? 12 : a <= 59 ? 11 : 10;
            SetPixel(static_cast<int16_t>(320 + x), static_cast<int16_t>(200 + r), static_cast<int16_t>(shade));
        }
}

constexpr int kFaceMiddle = 320;  // the column the face is mirrored about
constexpr int kEyeSpacing = 21;   // from the left eye's middle to the right one's

}  // namespace

// The ring is laid over the finished face: all of every hair must lie in
// its opening, or the head bursts the frame.
TEST_F(Art, EveryHairLiesInsideTheRingsOpening) {
    ImageStrip ring = LoadStrip("CIRCLE.SPR");
    FillBox(0, 0, 639, 479, 0);
    PutImageFrame(276, 180, 1, ring, 1);
    const Rect frame = FrameRect(ring, 1, 276, 180);
    FreeStrip(ring);
    // the opening: what shows through the mask, reached from the face's middle
    std::set<std::pair<int, int>> opening;
    std::vector<std::pair<int, int>> todo = {{kFaceMiddle, 220}};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x < frame.x0 || x > frame.x1 || y < frame.y0 || y > frame.y1 || GetPixel(x, y) != 15) continue;
        if (!opening.insert({x, y}).second) continue;
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    ASSERT_GT(opening.size(), 3000u) << "the mask has no opening round the face's middle";
    for (const char* file : {"DATA1.SPR", "DATA2.SPR"})
        for (int option = 1; option <= 3; ++option) {
            int outside = 0;
            for (const auto& p : PartPixels(file, option, 286, 179)) outside += opening.count(p) ? 0 : 1;
            EXPECT_EQ(outside, 0) << file << " option " << option;
        }
}

// Two rows of skin between the fringe and the brows, over the brows'
// columns, for every hair and eyes: else fringe, brows and lids merge into
// one dark bar.
TEST_F(Art, FringeLeavesTwoSkinRowsAboveTheBrows) {
    for (int eyes = 1; eyes <= 3; ++eyes) {
        const auto eye = PartPixels("DATA3.SPR", eyes, 286, 179);
        int brow_top = 480;
        for (const auto& [x, y] : eye) brow_top = std::min(brow_top, y);
        std::set<int> brow_columns;
        for (const auto& [x, y] : eye)
            if (y <= brow_top + 3) brow_columns.insert(x);
        for (const char* file : {"DATA1.SPR", "DATA2.SPR"})
            for (int hair = 1; hair <= 3; ++hair)
                for (const auto& [x, y] : PartPixels(file, hair, 286, 179))
                    if (brow_columns.count(x) && y < brow_top + 16) {
                        ASSERT_LE(y, brow_top - 3)
                            << file << " hair " << hair << " over eyes " << eyes << " at (" << x << ", " << y << ")";
                    }
    }
}

// Each mouth sits on the face's middle: at least 95 % of its pixels have
// a mirror image of the same colour about the middle column.
TEST_F(Art, MouthsAreMirroredAboutTheFacesMiddle) {
    ImageStrip strip = LoadStrip("DATA5.SPR");
    for (int mouth = 1; mouth <= 3; ++mouth) {
        const auto part = PartPixels("DATA5.SPR", mouth, 286, 205);
        FillBox(0, 0, 639, 479, 0);
        PutImageFrame(286, 205, static_cast<int16_t>(mouth + 3), strip, 1);
        int mirrored = 0;
        for (const auto& [x, y] : part)
            if (part.count({2 * kFaceMiddle - x, y}) && GetPixel(x, y) == GetPixel(2 * kFaceMiddle - x, y)) ++mirrored;
        ASSERT_FALSE(part.empty());
        EXPECT_GE(mirrored * 100, static_cast<int>(part.size()) * 95)
            << "mouth " << mouth << ": " << mirrored << " of " << part.size();
    }
    FreeStrip(strip);
}

// After the finale's smoothing each eye keeps some white (where its layer
// drew white, a colour of 14 or 15 is left) and a black pupil, the same in
// both eyes, for every hair over them.
TEST_F(Art, EyesKeepWhiteAndOnePupilAfterSmoothing) {
    for (int hair = 1; hair <= 3; ++hair)
        for (int eyes = 1; eyes <= 3; ++eyes) {
            Choice2 = static_cast<int16_t>(hair), Choice3 = static_cast<int16_t>(eyes), Choice4 = 1, Choice5 = 1;
            // where the eyes' layer draws white
            ImageStrip strip = LoadStrip("DATA3.SPR");
            FillBox(0, 0, 639, 479, 0);
            PutImageFrame(286, 179, static_cast<int16_t>(eyes + 3), strip, 1);
            FreeStrip(strip);
            std::set<std::pair<int, int>> white;
            for (int y = 205; y <= 235; ++y)
                for (int x = 290; x <= 350; ++x)
                    if (GetPixel(x, y) == 15) white.insert({x, y});
            DrawStartFace();
            LayFaceParts();
            SmoothFace();
            int white_left = 0, white_right = 0;
            for (const auto& [x, y] : white)
                if (GetPixel(x, y) >= 14) ++(x < kFaceMiddle ? white_left : white_right);
            std::set<std::pair<int, int>> pupil_left, pupil_right;
            for (int y = 214; y <= 228; ++y)
                for (int x = 300; x <= 340; ++x)
                    if (x != kFaceMiddle && GetPixel(x, y) == 0)
                        (x < kFaceMiddle ? pupil_left : pupil_right).insert({x < kFaceMiddle ? x : x - kEyeSpacing, y});
            const std::string which = "hair " + std::to_string(hair) + ", eyes " + std::to_string(eyes);
            EXPECT_GE(white_left, 2) << which;
            EXPECT_GE(white_right, 2) << which;
            EXPECT_FALSE(pupil_left.empty()) << which;
            EXPECT_EQ(pupil_left, pupil_right) << which;
        }
}

namespace {

// The face pixels in an area where each of a board's three cards, drawn
// at zoom times the size with the face's (320, fy) at its (36, oy), shows
// its own part: not the flat skin (colour 9), and not what all three cards
// share (the face's outline, the nose, the shoulders).
std::vector<std::set<std::pair<int, int>>> CardParts(const std::string& file, double zoom, int fy, int oy,
                                                     const Rect& area) {
    ImageStrip strip = LoadStrip(file);
    std::vector<std::vector<int>> seen(4);
    for (int frame = 1; frame <= 3; ++frame) {
        FillBox(0, 0, 639, 479, 9);
        PutImageFrame(0, 0, static_cast<int16_t>(frame), strip, 1);
        for (int y = area.y0; y <= area.y1; ++y)
            for (int x = area.x0; x <= area.x1; ++x) {
                const int cx = static_cast<int>(std::floor(36 + (x + 0.5 - 320) * zoom));
                const int cy = static_cast<int>(std::floor(oy + (y + 0.5 - fy) * zoom));
                seen[frame].push_back(GetPixel(static_cast<int16_t>(cx), static_cast<int16_t>(cy)));
            }
    }
    FreeStrip(strip);
    std::vector<std::set<std::pair<int, int>>> parts(4);
    size_t i = 0;
    for (int y = area.y0; y <= area.y1; ++y)
        for (int x = area.x0; x <= area.x1; ++x, ++i) {
            const bool shared = seen[1][i] == seen[2][i] && seen[2][i] == seen[3][i];
            for (int frame = 1; frame <= 3; ++frame)
                if (seen[frame][i] != 9 && !shared) parts[frame].insert({x, y});
        }
    return parts;
}

// How well two shapes agree, allowing for the card's finer drawing: the
// smaller of the share of a's pixels that lie within a pixel of b's and
// the share of b's that lie within a pixel of a's.
double Agreement(const std::set<std::pair<int, int>>& a, const std::set<std::pair<int, int>>& b) {
    auto near_share = [](const std::set<std::pair<int, int>>& from, const std::set<std::pair<int, int>>& to) {
        if (from.empty()) return 0.0;
        size_t near = 0;
        for (const auto& [x, y] : from) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) found = to.count({x + dx, y + dy}) > 0;
            near += found ? 1 : 0;
        }
        return static_cast<double>(near) / static_cast<double>(from.size());
    };
    return std::min(near_share(a, b), near_share(b, a));
}

}  // namespace

// Each eye and mouth card shows the part the finale lays, in its shape:
// what the card draws over its skin, taken back to the face's pixels,
// agrees with the finale layer's part better than with the other two
// options' and for seven tenths or more of both.
TEST_F(Art, CardsShowTheFinalesEyesAndMouths) {
    struct Part {
        const char* card;
        const char* layer;
        int layer_x, layer_y;
        double zoom;
        int fy, oy;
        Rect area;  // face pixels round the eyes and brows, or round the mouth
    };
    const Part parts[] = {
        {"BOARD3a.SPR", "DATA3.SPR", 286, 179, 1.8, 222, 44, {300, 210, 340, 228}},
        {"BOARD5a.SPR", "DATA5.SPR", 286, 205, 2.5, 249, 42, {306, 243, 334, 255}},
    };
    for (const Part& p : parts) {
        std::set<std::pair<int, int>> finale[4];
        for (int option = 1; option <= 3; ++option)
            for (const auto& q : PartPixels(p.layer, option, p.layer_x, p.layer_y))
                if (q.first >= p.area.x0 && q.first <= p.area.x1 && q.second >= p.area.y0 && q.second <= p.area.y1)
                    finale[option].insert(q);
        const auto cards = CardParts(p.card, p.zoom, p.fy, p.oy, p.area);
        for (int option = 1; option <= 3; ++option) {
            const auto& card = cards[option];
            const double own = Agreement(card, finale[option]);
            EXPECT_GE(own, 0.7) << p.card << " option " << option;
            for (int other = 1; other <= 3; ++other)
                if (other != option)
                    EXPECT_GT(own, Agreement(card, finale[other]))
                        << p.card << " option " << option << " against " << other;
        }
    }
}
