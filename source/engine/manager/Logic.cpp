/*
 * Runs the per-frame update of logic components from one list that stays walkable while components
 * come and go. Initialize appends a component, its destructor takes it out, and Update walks the
 * list with a cursor that Unregister keeps valid.
 */
#include "engine/manager/Logic.hpp"

#include "engine/manager/DeferredDelete.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/SpaceComps.hpp"

#include <algorithm>

namespace Kiv
{

LogicComp::~LogicComp()
{
    if (Logic::Exists()) Logic::Instance()->Unregister(this);
}

void LogicComp::Initialize()
{
    Logic::Instance()->Register(this);
    LogicInitialize();
}

Logic::~Logic() = default;

void Logic::Register(LogicComp* component)
{
    Unregister(component);
    mComponents.push_back(component);
}

void Logic::Unregister(LogicComp* component)
{
    auto it = std::find(mComponents.begin(), mComponents.end(), component);
    if (it == mComponents.end()) return;
    // Erasing the node the cursor rests on would invalidate it, so it steps on first; list
    // iterators to other nodes survive the erase.
    if (mbUpdating && it == mCursor) ++mCursor;
    mComponents.erase(it);
}

void Logic::Clear()
{
    mComponents.clear();
    // A pass that is running ends at its next loop test.
    mCursor = mComponents.end();
}

bool Logic::IsInPausedSpace(const LogicComp* component)
{
    GameObject* owner = component->GetOwner();
    if (!owner) return false;
    auto* pause = owner->GetRoot()->GetComponent<SpacePauseComp>();
    return pause && pause->paused;
}

void Logic::Update()
{
    if (mbUpdating) return; // an update never starts another one
    DeletionScope scope;
    ++mPass;
    mbUpdating = true;
    for (mCursor = mComponents.begin(); mCursor != mComponents.end();)
    {
        LogicComp* component = *mCursor;
        ++mCursor;
        if (component->mLastPass == mPass) continue; // re-registered during this pass: already reached
        component->mLastPass = mPass;
        if (!component->IsActive() || component->IsBeingDestroyed() || IsInPausedSpace(component)) continue;
        component->Update();
    }
    mbUpdating = false;
}

} // namespace Kiv
