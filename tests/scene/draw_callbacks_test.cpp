// The matrices of the draw callbacks, checked as numbers: where each pivot and compose rule puts
// the points of a quad, and the elements of the composed world matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scene/draw_callbacks.h"

namespace {

// An off-centre quad: bottom left (10, 20), top left (10, 70), top right (110, 70), z 300.
const QuadCorners Quad{{10, 20, 300}, {10, 70, 300}, {110, 70, 300}};

D3DXVECTOR3 Apply(const D3DXMATRIX& m, D3DXVECTOR3 p)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

void ExpectPoint(D3DXVECTOR3 actual, D3DXVECTOR3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

SceneTransform Placed(float rotation, float sx, float sy)
{
    SceneTransform t;
    t.x = 5;
    t.y = 6;
    t.z = 300;
    t.sx = sx;
    t.sy = sy;
    t.rotation = rotation;
    return t;
}

D3DXMATRIX World(ComposeCallback compose, const ItemMatrices& m, const SceneTransform& t)
{
    CSceneItem item;
    item.compose = compose;
    return ComposeItemWorld(item, m, t);
}

TEST(DrawCallbacks, EachPivotStaysWhereItsRuleSaysWhateverTheTurnAndScale)
{
    const PanelPosition panel{-40, 25};
    const float hp = 30;
    struct Row {
        const char* what;
        ItemMatrices (*matrices)(const QuadCorners&, const SceneTransform&);
        D3DXVECTOR3 pivot;  // in the quad's own coordinates
        D3DXVECTOR3 placed;  // where it lands for t = Placed(...)
    };
    const float h = 50;  // the quad's height
    const Row rows[] = {
        {"centre", CentredMatrices, {60, 45, 300}, {5, 6, 300}},
        {"middle of the bottom edge", EdgePivotMatrices, {60, 20, 300}, {5, 6 - h / 2, 300}},
        {"42 right of the bottom middle", ContrastPanelMatrices, {102, 20, 300}, {47, 6 - h / 2, 300}},
        {"4 above the bottom middle", BookSubmenuMatrices, {60, 24, 300}, {5, 6 - h / 2 + 4, 300}},
        {"knob on the panel", [](const QuadCorners& q, const SceneTransform& t) {
             return ContrastKnobMatrices(q, t, PanelPosition{-40, 25}, 30);
         },
         {60 - 5 + 327, 45 - hp - 9, 300}, {panel.x + 42, panel.y - hp, 300}},
    };
    for (const Row& row : rows) {
        for (const float rotation : {0.0f, 0.7f, -2.5f}) {
            for (const float scale : {1.0f, 2.0f}) {
                SCOPED_TRACE(testing::Message() << row.what << ", rotation " << rotation << ", scale " << scale);
                const SceneTransform t = Placed(rotation, scale, scale * 1.5f);
                const D3DXMATRIX world = World(ComposeWorld, row.matrices(Quad, t), t);
                ExpectPoint(Apply(world, row.pivot), row.placed);
            }
        }
    }
}

TEST(DrawCallbacks, ComposeRulesAsMatrixElements)
{
    const float angle = 0.5f;
    const float c = std::cos(angle), s = std::sin(angle);
    SceneTransform t = Placed(angle, 2, 3);
    t.sz = 1.5f;
    const ItemMatrices m = CentredMatrices(Quad, t);
    const float cx = -60, cy = -45, cz = -300;  // the centre translation
    struct Row {
        const char* what;
        ComposeCallback compose;
        float expected[16];
    };
    const Row rows[] = {
        // Scale, turn, place: rows of S x R, then the centre scaled and turned plus the position.
        {"ComposeWorld", ComposeWorld,
         {2 * c, 2 * s, 0, 0, -3 * s, 3 * c, 0, 0, 0, 0, 1.5f, 0,
          cx * 2 * c - cy * 3 * s + 5, cx * 2 * s + cy * 3 * c + 6, cz * 1.5f + 300, 1}},
        // Place, then scale: the position is scaled too, the rotation is not used.
        {"ComposeWorldNoRotation", ComposeWorldNoRotation,
         {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1.5f, 0, (cx + 5) * 2, (cy + 6) * 3, (cz + 300) * 1.5f, 1}},
        // Flat scale, turn, place, then the whole zoomed by sz about the origin.
        {"ComposeWorldZoomed", ComposeWorldZoomed,
         {2 * c * 1.5f, 2 * s * 1.5f, 0, 0, -3 * s * 1.5f, 3 * c * 1.5f, 0, 0, 0, 0, 1.5f, 0,
          (cx * 2 * c - cy * 3 * s + 5) * 1.5f, (cx * 2 * s + cy * 3 * c + 6) * 1.5f, (cz + 300) * 1.5f, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const D3DXMATRIX world = World(row.compose, m, t);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(static_cast<const float*>(world)[i], row.expected[i], 1e-3f) << "element " << i;
    }
}

TEST(DrawCallbacks, CurrentEntryFrameIsTheGrownCardShiftedRightAndDown)
{
    for (const float rotation : {0.0f, 1.0f}) {
        SCOPED_TRACE(rotation);
        const SceneTransform t = Placed(rotation, 1, 1);
        const ItemMatrices m = CentredMatrices(Quad, t);
        const D3DXMATRIX frame = CurrentEntryFrameWorld(m, t);
        const float grown = 1.2658228f + 0.1f;
        // The card's centre moves by (14, -5) grown, turned with the card, then placed.
        const float dx = 14 * grown, dy = -5 * grown;
        const D3DXVECTOR3 centre{5 + dx * std::cos(rotation) - dy * std::sin(rotation),
                                 6 + dx * std::sin(rotation) + dy * std::cos(rotation), 300};
        ExpectPoint(Apply(frame, {60, 45, 300}), centre);
        // Its corners are the card's grown by 1.3658228 about the centre.
        const D3DXVECTOR3 corner = Apply(frame, Quad.a);
        EXPECT_NEAR(std::hypot(corner.x - centre.x, corner.y - centre.y), std::hypot(50.f, 25.f) * grown, 1e-2f);
    }
}

TEST(DrawCallbacks, IconsByKind)
{
    const struct {
        unsigned kind;
        int icon;
    } rows[] = {{64, 1}, {128, 0}, {256, 10}, {512, 11}, {1024, 12}, {2048, 13}, {2, 6}, {0, 6}, {4096, 6}};
    for (const auto& row : rows)
        EXPECT_EQ(IconForKind(row.kind), row.icon) << "kind " << row.kind;
}

TEST(DrawCallbacks, LongNamesAreCutToTheWidth)
{
    const std::wstring name(100, L'a');
    const struct {
        const char* what;
        int width;
        std::wstring shown;
    } rows[] = {
        {"fits", 650, name},
        {"a 100-character name 1000 pixels wide", 1000, std::wstring(62, L'a') + L"..."},
        {"extremely wide glyphs never give a negative length", 100000, L"..."},
        {"no measurement", 0, name},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ShortenToWidth(name, row.width, 650), row.shown) << row.what;
}

TEST(DrawCallbacks, FogFollowsTheSineOfTheMove)
{
    EXPECT_FLOAT_EQ(FogDensity(0.0f), 0.0f);
    EXPECT_NEAR(FogDensity(1.5707964f), 0.0015f, 1e-9f);
    EXPECT_NEAR(FogDensity(0.5f), std::sin(0.5f) * 0.0015f, 1e-9f);
}

}  // namespace
