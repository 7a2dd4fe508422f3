// The mouse's presses and releases between two reads of the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/display/click_queue.h"

using platform::PointerState;

namespace {

// One report fed to the queue. The button_change flag travels beside the state, so each row says
// itself whether it is a press or release or a mere move.
struct Push {
    uint64_t at_us;
    int16_t x, y, buttons;
    bool button_change;
};
// The moment of a read, in microseconds, and the pointer it must return.
struct Read {
    uint64_t at_us;
    int16_t x, y, buttons;
};

TEST(ClickQueue, HandsOutEveryPressAndReleaseWhereItHappened) {
    const struct Case {
        const char* what;
        std::vector<Push> pushes;
        std::vector<Read> reads;
    } cases[] = {
        {"a click between two reads: down at one, up at the next, both where the click was",
         {{1000, 10, 20, 0, false}, {2000, 10, 20, 1, true}, {2100, 10, 20, 0, true}, {2200, 90, 90, 0, false}},
         {{3000, 10, 20, 1}, {3001, 10, 20, 0}, {30000, 90, 90, 0}}},
        {"moves collapse into the last one",
         {{1000, 1, 1, 0, false}, {1100, 2, 2, 0, false}, {1200, 3, 3, 0, false}},
         {{2000, 3, 3, 0}}},
        {"after a button change the position holds 20 ms for the reads that test rectangles",
         {{1000, 5, 5, 1, true}, {1500, 50, 50, 1, false}},
         {{2000, 5, 5, 1}, {21999, 5, 5, 1}, {22000, 50, 50, 1}}},
        {"a click made while the program was busy for over 250 ms: only its outcome",
         {{1000, 7, 7, 1, true}, {1100, 7, 7, 0, true}},
         {{400000, 7, 7, 0}}},
    };
    // All pushes go in before the first read, so only the timestamps decide the outcome. The 20 ms
    // hold counts from the read that returned the change: first read at 2000, it lasts through
    // 21999. Another button change does not wait for it, as the reads at 3000 and 3001 show.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::ClickQueue queue;
        for (const Push& p : c.pushes) queue.Push(PointerState{p.x, p.y, p.buttons}, p.button_change, p.at_us);
        for (const Read& r : c.reads) {
            const PointerState got = queue.Read(r.at_us);
            EXPECT_EQ((std::array<int, 3>{got.x, got.y, got.buttons}), (std::array<int, 3>{r.x, r.y, r.buttons}))
                << "read at " << r.at_us;
        }
    }
}

TEST(ClickQueue, AQueueNobodyReadsStaysBounded) {
    host::ClickQueue queue;
    // The low bit of i alternates press and release. All pushes fall within 5 ms, so none is over
    // 250 ms old when HasNews asks.
    for (int i = 0; i < 5000; ++i) queue.Push(PointerState{1, 1, static_cast<int16_t>(i & 1)}, true, i);
    EXPECT_EQ(queue.size(), host::ClickQueue::kMaxChanges);
    EXPECT_TRUE(queue.HasNews(5000));
}

}  // namespace
