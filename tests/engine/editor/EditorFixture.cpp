/*
 * Builds the small level and puts a running engine around each editor test. SetUp starts the
 * harness, loads the level and then sets up the undo controller; TearDown ends the engine before
 * it deletes the widgets and the editor camera. SceneText turns the live scene into text, so a
 * test can compare it before and after an edit.
 */
#include "EditorFixture.hpp"

#include "engine/editor/EditorCamera.hpp"
#include "scenegen/SceneBuilder.hpp"

namespace EditorTest
{

using SceneGen::Comp;
using SceneGen::Obj;
using SceneGen::Transform;

json LevelScene(const std::string& name)
{
    const json body = Comp("Kiv::RigidBody", {{"mInvMass", 1.0}});
    const json collider = Comp("Kiv::AABBCollision", {{"collision_type", "Player"}});
    const Obj player = Obj("Player")
                           .Add(Transform(0, 0))
                           .Add(body)
                           .Add(collider)
                           .Child(Obj("Sword").Add(Transform(10, 0)))
                           .Child(Obj("Shield").Add(Transform(-10, 0)));
    const Obj crate = Obj("Crate").Add(Transform(200, 0)).Add(Comp("Kiv::Renderable"));
    const Obj lamp = Obj("Lamp").Add(Transform(400, 50)).Child(Obj("Bulb").Add(Transform(0, 5)));
    // Two components of one type on one object, told apart only by their collision_type.
    const Obj twin = Obj("Twin")
                         .Add(Transform(600, 0))
                         .Add(Comp("Kiv::AABBCollision", {{"collision_type", "First"}}))
                         .Add(Comp("Kiv::AABBCollision", {{"collision_type", "Second"}}));
    return SceneGen::Scene(
        name, json::array({SceneGen::Space("Level", 1, json::array({player, crate, lamp, twin})),
                           SceneGen::Space("HUD", 2, json::array({Obj("Score").Add(Transform(0, 0))}))}));
}

std::string SceneText()
{
    json document;
    Kiv::Scene::Instance()->ToJson(document);
    return document.dump(4);
}

void EditorFixture::SetUp()
{
    engine = std::make_unique<KivTest::EngineHarness>();
    // A failed assertion leaves SetUp at once and GoogleTest skips the test body, but TearDown
    // still runs.
    ASSERT_TRUE(engine->Started());
    ASSERT_TRUE(engine->LoadScene("level", LevelScene()));
    Kiv::UndoController::Instance()->Initialize();
}

void EditorFixture::TearDown()
{
    // Reset by hand because the member would otherwise outlive the two calls below.
    engine.reset();
    Kiv::WidgetManager::DestroyAll();
    Kiv::Editor_Camera::DestroyInstance();
}

} // namespace EditorTest
