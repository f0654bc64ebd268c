// Sprite animation without a GL context: frame-list timing, looping and ending, sprite-sheet
// stepping and cells, the malformed records a hand-made file can hold, and the records' JSON.
#include "engine/core/FrameRateController.hpp"
#include "engine/gfx/components/Sprite.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace Kiv;

namespace
{
// Runs sprites by calling Update directly, with the shared frame clock fixed at 60 updates per
// second, so that times in seconds turn into update counts: 0.1 s is about 6 updates. Expected
// counts allow an update or so of slack for rounding in the summed times.
class SpriteAnimation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock->frameTime = 1.0 / 60.0;
        clock->timeScale = 1.0;
    }
    // The clock is a singleton that outlives the test, so the values found at construction are put
    // back for whatever runs next.
    void TearDown() override
    {
        clock->frameTime = saved.first;
        clock->timeScale = saved.second;
    }

    // Builds a consistent list with one frame per delay: {0.1, 0.5} gives f0.png and f1.png with a
    // framecount of 2. The delays are moved only after the loop has used their size.
    static SpriteAnimationData FrameList(std::vector<float> delays)
    {
        SpriteAnimationData anim;
        for (std::size_t i = 0; i < delays.size(); ++i)
            anim.frames.push_back("f" + std::to_string(i) + ".png");
        anim.delays = std::move(delays);
        anim.framecount = static_cast<unsigned>(anim.frames.size());
        return anim;
    }

    // The grid is fixed at 4 by 2, while framecount and delays are independent, so a test can make
    // them disagree on purpose.
    static Spritesheet Sheet(unsigned framecount, std::vector<float> delays, float duration = 1.0f)
    {
        Spritesheet sheet;
        sheet.texture = "sheet.png";
        sheet.columns = 4;
        sheet.rows = 2;
        sheet.framecount = framecount;
        sheet.delays = std::move(delays);
        sheet.duration = duration;
        return sheet;
    }

    // The update numbers (from 1) on which the frame index changed, and the index it took.
    static std::vector<std::pair<int, unsigned>> Changes(Sprite& sprite, int updates)
    {
        std::vector<std::pair<int, unsigned>> changes;
        for (int i = 1; i <= updates; ++i)
        {
            const unsigned before = sprite.frameIndex;
            sprite.Update();
            if (sprite.frameIndex != before) changes.emplace_back(i, sprite.frameIndex);
        }
        return changes;
    }

    FrameRateController* clock = FrameRateController::Instance();
    // Must stay declared after clock, because members are initialised in declaration order and
    // this one reads through the pointer. It is filled before SetUp changes the values.
    std::pair<double, double> saved{clock->frameTime, clock->timeScale};
};

TEST_F(SpriteAnimation, FrameListTimesEachFrameFromWhatThePreviousOneLeftOver)
{
    Sprite sprite;
    sprite.mFilename.value = "own.png";
    sprite.mpAnim.value = FrameList({0.1f, 0.5f});
    // This update is made outside Changes, so the first switch, due after about 6 updates, shows
    // up there as number 5.
    sprite.Update();
    EXPECT_EQ(sprite.mFilename.value, "own.png") << "the renderable's own picture shows first";
    // Frame 1 comes at about 0.1 s and starts 0.4 s in debt, so it shows for about 0.9 s; after the
    // wrap the frame time keeps about 0.4 s: frame 0 shows for one update, frame 1 for about 0.6 s.
    const auto changes = Changes(sprite, 200);
    ASSERT_GE(changes.size(), 4u);
    EXPECT_NEAR(changes[0].first, 5, 1);
    EXPECT_EQ(changes[0].second, 1u);
    // On a switch the new frame's delay is taken off the time: 0.1 - 0.5 = -0.4. Climbing back to
    // 0.5 takes 0.9 s, which is 54 updates.
    EXPECT_NEAR(changes[1].first - changes[0].first, 54, 1);
    EXPECT_EQ(changes[1].second, 0u);
    // The wrap leaves 0.5 - 0.1 = 0.4, already above frame 0's delay of 0.1, so the next update
    // moves on. That gives 0.4 - 0.5 = -0.1, and the 0.6 s up to 0.5 makes the 36 updates checked
    // next.
    EXPECT_EQ(changes[2].first - changes[1].first, 1);
    EXPECT_NEAR(changes[3].first - changes[2].first, 36, 1);
    EXPECT_EQ(sprite.mFilename.value, sprite.mpAnim.value.frames[sprite.frameIndex]);
}

TEST_F(SpriteAnimation, ANonLoopingListEndsOnItsLastFrameAndThenHolds)
{
    Sprite sprite;
    sprite.mbAnimLoop.value = false;
    sprite.mpAnim.value = FrameList({0.1f, 0.1f, 0.1f});
    // Three frames of 0.1 s last about 18 updates. After 15 the last frame is still showing; after
    // 30 the list has ended.
    for (int i = 0; i < 15; ++i)
        sprite.Update();
    EXPECT_TRUE(sprite.playing);
    for (int i = 0; i < 15; ++i)
        sprite.Update();
    EXPECT_FALSE(sprite.playing);
    EXPECT_TRUE(sprite.finished);
    EXPECT_EQ(sprite.frameIndex, 2u);
    EXPECT_EQ(sprite.mFilename.value, "f2.png");
    for (int i = 0; i < 60; ++i)
        sprite.Update();
    EXPECT_TRUE(sprite.finished) << "stays set once the animation is over";
    EXPECT_EQ(sprite.frameIndex, 2u);
}

TEST_F(SpriteAnimation, TimeScaleStopsFrameListsButNotSheetsAndSpeedScalesBoth)
{
    Sprite list;
    list.mpAnim.value = FrameList({0.1f, 0.1f});
    Sprite sheet;
    sheet.mbUsingSpritesheet.value = true;
    sheet.mpSpritesheet.value = Sheet(8, std::vector<float>(8, 0.1f));
    clock->timeScale = 0.0;
    EXPECT_TRUE(Changes(list, 60).empty());
    // One second at 0.1 s a frame gives 9 or 10 changes, depending on rounding. That is more than
    // the 8 frames, so the sheet also wraps, all while the time scale is 0.
    EXPECT_NEAR(static_cast<double>(Changes(sheet, 60).size()), 9.5, 1.0);
    EXPECT_EQ(sheet.mFilename.value, "sheet.png");

    clock->timeScale = 1.0;
    Sprite fast;
    fast.mAnimSpeed.value = 2.0f;
    fast.mpAnim.value = FrameList({0.1f, 0.1f});
    // Twice the speed fits 2 s of animation into 60 updates: 2 / 0.1 = 20 changes.
    EXPECT_NEAR(static_cast<double>(Changes(fast, 60).size()), 20.0, 1.0);
    Sprite held;
    held.mAnimSpeed.value = 0.0f;
    held.mpAnim.value = FrameList({0.1f, 0.1f});
    EXPECT_TRUE(Changes(held, 60).empty());
}

TEST_F(SpriteAnimation, MalformedRecordsNeverReadPastTheirListsOrAdvance)
{
    // Each case spoils a fresh sprite in one way. The sprite must then keep both its index and its
    // own picture for 120 updates, or 2 s, far longer than the delays given.
    struct Case
    {
        const char* what;
        std::function<void(Sprite&)> set;
    };
    const Case cases[] = {
        {"no frames", [](Sprite& s) { s.mpAnim.value.delays = {0.1f}; }},
        {"no delays", [](Sprite& s) { s.mpAnim.value.frames = {"a.png"}; }},
        {"a sheet of 0 frames",
         [](Sprite& s)
         {
             s.mbUsingSpritesheet.value = true;
             s.mpSpritesheet.value = Sheet(0, {0.1f});
         }},
        {"a sheet of duration 0",
         [](Sprite& s)
         {
             s.mbUsingSpritesheet.value = true;
             // The delays are usable here; the zero duration alone keeps the sheet from playing.
             s.mpSpritesheet.value = Sheet(8, {0.1f, 0.1f}, 0.0f);
         }},
    };
    for (const Case& c : cases)
    {
        Sprite sprite;
        sprite.mFilename.value = "own.png";
        c.set(sprite);
        EXPECT_TRUE(Changes(sprite, 120).empty()) << c.what;
        EXPECT_EQ(sprite.mFilename.value, "own.png") << c.what;
    }

    // Fewer delays than frames: the frames with a delay play, the first without one holds.
    Sprite sprite;
    sprite.mpAnim.value = FrameList({0.1f, 0.1f, 0.1f});
    sprite.mpAnim.value.delays = {0.1f};
    const auto changes = Changes(sprite, 120);
    // Only frame 0 has a delay, so the single change is to frame 1, which then holds instead of
    // going on to frame 2 or wrapping.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].second, 1u);
    Sprite sheet;
    sheet.mbUsingSpritesheet.value = true;
    // Eight frames with two delays: frames 0 and 1 are timed, and the sheet stops on frame 2, the
    // first without a delay.
    sheet.mpSpritesheet.value = Sheet(8, {0.1f, 0.1f});
    EXPECT_EQ(Changes(sheet, 120).size(), 2u);
    EXPECT_EQ(sheet.frameIndex, 2u);

    // Restarting a list that claims frames it does not have changes nothing.
    Sprite empty;
    empty.mFilename.value = "own.png";
    empty.mpAnim.value.framecount = 3;
    // Set to a value other than 0, so that a rewind would be noticed.
    empty.frameIndex = 2;
    empty.RestartAnimation();
    EXPECT_EQ(empty.frameIndex, 2u);
    EXPECT_EQ(empty.mFilename.value, "own.png");
}

TEST_F(SpriteAnimation, RestartShowsTheFirstFrameAndKeepsTheFlags)
{
    Sprite sprite;
    sprite.mbAnimLoop.value = false;
    sprite.mpAnim.value = FrameList({0.05f, 0.05f});
    // The list lasts 2 x 0.05 = 0.1 s, about 6 updates, so 30 leave it well past its end.
    for (int i = 0; i < 30; ++i)
        sprite.Update();
    ASSERT_FALSE(sprite.playing);
    sprite.RestartAnimation();
    EXPECT_EQ(sprite.frameIndex, 0u);
    EXPECT_EQ(sprite.frameTime, 0.0f);
    EXPECT_EQ(sprite.mFilename.value, "f0.png");
    // Restarting rewinds the index, the time and the picture but does not set the sprite playing:
    // one that had finished shows f0.png and stays stopped.
    EXPECT_FALSE(sprite.playing);
    EXPECT_TRUE(sprite.finished);
}

TEST(SpriteSheetCell, FramesGoRowByRowAndACellScalesThenOffsets)
{
    Spritesheet sheet;
    sheet.columns = 4;
    sheet.rows = 2;
    // With 4 columns, frame 5 is in column 1 of row 1, counting from 0. A cell is 1/4 wide and 1/2
    // high, so it runs from (0.25, 0.5) to (0.5, 1.0). Were the offset applied before the scale,
    // it would be shrunk as well and the corner would miss.
    const glm::mat4 cell = sheet.CellOf(5).value();
    const glm::vec4 corner = cell * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const glm::vec4 far = cell * glm::vec4(1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(corner.x, 0.25f);
    EXPECT_FLOAT_EQ(corner.y, 0.5f);
    EXPECT_FLOAT_EQ(far.x, 0.5f);
    EXPECT_FLOAT_EQ(far.y, 1.0f);
    sheet.rows = 0;
    // A grid without rows or columns has no cell size, so the result is an empty optional instead
    // of a division by zero. Callers have to check before using value().
    EXPECT_FALSE(sheet.CellOf(5).has_value());
    sheet.rows = 2;
    sheet.columns = 0;
    EXPECT_FALSE(sheet.CellOf(0).has_value());
}

// Reads into a throwaway record and hands back the text of the JSON error, so a test can check the
// wording. Only json::exception is caught; anything else passes through and fails the test.
std::string ReadError(const json& j)
{
    SpriteAnimationData anim;
    try
    {
        JsonTraits<SpriteAnimationData>::Read(j, anim);
    }
    catch (const json::exception& e)
    {
        return e.what();
    }
    return "";
}

TEST(SpriteRecordsJson, NumbersComeFromAnyNumericFormAndNamesMustBeStrings)
{
    const json j = json::parse(R"({"name": "walk", "duration": 1, "framecount": 2.7,
        "frames": [{"name": "a.png"}, {"name": "b.png"}], "delays": [{"time": 0.1}, {"time": true}]})");
    SpriteAnimationData anim;
    JsonTraits<SpriteAnimationData>::Read(j, anim);
    // The fraction is cut off, not rounded: 2.7 becomes 2. In the delays below, the boolean true
    // counts as 1.0.
    EXPECT_EQ(anim.framecount, 2u);
    EXPECT_EQ(anim.frames, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(anim.delays, (std::vector<float>{0.1f, 1.0f}));
    // Reads into the already filled record on purpose: the lists must be replaced, or there would
    // be four frames.
    JsonTraits<SpriteAnimationData>::Read(j, anim);
    EXPECT_EQ(anim.frames.size(), 2u) << "a second read does not append";

    // Writing the record and reading it back must give an equal one, so that saving loses nothing.
    json written;
    JsonTraits<SpriteAnimationData>::Write(written, anim);
    SpriteAnimationData back;
    JsonTraits<SpriteAnimationData>::Read(written, back);
    EXPECT_TRUE(JsonTraits<SpriteAnimationData>::Equal(anim, back));

    json badName = j;
    badName["name"] = 3;
    EXPECT_NE(ReadError(badName).find("type must be string, but is number"), std::string::npos);
    json noDelays = j;
    noDelays.erase("delays");
    // A missing key is reported as a null of the wrong type; it is not taken as an empty list.
    EXPECT_NE(ReadError(noDelays).find("type must be array, but is null"), std::string::npos);

    Spritesheet sheet;
    sheet.name = "run";
    sheet.texture = "run.png";
    sheet.framecount = 6;
    sheet.rows = 2;
    sheet.columns = 3;
    sheet.delays = {0.1f, 0.2f};
    json sheetJson;
    JsonTraits<Spritesheet>::Write(sheetJson, sheet);
    Spritesheet sheetBack;
    JsonTraits<Spritesheet>::Read(sheetJson, sheetBack);
    EXPECT_EQ(sheetBack, sheet);
    // The float is widened to double when written, so the expected value goes through float too; a
    // plain 0.2 is a different double and would not compare equal.
    EXPECT_EQ(sheetJson["delays"][1]["time"].get<double>(), static_cast<double>(0.2f));
}

} // namespace
