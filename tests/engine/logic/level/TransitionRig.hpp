#pragma once
// What the tests of scene changes share: a player the physics step visits, and counting the quads
// of the screen fades.
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "scenegen/SceneBuilder.hpp"

namespace TransitionRig
{

// "Player" with a collider and a static body (so the physics step visits its space and it stays
// where it is put); gravity is set so a test sees it taken and given back.
inline SceneGen::json Player(float x, float y)
{
    using SceneGen::Comp;
    return SceneGen::Obj("Player")
        .Add(SceneGen::Transform(x, y))
        .Add(Comp("Kiv::RigidBody", {{"mGravity", SceneGen::Vec3(0, -900, 0)}, {"mInvMass", 0.0f}}))
        .Add(Comp("Kiv::AABBCollision"));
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
