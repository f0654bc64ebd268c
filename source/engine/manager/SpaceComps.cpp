/*
 * Holds a space's visibility and announces each change to the objects below it.
 */
#include "engine/manager/SpaceComps.hpp"

#include "engine/events/EngineEvents.hpp"
#include "engine/manager/GameObject.hpp"

namespace Kiv
{

SpaceRenderComp::SpaceRenderComp()
{
    mbDefaultRenderState.value = true;
}

void SpaceRenderComp::SetVisible(bool visible)
{
    if (visible == mbDefaultRenderState.value) return;
    mbDefaultRenderState.value = visible;
    // Without an owner there is nothing to notify, but the new value is already stored.
    if (!mOwner) return;
    Kiv_SetSpaceVisibilityEvent event(mOwner, visible);
    mOwner->DispatchDown(event);
}

} // namespace Kiv
