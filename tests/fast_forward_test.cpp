// Fast-forward over the headless backend's virtual clock: what the inner
// backend is asked to wait shows the shortening exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "host/backends/fast_forward.h"
#include "host/backends/headless_backend.h"
#include "host/display/display_backend.h"

namespace {

struct Stack {
    std::shared_ptr<host::RunControls> key = std::make_shared<host::RunControls>();
    std::unique_ptr<platform::Backend> backend = host::CreateFastForward(host::CreateHeadlessBackend({}), key);
};

// How long the inner backend waited for a pause of us.
uint64_t Waited(platform::Backend& backend, uint32_t us) {
    const uint64_t before = backend.NowMicros();
    backend.Delay(us);
    return backend.NowMicros() - before;
}

TEST(FastForward, PausesShortenAndTheTimeOfDayHurriesOnlyWhileTheKeyIsHeld) {
    Stack run;
    const int start_seconds = run.backend->ReadClockSeconds();
    EXPECT_EQ(Waited(*run.backend, 80'000), 80'000u);

    run.key->HoldFastForward(true);
    // An eighth of the pause is waited, and the program's time of day still
    // moves the whole of it.
    EXPECT_EQ(Waited(*run.backend, 8'000'000), 1'000'000u);
    EXPECT_EQ((run.backend->ReadClockSeconds() - start_seconds + 60) % 60, 8);

    run.key->HoldFastForward(false);
    EXPECT_EQ(Waited(*run.backend, 1'000'000), 1'000'000u);
    EXPECT_EQ((run.backend->ReadClockSeconds() - start_seconds + 60) % 60, 9);
}

TEST(FastForward, EachRunHasItsOwnKey) {
    Stack held, other;
    held.key->HoldFastForward(true);
    EXPECT_EQ(Waited(*held.backend, 800'000), 100'000u);
    EXPECT_EQ(Waited(*other.backend, 800'000), 800'000u);
}

TEST(FastForward, APeriodCostIsAnEighthWhileHeld) {
    host::RunControls key;
    EXPECT_EQ(host::FastForwardCost(8'000, nullptr), 8'000u);
    EXPECT_EQ(host::FastForwardCost(8'000, &key), 8'000u);
    key.HoldFastForward(true);
    EXPECT_EQ(host::FastForwardCost(8'000, &key), 1'000u);
}

}  // namespace
