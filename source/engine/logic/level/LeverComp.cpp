/*
 * Runs a lever as a small state machine of two rest states and two turning states. The first
 * update takes the state from the lever registry; after that a flip sets a turning state and
 * toggles the registry entry, and Turn moves the rotation in each update until it reaches the
 * other rest angle. The registry is changed at the start of the turn, so whatever reads it can
 * react before the lever has come to rest.
 */
#include "engine/logic/level/LeverComp.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/logic/level/LeverRegistry.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

#include <algorithm>
#include <glm/geometric.hpp>

namespace Kiv
{

namespace
{
constexpr float kPi = 3.1415927f;
} // namespace

LeverComp::LeverComp()
{
    mLeverCategory.value = "DefaultCategory";
    mbFlipOnlyOnce.value = true;
    // At pi radians a second the default swing from -pi/4 to pi/4 takes half a second.
    mLeverRotateSpeed.value = kPi;
    mRadAngleMax.value = kPi / 4.0f;
    mRadAngleOffset.value = 0.0f;
}

void LeverComp::Edit()
{
    mLeverCategory.value = EditString(mLeverCategory.value, "Lever Category: ");
    mbFlipOnlyOnce.value = EditBool(mbFlipOnlyOnce.value, "Flip only once: ");
    mLeverRotateSpeed.value = EditFloat(mLeverRotateSpeed.value, "Rotation speed: ");
    mRadAngleMax.value = EditFloat(mRadAngleMax.value, "Maximum Rotation: ");
    mRadAngleOffset.value = EditFloat(mRadAngleOffset.value, "Rotation Offset: ");
    // A swing is at most a quarter turn each way, about a centre within half a turn.
    mRadAngleOffset.value = std::clamp(mRadAngleOffset.value, -kPi, kPi);
    // The lower bound of 0 keeps the off angle, -max, from lying above the on angle, which the end
    // tests in Turn rely on.
    mRadAngleMax.value = std::clamp(mRadAngleMax.value, 0.0f, kPi / 2.0f);
}

void LeverComp::LogicUpdate()
{
    if (!mOwner) return;
    // Needed before the flip test, which uses the state and the player found here.
    if (!mbInitialised) Start();
    if (MayFlip() && PlayerWithinReach() && FlipInput())
    {
        mState = mState == Off ? TurningOn : TurningOff;
        ToggleRegistration();
    }
    Turn();
}

// The first update: the player of the lever's space, and the rest angle the registry says.
void LeverComp::Start()
{
    mPlayer.Set(mOwner->GetRoot()->FindChildWithTag("Player"));
    const bool on = IsRegistered();
    mState = on ? On : Off;
    SetAngle(on ? mRadAngleMax.value : -mRadAngleMax.value);
    mbInitialised = true;
}

bool LeverComp::IsRegistered() const
{
    json registry = ReadLeverRegistry();
    // May add the category to this local copy; nothing is written back, so asking leaves the file
    // as it is.
    const json& levers = GetRegistryCategory(registry, mLeverCategory.value)["Levers"];
    if (!levers.is_array()) return false;
    for (const json& entry : levers)
        if (LeverRegistryEntryMatches(*mOwner, entry)) return true;
    return false;
}

void LeverComp::ToggleRegistration()
{
    if (!mOwner) return;
    json registry = ReadLeverRegistry();
    json& levers = GetRegistryCategory(registry, mLeverCategory.value)["Levers"];
    // A missing or null list becomes an empty array, so the search and push_back below work.
    if (!levers.is_array()) levers = json::array();
    auto entry = levers.begin();
    while (entry != levers.end() && !LeverRegistryEntryMatches(*mOwner, *entry))
        ++entry;
    // An entry is the scene name plus the object id, so the same id in another scene is another
    // lever.
    if (entry == levers.end())
        levers.push_back({{"Scene", Scene::Instance()->GetSceneName()},
                          {"LeverObjId", static_cast<unsigned>(mOwner->GetId())}});
    else
        levers.erase(entry);
    WriteLeverRegistry(registry);
}

bool LeverComp::PlayerWithinReach() const
{
    const GameObject* player = mPlayer.GetIn(mOwner->GetRoot());
    const TransformComp* playerTransform = player ? player->GetComponent<TransformComp>() : nullptr;
    const TransformComp* ownTransform = mOwner->GetComponent<TransformComp>();
    if (!playerTransform || !ownTransform) return false;
    const float distance = glm::distance(playerTransform->GetWorldTransform().position,
                                         ownTransform->GetWorldTransform().position);
    return distance <= kReach;
}

bool LeverComp::FlipInput()
{
    InputManager* input = InputManager::Instance();
    for (std::uint8_t key : LeverInteractionKeys)
        if (input->IsKeyTriggered(key)) return true;
    return input->IsButtonTriggered(SDL_CONTROLLER_BUTTON_X) || input->leftMouse == 2;
}

bool LeverComp::MayFlip() const
{
    // Both cases refuse a lever that is still turning, so its registry entry isn't toggled again
    // mid-swing.
    return mbFlipOnlyOnce.value ? mState == Off : (mState == Off || mState == On);
}

void LeverComp::Turn()
{
    if (mState != TurningOn && mState != TurningOff) return;
    const FrameRateController* clock = FrameRateController::Instance();
    const float step = mLeverRotateSpeed.value * static_cast<float>(clock->frameTime * clock->timeScale);
    const bool towardsOn = mState == TurningOn;
    const float rotation = Rotation() + (towardsOn ? step : -step);
    // The rotation includes the offset and SetAngle adds it again, hence the subtraction. With
    // offset 0.5, max 0.8 and a new rotation of 1.4 the angle is 0.9, so the turn ends and the
    // rotation is set to 1.3.
    SetAngle(rotation - mRadAngleOffset.value);
    // The turn ends exactly on the rest angle, never beyond it.
    const float max = mRadAngleMax.value;
    if (towardsOn && rotation - mRadAngleOffset.value >= max)
    {
        mState = On;
        SetAngle(max);
    }
    else if (!towardsOn && rotation - mRadAngleOffset.value <= -max)
    {
        mState = Off;
        SetAngle(-max);
    }
}

float LeverComp::Rotation() const
{
    const TransformComp* transform = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    return transform ? transform->Local().rotation : 0.0f;
}

void LeverComp::SetAngle(float angle)
{
    TransformComp* transform = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    if (transform) transform->Local().rotation = mRadAngleOffset.value + angle;
}

} // namespace Kiv
