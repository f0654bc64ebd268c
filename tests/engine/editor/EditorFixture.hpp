#pragma once
// What the editor suites share: a headless engine with a small level loaded and the undo controller
// listening, the scene as one JSON text (the golden rule compares it byte for byte), and the edit
// events the editor's windows send.
#include "engine/editor/UndoController.hpp"
#include "engine/editor/widgets/WidgetManager.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/events/SystemEventDispatcher.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "support/EngineHarness.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace EditorTest
{

using nlohmann::json;

// Space "Level" (layer 1): "Player" (transform, body, collider) with "Sword" and "Shield"; "Crate"
// (transform, renderable); "Lamp" with "Bulb"; "Twin" with two colliders. Space "HUD" (layer 2):
// "Score".
json LevelScene(const std::string& name = "level");

// The scene as it would be saved.
std::string SceneText();

template <class E, class P> void Send(P* payload)
{
    E event(payload);
    Kiv::SystemEventDispatcher::Instance()->Dispatch(event);
}

// A property edit the way the inspector reports it: the state before, then the change.
template <class C, class F> void Edit(C* component, F&& change, std::uint32_t activeItem = 0)
{
    json before = component->GetJson();
    change(*component);
    Kiv::Kiv_ChangedPropertyInComponentEvent event(component, std::move(before), activeItem);
    Kiv::SystemEventDispatcher::Instance()->Dispatch(event);
}

inline Kiv::GameObject* Find(const std::string& name)
{
    return Kiv::Scene::Instance()->FindObject(name);
}

// A headless engine with LevelScene loaded and undo recording; the editor's widgets are deleted
// again afterwards.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Kiv::UndoController& Undo() { return *Kiv::UndoController::Instance(); }

    std::unique_ptr<KivTest::EngineHarness> engine;
};

} // namespace EditorTest
