#pragma once
// What the tests of scene changes and cinematics share: the game's collision table (a table left
// by an earlier test would decide otherwise what touches what), a player the physics step visits,
// and counting the quads of the screen fades.
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "scenegen/Hero.hpp"
#include "scenegen/SceneBuilder.hpp"
#include "support/EngineHarness.hpp"

namespace TransitionRig
{

// The harness with the game's collision table: the hero's collider tag touches the trigger tag.
inline KivTest::HarnessOptions WithGameTable(std::vector<std::string> more = {})
{
    KivTest::HarnessOptions options;
    options.gameContent = std::move(more);
    options.gameContent.push_back("Resources/Data");
    return options;
}

// "Player" with the hero's collider tag and a static body (so the physics step visits its space and it stays
// where it is put); gravity is set so a test sees it taken and given back.
inline SceneGen::json Player(float x, float y)
{
    using SceneGen::Comp;
    return SceneGen::Obj("Player")
        .Add(SceneGen::Transform(x, y))
        .Add(Comp("Kiv::RigidBody", {{"mGravity", SceneGen::Vec3(0, -900, 0)}, {"mInvMass", 0.0f}}))
        .Add(Comp("Kiv::AABBCollision", {{"collision_type", SceneGen::kHeroTag}}));
}

// The live fade quads of that name in an overlay space.
inline int Quads(const char* space, const char* quad)
{
    const Kiv::GameObject* overlay = Kiv::Scene::Instance()->GetSpace(space);
    if (!overlay) return 0;
    int count = 0;
    for (const Kiv::GameObject* child : overlay->GetChildren())
        count += child->GetName() == quad && !child->IsDestroyPending();
    return count;
}

} // namespace TransitionRig
