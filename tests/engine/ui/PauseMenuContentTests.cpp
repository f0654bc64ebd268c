// The shipped menu spaces in a level, played with the keyboard and the pad the way a player
// does: the pause menu, its options page and prompts, and game time.
#include "MenuRig.hpp"

#include "engine/audio/SoundSystem.hpp"
#include "engine/core/FrameRateController.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/ui/MenuActions.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace MenuTest
{
namespace
{
using Kiv::FrameRateController;
using Kiv::SoundSystem;

// The space must be loaded and have the component, as neither pointer is checked.
bool Shown(const std::string& space)
{
    return Kiv::Scene::Instance()->GetSpace(space)->GetComponent<Kiv::SpaceRenderComp>()->IsVisible();
}

bool Paused(const std::string& space)
{
    return Kiv::Scene::Instance()->GetSpace(space)->GetComponent<Kiv::SpacePauseComp>()->paused;
}

class PauseMenuContent : public ::testing::Test
{
protected:
    PauseMenuContent() : rig(false, {"Resources/Sprites", "Resources/Fonts", "Resources/Audio"}) {}
    void SetUp() override
    {
        // The shipped menu spaces get one plain level beside them, so the tests have something to
        // see paused. Its "Ear" is what the rig's Load looks for.
        std::vector<json> spaces = SceneGen::MenuSpaces();
        spaces.push_back(SceneGen::Space("Level", SceneGen::kFirstLevelLayer,
                                         json::array({Obj("Ear").Add(SceneGen::Transform(0, 0)).Json()})));
        ASSERT_TRUE(rig.Load(SceneOf(std::move(spaces), SceneGen::MenuTextures())));
        rig.Step(2);
    }
    void TearDown() override
    {
        // These values belong to singletons, and tests can end with the game paused, the music
        // muted or the volume lowered. They are put back so the next test does not start from
        // them.
        FrameRateController::Instance()->timeScale = 1.0;
        SoundSystem::Instance()->SetMusicMuted(false);
        SoundSystem::Instance()->SetMasterVolume(1.0f);
    }
    // A tap and one frame for the release.
    void Tap(int key, int times = 1)
    {
        // Without the extra frame the next tap would follow with no frame in which the key is up,
        // and repeated taps could not count as separate presses.
        for (int i = 0; i < times; ++i)
        {
            rig.TapKey(key);
            rig.Step();
        }
    }
    std::string Focus(const std::string& space)
    {
        // The search is limited to one space because each menu space asked about here has its own
        // object called "Menu".
        Kiv::GameObject* menu = Kiv::Scene::Instance()->FindObjectInSpace(space, "Menu");
        Kiv::GameObject* focus = menu->GetComponent<Kiv::UI::Menu>()->GetFocus();
        return focus ? focus->GetName() : "";
    }
    MenuRig rig;
};

TEST_F(PauseMenuContent, EveryMenuSpaceStartsHiddenAndEscapeOpensThePauseMenu)
{
    for (const std::string& name : SceneGen::MenuSpaceNames())
        EXPECT_FALSE(Shown(name)) << name;
    // Opening the menu shows two spaces, pauses the level and stops game time. The block after
    // Resume checks that all of these are undone.
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(Shown("Menu_Main"));
    EXPECT_TRUE(Shown("Menu_Background"));
    EXPECT_TRUE(Paused("Level"));
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 0.0);
    EXPECT_EQ(Focus("Menu_Main"), "Resume");
    Tap(SDL_SCANCODE_RETURN); // Resume
    EXPECT_FALSE(Shown("Menu_Main"));
    EXPECT_FALSE(Shown("Menu_Background"));
    EXPECT_FALSE(Paused("Level"));
    EXPECT_EQ(FrameRateController::Instance()->timeScale, 1.0);
}

TEST_F(PauseMenuContent, TheOptionsPageChangesVolumesAndMutesAndGoesBack)
{
    // A known start value makes the volume expected after two steps exact.
    SoundSystem::Instance()->SetMasterVolume(1.0f);
    // The pad's start button opens the pause menu just as Escape does in the other tests.
    rig.PadButton(SDL_CONTROLLER_BUTTON_START, true);
    rig.Step();
    rig.PadButton(SDL_CONTROLLER_BUTTON_START, false);
    rig.Step();
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Focus("Menu_Main"), "Options");
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(Shown("Menu_Options"));
    EXPECT_FALSE(Shown("Menu_Main"));
    EXPECT_TRUE(Paused("Level")) << "the game stays paused behind the page";
    rig.Step(2);
    // The page opens with the master slider focused, so no navigation comes first. Each tap takes
    // off 0.05: 1.0, 0.95, 0.9.
    Tap(SDL_SCANCODE_LEFT, 2);
    EXPECT_NEAR(SoundSystem::Instance()->GetMasterVolume(), 0.9f, 1e-5f);
    Tap(SDL_SCANCODE_DOWN, 6);
    EXPECT_EQ(Focus("Menu_Options"), "MuteMusicToggle");
    rig.PadButton(SDL_CONTROLLER_BUTTON_A, true);
    rig.Step();
    rig.PadButton(SDL_CONTROLLER_BUTTON_A, false);
    rig.Step();
    EXPECT_TRUE(SoundSystem::Instance()->IsMusicMuted());
    Tap(SDL_SCANCODE_DOWN, 2);
    EXPECT_EQ(Focus("Menu_Options"), "OptionsBack");
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(Shown("Menu_Options"));
    EXPECT_TRUE(Shown("Menu_Main"));
    // The trigger counts the menu as open all through the visit to the options page. That is why
    // the next Escape closes everything and resumes the level.
    EXPECT_TRUE(rig.Comp<Kiv::UI::TriggerPauseMenu>("PauseMenu")->IsOpen());
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Paused("Level"));
    EXPECT_FALSE(Shown("Menu_Background"));
}

TEST_F(PauseMenuContent, ThePromptsDefaultToNoAndNoReturnsToThePauseMenu)
{
    Tap(SDL_SCANCODE_ESCAPE);
    // S moves the focus down like the arrow key: from "Resume" past "Options" to "ReturnToTitle".
    Tap(SDL_SCANCODE_S, 2);
    EXPECT_EQ(Focus("Menu_Main"), "ReturnToTitle");
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(Shown("Menu_ReturnToTitle"));
    EXPECT_EQ(Focus("Menu_ReturnToTitle"), "PromptNo");
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(Shown("Menu_ReturnToTitle"));
    EXPECT_TRUE(Shown("Menu_Main"));
    // The menu kept its focus on "ReturnToTitle" while the prompt was up, so a single step reaches
    // "Quit". Had the focus gone back to "Resume", this would land on "Options".
    Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Focus("Menu_Main"), "Quit");
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(Shown("Menu_ExitPrompt"));
    // The test stops with the focus on "QuitYes" and never presses it.
    Tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(Focus("Menu_ExitPrompt"), "QuitYes");
}

} // namespace
} // namespace MenuTest
