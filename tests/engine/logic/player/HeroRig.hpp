#pragma once
// The hero on a running engine, as the game builds it (scenegen's PlayerObject with the real
// skeleton, sounds and tuning), standing on a wide flat floor whose top is at y = 0, plus whatever
// a test adds around it. Process-wide hero values are reset around every test.
#include "engine/logic/player/PlayerSM.hpp"
#include "scenegen/Hero.hpp"
#include "support/EngineHarness.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace Kiv
{
class Health;
class RigidBody;
class SpineSkeletonComp;
class TransformComp;
} // namespace Kiv

namespace HeroTest
{

using nlohmann::json;

// The hero's files and the game's collision table.
KivTest::HarnessOptions HeroContent();
// The floor: a block tagged "Floor" and "Ground", x from -3000 to 3000, top at y = 0.
SceneGen::Obj Floor();
// A scene "room" with the main space (layer 1) holding the floor (unless left out), the objects
// given and the hero standing at x (its object last).
json RoomScene(json objects = json::array(), float heroX = 0.0f, bool withFloor = true);
// The hero object at (x, y) with one of its components left out (by type name).
json HeroWithout(const std::string& typeName, float x = 0.0f, float y = 0.0f);

// Puts the process-wide hero values (health, meter, respawn flag, hit effect, water checkpoint,
// time scale) back to their program-start values.
void ResetHeroProgress();

class HeroFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a scene built by RoomScene (or any scene document) and steps one frame so the hero's
    // machines have entered their first states.
    void Load(const json& scene);

    Kiv::GameObject* Hero() const;
    Kiv::PlayerSM* SM() const;
    Kiv::RigidBody* Body() const;
    Kiv::TransformComp* Transform() const;
    Kiv::Health* Life() const;
    Kiv::SpineSkeletonComp* Skeleton() const;
    std::string State() const;
    glm::vec3 Position() const;
    glm::vec3 Velocity() const;

    // Steps until the predicate holds (true) or the frames run out (false).
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600);
    bool StepUntilState(const std::string& state, int maxFrames = 600);
    // Puts the hero in a state at once (queued and switched by the next step).
    void Force(const char* state);

    KivTest::EngineHarness engine{HeroContent()};
};

} // namespace HeroTest
