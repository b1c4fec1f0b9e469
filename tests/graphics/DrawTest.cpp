// Fills, lines, outlines, bevels, tint and tiling.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "tests/graphics/ScreenFixture.h"

namespace {

using DrawTest = ScreenTest;

const PXColor Red = MakeColor(255, 0, 0);
const uint16_t RedPx = Px(31, 0, 0);

// Coordinates of every pixel that is not zero.
std::set<std::pair<int32_t, int32_t>> Lit(const PXMemoryScreen2D& screen, int32_t w, int32_t h)
{
    // Tests compare against this set, so a pixel counts as lit only if it is non-zero; each test
    // clears to 0 with FillScreen(0) before drawing anything it counts.
    std::set<std::pair<int32_t, int32_t>> out;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (screen.GetPixel(x, y) != 0) {
                out.insert({x, y});
            }
        }
    }
    return out;
}

TEST_F(DrawTest, FillExcludesRightAndBottomOutlineIncludesThem)
{
    // Rectangles read {left, right, top, bottom}: {2, 4, 3, 5} fills x 2–3 and y 3–4, so the right
    // and bottom edges are exclusive and four pixels light.
    EXPECT_EQ(1u, screen.FillRect({2, 4, 3, 5}, Red));
    EXPECT_EQ((std::set<std::pair<int32_t, int32_t>>{{2, 3}, {3, 3}, {2, 4}, {3, 4}}), Lit(screen, W, H));

    FillScreen(0);
    // The outline of the same rectangle reaches x = 4 and y = 5 and leaves the single interior
    // pixel (3, 4) dark, which makes eight pixels.
    EXPECT_EQ(1u, screen.DrawRect({2, 4, 3, 5}, Red));
    EXPECT_EQ((std::set<std::pair<int32_t, int32_t>>{
                  {2, 3}, {3, 3}, {4, 3}, {2, 4}, {4, 4}, {2, 5}, {3, 5}, {4, 5}}),
              Lit(screen, W, H));
}

TEST_F(DrawTest, TranslucentFillBlendsAndRoundsDown)
{
    FillScreen(White);
    EXPECT_EQ(1u, screen.FillRect({0, 1, 0, 1}, MakeColor(0, 0, 0, 128)));
    // White's 31 moved halfway toward black is 15.5, and the expected 15 shows the blend rounds
    // down. Pixel (1, 0) lies outside {0, 1, 0, 1} and stays white.
    EXPECT_EQ(Px(15, 15, 15), screen.GetPixel(0, 0));
    EXPECT_EQ(White, screen.GetPixel(1, 0));
}

TEST_F(DrawTest, HorizontalAndVerticalLinesClampToTheFrame)
{
    struct Case {
        bool horizontal;
        int32_t at, from, to;
        size_t expectedLit;
    };
    // The fields are: horizontal or vertical, row or column, first and last coordinate, and pixels
    // expected. Row 2 from 3 to 5 lights 3 pixels, so both ends count. A reversed span lights
    // none, and so does a line on row H or -1. A span of -9..99 is clamped to the full W or H.
    // Every call returns 1 even when nothing is drawn.
    const Case cases[] = {
        {true, 2, 3, 5, 3},  {true, 2, 5, 3, 0},   {true, H, 0, 5, 0},  {true, -1, 0, 5, 0},
        {true, 2, -9, 99, W}, {false, 2, 3, 5, 3}, {false, W, 0, 5, 0}, {false, 2, -9, 99, H},
    };
    for (const Case& c : cases) {
        FillScreen(0);
        if (c.horizontal) {
            EXPECT_EQ(1u, screen.DrawHLine(c.at, c.from, c.to, Red));
        } else {
            EXPECT_EQ(1u, screen.DrawVLine(c.at, c.from, c.to, Red));
        }
        EXPECT_EQ(c.expectedLit, Lit(screen, W, H).size()) << c.horizontal << " " << c.at << " " << c.from;
    }
    // Translucent lines blend.
    FillScreen(White);
    // from == to draws a single pixel, and it blends with the same rounding as FillRect.
    screen.DrawHLine(0, 0, 0, MakeColor(0, 0, 0, 128));
    EXPECT_EQ(Px(15, 15, 15), screen.GetPixel(0, 0));
}

TEST_F(DrawTest, LineDrawsItsStartButNotItsEnd)
{
    using Points = std::set<std::pair<int32_t, int32_t>>;
    struct Case {
        PXPoint a, b;
        Points expected;
    };
    // On the steep line from (0,0) to (2,4), x is 0.5 at y = 1 and 1.5 at y = 3, and the expected
    // x values of 0 and 1 fix how those halves are stepped. Identical end points draw nothing
    // because the end pixel is always left out.
    const Case cases[] = {
        {{0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        {{5, 5}, {5, 5}, {}},
        {{3, 3}, {0, 0}, {{3, 3}, {2, 2}, {1, 1}}},
        {{0, 0}, {2, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {{-2, 1}, {2, 1}, {{0, 1}, {1, 1}}}, // off-screen points are skipped
    };
    for (const Case& c : cases) {
        FillScreen(0);
        EXPECT_EQ(1u, screen.DrawLine(c.a, c.b, MakeColor(255, 255, 255, 0))); // alpha is ignored
        EXPECT_EQ(c.expected, Lit(screen, W, H));
    }
}

TEST_F(DrawTest, BevelCornersDependOnWhetherLightAndDarkDiffer)
{
    const PXColor fill = MakeColor(8, 8, 8), light = MakeColor(248, 248, 248), dark = MakeColor(128, 0, 0);
    // 8-bit channels become 5-bit ones: 248 → 31, 8 → 1 and 128 → 16.
    const uint16_t F = Px(1, 1, 1), L = Px(31, 31, 31), D = Px(16, 0, 0);
    EXPECT_EQ(1u, screen.DrawBevelRect({0, 4, 0, 3}, fill, light, dark));
    // Region is read row by row, 4 wide. The top row and left column are light, and the bottom row
    // and right column are dark. The two mixed corners, (3, 0) and (0, 2), keep the fill colour
    // when light and dark differ.
    EXPECT_EQ((std::vector<uint16_t>{L, L, L, F, L, F, F, D, F, D, D, D}), Region(0, 0, 4, 3));

    EXPECT_EQ(1u, screen.DrawBevelRect({0, 4, 0, 3}, fill, light, light));
    // When light and dark are the same colour, those two corners take it too, so the whole border
    // is one ring.
    EXPECT_EQ((std::vector<uint16_t>{L, L, L, L, L, F, F, L, L, L, L, L}), Region(0, 0, 4, 3));
}

TEST_F(DrawTest, ModulateRectTintsButKeepsBlack)
{
    FillScreen(White);
    screen.SetPixel(W - 1, 1, 0);
    // PXToEdge in the width position stretches the area from W - 3 to the right edge. White at
    // alpha 128 halves each channel, 31 → 15, and the 0 at W - 1 stays 0.
    EXPECT_EQ(1u, screen.ModulateRect(W - 3, 1, PXToEdge, 1, MakeColor(255, 255, 255, 128)));
    EXPECT_EQ((std::vector<uint16_t>{White, Px(15, 15, 15), Px(15, 15, 15), 0}), Region(W - 4, 1, 4, 1));
    EXPECT_EQ(White, screen.GetPixel(W - 2, 0));
    EXPECT_EQ(White, screen.GetPixel(W - 2, 2));
}

TEST_F(DrawTest, TileRepeatsAndCutsAtTheArea)
{
    const uint16_t a = Px(1, 0, 0), b = Px(2, 0, 0), c = Px(3, 0, 0), d = Px(4, 0, 0);
    PXImage image;
    const uint32_t id = AddImage(2, 2, {a, b, c, d});
    // The 2×2 tile starts at the area's corner (1, 1) and repeats over 5×3. Column 5 shows only
    // the tile's left column, and column 6 is not touched.
    EXPECT_EQ(1u, screen.TileImage(id, 1, 1, 5, 3, false));
    EXPECT_EQ((std::vector<uint16_t>{0, 0, 0, 0, 0, 0, //
                                     0, a, b, a, b, a,  //
                                     0, c, d, c, d, c,  //
                                     0, a, b, a, b, a,  //
                                     0, 0, 0, 0, 0, 0}),
              Region(0, 0, 6, 5));
    EXPECT_EQ(0, screen.GetPixel(6, 1));
}

TEST_F(DrawTest, TileOffsetScrollsWithoutGaps)
{
    const uint16_t a = Px(1, 0, 0), b = Px(2, 0, 0), c = Px(3, 0, 0);
    const uint32_t id = AddImage(3, 1, {a, b, c});
    struct Case {
        uint32_t srcX0;
        int32_t w;
        std::vector<uint16_t> expected;
    };
    // The first pixel is source column srcX0 mod 3: 1 → b, 2 → c, 4 → 1 → b, 3 → 0 → a. Later
    // pixels follow without gaps.
    const Case cases[] = {
        {1, 7, {b, c, a, b, c, a, b}},
        {2, 2, {c, a}}, // area narrower than a tile: the first tile is cut, the second starts at 0
        {4, 4, {b, c, a, b}}, // an offset of a tile or more scrolls round
        {3, 3, {a, b, c}},
    };
    for (const Case& cs : cases) {
        FillScreen(0);
        EXPECT_EQ(1u, screen.TileImageOffset(id, cs.srcX0, 0, 0, 0, cs.w, 1, false));
        EXPECT_EQ(cs.expected, Region(0, 0, cs.w, 1)) << cs.srcX0;
        // The pixel just past the area must stay 0, which shows the last tile is cut at w.
        EXPECT_EQ(0, screen.GetPixel(cs.w, 0));
    }
}

// An area far larger than the screen, reaching far past its edges (a definition may ask for
// one), tiles the screen as the same area would pixel for pixel, and walks only the screen.
TEST_F(DrawTest, TilingAHugeAreaDrawsWhatFallsOnTheScreen)
{
    const uint16_t a = Px(1, 0, 0), b = Px(2, 0, 0), c = Px(3, 0, 0), d = Px(0, 1, 0), e = Px(0, 2, 0),
                   f = Px(0, 3, 0);
    const uint32_t iw = 3, ih = 2;
    const std::vector<uint16_t> tile = {a, b, c, d, e, f};
    const uint32_t id = AddImage(iw, ih, tile);
    struct Case {
        int32_t x, y, w, h;
        uint32_t srcX0, srcY0;
    };
    // Case two's x + w = -7 + 2147483647 lies at the edge of int32, and both other cases start
    // tens of millions of tiles away, so tile positions cannot be found by counting from the
    // origin in 32 bits.
    const Case cases[] = {
        {-1000000001, -999999999, 2000000000, 2000000000, 0, 0},
        {-7, -5, 2147483647, 2147483647, 2, 1},
        {2, 3, 2000000000, 2000000000, 1, 0},
    };
    for (const Case& cs : cases) {
        // Offset tiling: the source pixel that lands on (px, py) follows from the area's origin.
        FillScreen(0);
        EXPECT_EQ(1u, screen.TileImageOffset(id, cs.srcX0, cs.srcY0, cs.x, cs.y, cs.w, cs.h, false));
        for (int32_t py = std::max(cs.y, 0); py < H; ++py) {
            for (int32_t px = std::max(cs.x, 0); px < W; ++px) {
                // The 64-bit sums hold px - cs.x, which can pass int32 range. In case one at (0,
                // 0): sx = 1000000001 % 3 = 2 and sy = 999999999 % 2 = 1, so the expected pixel is
                // tile[5], f.
                const int64_t sx = (int64_t{cs.srcX0} + px - cs.x) % iw, sy = (int64_t{cs.srcY0} + py - cs.y) % ih;
                ASSERT_EQ(tile[static_cast<size_t>(sy * iw + sx)], screen.GetPixel(px, py))
                    << "offset tiling at " << px << ", " << py << " of " << cs.x << ", " << cs.y;
            }
        }
        // Alpha tiling: tiles stand at the area's origin plus whole tiles; each pixel is what
        // one tile drawn at the corner blends its source pixel into.
        FillScreen(0);
        // Drawing one tile exactly at (0, 0) onto black records the blended colour of each source
        // pixel at alpha 200. This is the reference for the huge area below.
        EXPECT_EQ(1u, screen.TileImageAlpha(id, 0, 0, iw, ih, 200, false));
        const std::vector<uint16_t> blended = Region(0, 0, iw, ih);
        FillScreen(0);
        EXPECT_EQ(1u, screen.TileImageAlpha(id, cs.x, cs.y, cs.w, cs.h, 200, false));
        for (int32_t py = std::max(cs.y, 0); py < H; ++py) {
            for (int32_t px = std::max(cs.x, 0); px < W; ++px) {
                // TileImageAlpha takes no source offset, so only the distance from the area's
                // corner picks the pixel. For case two at (0, 0): sx = 7 % 3 = 1 and sy = 5 % 2 =
                // 1, which gives blended[4].
                const int64_t sx = (int64_t{px} - cs.x) % iw, sy = (int64_t{py} - cs.y) % ih;
                ASSERT_EQ(blended[static_cast<size_t>(sy * iw + sx)], screen.GetPixel(px, py))
                    << "alpha tiling at " << px << ", " << py << " of " << cs.x << ", " << cs.y;
            }
        }
    }
}

TEST_F(DrawTest, TileAlphaBlendsEveryTile)
{
    const uint32_t id = AddImage(1, 1, {White});
    EXPECT_EQ(1u, screen.TileImageAlpha(id, 0, 0, 3, 2, 128, false));
    // One white pixel tiled over 3×2 at alpha 128 onto black gives 15 in each of the six pixels.
    // Column 3 lies outside the area.
    EXPECT_EQ(std::vector<uint16_t>(6, Px(15, 15, 15)), Region(0, 0, 3, 2));
    EXPECT_EQ(0, screen.GetPixel(3, 0));
}

TEST_F(DrawTest, TilingEmptyAreasAndEmptyImagesEnds)
{
    const uint32_t empty = AddImage(0, 0, {});
    const uint32_t one = AddImage(1, 1, {White});
    // A 0×0 image, a zero height and a negative width all return 1 and draw nothing, as the empty
    // Lit set checks.
    EXPECT_EQ(1u, screen.TileImage(empty, 0, 0, W, H, false));
    EXPECT_EQ(1u, screen.TileImageOffset(empty, 1, 1, 0, 0, W, H, false));
    EXPECT_EQ(1u, screen.TileImageAlpha(empty, 0, 0, W, H, 10, false));
    EXPECT_EQ(1u, screen.TileImage(one, 0, 0, W, 0, false));
    EXPECT_EQ(1u, screen.TileImage(one, 0, 0, -5, 4, false));
    EXPECT_TRUE(Lit(screen, W, H).empty());
}

TEST_F(DrawTest, FastTilingMatchesTheTileByTileLoop)
{
    // The fixed seed makes every run draw the same 200 rounds, so a failing round number can be
    // reproduced.
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        const uint32_t iw = 1 + rng() % 6, ih = 1 + rng() % 5;
        std::vector<uint16_t> pixels(iw * ih);
        for (uint16_t& p : pixels) {
            p = static_cast<uint16_t>(rng() & 0x7FFF);
        }
        const uint32_t id = AddImage(iw, ih, pixels, static_cast<int32_t>(rng() % 4) - 1,
                                     static_cast<int32_t>(rng() % 4) - 1);
        // Source offsets of up to 8 can exceed the image size, which forces wrap-around. Positions
        // from -4 and sizes from -1 reach empty, negative and off-edge areas.
        const uint32_t sx = rng() % 9, sy = rng() % 9;
        const int32_t x = static_cast<int32_t>(rng() % 24) - 4, y = static_cast<int32_t>(rng() % 20) - 4;
        const int32_t w = static_cast<int32_t>(rng() % 22) - 1, h = static_cast<int32_t>(rng() % 16) - 1;
        // Dirty tracking is off in about one round in four, so both paths are compared with
        // tracking on and off.
        const bool tracking = rng() % 4 != 0;
        // Whole screen, one covering rectangle, or scattered rectangles (no shortcut).
        std::vector<PXRect> dirty;
        switch (rng() % 3) {
        case 0:
            dirty = {{0, W, 0, H}};
            break;
        case 1:
            dirty = {{2, 14, 1, 11}};
            break;
        default:
            dirty = {{0, 3, 0, 3}, {8, 12, 6, 9}};
            break;
        }
        // Each run starts from the same filled frame and dirty list. Tracking is set back to true
        // before the list is read. The frame and the rectangles are returned together, so the fast
        // path must match the tile-by-tile loop both in pixels and in what it marks dirty.
        auto run = [&](bool fast) {
            FillScreen(0x1111);
            screen.ClearDirtyList();
            for (const PXRect& r : dirty) {
                screen.InvalidateRect(r, false);
            }
            screen.SetDirtyTracking(tracking);
            if (fast) {
                EXPECT_EQ(1u, screen.TileImageOffset(id, sx, sy, x, y, w, h, false));
            } else {
                EXPECT_EQ(1u, screen.TileImageOffsetPlain(id, sx, sy, x, y, w, h, false));
            }
            screen.SetDirtyTracking(true);
            const PXDirtyList* list = screen.GetDirtyList();
            return std::make_pair(Frame(), std::vector<PXRect>(list->rects, list->rects + list->count));
        };
        const auto plain = run(false);
        const auto fast = run(true);
        ASSERT_EQ(plain.first, fast.first) << "round " << round;
        ASSERT_EQ(plain.second, fast.second) << "round " << round;
    }
}

} // namespace
