// The fire simulation on its own: palettes, the bounce rule, gravity, steering, streaks, the
// edge feed limit, propagation with its row flags and sparks, and the burn image.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/base/PXRandom.h"
#include "engine/graphics/PXBitmap.h"
#include "engine/gui/PXFireSimulation.h"

namespace {

// A fire whose only motion is what a test gives it: no gravity, no gravity changes and
// (practically) no random effects.
PXFireSettings Quiet(int32_t width, int32_t height, int32_t particles)
{
    PXFireSettings s;
    s.width = width;
    s.height = height;
    s.particleCount = particles;
    s.gravTime = 0;
    s.gravity = 0.0f;
    s.effectChance = INT_MAX;
    return s;
}

class FireSimulationTest : public ::testing::Test {
protected:
    void SetUp() override { GlobalRandom().Seed(1234); }

    // Init must succeed before the switches are set, and all three switches start off so that only
    // velocities a test writes move a particle; tests that want steering or gravity turn it back
    // on after Start. ASSERT_TRUE here ends only this helper on failure, not the calling test.
    void Start(const PXFireSettings& settings)
    {
        ASSERT_TRUE(sim.Init(settings));
        sim.SetFollowLeader(false);
        sim.SetFollowMouse(false);
        sim.SetGravityApplied(false);
    }

    void ClearHeat()
    {
        for (int32_t y = 0; y < sim.GetHeight(); ++y)
            for (int32_t x = 0; x < sim.GetWidth(); ++x)
                sim.SetHeat(x, y, 0);
    }

    // Every non-zero heat cell as (x, y) -> value.
    std::map<std::pair<int32_t, int32_t>, int> HotCells() const
    {
        // Tests compare this map with == against an expected map, so every hot cell must be
        // expected and every expected cell must be hot, each with the exact value.
        std::map<std::pair<int32_t, int32_t>, int> cells;
        for (int32_t y = 0; y < sim.GetHeight(); ++y)
            for (int32_t x = 0; x < sim.GetWidth(); ++x)
                if (sim.GetHeat(x, y) != 0)
                    cells[{x, y}] = sim.GetHeat(x, y);
        return cells;
    }

    // Loops below call Start on this one object case after case, so they depend on Init resetting
    // the heat and the particles from the previous case.
    PXFireSimulation sim;
};

// The colour fields are in blue, green, red order, the same order as the table rows below;
// MakeColor at the check takes red first.
struct PaletteCase {
    int32_t scheme;
    int index;
    int blue, green, red;
};

TEST(FirePalette, SchemesGiveTheirColours)
{
    // Worked fade for scheme 0, entry 230: blue (0 * 25 + 1785) >> 5 = 55, green (230 * 25 + 1785)
    // >> 5 = 7535 >> 5 = 235, red (255 * 25 + 1785) >> 5 = 255.
    const PaletteCase cases[] = {
        {0, 100, 0, 100, 200}, {0, 200, 0, 200, 255},   {7, 100, 0, 100, 200},  // any other: orange
        {1, 50, 100, 50, 0},   {1, 200, 255, 200, 0},   {2, 100, 100, 50, 50}, {2, 200, 200, 136, 136},
        {3, 100, 25, 100, 25}, {3, 200, 104, 200, 104}, {4, 100, 50, 50, 200}, {4, 200, 136, 136, 255},
        {0, 0, 0, 0, 0},       {0, 230, 55, 235, 255},  // the fade to white: (c * 25 + 255 * 7) >> 5
        {2, 127, 127, 63, 63}, {2, 128, 128, 64, 64},   // the seam between the halves
    };
    for (const PaletteCase& c : cases) {
        PXColor palette[256];
        PXFireSimulation::BuildPalette(c.scheme, palette);
        const PXColor& got = palette[c.index];
        // The failure message prints the channels in the table's blue, green, red order so a wrong
        // row can be matched to its case.
        EXPECT_EQ(MakeColor(uint8_t(c.red), uint8_t(c.green), uint8_t(c.blue), 255), got)
            << "scheme " << c.scheme << " entry " << c.index << ": " << int(got.blue) << "," << int(got.green)
            << "," << int(got.red);
    }
}

TEST(FirePalette, TopEntryIsWhiteAndEveryEntryOpaque)
{
    // Scheme 5 is not in the table above, so this loop also covers a scheme that takes the
    // fallback colours.
    for (int32_t scheme = 0; scheme <= 5; ++scheme) {
        PXColor palette[256];
        PXFireSimulation::BuildPalette(scheme, palette);
        EXPECT_EQ(MakeColor(255, 255, 255, 255), palette[255]) << scheme;
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(255, palette[i].alpha) << scheme << " " << i;
    }
}

TEST_F(FireSimulationTest, PixelTableConvertsThePaletteToTheFormat)
{
    Start(Quiet(16, 8, 0));
    // With this format the top entry becomes 0x7FFF, fifteen bits of white, so each channel is cut
    // to 5 bits: the orange check below is 25 << 10 | 12 << 5 = 25984.
    sim.BuildPixelTable(MakePixelFormat(16));
    EXPECT_EQ(0, sim.GetPixelTable()[0]);
    EXPECT_EQ(0x7FFF, sim.GetPixelTable()[255]);
    // Orange entry 100: red 200, green 100, blue 0.
    EXPECT_EQ((200 >> 3) << 10 | (100 >> 3) << 5, sim.GetPixelTable()[100]);
}

TEST_F(FireSimulationTest, StartPositionsAndHeatLieInTheirRanges)
{
    // With 500 particles, any spread in the start point would show up; in an 11 x 7 fire every
    // particle starts exactly at (5, 3) with heat 127 or more.
    Start(Quiet(11, 7, 500));
    for (const PXFireParticle& p : sim.Particles()) {
        EXPECT_EQ(5.0f, p.x);  // RandomInt(1) + 5
        EXPECT_EQ(3.0f, p.y);
        EXPECT_EQ(p.x, p.prevX);
        EXPECT_GE(p.heat, 127);
    }
    EXPECT_EQ(3.0f, sim.GetSwirl());
    EXPECT_FALSE(sim.IsUpsideDown());
}

struct BounceCase {
    const char* name;
    float x, y, vx, vy;
    float energy, kick;
    float wantX, wantY;
    bool horizontal;  // the wall is left or right: vx reflects, vy gets the kick
    float wantV;      // the reflected component
};

TEST_F(FireSimulationTest, ParticlesBounceOffTheWallsWithAKick)
{
    // A 40 x 30 fire: walls at x < 5, x >= 35, y < 5, y >= 27.
    const BounceCase cases[] = {
        {"left", 5.5f, 15.0f, -1.0f, 0.0f, 0.95f, 0.5f, 5.0f, 15.0f, true, 0.95f},
        {"right", 34.5f, 15.0f, 1.0f, 0.0f, 0.95f, 0.5f, 34.0f, 15.0f, true, -0.95f},
        {"top", 20.0f, 5.5f, 0.0f, -1.0f, 0.95f, 0.5f, 20.0f, 5.0f, false, 0.95f},
        {"bottom", 20.0f, 26.5f, 0.0f, 1.0f, 0.95f, 0.5f, 20.0f, 26.0f, false, -0.95f},
        {"energy and no kick", 5.5f, 15.0f, -2.0f, 0.0f, 0.5f, 0.0f, 5.0f, 15.0f, true, 1.0f},
        {"inside: no bounce", 20.0f, 15.0f, -1.0f, 0.0f, 0.5f, 0.5f, 19.0f, 15.0f, true, -1.0f},
    };
    for (const BounceCase& c : cases) {
        SCOPED_TRACE(c.name);
        PXFireSettings settings = Quiet(40, 30, 1);
        settings.bounceEnergy = c.energy;
        settings.kickStrength = c.kick;
        Start(settings);
        PXFireParticle& p = sim.Particles()[0];
        p.x = c.x;
        p.y = c.y;
        p.vx = c.vx;
        p.vy = c.vy;
        sim.Step(16.0f, 0, 0);
        EXPECT_FLOAT_EQ(c.wantX, p.x);
        EXPECT_FLOAT_EQ(c.wantY, p.y);
        const float reflected = c.horizontal ? p.vx : p.vy;
        const float kicked = c.horizontal ? p.vy : p.vx;
        EXPECT_FLOAT_EQ(c.wantV, reflected);
        // The kick is random, so only its bound is checked; the next test checks how it spreads.
        EXPECT_LE(std::fabs(kicked), c.kick);
    }
}

TEST_F(FireSimulationTest, BounceKicksAreSpreadWithinTheirStrength)
{
    // The particle is reset before every step, so each of the 200 steps is a fresh left-wall
    // bounce that draws a new kick.
    Start(Quiet(40, 30, 1));
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 200; ++i) {
        PXFireParticle& p = sim.Particles()[0];
        p.x = 5.5f;
        p.y = 15.0f;
        p.vx = -1.0f;
        p.vy = 0.0f;
        sim.Step(16.0f, 0, 0);
        lowest = std::min(lowest, p.vy);
        highest = std::max(highest, p.vy);
    }
    // The kick must stay in [-0.5, 0.5) and must reach past 0.3 on both sides, so a constant kick
    // or one of a single sign fails.
    EXPECT_GE(lowest, -0.5f);
    EXPECT_LT(highest, 0.5f);
    EXPECT_LT(lowest, -0.3f);
    EXPECT_GT(highest, 0.3f);
}

TEST_F(FireSimulationTest, WithoutGravityTimeTheGravityNeverTurns)
{
    // A gravity time of 0 keeps the direction fixed even across 5000 ms steps; the upside-down
    // flag only flips the sign of the vertical pull.
    for (const bool upsideDown : {false, true}) {
        PXFireSettings settings = Quiet(40, 30, 4);
        settings.gravity = 0.25f;
        Start(settings);
        sim.SetUpsideDown(upsideDown);
        for (int i = 0; i < 100; ++i) {
            sim.Step(5000.0f, 0, 0);
            ASSERT_EQ(0.0f, sim.GetGravityX());
            ASSERT_EQ(upsideDown ? -0.25f : 0.25f, sim.GetGravityY());
        }
    }
}

// Timer trace: 100 - 60 = 40, then 40 - 60 = -20 plus 100 = 80, then 20, then -40 plus 100 = 60.
// The direction can change each time the timer wraps, and over 400 steps all four directions must
// appear.
TEST_F(FireSimulationTest, GravityTurnsWhenItsTimerRunsOut)
{
    PXFireSettings settings = Quiet(40, 30, 4);
    settings.gravTime = 100;
    settings.gravity = 0.5f;
    Start(settings);
    std::map<std::pair<float, float>, int> seen;
    for (int i = 0; i < 400; ++i) {
        const float before = sim.GetGravityTimer();
        sim.Step(60.0f, 0, 0);
        const float gx = sim.GetGravityX(), gy = sim.GetGravityY();
        // One of the four directions, and upwards exactly when the fire runs upside down.
        ASSERT_EQ(0.5f, std::fabs(gx) + std::fabs(gy));
        ASSERT_EQ(gy < 0.0f, sim.IsUpsideDown());
        // When the timer reaches zero or below, gravTime is added back exactly once, not reset to
        // gravTime.
        ASSERT_FLOAT_EQ(before - 60.0f + (before - 60.0f <= 0.0f ? 100.0f : 0.0f), sim.GetGravityTimer());
        ++seen[{gx, gy}];
    }
    EXPECT_EQ(4u, seen.size());
}

// A second particle keeps the list from holding only the particle that is checked.
TEST_F(FireSimulationTest, NoElapsedTimeMeansNoStep)
{
    Start(Quiet(40, 30, 2));
    sim.Particles()[0].vx = 1.0f;
    // NAN compares false with everything; it must be refused like zero and negative times. An
    // unchanged swirl shows that no part of a step ran.
    for (const float elapsed : {0.0f, -16.0f, NAN}) {
        const float x = sim.Particles()[0].x;
        sim.Step(elapsed, 0, 0);
        EXPECT_EQ(x, sim.Particles()[0].x) << elapsed;
        EXPECT_EQ(3.0f, sim.GetSwirl());
    }
}

// Heading -pi/2 and bearing 0 give a new heading of -pi/2 + 0.05 * pi/2 ≈ -1.4923 at the same
// speed 2, so vx ≈ 0.157 and vy ≈ -1.994. Gravity is off, so the mode is Steer alone.
TEST_F(FireSimulationTest, SteeringTurnsFivePercentTowardsTheTarget)
{
    Start(Quiet(64, 32, 1));
    sim.SetFollowMouse(true);
    PXFireParticle& p = sim.Particles()[0];
    p.x = 20.0f;
    p.y = 15.0f;
    p.vx = 0.0f;
    p.vy = -2.0f;             // heading straight up, -pi/2
    sim.Step(16.0f, 40, 15);  // bearing 0
    const float heading = -1.5707963f + 0.05f * 1.5707963f;
    EXPECT_NEAR(2.0f * std::cos(heading), p.vx, 1e-5);
    EXPECT_NEAR(2.0f * std::sin(heading), p.vy, 1e-5);
    EXPECT_EQ(PXFireParticle::Steer, p.mode);
    EXPECT_EQ(40.0f, p.targetX);
    EXPECT_EQ(15.0f, p.targetY);
}

TEST_F(FireSimulationTest, FollowersSteerTowardsTheirGroupLeader)
{
    struct Case {
        bool smallGroups;
        size_t follower;
        size_t leader;  // == follower: leads its own group and does not steer
    };
    // With small groups, groups hold 64 particles and the first of each leads, so 1 and 63 follow
    // 0 and 65 follows 64. Without small groups, 65 still follows 0 among 70 particles.
    const Case cases[] = {{true, 1, 0}, {true, 63, 0}, {true, 64, 64}, {true, 65, 64}, {false, 65, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.follower);
        Start(Quiet(64, 32, 70));
        sim.SetFollowLeader(true);
        sim.SetSmallGroups(c.smallGroups);
        // Gravity is switched on so that every mode carries the Gravity flag, and a leader's mode
        // is exactly Gravity with no Steer.
        sim.SetGravityApplied(true);
        sim.Step(16.0f, 0, 0);
        const PXFireParticle& f = sim.Particles()[c.follower];
        if (c.leader == c.follower) {
            EXPECT_EQ(PXFireParticle::Gravity, f.mode);
        } else {
            EXPECT_EQ(PXFireParticle::Steer | PXFireParticle::Gravity, f.mode);
            EXPECT_EQ(sim.Particles()[c.leader].x, f.targetX);
            EXPECT_EQ(sim.Particles()[c.leader].y, f.targetY);
        }
    }
}

struct StreakCase {
    const char* name;
    float x0, y0, x1, y1;
    // The expected line pixels at full heat; their two cross neighbours are expected at half heat.
    std::vector<std::pair<int32_t, int32_t>> centres;
    bool acrossVertical;  // neighbours above and below (a line wider than tall)
};

// The "wide" ends are truncated to (10, 10) and (14, 12). The reversed case must give the same
// pixels. The last three cases draw nothing because their start lies outside the band: x below 5
// or at 27 (width - 5) and beyond, y below 3.
TEST_F(FireSimulationTest, StreaksAreThreePixelWideBresenhamLines)
{
    const StreakCase cases[] = {
        {"wide", 10.5f, 10.2f, 14.9f, 12.0f, {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}, true},
        {"wide, walked from its left end",
         14.0f,
         12.0f,
         10.0f,
         10.0f,
         {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}},
         true},
        {"tall", 10.0f, 10.0f, 11.0f, 14.0f, {{10, 10}, {10, 11}, {10, 12}, {10, 13}, {11, 14}}, false},
        {"diagonal", 10.0f, 10.0f, 7.0f, 13.0f, {{10, 10}, {9, 11}, {8, 12}, {7, 13}}, false},
        {"still", 12.0f, 12.0f, 12.0f, 12.0f, {{12, 12}}, false},
        {"start left of the band", 4.9f, 10.0f, 8.0f, 10.0f, {}, true},
        {"start above the band", 10.0f, 2.9f, 10.0f, 6.0f, {}, false},
        {"start right of the band", 27.0f, 10.0f, 24.0f, 10.0f, {}, true},
    };
    for (const StreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Quiet(32, 20, 1));
        PXFireParticle& p = sim.Particles()[0];
        p.prevX = c.x0;
        p.prevY = c.y0;
        p.x = c.x1;
        p.y = c.y1;
        p.heat = 200;
        sim.DrawStreaks();
        std::map<std::pair<int32_t, int32_t>, int> want;
        for (const auto& at : c.centres) {
            // Lines wider than tall get neighbours above and below; tall and diagonal lines get
            // them left and right.
            const int32_t dx = c.acrossVertical ? 0 : 1;
            const int32_t dy = c.acrossVertical ? 1 : 0;
            for (const auto& nb : {std::make_pair(at.first - dx, at.second - dy),
                                   std::make_pair(at.first + dx, at.second + dy)}) {
                // operator[] creates the entry at 0; taking the max keeps a neighbour shared by
                // two centres at 100 instead of adding.
                int& cell = want[nb];
                cell = std::max(cell, 100);
            }
        }
        // Centres are written last, so a centre that is also another centre's neighbour keeps its
        // 200.
        for (const auto& at : c.centres)
            want[at] = 200;
        EXPECT_EQ(want, HotCells());
    }
}

// The limits are 254 >> flameHalf: 254, 127, 63 and 31. The feed goes to row height - 2, and to
// row 2 when upside down. The opposite row is cleared on each feed, which the 99 planted before
// every FeedEdge call checks.
TEST_F(FireSimulationTest, FeedNeverExceedsTheFlameHalfLimit)
{
    for (const int32_t flameHalf : {0, 1, 2, 3}) {
        for (const bool upsideDown : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "flame half " << flameHalf << (upsideDown ? " upside down" : ""));
            PXFireSettings settings = Quiet(24, 12, 0);
            settings.burnEdges = true;
            settings.flameHalf = flameHalf;
            Start(settings);
            sim.SetUpsideDown(upsideDown);
            const int32_t feedRow = upsideDown ? 2 : 10;
            const int32_t clearedRow = upsideDown ? 10 : 2;
            const int limit = 254 >> flameHalf;
            int highest = 0;
            for (int frame = 0; frame < 200; ++frame) {
                sim.SetHeat(7, clearedRow, 99);
                sim.FeedEdge();
                for (int32_t x = 0; x < 24; ++x) {
                    const int v = sim.GetHeat(x, feedRow);
                    if (x < 4 || x > 19) {
                        ASSERT_EQ(0, v) << x;  // columns outside 4 .. width - 5 are not fed
                    }
                    ASSERT_LE(v, limit) << x;
                    highest = std::max(highest, v);
                    ASSERT_EQ(0, sim.GetHeat(x, clearedRow));
                }
                // Propagating between feeds lets the fed heat build up over 200 frames; the final
                // check requires that the limit is actually reached, not just respected.
                sim.Propagate();
            }
            EXPECT_EQ(limit, highest);
        }
    }
}

TEST_F(FireSimulationTest, FeedIsOffWithoutBurnEdges)
{
    // Without burnEdges, FeedEdge does nothing at all; it does not even clear the row.
    Start(Quiet(24, 12, 0));
    sim.SetHeat(7, 2, 99);
    sim.FeedEdge();
    EXPECT_EQ((std::map<std::pair<int32_t, int32_t>, int>{{{7, 2}, 99}}), HotCells());
}

TEST_F(FireSimulationTest, HeatRisesOneRowPerFrameWhileItCools)
{
    // One hot cell at (6, 5) in a 16 x 10 fire, burn fade 6.
    struct Case {
        bool upsideDown;
        std::map<std::pair<int32_t, int32_t>, int> want;
    };
    // Each of the three cells above sees 200 once: (200 - 6) >> 2 = 194 >> 2 = 48. The source cell
    // uses its own old 200 with a cold row below and also gets 48.
    const Case cases[] = {
        // The row above takes (left + centre + right + its own - 6) >> 2; the cell itself is
        // then rewritten from the cold row below it.
        {false, {{{5, 4}, 48}, {{6, 4}, 48}, {{7, 4}, 48}, {{6, 5}, 48}}},
        {true, {{{5, 6}, 48}, {{6, 6}, 48}, {{7, 6}, 48}, {{6, 5}, 48}}},
    };
    for (const Case& c : cases) {
        Start(Quiet(16, 10, 0));
        sim.SetUpsideDown(c.upsideDown);
        sim.SetHeat(6, 5, 200);
        sim.Propagate();
        EXPECT_EQ(c.want, HotCells()) << c.upsideDown;
    }
}

TEST_F(FireSimulationTest, TheAverageRoundsDownAndStaysWithinAByte)
{
    // Three source cells of one heat under a target cell of its own heat: the target takes
    // (left + centre + right + own - fade) >> 2, floored at 0 and capped at 255.
    struct Case {
        int32_t fade;
        uint8_t source;
        uint8_t own;
        int want;
    };
    // Traces: (600 - 6) >> 2 = 148; (603 + 3 - 7) >> 2 = 149; 3 - 6 < 0 floors to 0; 1020 >> 2 =
    // 255; a fade of 2000 floors to 0; (300 + 20 + 8) >> 2 = 82; a fade of -40 gives 1060 >> 2 =
    // 265, capped at 255.
    const Case cases[] = {
        {6, 200, 0, 148},   {7, 201, 3, 149},  {6, 1, 0, 0},      {0, 255, 255, 255},
        {2000, 255, 255, 0}, {-8, 100, 20, 82}, {-40, 255, 255, 255},
    };
    for (const Case& c : cases) {
        PXFireSettings settings = Quiet(16, 10, 0);
        settings.burnFade = c.fade;
        Start(settings);
        for (int32_t x = 5; x <= 7; ++x)
            sim.SetHeat(x, 5, c.source);
        sim.SetHeat(6, 4, c.own);
        sim.Propagate();
        EXPECT_EQ(c.want, sim.GetHeat(6, 4)) << "fade " << c.fade << ", source " << int(c.source);
    }
}

TEST_F(FireSimulationTest, ColumnsPastTheLastWholeGroupAreLeftOut)
{
    // Groups of four start at column 4 and the last group is left out: width 14 propagates
    // only columns 4..7, width 16 also 8..11.
    struct Case {
        int32_t width;
        bool propagated;
    };
    // Column 9 is in group 8..11. At widths 14 and 15 that group is the last whole group, so it is
    // left out; at 15 the columns 12..14 do not form a whole group.
    for (const Case& c : {Case{14, false}, Case{15, false}, Case{16, true}, Case{17, true}}) {
        Start(Quiet(c.width, 10, 0));
        sim.SetHeat(9, 5, 200);
        sim.Propagate();
        EXPECT_EQ(c.propagated ? 48 : 0, sim.GetHeat(9, 4)) << c.width;
        EXPECT_EQ(c.propagated ? 48 : 200, sim.GetHeat(9, 5)) << c.width;
    }
}

TEST_F(FireSimulationTest, SparksDoubleOnlyWarmHeat)
{
    // Row 5 is even heat; its spark (row 5 is odd and inside 2 < y < height - 3) picks one
    // column. Row 4 is written from row 5 before the spark and never again in the pass.
    struct Case {
        int heat;
        int sparks;
    };
    // Plain cells get (3 * heat - 6) >> 2, so 64 gives 46 against a spark of 128, and 33 gives 23
    // against 66. Heats of 32, 128 and 200 must give no spark.
    for (const Case& c : {Case{64, 1}, Case{33, 1}, Case{32, 0}, Case{128, 0}, Case{200, 0}}) {
        SCOPED_TRACE(c.heat);
        Start(Quiet(32, 12, 0));
        for (int32_t x = 0; x < 32; ++x)
            sim.SetHeat(x, 5, uint8_t(c.heat));
        sim.Propagate();
        const int plain = (3 * c.heat - 6) >> 2;
        const int spark = std::min(2 * c.heat, 255);
        int sparks = 0;
        // Columns 28..31 form the last group of this 32-wide fire and are not propagated, so the
        // scan stops at 27.
        for (int32_t x = 4; x < 28; ++x) {
            const int v = sim.GetHeat(x, 4);
            // A cell whose plain value happens to equal the spark value counts as plain.
            if (v == spark && spark != plain) {
                ++sparks;
                EXPECT_GE(x, 5);
                EXPECT_LE(x, 26);
            } else {
                EXPECT_EQ(plain, v) << x;
            }
        }
        EXPECT_EQ(c.sparks, sparks);
    }
}

TEST_F(FireSimulationTest, BurnImageStampsItsBrightPixels)
{
    struct Case {
        uint32_t width, height;
    };
    // Smaller than the fire, and larger in both directions (cut to the fire).
    for (const Case& c : {Case{3, 2}, Case{40, 30}}) {
        Start(Quiet(16, 10, 0));
        PXBitmapDesc burn;
        ASSERT_EQ(1u, AllocateBitmap(burn, c.width, c.height, 8));
        for (uint32_t y = 0; y < c.height; ++y)
            for (uint32_t x = 0; x < c.width; ++x)
                burn.data[y * c.width + x] = uint8_t((x + y) % 2 ? 11 : 10);
        sim.SetHeat(0, 0, 50);  // a dim burn pixel leaves the heat alone
        sim.StampBurnImage(burn);
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                // A burn image larger than the fire is cut to 16 x 10; cells outside a smaller
                // image keep their heat of 0.
                const bool inside = uint32_t(x) < c.width && uint32_t(y) < c.height;
                const int want = (x == 0 && y == 0) ? 50 : (inside && (x + y) % 2) ? 11 : 0;
                ASSERT_EQ(want, sim.GetHeat(x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(FireSimulationTest, SizesOutsideTheUsableRangeAreRefused)
{
    // 10 x 7 and 11 x 6 fall just under the smallest accepted size of 11 x 7, and 4097 in either
    // direction is over the largest.
    const std::pair<int32_t, int32_t> refused[] = {{10, 7},   {11, 6},    {0, 0},
                                                   {-20, 30}, {4097, 10}, {20, 4097}};
    for (const auto& size : refused) {
        PXFireSettings settings = Quiet(size.first, size.second, 10);
        EXPECT_FALSE(sim.Init(settings)) << size.first << "x" << size.second;
        // A refused Init leaves the object not ready and with no particles, even after an earlier
        // successful Init in this loop.
        EXPECT_FALSE(sim.IsReady());
        EXPECT_TRUE(sim.Particles().empty());
    }
    // 11 x 7 is accepted, so it is the smallest size in both directions.
    EXPECT_TRUE(sim.Init(Quiet(11, 7, 10)));
}

}  // namespace
