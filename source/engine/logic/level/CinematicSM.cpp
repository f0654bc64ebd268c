/*
 * Plays a letterbox sequence as a state machine whose states keep their own countdowns and call
 * back into the component for bars, player, HUD and camera. A collision with the player queues
 * GoDown; the states then queue one another by name through Stay, GoToObject, StayInObject and
 * GoUp, back to Dummy. Bars and cameras used across frames are held by id and looked up again on
 * each use, so a missing one is skipped. What GoDown and GoToObject take away is given back in
 * GoUp's Exit, so a started sequence has to leave through GoUp.
 */
#include "engine/logic/level/CinematicSM.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/logic/level/CameraLogic.hpp"
#include "engine/logic/level/PlayerHandle.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"

#include <algorithm>

namespace Kiv
{

// ---- the states ----

CinematicState::CinematicState(std::string name, CinematicSM& cinematic, float duration)
    : State(std::move(name), 0.0f), mCinematic(cinematic), mCountdown(duration), mLength(duration)
{
}

void CinematicState::CountDown()
{
    // The result may fall below zero; Progress clamps for that, and the states test for the
    // crossing.
    mCountdown -= static_cast<float>(FrameRateController::Instance()->ScaledFrameTime());
}

float CinematicState::Progress() const
{
    // Catches a zero length before the division. With a length of 2 and 0.5 left, the line below
    // gives (2 - 0.5) / 2 = 0.75.
    if (!(mLength > 0.0f)) return 1.0f;
    return std::clamp((mLength - mCountdown) / mLength, 0.0f, 1.0f);
}

void CinematicState::Queue(const char* stateName)
{
    // The name must match the one a state passes to its base constructor. A state not yet added to
    // a machine queues nothing.
    if (mMachine) mMachine->SetNextState(mMachine->GetState(stateName));
}

void GoDownBar::Enter()
{
    // SetLength changes the length but not the countdown, so the countdown picks up an edited
    // duration here, on the next entry.
    mCountdown = mLength;
    mCinematic.MakeBars();
    mCinematic.FreezePlayer();
}

void GoDownBar::Update()
{
    // Placing comes before counting, so the first frame shows the bars at 0, just outside the
    // view. With a length of 2 and frames of 0.5 they are placed at 0, 0.25, 0.5 and 0.75; Stay
    // then puts them at 1.
    if (mCountdown > 0.0f)
    {
        mCinematic.PlaceBars(Progress());
        CountDown();
        return;
    }
    Queue("Stay");
    mCountdown = mLength;
}

void StayBars::Enter()
{
    mCountdown = mLength;
    goToObject = true;
}

void StayBars::Update()
{
    CountDown();
    // Repeated each frame because PlaceBars centres on the overlay camera's current position, so
    // the bars follow if that camera moves.
    mCinematic.PlaceBars(1.0f);
    if (mCountdown < 0.0f) Queue(goToObject ? "GoToObject" : "GoUp");
}

void GoToObject::Enter()
{
    mCountdown = mLength;
    GameObject* camera = mCinematic.FindInTriggerSpace("main_cam");
    mCameraId = camera ? camera->GetId() : -1;
    // The follow component is switched off so that it does not compete with the glide for the
    // camera's position. It stays off until GoUp's Exit.
    if (IComp* follow = mCinematic.FindFollowCamera()) follow->SetActive(false);
    const TransformComp* transform = camera ? camera->GetComponent<TransformComp>() : nullptr;
    mStart = transform ? transform->Local().position : glm::vec3(0.0f);
    // Without the object the camera holds where it is.
    mTarget = mStart;
    const GameObject* object = mCinematic.FindInTriggerSpace(objectName);
    // Only x and y come from the object; the camera keeps its own depth. A camera at (0, 0, 10)
    // and an object at (6, 4, 1) give the target (6, 4, 10).
    if (const TransformComp* goal = object ? object->GetComponent<TransformComp>() : nullptr)
        mTarget = glm::vec3(glm::vec2(goal->GetWorldTransform().position), mStart.z);
}

void GoToObject::Update()
{
    CountDown();
    if (mCountdown <= 0.0f)
    {
        Queue("StayInObject");
        return;
    }
    GameObject* camera = FindLiveInSpace(mCinematic.TriggerSpace(), mCameraId);
    // A straight line at constant speed: from (0, 0, 10) to (6, 4, 10), with a length of 2 and 1.5
    // left, progress is 0.25 and the camera is at (1.5, 1, 10).
    if (TransformComp* transform = camera ? camera->GetComponent<TransformComp>() : nullptr)
        transform->Local().position = mStart + (mTarget - mStart) * Progress();
    mCinematic.PlaceBars(1.0f);
}

void StayInObject::Enter()
{
    mCountdown = mLength;
}

// The camera needs no work here: its follow is still off, so it rests where the glide left it.
void StayInObject::Update()
{
    CountDown();
    mCinematic.PlaceBars(1.0f);
    if (mCountdown < 0.0f) Queue("GoUp");
}

void GoUp::Enter()
{
    mCountdown = mLength;
}

void GoUp::Update()
{
    if (mCountdown > 0.0f)
    {
        // The slide in reverse: the fraction runs from 1 at the edges down towards 0 outside the
        // view.
        mCinematic.PlaceBars(1.0f - Progress());
        CountDown();
        return;
    }
    Queue("Dummy");
    mCountdown = mLength;
}

// Undoing the freeze on exit, not in Update, keeps player, HUD and camera taken until the machine
// really leaves the state.
void GoUp::Exit()
{
    mCinematic.ReleasePlayer();
    if (IComp* follow = mCinematic.FindFollowCamera()) follow->SetActive(true);
    mCinematic.DestroyBars();
}

// ---- the component ----

CinematicSM::CinematicSM()
{
    GoDownTime.value = 2.0f;
    GoUpTime.value = 2.0f;
    GoToTimer.value = 2.0f;
    StayBarsTime.value = 2.0f;
    StayInObjectTime.value = 2.0f;
    Gotoobject.value = true;
    ObjName.value = "";
}

void CinematicSM::LogicInitialize()
{
    // Initialising again starts from a fresh machine.
    for (StateMachine* machine : mMachines)
        delete machine;
    // GetMachine returns the first entry, so the deleted pointers must not stay in the list.
    // Without an owner the list stays empty and GetMachine gives null, which its callers check.
    mMachines.clear();
    if (!mOwner) return;
    StateMachine* machine = AddStateMachine(new StateMachine(mOwner));
    machine->AddState(new GoDownBar(*this, GoDownTime.value));
    machine->AddState(new GoUp(*this, GoUpTime.value));
    machine->AddState(new GoToObject(*this, GoToTimer.value));
    machine->AddState(new StayInObject(*this, StayInObjectTime.value));
    machine->AddState(new DummyBar(*this));
    machine->AddState(new StayBars(*this, StayBarsTime.value));
    // The constructors have already received the lengths; this call also hands over the object
    // name and the go-to-object flag.
    PushPropertiesToStates();
    machine->SetInitialState("Dummy");
    machine->Restart();
    mbArmed = true;
    mOwner->AddListener(this, &CinematicSM::OnCollision);
}

void CinematicSM::PushPropertiesToStates()
{
    const StateMachine* machine = GetMachine();
    if (!machine) return;
    if (auto* state = machine->GetState<GoDownBar>()) state->SetLength(GoDownTime.value);
    if (auto* state = machine->GetState<StayBars>())
    {
        state->SetLength(StayBarsTime.value);
        state->goToObject = Gotoobject.value;
    }
    if (auto* state = machine->GetState<GoToObject>())
    {
        state->SetLength(GoToTimer.value);
        state->objectName = ObjName.value;
    }
    if (auto* state = machine->GetState<StayInObject>()) state->SetLength(StayInObjectTime.value);
    if (auto* state = machine->GetState<GoUp>()) state->SetLength(GoUpTime.value);
}

void CinematicSM::OnCollision(Kiv_CollisionEvent& event)
{
    if (!mbArmed || !event.other || event.other->GetName() != "Player") return;
    StateMachine* machine = GetMachine();
    if (!machine) return;
    machine->SetNextState(machine->GetState("GoDown"));
    // Only LogicInitialize arms the trigger again, so staying in or re-entering the volume does
    // not restart the sequence. When there is no machine the return above leaves it armed.
    mbArmed = false;
}

GameObject* CinematicSM::TriggerSpace() const
{
    // The root of the owner's hierarchy serves as the space in which player, level camera and
    // target object are searched.
    return mOwner ? mOwner->GetRoot() : nullptr;
}

GameObject* CinematicSM::FindInTriggerSpace(const std::string& name) const
{
    return FindInSpace(TriggerSpace(), name);
}

IComp* CinematicSM::FindFollowCamera() const
{
    const GameObject* camera = FindInTriggerSpace("main_cam");
    return camera ? camera->GetComponent<CameraLogic>() : nullptr;
}

// ---- bars ----

GameObject* CinematicSM::OverlaySpace() const
{
    return Scene::Exists() ? Scene::Instance()->GetSpace(kOverlaySpace) : nullptr;
}

GameObject* CinematicSM::GetTopBar() const
{
    return FindLiveInSpace(OverlaySpace(), mTopBarId);
}

GameObject* CinematicSM::GetBottomBar() const
{
    return FindLiveInSpace(OverlaySpace(), mBottomBarId);
}

GameObject* CinematicSM::MakeBar(const char* name)
{
    GameObject* bar = Scene::Instance()->CreateObject(kOverlaySpace, name);
    if (!bar) return nullptr;
    auto* renderable = bar->AddComponent(new Renderable());
    renderable->m_modul_col.value = Color(0.0f, 0.0f, 0.0f, 1.0f);
    bar->Initialize();
    return bar;
}

void CinematicSM::MakeBars()
{
    // Bars left from an earlier run go first, because their ids are overwritten below and they
    // could not be found afterwards.
    DestroyBars();
    // The bars frame the overlay view; a scene that never faded in has none, and gets no bars.
    GameObject* overlayCamera = FindInSpace(OverlaySpace(), "camera");
    const Camera* view = overlayCamera ? overlayCamera->GetComponent<Camera>() : nullptr;
    mOverlayCameraId = view ? overlayCamera->GetId() : -1;
    if (!view) return;
    // A view 1280 wide gives bars of 1480, which reach 100 past the view on either side when
    // centred.
    const float width = view->mViewRect.value.x + kBarOverhang;
    for (GameObject* bar : {MakeBar("TopBar"), MakeBar("BotBar")})
    {
        if (!bar) continue;
        (bar->GetName() == "TopBar" ? mTopBarId : mBottomBarId) = bar->GetId();
        Transform3D& local = bar->GetComponent<TransformComp>()->Local();
        local.scale = glm::vec3(width, barHeight, 1.0f);
        local.position = glm::vec3(1000.0f, 1000.0f, 0.0f);
    }
}

void CinematicSM::PlaceBars(float in)
{
    const GameObject* overlayCamera = FindLiveInSpace(OverlaySpace(), mOverlayCameraId);
    const Camera* view = overlayCamera ? overlayCamera->GetComponent<Camera>() : nullptr;
    const TransformComp* viewTransform =
        overlayCamera ? overlayCamera->GetComponent<TransformComp>() : nullptr;
    if (!view || !viewTransform) return;
    const glm::vec3 centre = viewTransform->Local().position;
    const float halfView = view->mViewRect.value.y / 2.0f;
    // side +1: the top bar, from just above the view to touching its top edge; -1 the bottom bar.
    auto place = [&](GameObject* bar, float side)
    {
        TransformComp* transform = bar ? bar->GetComponent<TransformComp>() : nullptr;
        if (!transform) return;
        const float halfBar = transform->Local().scale.y / 2.0f;
        // With the centre at 0, a view 720 high and a bar of 100, the top bar's centre goes from
        // 360 + 50 = 410 to 360 - 50 = 310, and at 0.5 it is at 360. The bottom bar mirrors this
        // from -410 to -310.
        const float outY = centre.y + side * (halfView + halfBar);
        const float inY = centre.y + side * (halfView - halfBar);
        transform->Local().position = glm::vec3(centre.x, outY + (inY - outY) * in, kBarDepth);
    };
    place(GetTopBar(), 1.0f);
    place(GetBottomBar(), -1.0f);
}

void CinematicSM::DestroyBars()
{
    if (GameObject* bar = GetTopBar()) bar->Destroy();
    if (GameObject* bar = GetBottomBar()) bar->Destroy();
    // Clearing the ids lets this be called again with no bars present, as MakeBars does at the
    // start of a run.
    mTopBarId = mBottomBarId = -1;
}

// ---- player and HUD ----

void CinematicSM::ShowHud(bool visible)
{
    GameObject* hud = Scene::Exists() ? Scene::Instance()->GetSpace(kHudSpace) : nullptr;
    if (auto* render = hud ? hud->GetComponent<SpaceRenderComp>() : nullptr) render->SetVisible(visible);
}

void CinematicSM::FreezePlayer()
{
    if (GameObject* player = FindInTriggerSpace("Player"))
    {
        PlayerHandle::StopAndIdle(*player);
        ShowHud(false);
    }
}

void CinematicSM::ReleasePlayer()
{
    if (GameObject* player = FindInTriggerSpace("Player")) PlayerHandle::SetControlled(*player, true);
    // Outside the player check, so the HUD returns even if the player disappeared during the
    // sequence.
    ShowHud(true);
}

void CinematicSM::Edit()
{
    // A changed value reaches its state in the running machine at once.
    const StateMachine* machine = GetMachine();
    // A generic lambda, because each call passes a different state type. With a null state the
    // property is still stored, and LogicInitialize hands it on when it builds the machine.
    auto length = [machine](Property<float>& property, const char* label, auto* state)
    {
        const float edited = EditFloat(property.value, label);
        if (edited == property.value) return;
        property.value = edited;
        if (state) state->SetLength(edited);
    };
    length(GoDownTime, "Time for the bars to go down", machine ? machine->GetState<GoDownBar>() : nullptr);
    length(StayBarsTime, "Time for the bars to stay(on player)",
           machine ? machine->GetState<StayBars>() : nullptr);
    length(GoToTimer, "Time to go to the object", machine ? machine->GetState<GoToObject>() : nullptr);
    length(StayInObjectTime, "Time for the bars to stay(on object)",
           machine ? machine->GetState<StayInObject>() : nullptr);
    length(GoUpTime, "Time for the bars to go up", machine ? machine->GetState<GoUp>() : nullptr);

    const bool goToObject = EditBool(Gotoobject.value, "Set if you want to go to an object with the camera");
    if (goToObject != Gotoobject.value)
    {
        Gotoobject.value = goToObject;
        if (auto* stay = machine ? machine->GetState<StayBars>() : nullptr) stay->goToObject = goToObject;
    }
    const std::string objectName = EditString(ObjName.value, "Object name to go to");
    if (objectName != ObjName.value)
    {
        ObjName.value = objectName;
        // GoToObject reads the name on entry, so a change made during the glide does not move the
        // current target.
        if (auto* glide = machine ? machine->GetState<GoToObject>() : nullptr) glide->objectName = objectName;
    }
}

} // namespace Kiv
