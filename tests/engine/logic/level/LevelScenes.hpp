#pragma once
// Scenes and a fixture for the level props: a level space with a player and the props under test,
// stepped by the frame-stepping harness with input given the way a player gives it.
#include "scenegen/SceneBuilder.hpp"
#include "support/EngineHarness.hpp"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>

namespace Kiv
{
class GameObject;
}

namespace LevelTest
{

using nlohmann::json;

// An object with a transform at (x, y) and the given components and tags.
SceneGen::Obj Thing(const std::string& name, float x, float y, json comps = json::array(), float sx = 100.0f,
                    float sy = 100.0f);
// The object "Player", tagged "Player", at (x, y).
json Player(float x, float y);
// The game's archetypes file as shipped, with a stand-in for the enemy the credits rain.
json ShippedArchetypes();
// The lever registry with one lever of the category "gate" on (in another scene), or with none.
void SetGate(bool on);
// A scene with one visible space "Level" on layer 1 holding the objects.
json LevelScene(const std::string& name, json objects, json moreSpaces = json::array());

class LevelFixture : public ::testing::Test
{
protected:
    explicit LevelFixture(KivTest::HarnessOptions options = {}) : engine(std::move(options)) {}

    // Loads the objects into a fresh scene (of the given name) and fails the test when it does not.
    void Load(json objects, const std::string& scene = "level", json moreSpaces = json::array());
    Kiv::GameObject* Obj(const std::string& name) const;
    glm::vec3 Pos(const std::string& name) const;
    void MoveTo(const std::string& name, float x, float y);

    KivTest::EngineHarness engine;
};

} // namespace LevelTest
