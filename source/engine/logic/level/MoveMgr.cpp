/*
 * Initialisation only notes what is due and the first update carries it out: the screen is
 * uncovered and, if a next-door name was waiting, that door places the player and the camera is
 * then lined up with the result. The name is state shared with code outside this component; it is
 * read and cleared here, so one arrival uses it once. In developer mode each update also looks for
 * two key shortcuts.
 */
#include "engine/logic/level/MoveMgr.hpp"

#include "engine/core/Configuration.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/logic/level/ChangeLevelComp.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

namespace Kiv
{

MoveMgr::MoveMgr()
{
    main_cam.value = "main_cam";
}

void MoveMgr::LogicInitialize()
{
    mbFadeInPending = true;
    mbPlacementPending = !NextDoorName().empty();
}

void MoveMgr::LogicUpdate()
{
    if (mbFadeInPending)
    {
        UncoverScreen(kFadeInSeconds);
        mbFadeInPending = false;
    }
    if (mbPlacementPending) PlaceArrivingPlayer();
    if (IsDeveloperMode()) DeveloperJumps();
}

void MoveMgr::PlaceArrivingPlayer()
{
    mbPlacementPending = false;
    // The name is copied first because NextDoorName() hands out the shared string itself. Clearing
    // it ahead of the lookups drops it on the early return too, so a name that finds no door is
    // not left over for a later room.
    const std::string doorName = NextDoorName();
    NextDoorName().clear();
    Scene* scene = Scene::Instance();
    GameObject* door = scene->FindObject(doorName);
    auto* arrival = door ? door->GetComponent<ChangeLevelComp>() : nullptr;
    if (!arrival) return;
    arrival->PlaceArrivingPlayer();
    const GameObject* player = scene->FindObject("Player");
    const TransformComp* placed = player ? player->GetComponent<TransformComp>() : nullptr;
    GameObject* camera = scene->FindObject(main_cam.value);
    TransformComp* view = camera ? camera->GetComponent<TransformComp>() : nullptr;
    // This has to follow the door's call, so that the x read here is the one the player has after
    // being placed. Only x is copied; the camera keeps its own y and z.
    if (placed && view) view->Local().position.x = placed->Local().position.x;
}

void MoveMgr::DeveloperJumps()
{
    InputManager* input = InputManager::Instance();
    if (!input->IsKeyPressed(SDL_SCANCODE_LCTRL)) return;
    // P is tested first, so when both letters are triggered in the same frame the player goes to
    // "LDoor".
    const char* doorName = input->IsKeyTriggered(SDL_SCANCODE_P)   ? "LDoor"
                           : input->IsKeyTriggered(SDL_SCANCODE_N) ? "RDoor"
                                                                   : nullptr;
    if (!doorName) return;
    Scene* scene = Scene::Instance();
    const GameObject* door = scene->FindObject(doorName);
    GameObject* player = scene->FindObject("Player");
    const TransformComp* doorTransform = door ? door->GetComponent<TransformComp>() : nullptr;
    TransformComp* playerTransform = player ? player->GetComponent<TransformComp>() : nullptr;
    if (doorTransform && playerTransform) playerTransform->Local().position = doorTransform->Local().position;
}

void MoveMgr::Edit()
{
    main_cam.value = EditString(main_cam.value, "Player camera name");
}

} // namespace Kiv
