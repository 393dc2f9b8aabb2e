// libFuzzer harness of the page-turn geometry: any book rectangle, any drag point and any
// animation, under the undefined-behaviour sanitizer (overflowing products, quotients without a
// value, out-of-range float-to-int conversions) and with the fold's own promises checked.
#include "album/page_fold.h"
#include "tests/album/fuzz/fuzz_checks.h"

namespace {

void Check(bool condition, const char* what) { FuzzCheck(condition, "fold fuzz", what); }

void CheckFold(const ControlPointsOnCorner& corner, int x, int y)
{
    CFoldState state;
    const int result = corner.ComputeFold(state, x, y);
    Check(state.drag.x == x && state.drag.y == y, "drag point not stored");
    Check(result == 1 || result == -1, "result neither 1 nor -1");
    if (result == 1) {
        Check(state.pointCount == 4 || state.pointCount == 5, "point count");
        Check(state.shade >= 0 && state.shade <= 64, "shade");
    } else {
        Check(state.pointCount == 0, "point count after a rejected point");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A book of any place and a size a window can have; drag points anywhere.
    const int bx = FuzzTake(data, size) % 100000;
    const int by = FuzzTake(data, size) % 100000;
    const int width = static_cast<int>(static_cast<uint32_t>(FuzzTake(data, size)) % 20000);
    const int height = static_cast<int>(static_cast<uint32_t>(FuzzTake(data, size)) % 20000);
    const ControlPointsOnRB rb(bx, by, width, height);
    const ControlPointsOnLB lb(bx, by, width, height);
    // A turn steps at least a pixel a tick, so a narrow page far from the pointer takes some
    // hundred thousand ticks: only an input's first few positions are animated, which keeps every
    // input well inside the fuzzer's time-out.
    int animated = 0;
    while (size >= 8) {
        // Pointer positions of a window message are 16-bit values.
        const int x = static_cast<int16_t>(FuzzTake(data, size));
        const int y = static_cast<int16_t>(FuzzTake(data, size));
        CheckFold(rb, x, y);
        CheckFold(lb, x, y);
        if (++animated > 8)
            continue;
        const FoldPoint target{rb.homeX(), rb.bottomY()};
        TurnAnimation animation = StartTurn(FoldPoint{x, y}, FoldPoint{x, y}, target);
        const int step = width / 16;
        const int64_t distance = static_cast<int64_t>(target.x) > x ? target.x - static_cast<int64_t>(x)
                                                                    : x - static_cast<int64_t>(target.x);
        for (int64_t ticks = 0; StepTurn(animation, step); ++ticks)
            Check(ticks <= distance, "the animation does not end");
        Check(animation.x == target.x, "the animation ended away from the target");
    }
    const FoldPoint hint = CornerHintSize(width, height);
    Check(hint.x >= 80 && hint.x <= 120 && hint.y >= 50 && hint.y <= 80, "hint size");
    return 0;
}
