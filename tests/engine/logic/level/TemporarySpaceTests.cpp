// Temporary spaces shown when lever categories complete: the timeline of fades and the show, layer
// 20, spaces hidden before and menu spaces left alone, re-arming, categories complete at load, and
// space files that are missing or not plain names (the level only fades back in).
#include "LevelScenes.hpp"

#include "engine/logic/level/CreateSpaceAnimComp.hpp"
#include "engine/logic/level/LeverRegistry.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"

#include <filesystem>

using namespace Kiv;
using namespace LevelTest;

namespace
{
// Builds a small level around the lever category "gate", completes or breaks that category, and
// steps the engine to see when the show's space appears, what it hides and pauses, and when it
// goes. The fixture writes the space file before a level is loaded, because the show reads it by
// name. The gate outlives a load, so setting it first gives a level that starts complete. Time is
// counted in frames of 1/64 s, which a double holds exactly: 0.5 s is 32 frames and 5 s is 320,
// with no rounding drift.
constexpr double kFrame = 1.0 / 64.0;

// Waits for one lever in "gate". Its times set the frame counts used below: the level fades for
// 0.5 s (32 frames), the space stays for 5 s (320 frames) and starts its own fade out 1 s before
// that, at 5 - 1 = 4 s (256 frames).
json Show(const std::string& file)
{
    return Thing("show", 0, 0,
                 json::array(
                     {SceneGen::Comp("Kiv::CreateSpaceAnimComp",
                                     {{"categories", {{"categories", {{{"name", "gate"}, {"number", 1}}}}}},
                                      {"space_name", file},
                                      {"timer", 5.0},
                                      {"in_space_fade_times", 1.0},
                                      {"fade_in_out_times", 0.5}})}))
        .Json();
}

class TemporarySpaces : public LevelFixture
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(engine.WorkPath("Resources/Spaces"));
        // The file stores id 7, so a test can tell the stored layer from the 20 the show gives.
        // The object "seen" proves that the content was built and not just an empty space.
        json vision = SceneGen::Space("Vision", 7, json::array({Thing("seen", 0, 0).Json()}));
        KivTest::WriteFile(engine.WorkPath("Resources/Spaces/vision.space"),
                           json{{"SpaceName", "Vision"}, {"SpaceData", vision}}.dump());
    }
    // Hidden and Menu_Main both start invisible, so a test can tell a space the show brings back
    // from one it leaves alone. With inMenu the show sits in Menu_Options instead of the level, in
    // a space that keeps running during the show.
    void LoadLevel(const std::string& file = "vision", bool inMenu = false)
    {
        json others = json::array(
            {SceneGen::Space("Hidden", 2, json::array(), false),
             SceneGen::Space("Menu_Main", 3, json::array(), false),
             SceneGen::Space("Menu_Options", 4, inMenu ? json::array({Show(file)}) : json::array())});
        Load(inMenu ? json::array({Player(0, 0)}) : json::array({Player(0, 0), Show(file)}), "level", others);
    }
    void Step(int frames = 1) { engine.Step(frames, kFrame); }
    static GameObject* Space(const char* name) { return Scene::Instance()->GetSpace(name); }
    static bool Visible(const char* name)
    {
        return Space(name)->GetComponent<SpaceRenderComp>()->IsVisible();
    }
    static bool Paused(const char* name) { return Space(name)->GetComponent<SpacePauseComp>()->paused; }
    // A missing overlay counts as 0, so an expected 0 holds both before the overlay is made and
    // once its quad is gone. Quads marked for destruction can still be among the children and are
    // left out.
    static int Quads(const char* space, const char* quad)
    {
        const GameObject* overlay = Space(space);
        int count = 0;
        if (overlay)
            for (const GameObject* child : overlay->GetChildren())
                if (child->GetName() == quad && !child->IsDestroyPending()) ++count;
        return count;
    }
    CreateSpaceAnimComp* TheShow() { return Obj("show")->GetComponent<CreateSpaceAnimComp>(); }
    // Steps until the show's space is there (at most the given frames); the frames it took.
    int StepUntilShown(int limit)
    {
        // Steps before it looks, so the count starts at 1. Failure is -1, which is why callers
        // check for more than 0.
        for (int frame = 1; frame <= limit; ++frame)
        {
            Step();
            if (Space("Vision")) return frame;
        }
        return -1;
    }
};

TEST_F(TemporarySpaces, TheLevelFadesOutTheSpaceShowsOnLayer20AndTheLevelComesBackAtTheEnd)
{
    LoadLevel();
    Step();
    SetGate(true);
    Step();
    EXPECT_EQ(Quads("FadeOutSpace", "fadeout"), 1) << "the level fades out";
    EXPECT_EQ(StepUntilShown(40), 32) << "once the 0.5 s fade is over";
    EXPECT_EQ(Space("Vision")->GetSpaceId(), 20) << "whatever layer the file stores";
    EXPECT_NE(Space("Vision")->FindChildByName("seen"), nullptr);
    EXPECT_TRUE(Visible("Vision"));
    EXPECT_EQ(Quads("FadeInSpace", "fadein"), 1) << "the space fades in";
    for (const char* level : {"Level", "Hidden"})
    {
        EXPECT_FALSE(Visible(level)) << level;
        EXPECT_TRUE(Paused(level)) << level;
    }
    EXPECT_TRUE(Visible("Menu_Options")) << "menu spaces are left alone";
    EXPECT_FALSE(Paused("Menu_Options"));

    Step(254); // 4 s less two frames into the show
    EXPECT_EQ(Quads("FadeOutSpace", "fadeout"), 0);
    // 254 + 4 = 258 frames pass the 256 that make 4 s. 60 more give 318, two short of the 320 that
    // make 5 s, and the last 4 end at 322. Looking two frames to either side keeps the checks off
    // the boundary frame itself.
    Step(4);
    EXPECT_EQ(Quads("FadeOutSpace", "fadeout"), 1) << "the space fades out from 4 s";
    Step(60);
    EXPECT_FALSE(Visible("Level")) << "still showing just before 5 s";
    Step(4);
    EXPECT_TRUE(Visible("Level"));
    EXPECT_FALSE(Paused("Level"));
    EXPECT_TRUE(Visible("Hidden")) << "hidden before the show, shown after it";
    EXPECT_FALSE(Visible("Menu_Main")) << "menu spaces are never shown by it";
    EXPECT_EQ(Space("Vision"), nullptr) << "removed once the level runs again";
    EXPECT_TRUE(TheShow()->IsDone());
}

TEST_F(TemporarySpaces, CategoriesCompleteAtLoadShowNothingAndGoingIncompleteRearmsTheShow)
{
    // Set before the load, so the show finds its category complete at its start and counts as done
    // without playing.
    SetGate(true);
    LoadLevel();
    EXPECT_TRUE(TheShow()->IsDone());
    Step(100);
    EXPECT_EQ(Space("FadeOutSpace"), nullptr);
    EXPECT_EQ(Space("Vision"), nullptr);

    SetGate(false);
    Step();
    EXPECT_FALSE(TheShow()->IsDone());
    SetGate(true);
    EXPECT_GT(StepUntilShown(40), 0) << "shown again";
}

TEST_F(TemporarySpaces, AFileThatDoesNotReadLeavesTheLevelRunningAndFadesItBackIn)
{
    for (const char* file : {"missing", "../vision"})
    {
        // The round before leaves the gate complete, and a level loaded that way would count as
        // done at once and never try the file.
        SetGate(false);
        LoadLevel(file);
        Step();
        SetGate(true);
        // 40 frames cover the 32 of the fade out and leave a few in which the failed read must
        // have turned into a fade in whose quad is still live.
        Step(40);
        EXPECT_TRUE(Visible("Level")) << file;
        EXPECT_FALSE(Paused("Level")) << file;
        EXPECT_EQ(Space("Vision"), nullptr) << file;
        EXPECT_TRUE(TheShow()->IsDone()) << file;
        EXPECT_GE(Quads("FadeInSpace", "fadein"), 1) << file;
        Step(100);
        EXPECT_EQ(Quads("FadeOutSpace", "fadeout"), 0) << "no second try: " << file;
    }
}

TEST_F(TemporarySpaces, AShowPlacedInASpaceItNeverPausesKeepsItsSpaceUntilTheShowEnds)
{
    // In the first test the space goes once the level runs again. Here the show's own space runs
    // throughout, so running cannot be taken as the end: the space must still be there 10 frames
    // in and be gone 320 frames later, past the 5 s timer.
    LoadLevel("vision", true);
    Step();
    SetGate(true);
    ASSERT_GT(StepUntilShown(40), 0);
    Step(10);
    EXPECT_NE(Space("Vision"), nullptr);
    Step(320);
    EXPECT_EQ(Space("Vision"), nullptr);
    EXPECT_TRUE(Visible("Level"));
}
} // namespace
