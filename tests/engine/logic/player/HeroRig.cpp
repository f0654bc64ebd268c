/*
 * Builds rooms as JSON around a hero object and runs them on a live engine, one frame at a time. A
 * test passes a scene to Load, then steps, reads the hero through the accessors and compares.
 * Every accessor looks the hero up by name again, so it keeps working after a respawn has replaced
 * the object. Values that outlive a scene are reset both before and after a test, because a new
 * scene alone does not restore them.
 */
#include "HeroRig.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/level/RespawnPoint.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/logic/player/PlayerProgress.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/RigidBody.hpp"

namespace HeroTest
{

KivTest::HarnessOptions HeroContent()
{
    KivTest::HarnessOptions options;
    options.gameContent = {"Resources/Spine/hero.json",     "Resources/Spine/hero.atlas",
                           "Resources/Spine/hero.png",      "Resources/Sprites/light2.png",
                           "Resources/Sprites/Default.png", "Resources/Data/table.table"};
    // Each name but "prayer" gets the sfx_ prefix: "step" gives sfx_hero_step.wav, "prayer" gives
    // hero_prayer.wav. Wrapping one side in std::string makes the comparison go by text, not by
    // pointer.
    for (const char* sound :
         {"breath", "step", "hit", "swing_a", "swing_b", "jump", "dash", "prayer", "prayer_chime", "hit_2",
          "hit_3", "wall_slide", "wall_jump", "swing_c", "swing_d", "charged_impact"})
        options.gameContent.push_back(std::string("Resources/Audio/") +
                                      (sound == std::string("prayer") ? "" : "sfx_") + "hero_" + sound +
                                      ".wav");
    return options;
}

SceneGen::Obj Floor()
{
    return SceneGen::SolidBlock("floor", 0, -100, 6000, 200);
}

json RoomScene(json objects, float heroX, bool withFloor)
{
    json children = json::array();
    if (withFloor) children.push_back(Floor());
    for (json& object : objects)
        children.push_back(std::move(object));
    children.push_back(SceneGen::PlayerObject(heroX, 0.0f));
    return SceneGen::Scene("room", {SceneGen::Space("Main", 1, std::move(children))},
                           SceneGen::ResourceList(SceneGen::HeroTextures()));
}

json HeroWithout(const std::string& typeName, float x, float y)
{
    json hero = SceneGen::PlayerObject(x, y);
    json comps = json::array();
    // Copies the components that stay into a new array, so nothing is erased during the loop. A
    // type name that matches none leaves the hero whole.
    for (json& comp : hero["comps"])
        if (comp["__type"] != typeName) comps.push_back(comp);
    hero["comps"] = comps;
    return hero;
}

void ResetHeroProgress()
{
    Kiv::PlayerProgress::health = Kiv::PlayerProgress::kMaxHealth;
    Kiv::PlayerProgress::specialMeter = Kiv::PlayerProgress::kStartMeter;
    Kiv::PlayerProgress::respawnPending = false;
    Kiv::SpineFxSlotVisible = false;
    Kiv::LastWaterCheckpointPosition = glm::vec3(0.0f);
    Kiv::FrameRateController::Instance()->timeScale = 1.0;
}

void HeroFixture::SetUp()
{
    // A fatal failure here makes GoogleTest skip the test body, yet TearDown still runs.
    ASSERT_TRUE(engine.Started());
    ResetHeroProgress();
}

void HeroFixture::TearDown()
{
    ResetHeroProgress();
}

void HeroFixture::Load(const json& scene)
{
    // A document without a "sceneName" is loaded as "room". A failed assertion leaves only this
    // function, not the test that called it.
    ASSERT_TRUE(engine.LoadScene(scene.value("sceneName", "room"), scene));
    engine.Step();
}

Kiv::GameObject* HeroFixture::Hero() const
{
    return engine.Find("Player");
}

Kiv::PlayerSM* HeroFixture::SM() const
{
    // Tolerates a missing hero so that State() can be polled at any time; the accessors below need
    // a loaded hero.
    return Hero() ? Hero()->GetComponent<Kiv::PlayerSM>() : nullptr;
}

Kiv::RigidBody* HeroFixture::Body() const
{
    return Hero()->GetComponent<Kiv::RigidBody>();
}

Kiv::TransformComp* HeroFixture::Transform() const
{
    return Hero()->GetComponent<Kiv::TransformComp>();
}

Kiv::Health* HeroFixture::Life() const
{
    return Hero()->GetComponent<Kiv::Health>();
}

Kiv::SpineSkeletonComp* HeroFixture::Skeleton() const
{
    return Hero()->GetComponent<Kiv::SpineSkeletonComp>();
}

std::string HeroFixture::State() const
{
    return SM() ? SM()->CurrentStateName() : std::string();
}

glm::vec3 HeroFixture::Position() const
{
    return Transform()->Local().position;
}

glm::vec3 HeroFixture::Velocity() const
{
    return Body()->mVelocity.value;
}

bool HeroFixture::StepUntil(const std::function<bool()>& done, int maxFrames)
{
    // Asks before each step, so a condition that already holds costs no frame. With maxFrames 3 it
    // steps at most 3 times and asks up to 4 times, the last after the final step.
    for (int frame = 0; frame < maxFrames; ++frame)
    {
        if (done()) return true;
        engine.Step();
    }
    return done();
}

bool HeroFixture::StepUntilState(const std::string& state, int maxFrames)
{
    return StepUntil([&] { return State() == state; }, maxFrames);
}

void HeroFixture::Force(const char* state)
{
    SM()->Queue(state);
    if (Kiv::State* current = SM()->MainMachine()->GetCurrentState()) current->SetTimer(0.0f);
    engine.Step();
}

} // namespace HeroTest
