/*
 * Each update flips the shown flag on a key press, moves the vertical offset one step towards the
 * end that the flag selects, then writes the offset into the viewport of the owner's Camera. The
 * flag is only a destination and the offset is kept between frames, so a press mid-slide needs no
 * special case. The size of the map object is tried at initialisation and again on each update
 * until it succeeds.
 */
#include "engine/logic/level/MapLogic.hpp"

#include "engine/gfx/components/Camera.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

namespace Kiv
{

void MapLogic::LogicInitialize()
{
    mbMapSized = false;
    SizeMap();
    if (auto* camera = mOwner ? mOwner->GetComponent<Camera>() : nullptr)
        camera->mViewRect.value = glm::vec2(2080.0f, 1170.0f);
}

void MapLogic::SizeMap()
{
    GameObject* map = Scene::Instance()->FindObject("Map");
    TransformComp* transform = map ? map->GetComponent<TransformComp>() : nullptr;
    if (!transform) return;
    transform->Local().scale = glm::vec3(1600.0f, 900.0f, 1.0f);
    mbMapSized = true;
}

void MapLogic::LogicUpdate()
{
    if (!mbMapSized) SizeMap();
    if (TogglePressed()) mbShown = !mbShown;
    Slide();
    if (auto* camera = mOwner ? mOwner->GetComponent<Camera>() : nullptr)
        camera->mViewport.value.position = glm::vec2(mX, mY);
}

bool MapLogic::TogglePressed()
{
    InputManager* input = InputManager::Instance();
    return input->IsKeyTriggered(SDL_SCANCODE_M) || input->IsKeyTriggered(SDL_SCANCODE_TAB) ||
           input->IsButtonTriggered(SDL_CONTROLLER_BUTTON_BACK);
}

void MapLogic::Slide()
{
    // The ends are assigned outright once a step would reach or pass them, so rounding in the 0.04
    // steps does not build up: going up, -0.04 or above becomes 0; going down, -0.96 or below
    // becomes -1.
    if (mbShown)
        mY = mY < -kSlidePerFrame ? mY + kSlidePerFrame : 0.0f;
    else
        mY = mY > -0.96f ? mY - kSlidePerFrame : -1.0f;
}

} // namespace Kiv
