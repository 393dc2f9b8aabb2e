// The slideshow's transition geometry, its generator and the paced Present, without a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "viewer/slideshow_effects.h"

namespace {

// All three writers get the start of the whole array, not of their own part, so each must place
// its vertices at its own offset. The tests below then read them through the same first-vertex
// constants.
std::vector<SceneVertex> GeometryArray()
{
    std::vector<SceneVertex> vertices(SlideshowVertexCount);
    WritePhotoQuads(vertices.data());
    WriteIrisVertices(vertices.data());
    WriteMosaicVertices(vertices.data());
    return vertices;
}

// The parameter w is the expected texture coordinate v, since that name is taken by the vertex.
// Positions are in pixels and may be off by a thousandth; texture coordinates run from 0 to about
// 1 and get a tighter limit.
void ExpectVertex(const SceneVertex& v, float x, float y, float u, float w)
{
    EXPECT_NEAR(v.x, x, 1e-3f);
    EXPECT_NEAR(v.y, y, 1e-3f);
    EXPECT_FLOAT_EQ(v.z, 300.0f);
    EXPECT_NEAR(v.u, u, 1e-5f);
    EXPECT_NEAR(v.v, w, 1e-5f);
}

TEST(SlideshowGeometry, TextureExtentIsTheSideOverItsPowerOfTwo)
{
    // A side is divided by the next power of two: 600 / 1024 = 0.5859375 and 3 / 4 = 0.75. Sides
    // above 1024 give 1 instead, so 1025 is not measured against 2048.
    const struct {
        int side;
        float extent;
    } cases[] = {{1, 1.0f}, {600, 0.5859375f}, {1024, 1.0f}, {513, 513.0f / 1024}, {3, 0.75f}, {1025, 1.0f},
                 {5000, 1.0f}};
    for (const auto& row : cases)
        EXPECT_FLOAT_EQ(TextureExtent(row.side), row.extent) << row.side;
}

TEST(SlideshowGeometry, PhotoQuadsCoverTheScreenWithThePanelPartOfTheTexture)
{
    const std::vector<SceneVertex> v = GeometryArray();
    for (const int first : {OutgoingPhotoFirstVertex, CurrentPhotoFirstVertex}) {
        SCOPED_TRACE(first);
        // The origin is the middle of the screen with y upwards, while the texture's v runs
        // downwards. The corners go bottom left, top left, top right, bottom right, so the top
        // edge has v = 0 and the bottom edge 600 / 1024.
        ExpectVertex(v[first], -512, -300, 0, 0.5859375f);
        ExpectVertex(v[first + 1], -512, 300, 0, 0);
        ExpectVertex(v[first + 2], 512, 300, 1, 0);
        ExpectVertex(v[first + 3], 512, -300, 1, 0.5859375f);
    }
}

TEST(SlideshowGeometry, IrisRingsGrowToTheCornersAndMapThePhoto)
{
    const std::vector<SceneVertex> v = GeometryArray();
    ExpectVertex(v[IrisCentreVertex], 0, 0, 0.5f, 0.5f * 0.5859375f);
    // Each ring adds 9.271875 to the radius and each step turns 10 degrees anticlockwise: ring 32
    // has radius 296.7, and its step 18 is at 180 degrees, hence x = -296.7.
    const struct {
        int ring, step;
        float x, y;
    } cases[] = {
        {1, 0, 9.271875f, 0},                          // first ring, to the right
        {1, 9, 0, 9.271875f},                          // 90 degrees: up
        {32, 18, -296.7f, 0},                          // the middle ring, to the left
        {64, 0, 593.4f, 0},                            // the last ring reaches past the screen
        {64, 27, 0, -593.4f},                          // straight down
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "ring " << row.ring << " step " << row.step);
        // Rings count from 1 and the centre vertex lies outside them, so ring 1 starts exactly at
        // IrisFirstRingVertex.
        const SceneVertex& vertex = v[IrisFirstRingVertex + IrisRingSteps * (row.ring - 1) + row.step];
        // The photo is pinned to the screen, not to the ring, so a growing disc uncovers it
        // without moving it. Points off the screen get coordinates outside the photo's part: x =
        // 593.4 gives u of about 1.08.
        ExpectVertex(vertex, row.x, row.y, (row.x + 512) / 1024, (300 - row.y) / 600 * 0.5859375f);
    }
    // The corner (512, 300) lies inside the last ring: its radius covers the half diagonal.
    EXPECT_GE(64 * IrisRingRadius, std::hypot(512.0f, 300.0f) - 0.5f);
}

TEST(SlideshowGeometry, IndicesMakeQuadsAndClosedFans)
{
    std::vector<WORD> indices(SlideshowIndexCount);
    WriteSlideshowIndices(indices.data());
    // Quad n uses vertices 4n to 4n + 3, split along the diagonal from its first to its third
    // corner. Tile 399 thus starts at vertex 1596, and the photo quads follow at 1600 and 1604.
    const struct {
        int index;
        WORD expected[6];
    } quads[] = {
        {0, {0, 1, 2, 0, 2, 3}},
        {6 * 399, {1596, 1597, 1598, 1596, 1598, 1599}},
        {PhotoFirstIndex, {1600, 1601, 1602, 1600, 1602, 1603}},
        {PhotoFirstIndex + 6, {1604, 1605, 1606, 1604, 1606, 1607}},
        {ControlFirstIndex + 6 * 33, {1740, 1741, 1742, 1740, 1742, 1743}},
    };
    for (const auto& row : quads)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(indices[row.index + i], row.expected[i]) << "index " << row.index + i;
    // Ring 64: its first triangle and the closing one.
    const int ring64 = IrisFirstIndex + IrisIndicesPerRing * 63;
    // Ring 64 comes after 63 rings of 36 vertices. Its triangles run centre, next step, current
    // step, and the last one must go back to step 0 (first, then first + 35), or a 10 degree wedge
    // would stay open.
    const WORD first = static_cast<WORD>(IrisFirstRingVertex + 36 * 63);
    EXPECT_EQ(indices[ring64], IrisCentreVertex);
    EXPECT_EQ(indices[ring64 + 1], first + 1);
    EXPECT_EQ(indices[ring64 + 2], first);
    EXPECT_EQ(indices[SlideshowIndexCount - 3], IrisCentreVertex);
    EXPECT_EQ(indices[SlideshowIndexCount - 2], first);
    EXPECT_EQ(indices[SlideshowIndexCount - 1], first + 35);
    // Equality checks two things: no index points past the vertex array, and its last vertex is
    // really used.
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), SlideshowVertexCount - 1);
}

TEST(SlideshowGeometry, MosaicTilesTileTheScreenRowByRow)
{
    const std::vector<SceneVertex> v = GeometryArray();
    const float V = 0.5859375f;
    // There are 20 tiles to a row, each 51.2 by 30 pixels. Tile 21 is therefore row 1, column 1:
    // left = -512 + 51.2 = -460.8, top = 300 - 30 = 270, and its texture starts one twentieth in
    // on both axes.
    const struct {
        int tile;
        float left, top, u0, v0;
    } cases[] = {
        {0, -512, 300, 0, 0},
        {21, -460.8f, 270, 0.05f, 0.05f * V},
        {399, 460.8f, -270, 0.95f, 0.95f * V},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.tile);
        const SceneVertex* quad = &v[4 * row.tile];
        ExpectVertex(quad[0], row.left, row.top - 30, row.u0, row.v0 + 0.05f * V);
        ExpectVertex(quad[1], row.left, row.top, row.u0, row.v0);
        ExpectVertex(quad[2], row.left + 51.2f, row.top, row.u0 + 0.05f, row.v0);
        ExpectVertex(quad[3], row.left + 51.2f, row.top - 30, row.u0 + 0.05f, row.v0 + 0.05f * V);
    }
}

int CountingRandom()
{
    // The count is static and carries on from one table row to the next, so the rows below do not
    // share one fixed number.
    static int next = 0;
    return next++;
}

TEST(SlideshowRandomness, TileOrderIsAPermutationReplayedBySeed)
{
    // Seeding inside the lambda restarts the generator for each order; without it the replay with
    // seed 7 would continue the earlier sequence.
    const auto orderFor = [](unsigned seed) {
        SeedSlideshowRandom(seed);
        std::vector<int> order(MosaicTileCount);
        ShuffleTileOrder(order.data(), SlideshowRandom);
        return order;
    };
    const std::vector<int> first = orderFor(7);
    // The set drops duplicates, so it keeps MosaicTileCount members just when no tile comes twice.
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), static_cast<size_t>(MosaicTileCount));
    EXPECT_EQ(orderFor(7), first);
    EXPECT_NE(orderFor(8), first);
    // Two changes in a row draw different orders from the running generator.
    SeedSlideshowRandom(7);
    std::vector<int> a(MosaicTileCount), b(MosaicTileCount);
    ShuffleTileOrder(a.data(), SlideshowRandom);
    ShuffleTileOrder(b.data(), SlideshowRandom);
    EXPECT_NE(a, b);
}

TEST(SlideshowRandomness, EffectIdsChooseTheirTransitionAndRandomPicksAllFour)
{
    // Ids 26 to 29 name one transition each. The neighbours 25 and 31 fall back to the cut, and 30
    // is the random choice tested below.
    const struct {
        DWORD id;
        TransitionKind kind;
    } fixed[] = {{26, TransitionCut}, {27, TransitionPush}, {28, TransitionIris}, {29, TransitionMosaic},
                 {25, TransitionCut}, {31, TransitionCut}};
    for (const auto& row : fixed)
        EXPECT_EQ(TransitionForEffect(row.id, CountingRandom), row.kind) << row.id;
    // With a fixed seed the 40 draws are the same on every run, so whether all four kinds turn up
    // is not left to chance.
    SeedSlideshowRandom(12345);
    std::set<int> seen;
    for (int i = 0; i < 40; ++i)
        seen.insert(TransitionForEffect(30, SlideshowRandom));
    EXPECT_EQ(seen.size(), 4u);
}

TEST(SlideshowTransitions, FinishedByEffect)
{
    // A fresh set of flags counts as done everywhere; a zero marks a transition that is still
    // running.
    TransitionFlags allDone;
    TransitionFlags cutRunning;
    cutRunning.done[TransitionCut] = 0;
    TransitionFlags irisRunning;
    irisRunning.done[TransitionIris] = 0;
    TransitionFlags mosaicRunning;
    mosaicRunning.done[TransitionMosaic] = 0;
    // The push is judged by movement alone and the iris by its own flag, even while something
    // moves. The random effect needs every flag done and nothing moving, as any transition may
    // have been drawn. An unknown id counts as finished, so it cannot hold up the show.
    const struct {
        const char* what;
        DWORD id;
        const TransitionFlags& flags;
        bool moving;
        bool finished;
    } cases[] = {
        {"cut done", 26, allDone, false, true},        {"cut running", 26, cutRunning, false, false},
        {"push at rest", 27, cutRunning, false, true}, {"push moving", 27, allDone, true, false},
        {"iris running", 28, irisRunning, false, false}, {"iris done", 28, allDone, true, true},
        {"mosaic running", 29, mosaicRunning, false, false}, {"random moving", 30, allDone, true, false},
        {"random iris", 30, irisRunning, false, false}, {"random cut", 30, cutRunning, false, false},
        {"random done", 30, allDone, false, true},      {"unknown id", 99, cutRunning, true, true},
    };
    for (const auto& row : cases)
        EXPECT_EQ(TransitionFinished(row.id, row.flags, row.moving), row.finished) << row.what;
    EXPECT_FALSE(TransitionInProgress(allDone));
    EXPECT_TRUE(TransitionInProgress(cutRunning));
}

TEST(SlideshowTransitions, IrisAndMosaicFrameCounts)
{
    int counter = 0, rings = 0;
    // The caller keeps the counter and hands it back each frame. Ring numbers start at 1, and the
    // call after ring 64 reports nothing to draw, which ends the loop.
    for (IrisFrame f = StepIris(counter); f.drawRing; f = StepIris(counter)) {
        EXPECT_EQ(f.ring, rings + 1);
        counter = f.nextCounter;
        ++rings;
    }
    EXPECT_EQ(rings, 64);
    int shown = 0, frames = 0;
    for (MosaicFrame f = StepMosaic(shown); f.drawTiles; f = StepMosaic(shown)) {
        // The tiles drawn are those shown before this step, so the first frame draws none and the
        // second 4. After 100 frames nextShown has reached 400.
        EXPECT_EQ(f.tilesDrawn, 4 * frames);
        shown = f.nextShown;
        ++frames;
    }
    EXPECT_EQ(frames, 100);
    EXPECT_EQ(shown, 400);
    // Going forward, the old photo leaves one screen width to the left and the new one starts one
    // width to the right; going back mirrors both signs.
    EXPECT_EQ(PushOffsetsFor(true).outgoingTarget, -1024.0f);
    EXPECT_EQ(PushOffsetsFor(true).currentStart, 1024.0f);
    EXPECT_EQ(PushOffsetsFor(false).outgoingTarget, 1024.0f);
    EXPECT_EQ(PushOffsetsFor(false).currentStart, -1024.0f);
}

TEST(SlideshowPacing, PowerModesChooseTheScanLineWindow)
{
    SYSTEM_POWER_STATUS battery{};
    battery.ACLineStatus = 0;
    SYSTEM_POWER_STATUS mains{};
    mains.ACLineStatus = 1;
    SYSTEM_POWER_STATUS unknown{};
    unknown.ACLineStatus = 255;
    // Mode 153 asks the power status: battery gives 2, mains or unknown gives 1, and no status at
    // all gives 0. Other modes pass through unchanged.
    const struct {
        DWORD sysMode;
        const SYSTEM_POWER_STATUS* status;
        DWORD mode;
        UINT first, last;
    } cases[] = {
        {0, nullptr, 0, 250, 300},     {1, nullptr, 1, 250, 260},      {2, nullptr, 2, 50, 60},
        {153, &battery, 2, 50, 60},    {153, &mains, 1, 250, 260},     {153, &unknown, 1, 250, 260},
        {153, nullptr, 0, 250, 300},   {7, nullptr, 7, 100, 150},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sysMode);
        const DWORD mode = ResolvePowerMode(row.sysMode, row.status);
        EXPECT_EQ(mode, row.mode);
        // The window passed in is the fallback for a mode without one of its own: mode 7 gets 100
        // to 150 back, while modes 0 to 2 ignore it.
        const ScanLineWindow window = ScanLineWindowFor(mode, ScanLineWindow{100, 150});
        EXPECT_EQ(window.first, row.first);
        EXPECT_EQ(window.last, row.last);
    }
}

// The power-mode value in the registry, put back as it was afterwards.
class PowerModeRegistry : public testing::Test {
protected:
    static constexpr const wchar_t* Key = L"Software\\Tavo\\QivPC\\HBX";
    void TearDown() override { RegDeleteKeyValueW(HKEY_CURRENT_USER, Key, L"SysMode"); }
    void Store(DWORD type, const void* data, DWORD size)
    {
        // A failed ASSERT in a helper returns from the helper alone; the calling test still runs
        // on.
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, Key, L"SysMode", type, data, size), ERROR_SUCCESS);
    }
};

BOOL StatusUnreadable(SYSTEM_POWER_STATUS*) { return FALSE; }
BOOL StatusOnBattery(SYSTEM_POWER_STATUS* status)
{
    *status = SYSTEM_POWER_STATUS{};
    status->ACLineStatus = 0;
    return TRUE;
}

TEST_F(PowerModeRegistry, ReadsOnlyAFourByteNumber)
{
    const DWORD two = 2;
    const WORD shortValue = 2;
    Store(REG_DWORD, &two, sizeof two);
    EXPECT_EQ(ReadPowerMode(), 2u);
    Store(REG_BINARY, &shortValue, sizeof shortValue);
    EXPECT_EQ(ReadPowerMode(), 0u);
    // The size is in bytes: one wide character and its terminator make 4. The length matches a
    // DWORD, so it is the type that must turn this value down.
    Store(REG_SZ, L"2", 4);
    EXPECT_EQ(ReadPowerMode(), 0u);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, Key, L"SysMode");
    EXPECT_EQ(ReadPowerMode(), 0u);
}

TEST_F(PowerModeRegistry, Mode153FollowsThePowerStatusAndFallsBackWithoutIt)
{
    const DWORD mode = 153;
    Store(REG_DWORD, &mode, sizeof mode);
    ChoosePresentScanLines(StatusOnBattery);
    EXPECT_EQ(PowerMode, 2u);
    EXPECT_EQ(PresentScanLines.first, 50u);
    // The battery choice made above must not linger: each call works out the mode and the window
    // again.
    ChoosePresentScanLines(StatusUnreadable);
    EXPECT_EQ(PowerMode, 0u);
    EXPECT_EQ(PresentScanLines.first, 250u);
    EXPECT_EQ(PresentScanLines.last, 300u);
    ChoosePresentScanLines(nullptr);
    EXPECT_EQ(PowerMode, 0u);
}

TEST(SlideshowPacing, PresentDecision)
{
    // Both ends of the window count as inside. A failed reading presents at once, and vertical
    // blank blocks presenting whatever line is reported, until more than 1000 ms have passed: 1000
    // still waits, 1001 presents.
    const ScanLineWindow window{250, 260};
    const struct {
        const char* what;
        RasterSample sample;
        DWORD waited;
        bool present;
    } cases[] = {
        {"read failed", {false, false, 0}, 0, true},
        {"in the window", {true, false, 255}, 0, true},
        {"first line", {true, false, 250}, 0, true},
        {"last line", {true, false, 260}, 0, true},
        {"below", {true, false, 249}, 999, false},
        {"above", {true, false, 261}, 1000, false},
        {"in vertical blank", {true, true, 255}, 10, false},
        {"time is up", {true, false, 0}, 1001, true},
        {"time is up in vertical blank", {true, true, 0}, 1001, true},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ShouldPresent(row.sample, row.waited, window), row.present) << row.what;
}

// A display stuck in vertical blank and a clock that moves one millisecond per reading.
DWORD FakeNow = 0;
DWORD FakeTick() { return FakeNow++; }
RasterSample StuckInBlank() { return {true, true, 255}; }
RasterSample Unreadable() { return {false, false, 0}; }
UINT FakeLine = 0;
RasterSample Sweeping() { return {true, false, (FakeLine += 7) % 600}; }

TEST(SlideshowPacing, WaitIsBoundedEvenWhenTheDisplayNeverLeavesVerticalBlank)
{
    // The count wraps after 256 readings, well before the 1000 ms limit, so the elapsed time has
    // to be an unsigned difference; comparing against an end time would go wrong here.
    FakeNow = 0xFFFFFF00;  // the tick count wraps during the wait
    const int polls = WaitForScanLineWindow(StuckInBlank, FakeTick, ScanLineWindow{250, 260});
    EXPECT_EQ(polls, 1001);  // one millisecond per poll, just past the limit
    EXPECT_EQ(WaitForScanLineWindow(Unreadable, FakeTick, ScanLineWindow{250, 260}), 1);
    FakeLine = 0;
    const int sweep = WaitForScanLineWindow(Sweeping, FakeTick, ScanLineWindow{250, 260});
    EXPECT_EQ(FakeLine % 600 >= 250 && FakeLine % 600 <= 260, true);
    EXPECT_LT(sweep, 100);
}

TEST(SlideshowPacing, SleepEndsShortlyBeforeTheWindow)
{
    // 600 visible lines at 50 Hz: 695 lines of 20 / 695 ms each.
    const RasterTiming timing = RasterTimingFor(600, 50);
    // The sleeps in the table are worked out with 695 lines, so the test stops here if the
    // estimate differs.
    ASSERT_EQ(timing.lines, 695u);
    const double lineMs = 20.0 / 695;
    const ScanLineWindow window{250, 300};
    const struct {
        const char* what;
        RasterSample sample;
        RasterTiming timing;
        DWORD sleep;
    } cases[] = {
        {"far below the window", {true, false, 0}, timing, static_cast<DWORD>(250 * lineMs - SleepMarginMs)},
        {"in vertical blank: from line 0", {true, true, 0}, timing, static_cast<DWORD>(250 * lineMs - SleepMarginMs)},
        {"past the window: round the sweep",
         {true, false, 301},
         timing,
         static_cast<DWORD>((695 - 301 + 250) * lineMs - SleepMarginMs)},
        {"just before the window: poll", {true, false, 200}, timing, 0},
        {"in the window", {true, false, 260}, timing, 0},
        {"status unreadable", {false, false, 0}, timing, 0},
        {"timing unknown", {true, false, 0}, RasterTiming{}, 0},
        {"a line beyond the estimate", {true, false, 900}, timing, static_cast<DWORD>(250 * lineMs - SleepMarginMs)},
    };
    for (const auto& row : cases)
        EXPECT_EQ(SleepBeforeWindow(row.sample, window, row.timing), row.sleep) << row.what;
    EXPECT_EQ(RasterTimingFor(600, 0).refreshMs, 1000.0 / 60) << "no rate: 60 Hz";
    EXPECT_EQ(RasterTimingFor(0, 60).lines, 0u) << "no mode: unknown";
}

// A display of 620 lines at 60 Hz whose scan line follows a clock in tenths of a millisecond;
// sleeping moves the clock, and so does each reading.
double FakeClockMs = 0;
double SleptMs = 0;
DWORD ClockTick() { return static_cast<DWORD>(FakeClockMs); }
RasterSample ClockRaster()
{
    // Reading the raster has to move the clock, because ClockTick does not; otherwise a polling
    // loop would stand still. The step of 0.01 ms is shorter than a line (about 0.027 ms), so no
    // line is skipped.
    FakeClockMs += 0.01;
    const double frameMs = 1000.0 / 60;
    // The position within the frame is scaled to 620 lines; the last 20 of them are the vertical
    // blank.
    const UINT line = static_cast<UINT>(std::fmod(FakeClockMs, frameMs) / frameMs * 620);
    return line < 600 ? RasterSample{true, false, line} : RasterSample{true, true, 0};
}
void ClockSleep(DWORD ms)
{
    // A sleep ends up to half a millisecond late.
    FakeClockMs += ms + 0.5;
    // Just the requested time is added, so the half millisecond of lateness counts as polling in
    // the test's last check.
    SleptMs += ms;
}

TEST(SlideshowPacing, TheWaitSleepsMostOfItAndStillPresentsInTheWindow)
{
    const ScanLineWindow window{250, 260};
    // The estimate is given the 600 visible lines and the rate but not the fake display's total of
    // 620, so the margin must also absorb any difference.
    const RasterTiming timing = RasterTimingFor(600, 60);
    // The window opens about 6.7 ms into a frame. Starts at 0 and 5 catch it in the same sweep; 9,
    // 12 and 16 have missed it and must wait for the next one.
    for (double start : {0.0, 5.0, 9.0, 12.0, 16.0}) {
        SCOPED_TRACE(start);
        FakeClockMs = start;
        SleptMs = 0;
        const int polls = WaitForScanLineWindow(ClockRaster, ClockTick, window, timing, ClockSleep);
        const double frameMs = 1000.0 / 60;
        const double line = std::fmod(FakeClockMs, frameMs) / frameMs * 620;
        EXPECT_GE(line, 250.0);
        // The line is fractional here, while the raster reported it cut to a whole number: 260.9
        // was read as 260 and is still inside.
        EXPECT_LT(line, 261.0);
        const double waited = FakeClockMs - start;
        EXPECT_LE(waited, frameMs + 1) << "the window of this sweep or the next one";
        EXPECT_LT(waited - SleptMs, SleepMarginMs + 2.5) << "the rest of the wait polls " << polls << " times";
    }
}

}  // namespace
