#pragma once
// The base of every editor window and popup. A widget is a singleton that registers itself with
// the widget manager and is drawn by it once per editor frame while it is open; anything may open
// or close a widget by setting mbOpen, and a closed widget stays registered.
#include "engine/core/ISystem.hpp"

namespace Kiv
{

class IWidget : public ISystem
{
    KIV_TYPE(IWidget, ISystem, "Kiv::IWidget")
public:
    // Registers the widget with the manager (once) and opens it.
    bool Initialize() override;
    void Update() override {}
    // Draws the widget's window or popup for the current ImGui frame.
    virtual void Draw() = 0;

    bool mbOpen = false;

protected:
    // For widgets that start closed: registers without opening.
    bool InitializeClosed();
};

// A widget class's singleton accessor.
template <class T> using TWidget = TSystem<T, IWidget>;

namespace Widgets::Popups
{
// The base of the popup widgets; it only gives them a parent type of their own.
class IPopup : public IWidget
{
    KIV_TYPE(IPopup, IWidget, "Kiv::Widgets::Popups::IPopup")
};

template <class T> using TPopup = TSystem<T, IPopup>;
} // namespace Widgets::Popups

} // namespace Kiv
