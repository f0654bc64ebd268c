// Levers flipped by hand and the lever registry: the first flip's record, flip-once, the reach,
// turning (input ignored, time scale 0, ending on the rest angle), levers that start on, the
// category lists and their JSON, and a registry file that is broken or cannot be written.
#include "LevelScenes.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/logic/level/LeverComp.hpp"
#include "engine/logic/level/LeverRegistry.hpp"
#include "engine/logic/level/ProgressFiles.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"

#include <SDL.h>
#include <filesystem>

using namespace Kiv;
using namespace LevelTest;

namespace
{
// The levers' default maximum rotation: they rest at offset - pi / 4 when off and offset + pi / 4
// when on, a swing of pi / 2.
constexpr float kQuarterPi = 0.7853982f;

json Lever(json properties = json::object())
{
    return Thing("lever", 0, 0, json::array({SceneGen::Comp("Kiv::LeverComp", std::move(properties))}))
        .Json();
}

json Registry()
{
    // Reads the file itself and not through ReadLeverRegistry, so the tests see what is really on
    // disk. Empty text gives a null value, which stands for nothing written yet.
    const std::string text = KivTest::ReadFile(LeverRegistryPath());
    return text.empty() ? json() : json::parse(text);
}

class Levers : public LevelFixture
{
protected:
    LeverComp* TheLever() { return Obj("lever")->GetComponent<LeverComp>(); }
    float Angle() { return Obj("lever")->GetComponent<TransformComp>()->Local().rotation; }
    // The entry expected for a lever in a scene loaded under the default name "level". The id is
    // read from the live object, so the scene must be loaded when this is called.
    json Entry() { return {{"Scene", "level"}, {"LeverObjId", Obj("lever")->GetId()}}; }
};

TEST_F(Levers, TheFirstFlipRecordsTheLeverAndAFlipOnceLeverThenIgnoresInput)
{
    Load({Player(100, 0), Lever()});
    // The first frame turns the lever to its rest angle and looks it up in the registry, so it
    // comes before any input.
    engine.Step();
    EXPECT_FLOAT_EQ(Angle(), -kQuarterPi) << "off at offset - max";
    EXPECT_TRUE(Registry().is_null()) << "looking the lever up writes nothing";

    engine.TapKey(SDL_SCANCODE_J);
    EXPECT_EQ(TheLever()->GetState(), LeverComp::TurningOn);
    EXPECT_EQ(Registry(), json::parse(R"({"Categories": [{"Category": "DefaultCategory", "Levers": [)" +
                                      Entry().dump() + "]}]}"))
        << "written when the flip starts";
    // The swing takes half a second, 30 frames, so 40 leave some room.
    engine.Step(40);
    EXPECT_EQ(TheLever()->GetState(), LeverComp::On);
    EXPECT_FLOAT_EQ(Angle(), kQuarterPi) << "ends exactly on offset + max";

    engine.TapKey(SDL_SCANCODE_RETURN);
    // Long enough for a whole turn back, so a lever that had taken the input would no longer be
    // on.
    engine.Step(40);
    EXPECT_EQ(TheLever()->GetState(), LeverComp::On);
    EXPECT_EQ(Registry()["Categories"][0]["Levers"].size(), 1u);
}

TEST_F(Levers, ReachIsThreeHundredUnitsInclusive)
{
    for (const auto& [x, flips] : {std::pair{300.0f, true}, {300.01f, false}, {-300.0f, true}})
    {
        // Every round loads the same scene name with the same lever, so a flip recorded in the
        // round before would make this one start on.
        ResetLeverRegistry();
        Load({Player(x, 0), Lever()});
        engine.Step();
        engine.TapKey(SDL_SCANCODE_J);
        EXPECT_EQ(TheLever()->GetState() == LeverComp::TurningOn, flips) << x;
    }
}

TEST_F(Levers, AFlipBackRemovesTheEntryAndKeepsTheCategoryAndTurningIgnoresInput)
{
    // With an offset of 1 the lever rests at about 0.215 when off and 1.785 when on.
    Load({Player(0, 0), Lever({{"mbFlipOnlyOnce", false}, {"mRadAngleOffset", 1.0}})});
    engine.Step();
    EXPECT_FLOAT_EQ(Angle(), 1.0f - kQuarterPi);
    engine.TapKey(SDL_SCANCODE_J);
    // Were this tap taken, the lever would be turning off and its entry would be gone again.
    engine.TapKey(SDL_SCANCODE_J); // while turning
    EXPECT_EQ(TheLever()->GetState(), LeverComp::TurningOn);
    engine.Step(40);
    ASSERT_EQ(TheLever()->GetState(), LeverComp::On);
    EXPECT_FLOAT_EQ(Angle(), 1.0f + kQuarterPi);

    engine.TapKey(SDL_SCANCODE_J);
    EXPECT_EQ(TheLever()->GetState(), LeverComp::TurningOff);
    engine.Step(40);
    EXPECT_EQ(TheLever()->GetState(), LeverComp::Off);
    EXPECT_FLOAT_EQ(Angle(), 1.0f - kQuarterPi);
    // Flipping back takes out the lever's entry but leaves its category with an empty list.
    EXPECT_EQ(Registry(), json::parse(R"({"Categories": [{"Category": "DefaultCategory", "Levers": []}]})"));
}

TEST_F(Levers, KeyAndClickInOneFrameFlipOnceAndTheTurnWaitsAtTimeScaleZero)
{
    Load({Player(0, 0), Lever({{"mbFlipOnlyOnce", false}})});
    engine.Step();
    // Both inputs are given before a single step, so the lever sees them in the same frame. Acting
    // on each would flip it twice and take the entry out again.
    engine.PressKey(SDL_SCANCODE_J);
    engine.ClickMouse(SDL_BUTTON_LEFT, true);
    engine.Step();
    EXPECT_EQ(TheLever()->GetState(), LeverComp::TurningOn);
    EXPECT_EQ(Registry()["Categories"][0]["Levers"].size(), 1u);

    FrameRateController::Instance()->timeScale = 0.0;
    const float held = Angle();
    engine.Step(10);
    EXPECT_EQ(Angle(), held);
    // Put back both for the rest of the turn and because the controller is shared with the tests
    // that follow. With the frame of the flip, the 29 steps below make 30, or 0.5 s.
    FrameRateController::Instance()->timeScale = 1.0;
    // pi rad/s over a swing of pi/2: half a second.
    engine.Step(29);
    EXPECT_EQ(TheLever()->GetState(), LeverComp::On);
}

TEST_F(Levers, ThePadsXButtonFlipsToo)
{
    Load({Player(0, 0), Lever()});
    engine.Step();
    engine.TapButton(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(TheLever()->GetState(), LeverComp::TurningOn);
}

TEST_F(Levers, ALeverOnInTheRegistryStartsOnWhenItsSceneLoadsAgain)
{
    Load({Player(0, 0), Lever()});
    engine.Step();
    engine.TapKey(SDL_SCANCODE_J);
    // Loaded again while the lever is still turning. The entry was written when the flip began, so
    // the new lever starts fully on, without a turn.
    Load({Player(0, 0), Lever()});
    engine.Step();
    EXPECT_EQ(TheLever()->GetState(), LeverComp::On);
    EXPECT_FLOAT_EQ(Angle(), kQuarterPi);

    // An entry counts for a lever when both scene name and id match, so the same lever under
    // another scene name stays off.
    Load({Player(0, 0), Lever()}, "another");
    engine.Step();
    EXPECT_EQ(TheLever()->GetState(), LeverComp::Off) << "same id, other scene";
}

TEST_F(Levers, WithoutAPlayerALeverRestsAndIgnoresInput)
{
    Load({Lever()});
    engine.Step();
    engine.TapKey(SDL_SCANCODE_J);
    EXPECT_EQ(TheLever()->GetState(), LeverComp::Off);
    // The rest angle is set without a player as well; it is just the input that goes unanswered.
    EXPECT_FLOAT_EQ(Angle(), -kQuarterPi);
}

TEST_F(Levers, ARegistryThatIsNotJsonOrNotShapedReadsEmptyAndIsWrittenAfresh)
{
    Load({Player(0, 0), Lever()});
    // In turn: text cut off in the middle, an array at the top, an object where the list of
    // categories belongs, a category name that is a number, and a lever entry whose scene is a
    // number.
    for (const char* broken :
         {"{\"Categories\": [", "[1, 2]", R"({"Categories": {"a": 1}})",
          R"({"Categories": [{"Category": 3}]})",
          R"({"Categories": [{"Category": "DefaultCategory", "Levers": [{"Scene": 1}]}]})"})
    {
        KivTest::WriteFile(LeverRegistryPath(), broken);
        EXPECT_TRUE(ReadLeverRegistry().is_null()) << broken;
        // One lever is asked for, so an unreadable registry has to count as no levers on, not as a
        // met condition.
        LeverCategoryVec one{{{"DefaultCategory", 1}}};
        EXPECT_FALSE(one.IsComplete()) << broken;
    }
    // The last broken text is still on disk when the lever looks itself up and is flipped, and the
    // flip replaces it with a proper registry.
    engine.Step();
    engine.TapKey(SDL_SCANCODE_J);
    EXPECT_EQ(Registry()["Categories"][0]["Levers"][0], Entry());
}

TEST_F(Levers, ARegistryWriteThatFailsSaysSoAndTheFlipStillTurns)
{
    Load({Player(0, 0), Lever()});
    engine.Step();
    // The file has to go first, as a directory cannot be made over it. With a directory in its
    // place the registry cannot be opened for writing.
    std::filesystem::remove(LeverRegistryPath());
    std::filesystem::create_directories(LeverRegistryPath() + "/blocked");
    EXPECT_FALSE(WriteLeverRegistry(json::object()));
    engine.TapKey(SDL_SCANCODE_J);
    EXPECT_EQ(TheLever()->GetState(), LeverComp::TurningOn);
    // The directory inside is still there, so the failed writes did not clear the path to make
    // room.
    EXPECT_TRUE(std::filesystem::is_directory(LeverRegistryPath() + "/blocked"));
}

TEST_F(Levers, CategoriesAreCompleteWithEnoughLeversOnInAnyScene)
{
    // Counts of zero and below are met with no lever on, so it is "gate", which needs two, that
    // keeps the list incomplete.
    LeverCategoryVec doors{{{"gate", 2}, {"none", 0}, {"negative", -3}}};
    EXPECT_FALSE(doors.IsComplete());
    EXPECT_TRUE(LeverCategoryVec{}.IsComplete());

    // The two loads use different scene names, so the flips make two entries even if the lever has
    // the same id in both. The count goes from one of two to two of two.
    Load({Player(0, 0), Lever({{"mLeverCategory", "gate"}})}, "first");
    engine.Step();
    engine.TapKey(SDL_SCANCODE_J);
    EXPECT_FALSE(doors.IsComplete());
    Load({Player(0, 0), Lever({{"mLeverCategory", "gate"}})}, "second");
    engine.Step();
    engine.TapKey(SDL_SCANCODE_J);
    EXPECT_TRUE(doors.IsComplete());
    // The question above named "none" and "negative", and neither may turn up in the file because
    // of it. The quotes are part of the search, so only a whole string counts.
    EXPECT_FALSE(ReadLeverRegistry().dump().find("\"none\"") != std::string::npos)
        << "queries add categories in memory only";
}

TEST(LeverCategoryJson, EmptyIsNullAndListsReadTheNumberRule)
{
    json written;
    JsonTraits<LeverCategoryVec>::Write(written, LeverCategoryVec{});
    EXPECT_EQ(written, json::parse(R"({"categories": null})"));
    // Starts with an entry in it, so the read below has to clear the list and not just leave it
    // alone.
    LeverCategoryVec read{{{"old", 1}}};
    JsonTraits<LeverCategoryVec>::Read(written, read);
    EXPECT_TRUE(read.categories.empty());
    // A missing key reads like null: an empty list and no error.
    JsonTraits<LeverCategoryVec>::Read(json::object(), read);
    EXPECT_TRUE(read.categories.empty());

    LeverCategoryVec two{{{"a", 1}, {"b", 2}}};
    JsonTraits<LeverCategoryVec>::Write(written, two);
    EXPECT_EQ(written,
              json::parse(R"({"categories": [{"name": "a", "number": 1}, {"name": "b", "number": 2}]})"));
    JsonTraits<LeverCategoryVec>::Read(json::parse(R"({"categories": [{"name": "a", "number": 2.7},
                                                                     {"name": "b", "number": true}]})"),
                                       read);
    // 2.7 is cut to 2 and true reads as 1. The old contents are replaced, not added to.
    EXPECT_EQ(read, (LeverCategoryVec{{{"a", 2}, {"b", 1}}}));
    // Same names and order, but "a" has 2 here and 1 there, so the numbers count in the
    // comparison.
    EXPECT_FALSE(JsonTraits<LeverCategoryVec>::Equal(read, two));

    // Caught by hand because the error's id and text are checked too. Without an exception, FAIL
    // reports it.
    try
    {
        JsonTraits<LeverCategoryVec>::Read(json::parse(R"({"categories": [{"name": 4, "number": 1}]})"),
                                           read);
        FAIL() << "a name that is not text";
    }
    catch (const json::type_error& e)
    {
        // 302 is the id nlohmann::json gives a type error for reading a value as the wrong type.
        EXPECT_EQ(e.id, 302);
        EXPECT_NE(std::string(e.what()).find("type must be string, but is number"), std::string::npos);
    }
}
} // namespace
