/*
 * Saving is driven by the owner's collision events: each one checks that the other object is the
 * player, that nothing has been saved yet and that the button was triggered, and then writes the
 * player's position. The save count is the latch, cleared by both initialisation and shutdown.
 */
#include "engine/logic/level/RespawnLogic.hpp"

#include "engine/input/InputManager.hpp"
#include "engine/logic/level/RespawnPoint.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

#include <SDL.h>
#include <iostream>

namespace Kiv
{

void RespawnLogic::LogicInitialize()
{
    savesCount = 0;
    if (mOwner) mOwner->AddListener(this, &RespawnLogic::OnCollision);
}

void RespawnLogic::LogicShutdown()
{
    savesCount = 0;
}

void RespawnLogic::OnCollision(Kiv_CollisionEvent& event)
{
    if (!event.other || event.other->GetName() != "Player" || savesCount != 0) return;
    InputManager* input = InputManager::Instance();
    if (!input->IsKeyTriggered(SDL_SCANCODE_B) && !input->IsButtonTriggered(SDL_CONTROLLER_BUTTON_B)) return;
    const TransformComp* hero = event.other->GetComponent<TransformComp>();
    if (!hero) return;
    if (!WriteRespawnPoint(Scene::Instance()->GetSceneName(), hero->Local().position)) return;
    std::cout << "I saved the position" << std::endl;
    // Counted only after the write has succeeded, so a failed write leaves the checkpoint ready
    // for another press.
    ++savesCount;
}

} // namespace Kiv
