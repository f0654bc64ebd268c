/*
 * Moves doors and swaps door pictures by polling the lever categories in each update. DoorComp
 * runs on one timer: below shakeTime the door shakes, from there to shakeTime plus moveTime it
 * slides. Its position is computed anew from the start position and the timer, so offsets don't
 * add up over frames. DoorSpriteChild keeps an activated flag instead and acts when the
 * categories' answer differs from it. LogicInitialize has to run before LogicUpdate, as it sets
 * the start position, timer and flag.
 */
#include "engine/logic/level/DoorComp.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/manager/Archetype.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/resources/ResourceManager.hpp"

namespace Kiv
{
namespace
{
float ScaledFrameTime()
{
    return static_cast<float>(FrameRateController::Instance()->ScaledFrameTime());
}

// Takes null, so callers can pass an owner or a spawn result without testing it first.
TransformComp* TransformOf(GameObject* object)
{
    return object ? object->GetComponent<TransformComp>() : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// DoorComp

DoorComp::DoorComp()
{
    shakeTime.value = 0.0f;
    shakeNum.value = 0;
    moveTime.value = 0.0f;
    shakeOffset.value = glm::vec3(0.0f);
    moveOffset.value = glm::vec3(0.0f);
    start_open.value = false;
}

void DoorComp::Edit()
{
    categories.value.Edit();
    shakeTime.value = EditFloat(shakeTime.value, "Shake duration");
    shakeNum.value = EditInt(shakeNum.value, "Number of shakes");
    moveTime.value = EditFloat(moveTime.value, "Move duration");
    shakeOffset.value = EditVec3(shakeOffset.value, "Shake size");
    moveOffset.value = EditVec3(moveOffset.value, "Position to move to");
    start_open.value = EditBool(start_open.value, "Start fully open if already activated");
}

void DoorComp::LogicInitialize()
{
    mTimer = 0.0f;
    const TransformComp* transform = TransformOf(mOwner);
    mStart = transform ? transform->Local().position : glm::vec3(0.0f);
    // An empty list counts as complete, so it is ruled out here: such a door still opens, but by
    // playing its shake and slide. Only the timer is set; the first LogicUpdate puts the object at
    // the open position.
    if (!categories.value.categories.empty() && start_open.value && categories.value.IsComplete())
        mTimer = shakeTime.value + moveTime.value;
}

void DoorComp::LogicUpdate()
{
    const float total = shakeTime.value + moveTime.value;
    const float step = ScaledFrameTime();
    if (categories.value.IsComplete())
    {
        if (mTimer >= total)
        {
            // Pinned while open, so that time spent open isn't added to the time the door takes to
            // close.
            mTimer = total;
            Place(mStart + moveOffset.value);
            return;
        }
        mTimer += step;
        Place(mTimer >= shakeTime.value ? MovePosition(mTimer) : ShakePosition(mTimer));
        return;
    }
    // Past the shake the timer runs backwards through the slide, so a door whose levers go off
    // halfway turns round where it is.
    if (mTimer >= shakeTime.value)
    {
        // Closing slides straight back: no shake on the way.
        mTimer -= step;
        Place(MovePosition(mTimer));
        return;
    }
    // Within the shake there is no slide to undo: the door snaps to its start, and the next
    // opening shakes from the beginning.
    mTimer = 0.0f;
    Place(mStart);
}

glm::vec3 DoorComp::MovePosition(float timer) const
{
    // Also keeps the division below from dividing by zero.
    if (moveTime.value <= 0.0f) return timer >= shakeTime.value ? mStart + moveOffset.value : mStart;
    // With shakeTime 1, moveTime 2 and timer 1.5 the share is 0.25, a quarter of moveOffset.
    return mStart + moveOffset.value * ((timer - shakeTime.value) / moveTime.value);
}

glm::vec3 DoorComp::ShakePosition(float timer) const
{
    if (shakeNum.value <= 0 || shakeTime.value <= 0.0f) return mStart;
    // With shakeTime 1 and shakeNum 2 a cycle lasts 0.5. At timer 0.8 one cycle is taken off and
    // 0.3 is left, so f is 0.6, the quarter is 2, within is 0.4 and the door stands at 0.8 of the
    // third target.
    const float cycle = shakeTime.value / static_cast<float>(shakeNum.value);
    float left = timer;
    int reached = 0;
    while (reached < shakeNum.value && cycle < left)
    {
        left -= cycle;
        ++reached;
    }
    if (reached == shakeNum.value) return mStart;
    const float f = left / cycle;
    const glm::vec3& s = shakeOffset.value;
    // Four quarters, each out to its target during its first half and back during its second.
    static constexpr float kQuarter = 0.25f;
    const int quarter = f < 0.25f ? 0 : f < 0.5f ? 1 : f < 0.75f ? 2 : 3;
    const glm::vec3 targets[4] = {s, -s, glm::vec3(s.x, -s.y, 0.0f), glm::vec3(-s.x, s.y, 0.0f)};
    const float within = (f - kQuarter * static_cast<float>(quarter)) / kQuarter;
    const float out = within < 0.5f ? within * 2.0f : (1.0f - within) * 2.0f;
    return mStart + targets[quarter] * out;
}

void DoorComp::Place(const glm::vec3& position)
{
    if (TransformComp* transform = TransformOf(mOwner)) transform->Local().position = position;
}

// ---------------------------------------------------------------------------------------------
// DoorSpriteChild

DoorSpriteChild::DoorSpriteChild()
{
    filename1.value = "Default.png";
    filename2.value = "Default.png";
    archetype.value = "";
    spawn_archetype.value = false;
    spawn_at_start.value = false;
}

namespace
{
// A picture row: the texture registered under the path; a dropped texture gives its path.
std::string EditPicture(const std::string& path, const std::string& label)
{
    auto current = ResourceManager::Instance()->GetTexture(path);
    auto dropped = EditTextureResource(current, label);
    // Only a different, non-null texture changes the path; otherwise the saved text stays as it
    // was.
    return dropped && dropped != current ? dropped->mFilePath.value : path;
}
} // namespace

void DoorSpriteChild::Edit()
{
    categories.value.Edit();
    filename1.value = EditPicture(filename1.value, "Deactivated sprite: ");
    filename2.value = EditPicture(filename2.value, "Activated sprite: ");
    spawn_archetype.value = EditBool(spawn_archetype.value, "Spawn an archetype when activating: ");
    if (!spawn_archetype.value) return;
    archetype.value = EditString(archetype.value, "Archetype to spawn: ");
    spawn_at_start.value = EditBool(spawn_at_start.value, "Spawn archetype when entering scene: ");
}

void DoorSpriteChild::LogicInitialize()
{
    // Spawning on entry: start deactivated whatever the registry says, so the first update
    // activates and spawns again.
    const bool complete = !(spawn_archetype.value && spawn_at_start.value) && categories.value.IsComplete();
    Show(complete ? filename2.value : filename1.value);
    mbActivated = complete;
}

// Acts on changes only: the picture is set and the archetype spawned once per activation. Going
// off restores the picture but doesn't remove what was spawned.
void DoorSpriteChild::LogicUpdate()
{
    const bool complete = categories.value.IsComplete();
    if (complete && !mbActivated)
    {
        Show(filename2.value);
        mbActivated = true;
        if (spawn_archetype.value) Spawn();
    }
    if (!complete && mbActivated)
    {
        Show(filename1.value);
        mbActivated = false;
    }
}

void DoorSpriteChild::Show(const std::string& path)
{
    if (!mOwner) return;
    if (auto* renderable = static_cast<Renderable*>(mOwner->GetComponentDerivedFrom<Renderable>()))
        renderable->SetTexture(path.c_str());
}

void DoorSpriteChild::Spawn()
{
    if (!mOwner || !Archetype::Instance()->Has(archetype.value)) return;
    GameObject* spawned =
        Scene::Instance()->CreateFromArchetype(mOwner->GetRoot()->GetName(), archetype.value);
    TransformComp* placed = TransformOf(spawned);
    const TransformComp* own = TransformOf(mOwner);
    // The world position is read because the owner's local one is relative to its parent.
    if (placed && own) placed->Local().position = own->GetWorldTransform().position;
}

} // namespace Kiv
