// The editor at level scale: one headless editor frame over a space of N objects (the hierarchy
// lists them all, the inspector shows a selected object with five open panels), and undo then redo
// of one property change in that scene.
#include "engine/editor/Editor.hpp"
#include "engine/editor/UndoController.hpp"
#include "engine/editor/widgets/ObjectHierarchy.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "scenegen/SceneBuilder.hpp"
#include "support/EngineHarness.hpp"
#include "support/ImGuiHarness.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace Kiv;
using nlohmann::json;

namespace
{
// "Level" with N objects side by side (every one a row of the hierarchy), the last one "Subject"
// (transform, body, two colliders, renderable).
json LevelOf(int objects)
{
    using SceneGen::Comp;
    using SceneGen::Obj;
    json children = json::array();
    for (int i = 0; i < objects - 1; ++i)
        children.push_back(
            Obj("Object" + std::to_string(i)).Add(SceneGen::Transform(static_cast<float>(i), 0)));
    children.push_back(Obj("Subject")
                           .Add(SceneGen::Transform(0, 0))
                           .Add(Comp("Kiv::RigidBody"))
                           .Add(Comp("Kiv::AABBCollision"))
                           .Add(Comp("Kiv::CircleCollision"))
                           .Add(Comp("Kiv::Renderable")));
    return SceneGen::Scene("bench", json::array({SceneGen::Space("Level", 1, children)}));
}

struct EditorScene
{
    explicit EditorScene(int objects)
    {
        ui.DrawInPanel(false);
        engine = std::make_unique<KivTest::EngineHarness>();
        engine->LoadScene("bench", LevelOf(objects));
        Editor::Instance()->Initialize();
        UndoController::Instance()->Initialize();
        subject = Scene::Instance()->FindObject("Subject");
        Widgets::ObjectHierarchy::Instance()->Select({subject});
    }
    ~EditorScene()
    {
        Editor::DestroyInstance();
        engine.reset();
    }

    KivTest::ImGuiHarness ui; // first: the context the editor takes
    std::unique_ptr<KivTest::EngineHarness> engine;
    GameObject* subject = nullptr;
};

void BM_EditorFrame(benchmark::State& state)
{
    EditorScene scene(static_cast<int>(state.range(0)));
    const auto draw = [] { Editor::Instance()->DrawFrame(); };
    // Every panel open, from the bottom up so each header is in view when it is clicked.
    for (const char* panel : {"Kiv::Renderable", "Kiv::CircleCollision", "Kiv::AABBCollision",
                              "Kiv::RigidBody", "Kiv::TransformComp"})
        if (!scene.ui.DoubleClick(panel, draw)) state.SkipWithError("a panel header is not drawn");
    scene.ui.RawFrame(draw);
    if (!scene.ui.Find("Translation")) state.SkipWithError("the panels did not open");
    for (auto _ : state)
        Editor::Instance()->Update();
}
BENCHMARK(BM_EditorFrame)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_UndoRedo(benchmark::State& state)
{
    EditorScene scene(static_cast<int>(state.range(0)));
    auto* transform = scene.subject->GetComponent<TransformComp>();
    json before = transform->GetJson();
    transform->Local().position.x = 42.0f;
    Kiv_ChangedPropertyInComponentEvent change(transform, std::move(before));
    SystemEventDispatcher::Instance()->Dispatch(change);
    UndoController* undo = UndoController::Instance();
    for (auto _ : state)
    {
        undo->Undo();
        undo->Redo();
    }
    if (transform->Local().position.x != 42.0f) state.SkipWithError("undo and redo did not round-trip");
}
BENCHMARK(BM_UndoRedo)->Arg(2000)->Unit(benchmark::kMicrosecond);
} // namespace
