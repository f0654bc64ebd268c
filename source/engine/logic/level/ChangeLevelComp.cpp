/*
 * Takes the player out of one room through a door and sets it down at a door in the next. A
 * collision asks for the next scene, covers the screen, stores the arrival door's name in a static
 * string and freezes the player; LogicUpdate then watches the request and undoes those steps if it
 * fails. Arrival runs on the door component of the new room, so the static string is what links
 * the two ends. The room name is a separate text object in an overlay space, faded by its own
 * small state machine.
 */
#include "engine/logic/level/ChangeLevelComp.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/Text.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/gfx/components/spine/runtime/AnimationState.hpp"
#include "engine/logic/level/CameraLogic.hpp"
#include "engine/logic/level/PlayerHandle.hpp"
#include "engine/logic/level/RoomNameLogic.hpp"
#include "engine/manager/ChangeSceneMgr.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/RigidBody.hpp"

namespace Kiv
{

std::string& NextDoorName()
{
    // Built on the first call, so the start-up order of other globals does not matter. Callers get
    // a reference because they write and clear the name through it.
    static std::string name;
    return name;
}

ChangeLevelComp::ChangeLevelComp()
{
    spawnpos.value = glm::vec3(0.0f);
    spawnflip.value = false;
    animTime.value = 0.0;
    nextlevel.value = "";
    nextdoor.value = "";
    main_cam.value = "main_cam";
    height.value = 0.0;
    dist.value = 0.0;
    spawn_up.value = false;
    spawn_right.value = true;
    display_text.value = false;
    text.value = "";
    text_height.value = 0.0f;
    text_x_scale.value = 0.0f;
    text_time.value = 0.0f;
    text_fade_time.value = 0.0f;
    text_start_time.value = 0.0f;
}

void ChangeLevelComp::LogicInitialize()
{
    if (mOwner) mOwner->AddListener(this, &ChangeLevelComp::OnCollision);
}

// ---- leaving ----

void ChangeLevelComp::OnCollision(Kiv_CollisionEvent& event)
{
    if (!event.other || event.other->GetName() != "Player") return;
    // A change already pending (another door, a trigger) is not doubled.
    if (ChangeSceneMgr::Instance()->HasPendingRequest()) return;
    // Taken off before the request is made, so lasting contact with the door cannot start a second
    // exit.
    mOwner->RemoveListener(this, &ChangeLevelComp::OnCollision);
    // A refused request returns before the screen, the stored name or the player is touched, so
    // there is nothing to undo.
    if (!mRequest.Ask(nextlevel.value, kFadeSeconds)) return;
    CoverScreen(kFadeSeconds);
    NextDoorName() = nextdoor.value;
    FreezePlayer(*event.other);
}

void ChangeLevelComp::FreezePlayer(GameObject& player)
{
    // The id is kept instead of a pointer because the player may be destroyed during the fade;
    // ReleasePlayer looks it up again.
    mFrozenPlayerId = player.GetId();
    const auto* body = player.GetComponent<RigidBody>();
    mFrozenGravity = body ? body->mGravity.value : glm::vec3(0.0f);
    const auto* skeleton = player.GetComponent<SpineSkeletonComp>();
    // Track 0 is the one whose loop flag is saved and given back. With no skeleton or no running
    // entry the saved flag is false.
    const KivSpine::TrackEntry* entry = skeleton ? skeleton->GetCurrent(0) : nullptr;
    mbFrozenLoop = entry && entry->getLoop();
    // This must come last: gravity and the loop flag have to be read before the hang changes them,
    // or ReleasePlayer would write the frozen values back.
    PlayerHandle::HangInPlace(player);
}

void ChangeLevelComp::LogicUpdate()
{
    if (!mRequest.Failed()) return;
    // Without this the name of a door in the room that did not load would still be stored at the
    // next arrival.
    NextDoorName().clear();
    UncoverScreen(kFadeSeconds);
    ReleasePlayer();
}

void ChangeLevelComp::ReleasePlayer()
{
    GameObject* player = Scene::Instance()->FindObjectById(mFrozenPlayerId);
    // Reset ahead of the early return, so a player that has gone does not leave a stale id behind.
    mFrozenPlayerId = -1;
    if (!player || player->IsDestroyPending()) return;
    if (auto* body = player->GetComponent<RigidBody>()) body->mGravity.value = mFrozenGravity;
    if (auto* skeleton = player->GetComponent<SpineSkeletonComp>())
        if (KivSpine::TrackEntry* entry = skeleton->GetCurrent(0)) entry->setLoop(mbFrozenLoop);
    // Control comes back last, once gravity and the loop flag hold their old values again.
    PlayerHandle::SetControlled(*player, true);
}

// ---- arriving ----

void ChangeLevelComp::PlaceArrivingPlayer()
{
    GameObject* player = Scene::Instance()->FindObject("Player");
    const TransformComp* doorTransform = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    TransformComp* playerTransform = player ? player->GetComponent<TransformComp>() : nullptr;
    // Both transforms are needed. If either is missing, the entry move and the room name are
    // skipped along with the placement.
    if (!playerTransform || !doorTransform) return;
    const glm::vec3 door = doorTransform->GetWorldTransform().position;
    // The door's world position is written into the player's local one, which relies on the
    // player's parent adding no offset.
    playerTransform->Local().position = door;
    if (auto* skeleton = player->GetComponent<SpineSkeletonComp>())
        skeleton->mbSpriteFlipX.value = spawnflip.value;
    StartEntryMove(*player, door);
    if (display_text.value) ShowRoomName();
}

void ChangeLevelComp::StartEntryMove(GameObject& player, const glm::vec3& door)
{
    // The walk heads for the door plus spawnpos: a door at (10, 2, 0) with an offset of (3, 0, 0)
    // gives (13, 2, 0). The jump ignores spawnpos and is shaped by height, dist and spawn_right
    // instead. Both take animTime.
    const bool started = spawn_up.value
                             ? PlayerHandle::StartEntryJump(player, height.value, dist.value, animTime.value,
                                                            spawn_right.value)
                             : PlayerHandle::StartEntryWalk(player, door + spawnpos.value, animTime.value);
    // The forced moves switch the collider on again when they end.
    if (started)
        if (CollisionComp* collider = player.GetMainCollider()) collider->SetActive(false);
}

GameObject* ChangeLevelComp::TextSpace()
{
    Scene* scene = Scene::Instance();
    // An existing space is returned as it is, so a further room name in the same scene shares its
    // camera and does not add a second one.
    if (GameObject* space = scene->GetSpace(kTextSpace)) return space;
    GameObject* space = scene->AddSpace(new GameObject("Unnamed"), kTextSpace, 0);
    space->Initialize();
    if (GameObject* camera = scene->CreateObject(kTextSpace, "camera"))
    {
        camera->AddComponent(new Camera());
        camera->Initialize();
    }
    return space;
}

void ChangeLevelComp::ShowRoomName()
{
    // Called for its side effect: the space must exist before an object is created in it by name.
    TextSpace();
    GameObject* object = Scene::Instance()->CreateObject(kTextSpace, "TextObject");
    if (!object) return;
    object->GetComponent<TransformComp>()->Local().position = glm::vec3(0.0f, text_height.value, 0.0f);
    auto* shown = object->AddComponent(new Text(13.0f, text.value, "ProggyClean", ""));
    // Invisible from the first frame: the "wait" step shows nothing either.
    shown->m_modul_col.value = Color(1.0f, 1.0f, 1.0f, 0.0f);
    auto* steps = object->AddComponent(new SMComponent());
    StateMachine* machine = steps->AddStateMachine(new StateMachine(object));
    const Color clear(1.0f, 1.0f, 1.0f, 0.0f);
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // The four steps are chained by the name of the next one. With a start time of 1, a fade time
    // of 0.5 and a display time of 2, the text is clear for 1, fades in over 0.5, stays white for
    // 2 and fades out over 0.5, 4 in all.
    machine->AddState(new RoomNameLogic("wait", text_start_time.value, clear, clear, "start", false));
    machine->AddState(new RoomNameLogic("start", text_fade_time.value, clear, white, "middle", false));
    machine->AddState(new RoomNameLogic("middle", text_time.value, white, white, "end", false));
    machine->AddState(new RoomNameLogic("end", text_fade_time.value, white, clear, "", true));
    machine->SetInitialState("wait");
    machine->Restart();
    object->Initialize();
    shown->SetText(text.value);
    // The height follows the text's own proportions; a text with nothing visible has none.
    const float width = shown->m_box_width;
    // A box of 200 by 50 has the ratio 0.25, so an x scale of 8 gives a y scale of 2. The width
    // test also prevents a division by zero.
    const float ratio = width > 0.0f ? shown->m_box_height / width : 0.0f;
    object->GetComponent<TransformComp>()->Local().scale =
        glm::vec3(text_x_scale.value, text_x_scale.value * ratio, 1.0f);
}

void ChangeLevelComp::Edit()
{
    spawnpos.value = EditVec3(spawnpos.value, "Spawn Offset");
    spawnflip.value = EditBool(spawnflip.value, "Spawn FlipX");
    animTime.value = EditDouble(animTime.value, "Spawn Animation Time");
    nextlevel.value = EditString(nextlevel.value, "Next level");
    nextdoor.value = EditString(nextdoor.value, "Next door spawn point");
    main_cam.value = EditString(main_cam.value, "Player camera name");
    spawn_up.value = EditBool(spawn_up.value, "Spawn up");
    // Fields hidden by a switch keep their values, so turning it off and on again loses nothing.
    if (spawn_up.value)
    {
        height.value = EditDouble(height.value, "Up height");
        dist.value = EditDouble(dist.value, "Up distance");
        spawn_right.value = EditBool(spawn_right.value, "Spawn to the right");
    }
    display_text.value = EditBool(display_text.value, "Display text upon entering");
    if (display_text.value)
    {
        text.value = EditString(text.value, "Text to display");
        text_height.value = EditFloat(text_height.value, "Height at which text is");
        text_x_scale.value = EditFloat(text_x_scale.value, "X scale of text");
        text_time.value = EditFloat(text_time.value, "Display time of text");
        text_fade_time.value = EditFloat(text_fade_time.value, "Fade time of text");
        text_start_time.value = EditFloat(text_start_time.value, "Time for the text to start fading in");
    }
}

} // namespace Kiv
