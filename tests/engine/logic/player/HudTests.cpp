// The HUD through the frame-stepping fixture: the combo count and its timing out, the developer's
// J, the health bar's length and place, the splats dropped at its end, and the hero's health held
// at 200.
#include "../enemies/CombatRig.hpp"

#include "engine/core/Configuration.hpp"
#include "engine/core/FrameRateController.hpp"
#include "engine/gfx/components/Text.hpp"
#include "engine/logic/player/ComboCounter.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/logic/player/HealthBar.hpp"
#include "engine/logic/player/PlayerProgress.hpp"
#include "engine/manager/Archetype.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "scenegen/Combat.hpp"

#include <SDL.h>

using namespace Kiv;
using namespace CombatTest;

namespace
{
// Drives the HUD without any fighting: hits are dispatched as events and health is written
// directly, so a test decides the exact frame of each change.
class Hud : public CombatFixture
{
protected:
    void HitLands()
    {
        HitLandedEvent landed;
        Hero()->Dispatch(landed);
    }
    std::string Shown() const
    {
        // Empty when the scene has no counter text, which differs from the " 0" of a text that
        // shows no hits.
        GameObject* text = engine.Find("CounterText");
        return text ? text->GetComponent<Text>()->GetShownText() : std::string();
    }
    ComboCounter* Counter() const { return Hero()->GetComponent<ComboCounter>(); }
    int Splats() const
    {
        int count = 0;
        // An object already marked for destruction can still be among the children, so it is left
        // out. The scene must have a "HUD" space.
        for (GameObject* object : Scene::Instance()->GetSpace("HUD")->GetChildren())
            if (object->GetName() == "HealthSplat" && !object->IsDestroyPending()) ++count;
        return count;
    }
    const Transform3D& Bar() const
    {
        return engine.Find("HealthBar")->GetComponent<TransformComp>()->Local();
    }
    void SetHeroHealth(int health)
    {
        // Health is held both in the component and in the process-wide value. Both are set so that
        // they agree when the next step reads them, and no hurt is started as TakeDamage would.
        Life()->Health_creature.value = health;
        PlayerProgress::health = health;
    }
};

// A room whose HUD holds only a bar 400 long centred on x = 0.
json BarRoom()
{
    // At 400 long for a full health of 200, each point of health is worth 2 units of length.
    json scene = CombatRoom();
    scene["spaces"].push_back(SceneGen::Space("HUD", 1,
                                              {SceneGen::Obj("HealthBar")
                                                   .Add(SceneGen::Transform(0, 0, 1, 400, 20))
                                                   .Add(SceneGen::Comp("Kiv::HealthLogic"))}));
    return scene;
}
} // namespace

TEST_F(Hud, HitsCountUpInTheTextAndTheCountDropsASecondAfterTheLast)
{
    Load(CombatRoom({}, 0.0f, true));
    ASSERT_EQ(Shown(), " 0");
    for (const char* expected : {" 1", " 2", " 3"})
    {
        HitLands();
        // The text is read with no step in between: it has to change while the event is being
        // dispatched.
        EXPECT_EQ(Shown(), expected);
        // The hits fall at 0, 0.4 and 0.8 s, so the count is still 3 more than a second after the
        // first only because each hit starts the wait afresh.
        engine.Step(24); // 0.4 s
    }
    engine.Step(34); // 58 frames, 0.97 s, after the last hit
    EXPECT_EQ(Counter()->GetCount(), 3);
    engine.Step(3);
    EXPECT_EQ(Counter()->GetCount(), 0);
    EXPECT_EQ(Shown(), " 0");
}

TEST_F(Hud, AHitStopHoldsTheCombo)
{
    Load(CombatRoom({}, 0.0f, true));
    HitLands();
    FrameRateController::Instance()->timeScale = 0.0;
    // Two seconds of frames, twice the combo's limit, pass with the clock at zero; the wait must
    // therefore run on scaled time.
    engine.Step(120);
    EXPECT_EQ(Counter()->GetCount(), 1);
    FrameRateController::Instance()->timeScale = 1.0;
}

TEST_F(Hud, WithoutATextTheCountGoesOnAndAGoneTextIsNeverRead)
{
    Load(CombatRoom());
    HitLands();
    EXPECT_EQ(Counter()->GetCount(), 1);

    // The second scene brings a new hero, whose counter starts from zero: the two hits below give
    // 2, not 3.
    Load(CombatRoom({}, 0.0f, true));
    engine.Find("CounterText")->Destroy();
    // The step lets the destruction take effect before the hits arrive.
    engine.Step();
    HitLands();
    HitLands();
    EXPECT_EQ(Counter()->GetCount(), 2);
}

TEST_F(Hud, JCountsAsALandedHitOnlyInDeveloperMode)
{
    LoadAndSettle(CombatRoom({}, 0.0f, true));
    // The room holds no creature to strike, so the count can come from the key alone.
    engine.TapKey(SDL_SCANCODE_J);
    EXPECT_EQ(Counter()->GetCount(), 1);
    // 1.5 s is enough for the count to lapse, so the second half starts from zero.
    engine.Step(90);
    ASSERT_EQ(Counter()->GetCount(), 0);

    ProjectConfigurationSystem::Instance()->developerMode = false;
    engine.TapKey(SDL_SCANCODE_J);
    engine.Step();
    EXPECT_EQ(Counter()->GetCount(), 0);
    // The configuration is shared by the whole process, so it is put back for the tests that
    // follow.
    ProjectConfigurationSystem::Instance()->developerMode = true;
}

TEST_F(Hud, TheBarShrinksTowardItsLeftEnd)
{
    Load(BarRoom());
    // Half health halves the length to 200. The centre moves left by half of what was lost, 100,
    // which keeps the left end at -100 - 100 = -200.
    SetHeroHealth(100);
    engine.Step();
    EXPECT_FLOAT_EQ(Bar().scale.x, 200.0f);
    EXPECT_FLOAT_EQ(Bar().position.x, -100.0f);
    EXPECT_FLOAT_EQ(Bar().scale.y, 20.0f);

    SetHeroHealth(200);
    engine.Step();
    EXPECT_FLOAT_EQ(Bar().scale.x, 400.0f);
    EXPECT_FLOAT_EQ(Bar().position.x, 0.0f);
}

TEST_F(Hud, AnEmptyBarStaysHiddenWhenHealthComesBack)
{
    Load(BarRoom());
    SetHeroHealth(0);
    engine.Step();
    EXPECT_EQ(Bar().scale, glm::vec3(0.0f));
    SetHeroHealth(150);
    engine.Step();
    // The length is worked out anew, 150 * 2 = 300, but the height stays at the zero the empty bar
    // left.
    EXPECT_FLOAT_EQ(Bar().scale.x, 300.0f);
    EXPECT_FLOAT_EQ(Bar().scale.y, 0.0f);
}

TEST_F(Hud, EveryLossDropsOneSplatAtTheBarsEndAndTheSplatGoesWhenItHasPlayed)
{
    Load(BarRoom());
    // The first frame saw full health after none: no splat.
    EXPECT_EQ(Splats(), 0);
    // At 190 the bar is 380 long and centred on -10, so its right end, where the splat belongs, is
    // at -10 + 190 = 180.
    SetHeroHealth(190);
    engine.Step();
    ASSERT_EQ(Splats(), 1);
    GameObject* splat = Scene::Instance()->FindObjectInSpace("HUD", "HealthSplat");
    EXPECT_FLOAT_EQ(splat->GetComponent<TransformComp>()->Local().position.x,
                    Bar().position.x + Bar().scale.x / 2.0f);

    // Each loss gets a frame of its own; two losses within one step would be seen as a single
    // change.
    SetHeroHealth(180);
    engine.Step();
    SetHeroHealth(170);
    engine.Step();
    EXPECT_EQ(Splats(), 3);
    SetHeroHealth(200); // a gain drops none
    engine.Step();
    EXPECT_EQ(Splats(), 3);

    // Six frames of 0.05 s, played once.
    engine.Step(30);
    EXPECT_EQ(Splats(), 0);
}

TEST_F(Hud, AMissingSplatArchetypeLeavesNoEmptyObjectBehind)
{
    // With an empty list of archetypes, the splat that a loss calls for has nothing to be built
    // from.
    Archetype::Instance()->FromJson({{"archetypes", json::object()}});
    Load(BarRoom());
    SetHeroHealth(150);
    engine.Step(2);
    EXPECT_EQ(Scene::Instance()->FindObjectInSpace("HUD", "HealthSplat"), nullptr);
}

TEST_F(Hud, TheHerosHealthIsHeldAtTwoHundredAndCtrlHRefillsIt)
{
    Load(BarRoom());
    SetHeroHealth(350);
    engine.Step();
    EXPECT_EQ(Life()->Health_creature.value, 200);
    EXPECT_EQ(PlayerProgress::health, 200);

    SetHeroHealth(50);
    engine.Step();
    // Ctrl is held down across the tap, since the refill needs both keys together.
    engine.PressKey(SDL_SCANCODE_LCTRL);
    engine.TapKey(SDL_SCANCODE_H);
    engine.Step();
    EXPECT_EQ(Life()->Health_creature.value, 200);
    engine.ReleaseKey(SDL_SCANCODE_LCTRL);

    ProjectConfigurationSystem::Instance()->developerMode = false;
    SetHeroHealth(50);
    engine.PressKey(SDL_SCANCODE_LCTRL);
    engine.TapKey(SDL_SCANCODE_H);
    engine.Step();
    EXPECT_EQ(Life()->Health_creature.value, 50);
    ProjectConfigurationSystem::Instance()->developerMode = true;
}
