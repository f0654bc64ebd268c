#pragma once
// The two components every space carries: whether it is drawn and whether it is paused.
#include "engine/manager/IComp.hpp"

namespace Kiv
{

class SpaceRenderComp : public IComp
{
    KIV_TYPE(SpaceRenderComp, IComp, "Kiv::SpaceRenderComp")
public:
    SpaceRenderComp();
    bool IsEditable() const override { return true; }

    bool IsVisible() const { return mbDefaultRenderState.value; }
    // Stores a changed value and sends Kiv_SetSpaceVisibilityEvent down the space; an equal value
    // does nothing.
    void SetVisible(bool visible);

    Property<bool> mbDefaultRenderState{"mbDefaultRenderState", mProps};
    // The space the editor's space viewer has in focus (not saved).
    bool mbFocused = false;
};

// Has no type node of its own: it reports the component base's type, so files name it
// "Kiv::IComp". The pause flag is not saved.
class SpacePauseComp : public IComp
{
public:
    bool paused = false;
};

template <> struct TypeNameOf<SpacePauseComp>
{
    static std::string Get() { return "Kiv::IComp"; }
    static std::string Parent() { return "Kiv::IBase"; }
};

} // namespace Kiv
