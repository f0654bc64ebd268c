/*
 * Each frame finds the current sounds of two named objects in a space, reads how far the first has
 * played, and passes both to the sound system with the sync point to start the second at.
 */
#include "engine/audio/PositionAtPoint.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

namespace Kiv
{
namespace
{
Sound* CurrentSoundOf(const GameObject* space, const std::string& objectName)
{
    // A missing object, an object without an emitter and an emitter without a current sound all
    // give null, and LogicUpdate then waits for another frame.
    const GameObject* object = space->FindChildByName(objectName);
    const Emitter* emitter = object ? object->GetComponent<Emitter>() : nullptr;
    return emitter ? emitter->GetCurrentSound() : nullptr;
}
} // namespace

std::uint32_t PositionAtPoint::NextSyncPoint(const std::vector<std::uint32_t>& points, unsigned positionMs)
{
    // The first comparison also keeps the unsigned subtraction from wrapping. For points 1000 and
    // 5000, position 900 gives 1000, which stays the answer until the window after it has passed.
    for (std::uint32_t point : points)
        if (point >= positionMs || positionMs - point <= SoundSystem::kSyncWindowMs) return point;
    return 0;
}

void PositionAtPoint::LogicUpdate()
{
    const GameObject* space = Scene::Exists() ? Scene::Instance()->GetSpace(mSpace.value) : nullptr;
    if (!space) return;
    Sound* lead = CurrentSoundOf(space, mObject.value);
    Sound* follow = CurrentSoundOf(space, mObject2.value);
    if (!lead || !follow) return;
    SoundSystem* sound = SoundSystem::Instance();
    unsigned position = 0;
    sound->GetChannel(lead).getPosition(&position);
    sound->SyncStart(lead, follow, static_cast<int>(NextSyncPoint(lead->positions, position)));
}

void PositionAtPoint::Edit()
{
    mSpace.value = EditString(mSpace.value, "Space name");
    mObject.value = EditString(mObject.value, "First sound object name");
    mObject2.value = EditString(mObject2.value, "Second sound object name");
}

} // namespace Kiv
