// Key frames of scene items: how keys are added, played, clamped and dropped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene/draw_callbacks.h"
#include "scene/scene_item.h"

namespace {

// Draws nothing: plays the item's keys as every draw callback does and remembers the result.
SceneTransform Drawn;
// Hands the frame time to BeginFrame, which gives the item's place, and returns EndFrame's answer:
// the tests expect true on a frame that ends a segment and false in the middle of one.
bool RecordingDraw(float elapsed, CSceneItem* item)
{
    Drawn = item->BeginFrame(elapsed);
    return item->EndFrame();
}

SceneTransform At(float x, float rotation = 0)
{
    SceneTransform t;
    t.x = x;
    t.z = 300;
    t.rotation = rotation;
    return t;
}

// Draw then runs RecordingDraw, so the key rules can be tested without a quad or a texture.
struct TestItem : CSceneItem {
    TestItem() { draw = RecordingDraw; }
};

TEST(SceneItem, FirstKeyIsStoredAsGivenAndItsCallbackDropped)
{
    // Static, because a lambda without captures can still reach it.
    static int calls = 0;
    TestItem item;
    SceneTransform moving = At(10);
    moving.moving = 1;
    item.AddKey(moving, [](float) { ++calls; });
    ASSERT_EQ(item.keys.size(), 1u);
    EXPECT_EQ(item.keys[0].transform.moving, 1);
    EXPECT_EQ(item.keys[0].callback, nullptr);
    EXPECT_FALSE(item.Draw(0.1f));  // moving toward no key: not drawn
    EXPECT_EQ(calls, 0);
    item.AddKey(At(20), nullptr);
    // The earlier 0.1 s frame does not count toward this move: 0.25 s of the default 0.5 s is half
    // of the way from 10 to 20, so 15, where 0.35 s would give 17.
    EXPECT_FALSE(item.Draw(0.25f));
    EXPECT_FLOAT_EQ(Drawn.x, 10 + 0.5f * 10);
}

TEST(SceneItem, MovesPlayOneSegmentAfterAnotherWhateverTheFrameLength)
{
    struct Row {
        const char* what;
        float duration;
        std::vector<float> targets;  // keys added to a resting item at x 0
        std::vector<float> frames;
        std::vector<float> drawnX;
        std::vector<size_t> keysLeft;
    };
    // A key is dropped when the move to the next one ends, so two targets go from 3 keys to 2,
    // then to 1. Time beyond a segment's end is lost: in the third row 1.2 s ends the move to 100,
    // and the next 0.25 s is half of the way to 300, so 200.
    const Row rows[] = {
        {"two keys in 0.5 s each", 0.5f, {100, 200}, {0.25f, 0.25f, 0.25f, 0.25f},
         {50, 100, 150, 200}, {3, 2, 2, 1}},
        {"a 1.2 s frame ends the move at the key", 0.5f, {100}, {1.2f, 0.1f}, {100, 100}, {1, 1}},
        {"a long frame ends only one segment", 0.5f, {100, 300}, {1.2f, 0.25f}, {100, 200}, {2, 2}},
        {"a slower item", 2.0f, {100}, {0.5f, 0.5f, 1.0f}, {25, 50, 100}, {2, 2, 1}},
        {"a paint frame of 0 s", 0.5f, {100}, {0.0f, 0.25f}, {0, 50}, {2, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TestItem item;
        item.duration = row.duration;
        // The resting place. Without it the first target would be stored as the resting key and
        // there would be one segment fewer.
        item.AddKey(At(0), nullptr);
        for (float x : row.targets)
            item.AddKey(At(x), nullptr);
        for (size_t i = 0; i < row.frames.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            item.Draw(row.frames[i]);
            EXPECT_NEAR(Drawn.x, row.drawnX[i], 1e-3f);
            EXPECT_EQ(item.keys.size(), row.keysLeft[i]);
        }
    }
}

TEST(SceneItem, ComingToRestBringsTheRotationIntoRangeOnce)
{
    struct Row {
        float rotation, rest;
    };
    // One turn at most is added or taken: 10 becomes about 3.717, still above pi, and 3.1415927
    // itself stays.
    const Row rows[] = {{3.5f, 3.5f - 6.2831855f}, {-7.0f, -0.7168145f}, {1.0f, 1.0f},
                        {-3.2f, -3.2f + 6.2831855f}, {3.1415927f, 3.1415927f}, {10.0f, 10.0f - 6.2831855f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "rotation " << row.rotation);
        TestItem item;
        item.AddKey(At(0), nullptr);
        item.AddKey(At(0, row.rotation), nullptr);
        // A 1 s frame is longer than the default 0.5 s, so the move ends at once and GetKey then
        // reads the landed key.
        EXPECT_TRUE(item.Draw(1.0f));
        SceneTransform rest;
        item.GetKey(&rest);
        EXPECT_NEAR(rest.rotation, row.rest, 1e-5f);
    }
}

TEST(SceneItem, KeyEditsFollowTheirRules)
{
    SceneTransform delta;
    delta.x = 5;
    delta.y = -5;
    delta.rotation = 0.5f;
    delta.sx = 2;
    delta.sy = 3;

    TestItem none;
    none.AddKeyOffset(nullptr, delta);
    EXPECT_FALSE(none.HasKey()) << "an offset needs a key to start from";
    SceneTransform untouched = At(42);
    none.GetKey(&untouched);
    EXPECT_EQ(untouched.x, 42) << "GetKey without a key leaves out alone";

    TestItem offset;
    offset.AddKey(At(10), nullptr);
    // The new key is counted from the one already there, x 10 + 5 = 15, and that one starts moving
    // toward it.
    offset.AddKeyOffset(nullptr, delta);
    ASSERT_EQ(offset.keys.size(), 2u);
    EXPECT_EQ(offset.keys[0].transform.moving, 1);
    const SceneTransform& added = offset.keys[1].transform;
    EXPECT_EQ(added.moving, 0);
    EXPECT_FLOAT_EQ(added.x, 15);
    EXPECT_FLOAT_EQ(added.y, -5);
    EXPECT_FLOAT_EQ(added.rotation, 0.5f);
    EXPECT_FLOAT_EQ(added.sx, 2);
    EXPECT_FLOAT_EQ(added.sy, 3);

    // A drag during a move stops it at the offset place of the current key.
    offset.Draw(0.25f);
    // The item is now drawn halfway, at 12.5. The offset is added to the key's own 10 and not to
    // the drawn place, so the item stops at 15 and not at 17.5.
    offset.OffsetKey(&delta);
    EXPECT_EQ(offset.keys[0].transform.moving, 0);
    offset.Draw(0.25f);
    EXPECT_FLOAT_EQ(Drawn.x, 15);
    // The key that the move was heading for stays in the list, though the item no longer moves
    // toward it.
    EXPECT_EQ(offset.keys.size(), 2u);

    // SetKey overwrites the current key and drops the rest; PopKey of the last key empties.
    offset.SetKey(At(7));
    ASSERT_EQ(offset.keys.size(), 1u);
    EXPECT_FLOAT_EQ(offset.keys[0].transform.x, 7);
    offset.PopKey();
    EXPECT_FALSE(offset.HasKey());
}

TEST(SceneItem, KeyCallbackSeesTheMoveThenZero)
{
    static std::vector<float> values;
    // The static list outlives the test, so a repeated run would still hold the values of the run
    // before.
    values.clear();
    TestItem item;
    item.AddKey(At(0), nullptr);
    item.AddKey(At(100), [](float value) { values.push_back(value); });
    item.Draw(0.2f);
    item.Draw(0.2f);
    // Two frames make four calls. The 0.2 is in seconds, the length of the first frame; as a share
    // of the 0.5 s move it would be 0.4.
    const std::vector<float> expected = {0.0f, 0.0f, 0.2f, 0.0f};
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-6f) << "call " << i;
}

TEST(SceneItem, CopyTakesTheCurrentKeyAndSharesTheTexture)
{
    TestItem source;
    source.AddKey(At(10), nullptr);
    source.AddKey(At(20), nullptr);
    source.entryIndex = 4;
    source.textureState = 3;
    source.duration = 2;
    source.imageName = L"";

    TestItem copy;
    // Both of these keys must be gone after the copy, which takes the source's 10 and leaves its
    // 20.
    copy.AddKey(At(99), nullptr);
    copy.AddKey(At(98), nullptr);
    copy.imageName = L"own.png";
    copy.CopyFrom(source);
    ASSERT_EQ(copy.keys.size(), 1u);
    EXPECT_FLOAT_EQ(copy.keys[0].transform.x, 10);
    EXPECT_EQ(copy.entryIndex, 4);
    EXPECT_TRUE(copy.imageName.empty()) << "the name is the source's to keep";
    EXPECT_EQ(copy.textureState, 1) << "not copied";
    EXPECT_FLOAT_EQ(copy.duration, 0.5f) << "not copied";

    // A copy that took only the current key, as above, would leave one key here instead of two.
    source.CopyFrom(source);
    EXPECT_EQ(source.keys.size(), 2u) << "a copy onto itself changes nothing";
    EXPECT_EQ(source.textureState, 3);

    TestItem empty;
    // A source without keys empties the target's list too; the old key does not stay behind.
    copy.CopyFrom(empty);
    EXPECT_FALSE(copy.HasKey());
}

TEST(SceneItem, SetupsForceSpecularWhiteAndOpaqueDiffuse)
{
    D3DMATERIAL9 material{};
    material.Diffuse = {0.2f, 0.3f, 0.4f, 0.1f};
    material.Specular = {0, 0, 0, 0};
    TestItem item;
    // The 300 letters are cut to 259, MAX_PATH less the terminating null. Of the diffuse colour
    // the alpha is forced, from 0.1 to 1, while the green keeps its 0.3.
    SetupImageItem(item, 0, std::wstring(300, L'x').c_str(), 2, material, 8, 12, ComposeWorldNoRotation);
    EXPECT_EQ(item.material.Specular.r, 1);
    EXPECT_EQ(item.material.Specular.a, 1);
    EXPECT_EQ(item.material.Diffuse.a, 1);
    EXPECT_EQ(item.material.Diffuse.g, 0.3f);
    EXPECT_EQ(item.imageName.size(), 259u);
    EXPECT_EQ(item.draw, DrawImageItem);
    EXPECT_EQ(item.visible, 0);
    // The same item is set up again, so the name and callback of the image setup must be replaced.
    SetupEntryItem(item, 0, material, 5, 4, 6);
    EXPECT_TRUE(item.imageName.empty());
    EXPECT_EQ(item.draw, DrawEntryItem);
    EXPECT_EQ(item.compose, ComposeWorld);
}

TEST(SceneItem, DrawCallbacksPlayTheKeysLikeTheEngine)
{
    // Without a quad to draw, every member still moves its item.
    for (DrawCallback callback : {DrawPlainItem, DrawImageItem, DrawEdgePivotItem, DrawBookBarItem}) {
        CSceneItem item;
        item.ownerScreen = 7;  // a screen without a vertex array
        item.draw = callback;
        item.AddKey(At(0), nullptr);
        item.AddKey(At(100), nullptr);
        // Half of the 0.5 s move, then its end, where the first key goes and Draw returns true.
        EXPECT_FALSE(item.Draw(0.25f));
        EXPECT_TRUE(item.Draw(0.25f));
        EXPECT_EQ(item.keys.size(), 1u);
    }
    CSceneItem untransformed;
    SetupUntransformedItem(untransformed, ScreenSlideshow, D3DMATERIAL9{}, 0, 0);
    untransformed.AddKey(At(0), nullptr);
    untransformed.AddKey(At(1), nullptr);
    // A frame of 1 s is twice the default duration, so a callback that played the keys would drop
    // the first one.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(untransformed.Draw(1.0f));
    EXPECT_EQ(untransformed.keys.size(), 2u) << "never drops a key";
}

}  // namespace
