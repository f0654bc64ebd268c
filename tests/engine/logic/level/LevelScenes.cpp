/*
 * Builds scene JSON from small pieces and loads it into the running engine. Objects made by Thing
 * and Player go to LevelFixture::Load, which wraps them in a space through LevelScene and hands
 * the scene to the harness. Obj, Pos and MoveTo then find objects by name in what was loaded, so
 * Load has to come first. SetGate works apart from this and writes the lever registry.
 */
#include "LevelScenes.hpp"

#include "engine/logic/level/LeverRegistry.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"

#include <fstream>

namespace LevelTest
{

SceneGen::Obj Thing(const std::string& name, float x, float y, json comps, float sx, float sy)
{
    SceneGen::Obj object(name);
    object.Add(SceneGen::Transform(x, y, 0.0f, sx, sy));
    for (json& component : comps)
        object.Add(std::move(component));
    return object;
}

json Player(float x, float y)
{
    return Thing("Player", x, y).Tag("Player").Json();
}

json ShippedArchetypes()
{
    std::ifstream in(std::string(KIV_GAME_DIR) + "/Resources/Archetypes/archetypes.archs");
    json archetypes = json::parse(in)["archetypes"];
    archetypes["Filemon"] = Thing("Filemon", 0, 0).Json();
    return archetypes;
}

void SetGate(bool on)
{
    json levers = json::array();
    if (on) levers.push_back({{"Scene", "elsewhere"}, {"LeverObjId", 7}});
    // Writes a whole new registry, so categories and levers from before are dropped.
    Kiv::WriteLeverRegistry({{"Categories", json::array({{{"Category", "gate"}, {"Levers", levers}}})}});
}

json LevelScene(const std::string& name, json objects, json moreSpaces)
{
    json spaces = json::array({SceneGen::Space("Level", 1, std::move(objects))});
    for (json& space : moreSpaces)
        spaces.push_back(std::move(space));
    return SceneGen::Scene(name, std::move(spaces));
}

void LevelFixture::Load(json objects, const std::string& scene, json moreSpaces)
{
    ASSERT_TRUE(engine.Started());
    ASSERT_TRUE(engine.LoadScene(scene, LevelScene(scene, std::move(objects), std::move(moreSpaces))));
}

Kiv::GameObject* LevelFixture::Obj(const std::string& name) const
{
    return engine.Find(name);
}

glm::vec3 LevelFixture::Pos(const std::string& name) const
{
    const Kiv::GameObject* object = Obj(name);
    const auto* transform = object ? object->GetComponent<Kiv::TransformComp>() : nullptr;
    // NaN is equal to nothing, not even itself, so comparing the position of a missing object
    // fails instead of passing by chance at the origin.
    return transform ? transform->Local().position : glm::vec3(NAN);
}

void LevelFixture::MoveTo(const std::string& name, float x, float y)
{
    Kiv::GameObject* object = Obj(name);
    ASSERT_NE(object, nullptr) << name;
    // Sets the whole position, so z goes back to 0.
    object->GetComponent<Kiv::TransformComp>()->Local().position = glm::vec3(x, y, 0.0f);
}

} // namespace LevelTest
