// What pressed buttons do: scene transitions with their fade, quitting, showing and pausing
// spaces with their saved entry lists, and the pause menu with game time.
#include "MenuRig.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/core/GameStateMgr.hpp"
#include "engine/logic/level/Fades.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/statemachine/StateMachine.hpp"
#include "engine/ui/MenuActions.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace MenuTest
{
namespace
{
using Kiv::FrameRateController;
using Kiv::Scene;
using Kiv::UI::SetSpaceVisibilityOnPress;
using Kiv::UI::TriggerPauseMenu;

// The result can be null when the current scene has no space of that name. ChildrenNamed checks
// for that, while Paused and Shown use the pointer at once and so need a space that the loaded
// scene contains.
Kiv::GameObject* SpaceNamed(const std::string& name)
{
    return Scene::Instance()->GetSpace(name);
}

// Reads the flag on the space's own pause component, so it tells whether that one space is held,
// whatever timeScale is.
bool Paused(const std::string& space)
{
    return SpaceNamed(space)->GetComponent<Kiv::SpacePauseComp>()->paused;
}

bool Shown(const std::string& space)
{
    return SpaceNamed(space)->GetComponent<Kiv::SpaceRenderComp>()->IsVisible();
}

// Looks only at direct children of the space, not deeper. A space that does not exist counts as 0,
// so a test can ask about the fade before anything has created its space.
int ChildrenNamed(const std::string& space, const std::string& name)
{
    Kiv::GameObject* root = SpaceNamed(space);
    if (!root) return 0;
    int count = 0;
    // An object marked for destruction can still stand in the child list, so it is left out.
    // Otherwise an old fade on its way out would count beside the new one.
    for (Kiv::GameObject* child : root->GetChildren())
        count += child->GetName() == name && !child->IsDestroyPending();
    return count;
}

class ActionTest : public ::testing::Test
{
protected:
    // timeScale belongs to a singleton that outlives the test. Tests here leave it at values such
    // as 0.5, and the next one would start with slowed time without this reset.
    void TearDown() override { FrameRateController::Instance()->timeScale = 1.0; }
    // Presses the button under the mouse: down for one frame, then up.
    void Click()
    {
        // The update between down and up is needed because buttons are read once per frame:
        // without it the press would be over before an element saw it. The last update delivers
        // the release, so that a second Click counts as a new press.
        rig.Mouse(SDL_BUTTON_LEFT, true);
        rig.Step();
        rig.Mouse(SDL_BUTTON_LEFT, false);
        rig.Step();
    }
    MenuRig rig;
};

// The scene holds one button at the origin, so a mouse at (0, 0) is over it. The scene called
// "target" must be written separately, before the countdown ends.
json TransitionScene(float duration)
{
    Obj go = Element("Go", 0, 0);
    go.Add(Comp("Kiv::UI::TransitionLevel",
                {{"mTransitionToLevel", "target"}, {"mTransitionDuration", duration}}));
    return SceneOf({MenuSpaceOf("Menu", 1, {go.Json()})});
}

TEST_F(ActionTest, TwoPressesDuringTheCountdownGiveOneFadeAndOneSceneChange)
{
    rig.Engine().WriteScene("target", SceneOf({MenuSpaceOf("Target", 1, {})}, {}, "target"));
    ASSERT_TRUE(rig.Load(TransitionScene(0.5f)));
    // Time is stopped after loading, as an open pause menu would leave it. The first press has to
    // set it back to 1.0.
    FrameRateController::Instance()->timeScale = 0.0;
    rig.MouseAt(0, 0);
    // These updates let the hover begin first, since a button that goes down over an element not
    // yet hovered would not press it.
    rig.Step(2);
    Click();
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 1.0) << "leaving starts time again";
    // The second press arrives while the countdown of 0.5 is still running. It must neither add
    // another "fadeout" object nor change the scene early, so the count stays 1 and the scene is
    // still "menus".
    Click();
    EXPECT_EQ(ChildrenNamed("FadeOutSpace", "fadeout"), 1);
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "menus");
    // 40 updates are more than the countdown needs, so the check does not depend on the exact
    // update in which the scene changes.
    rig.Step(40);
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "target");
    EXPECT_NE(SpaceNamed("Target"), nullptr);
}

TEST_F(ActionTest, ADurationOf0ChangesTheSceneAtTheEndOfTheSecondUpdate)
{
    rig.Engine().WriteScene("target", SceneOf({MenuSpaceOf("Target", 1, {})}, {}, "target"));
    ASSERT_TRUE(rig.Load(TransitionScene(0.0f)));
    rig.MouseAt(0, 0);
    rig.Step(2);
    // The button is held and stepped by hand because Click runs two updates, which would hide the
    // boundary tested here: still "menus" after the first, "target" after the second.
    rig.Mouse(SDL_BUTTON_LEFT, true);
    rig.Step(); // the press and the first update
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "menus");
    rig.Step();
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "target");
}

TEST_F(ActionTest, QuitOnPressEndsTheGame)
{
    Obj quit = Element("Quit", 0, 0);
    quit.Add(Comp("Kiv::UI::QuitOnPress"));
    ASSERT_TRUE(rig.Load(SceneOf({MenuSpaceOf("Menu", 1, {quit.Json()})})));
    auto* states = Kiv::GameStateMgr::Instance();
    // The state manager is a singleton, so nextId could already hold a request from elsewhere.
    // Making it equal to currentId means that a later kQuit can only come from the button.
    states->nextId = states->currentId;
    rig.MouseAt(0, 0);
    rig.Step(2);
    EXPECT_NE(states->nextId, Kiv::GameStateMgr::kQuit);
    // Return presses the element under the mouse, so this also needs the hover from the two
    // updates before it.
    rig.TapKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(states->nextId, Kiv::GameStateMgr::kQuit);
}

TEST_F(ActionTest, VisibilityButtonsShowHideAndPauseNamedSpacesAndSkipUnknownOnes)
{
    Obj open = Element("Open", 0, 0);
    // Each entry gives a space name, then whether it is shown, then whether it is paused.
    // "Nowhere" stands in the middle on purpose: if an unknown name ended the loop instead of
    // being skipped, "Other" would keep its old state.
    open.Add(Comp(
        "Kiv::UI::SetSpaceVisibilityOnPress",
        {{"mBoolStructMap", SceneGen::SpaceChanges(
                                {{"Page", true, false}, {"Nowhere", true, true}, {"Other", false, true}})}}));
    ASSERT_TRUE(
        rig.Load(SceneOf({MenuSpaceOf("Menu", 1, {open.Json()}),
                          SceneGen::Space("Page", 2, json::array(), false), SceneGen::Space("Other", 3)})));
    rig.MouseAt(0, 0);
    rig.Step(2);
    Click();
    EXPECT_TRUE(Shown("Page"));
    EXPECT_FALSE(Paused("Page"));
    EXPECT_FALSE(Shown("Other"));
    EXPECT_TRUE(Paused("Other"));
}

// Checks the saved form of the entry list in both directions, then reads incomplete input into the
// same component to see what is replaced and what is kept.
TEST(BoolPairs, WriteReadRoundTripAndDefaults)
{
    SetSpaceVisibilityOnPress component;
    component.mBoolStructMap.value.entries = {{"Menu_Main", true, false}, {"Menu_Options", false, true}};
    json written;
    component.mBoolStructMap.ToJson(written);
    EXPECT_EQ(written,
              (json{{"BoolPairs",
                     {{{"SpaceName", "Menu_Main"}, {"RenderState", true}, {"PauseState", false}},
                      {{"SpaceName", "Menu_Options"}, {"RenderState", false}, {"PauseState", true}}}}}));
    SetSpaceVisibilityOnPress copy;
    copy.mBoolStructMap.FromJson(written);
    EXPECT_TRUE(copy.mBoolStructMap.Equals(component.mBoolStructMap));

    // The entry has only RenderState, so the name falls back to "N/A" and PauseState to false. The
    // list held two entries before, and a size of 1 shows that they are gone.
    copy.mBoolStructMap.FromJson(json{{"BoolPairs", {{{"RenderState", true}}}}});
    ASSERT_EQ(copy.mBoolStructMap.value.entries.size(), 1u) << "reading replaces, never appends";
    EXPECT_EQ(copy.mBoolStructMap.value.entries[0], (SetSpaceVisibilityOnPress::Entry{"N/A", true, false}));

    copy.mBoolStructMap.FromJson(json{{"Other", 1}});
    EXPECT_EQ(copy.mBoolStructMap.value.entries.size(), 1u) << "a value without BoolPairs changes nothing";
}

// Reading must be all or nothing: the name "X" is valid and only the text "yes" is wrong, so a
// reader that cleared or filled the list as it went would have lost "Kept".
TEST(BoolPairs, AStateThatIsNotABooleanFailsAndKeepsTheList)
{
    SetSpaceVisibilityOnPress component;
    component.mBoolStructMap.value.entries = {{"Kept", true, true}};
    try
    {
        component.mBoolStructMap.FromJson(json{{"BoolPairs", {{{"SpaceName", "X"}, {"PauseState", "yes"}}}}});
        // FAIL records the failure and returns from the test, so the handler below sees only an
        // error thrown by FromJson.
        FAIL() << "no type error";
    }
    catch (const json::type_error& error)
    {
        // Only the middle of the message is compared, because the JSON library puts its own error
        // number before it and the actual type after it.
        EXPECT_NE(std::string(error.what()).find("type must be boolean, but is "), std::string::npos);
    }
    ASSERT_EQ(component.mBoolStructMap.value.entries.size(), 1u);
    EXPECT_EQ(component.mBoolStructMap.value.entries[0].spaceName, "Kept");
}

// Loads a pause menu with a second page, a background and two game spaces. Options and Back share
// the position (0, 0) in different spaces, so one mouse position reaches whichever page is shown.
class PauseTest : public ActionTest
{
protected:
    void SetUp() override
    {
        // Hides Menu_Main and pauses it in the same entry. The pause flag is what tells a change
        // of page from a resume: a hidden but paused menu space keeps the menu open.
        Obj options = Element("Options", 0, 0);
        options.Add(Comp("Kiv::UI::SetSpaceVisibilityOnPress",
                         {{"mBoolStructMap", SceneGen::SpaceChanges({{"Menu_Main", false, true},
                                                                     {"Menu_Options", true, false}})}}));
        // Hides Menu_Main with the pause flag false. A menu space that is hidden while running
        // means that the player is done, so the pause menu closes.
        Obj resume = Element("Resume", 0, 200);
        resume.Add(Comp("Kiv::UI::SetSpaceVisibilityOnPress",
                        {{"mBoolStructMap", SceneGen::SpaceChanges({{"Menu_Main", false, false}})}}));
        json pauser =
            Obj("PauseMenu").Add(SceneGen::Transform(0, 0)).Add(Comp("Kiv::UI::TriggerPauseMenu")).Json();
        Obj back = Element("Back", 0, 0);
        back.Add(Comp("Kiv::UI::SetSpaceVisibilityOnPress",
                      {{"mBoolStructMap", SceneGen::SpaceChanges({{"Menu_Options", false, true},
                                                                  {"Menu_Main", true, false}})}}));
        ASSERT_TRUE(rig.Load(SceneOf({MenuSpaceOf("Menu_Main", 1, {pauser, options.Json(), resume.Json()}),
                                      MenuSpaceOf("Menu_Options", 2, {back.Json()}, false),
                                      SceneGen::Space("Menu_Background", 6, json::array(), false),
                                      SceneGen::Space("Level", 10), SceneGen::Space("Frozen", 11)})));
        // Paused before the menu ever opens, so closing has to remember which spaces it paused
        // itself and leave this one alone.
        SpaceNamed("Frozen")->GetComponent<Kiv::SpacePauseComp>()->paused = true;
        rig.Step();
    }
    TriggerPauseMenu* Menu() { return rig.Comp<TriggerPauseMenu>("PauseMenu"); }
};

TEST_F(PauseTest, EscapeStopsTimeAndShowsTheMenuAndItsBackground)
{
    EXPECT_FALSE(Shown("Menu_Main")) << "the pause menu starts hidden";
    rig.TapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(Menu()->IsOpen());
    EXPECT_TRUE(Shown("Menu_Main"));
    EXPECT_TRUE(Shown("Menu_Background"));
    EXPECT_TRUE(Paused("Level"));
    EXPECT_FALSE(Paused("Menu_Main"));
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 0.0);
    rig.Step();
    rig.TapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Menu()->IsOpen());
    EXPECT_FALSE(Shown("Menu_Main"));
    EXPECT_FALSE(Shown("Menu_Background"));
    EXPECT_FALSE(Paused("Level"));
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 1.0);
}

// Opens at a timeScale of 0.0 and closes to 1.0, since going back to 0.0 would leave the game
// standing still. A scale of 0.5 is restored as it was. The pad opens the menu and the keyboard
// closes it, so both act on the same state.
TEST_F(PauseTest, ClosingResumesOnlyWhatOpeningPausedAndLeavesAHitStopForNormalTime)
{
    FrameRateController::Instance()->timeScale = 0.0; // a hit-stop
    rig.PadButton(SDL_CONTROLLER_BUTTON_START, true);
    rig.Step();
    rig.PadButton(SDL_CONTROLLER_BUTTON_START, false);
    ASSERT_TRUE(Menu()->IsOpen());
    rig.Step();
    rig.TapKey(SDL_SCANCODE_ESCAPE);
    ASSERT_FALSE(Menu()->IsOpen());
    EXPECT_TRUE(Paused("Frozen")) << "paused before the menu opened";
    EXPECT_FALSE(Paused("Level"));
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 1.0);

    FrameRateController::Instance()->timeScale = 0.5;
    // Open and Close are called directly, with no update between, so the saved scale alone decides
    // the result.
    Menu()->Open();
    Menu()->Close();
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 0.5);
}

TEST_F(PauseTest, PagesOpenedFromTheMenuKeepItOpenAndResumeClosesIt)
{
    rig.TapKey(SDL_SCANCODE_ESCAPE);
    // Opening the menu has set timeScale to 0.0, so hovering and pressing must work without game
    // time.
    rig.MouseAt(0, 0);
    rig.Step(2);
    Click(); // Options: the menu's space is paused before it is hidden
    EXPECT_TRUE(Menu()->IsOpen());
    EXPECT_TRUE(Shown("Menu_Options"));
    EXPECT_TRUE(Paused("Level"));
    // The mouse stays where it is. The updates let Back, on the page just shown, become hovered
    // before the next click.
    rig.Step(2);
    Click(); // Back
    EXPECT_TRUE(Menu()->IsOpen());
    EXPECT_TRUE(Shown("Menu_Main"));
    rig.MouseAt(0, 200);
    rig.Step(2);
    Click(); // Resume hides the menu's running space: that closes it
    EXPECT_FALSE(Menu()->IsOpen());
    EXPECT_FALSE(Paused("Level"));
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 1.0);
}

TEST_F(PauseTest, ATransitionFromTheOpenMenuRestartsTimeAndShowsItsFade)
{
    // Opening the menu pauses this space along with the game. The transition puts its own fade
    // there, so it has to release the space again or the fade would stand still.
    Kiv::FadeOut(0.1f, true); // an earlier fade: its space exists before the menu opens
    rig.Step(10);
    rig.TapKey(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Paused("FadeOutSpace"));
    Kiv::GameObject* resume = rig.Find("Options"); // its page keeps the menu open
    auto* leave = static_cast<Kiv::UI::TransitionLevel*>(
        resume->AddComponent(Kiv::Factory::Instance()->Create("Kiv::UI::TransitionLevel")));
    leave->mTransitionToLevel.value = "menus";
    leave->mTransitionDuration.value = 1.0f;
    // The component joins an object that is already loaded, so its start-up is run by hand before
    // the event is sent.
    leave->Initialize();
    Kiv::UI::ElementPressState press(resume, Kiv::ElementBegin);
    // Every listener on the object gets this event, including the page change that Options already
    // has. That pauses and hides Menu_Main, so the menu does not close and Level stays paused.
    leave->GetOwner()->Dispatch(press);
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 1.0);
    EXPECT_FALSE(Paused("FadeOutSpace"));
    EXPECT_TRUE(Paused("Level")) << "the game stays paused until the next scene";
}

TEST_F(PauseTest, AFadeRunningWhenTheMenuOpensWaitsForItToClose)
{
    Kiv::FadeOut(1.0f, false);
    rig.Step(3);
    const auto* fade = SpaceNamed("FadeOutSpace")->FindChildByName("fadeout");
    // Reads the time counted by the fade's current state. The cast is unchecked and holds only
    // while the first state machine is in a LerpTransparency state, so the fade of 1.0 must
    // outlast the updates run here.
    auto elapsed = [&]
    {
        auto* machine = fade->GetComponent<Kiv::SMComponent>();
        return static_cast<const Kiv::LerpTransparency*>(
                   machine->GetStateMachines().front()->GetCurrentState())
            ->GetElapsed();
    };
    rig.TapKey(SDL_SCANCODE_ESCAPE);
    // Taken after the key tap, so time that passed up to the opening does not matter. From here
    // the value must stay exactly equal through five updates and grow only once the menu is
    // closed.
    const float atOpen = elapsed();
    rig.Step(5);
    EXPECT_EQ(elapsed(), atOpen);
    rig.TapKey(SDL_SCANCODE_ESCAPE);
    rig.Step(2);
    EXPECT_GT(elapsed(), atOpen);
}

} // namespace
} // namespace MenuTest
