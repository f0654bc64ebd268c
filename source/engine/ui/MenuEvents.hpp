#pragma once
// The events the menu components talk through. A sender builds one on its stack and delivers it
// with DispatchDown from the root of its own space (see SendInSpace), so every object of that
// space but the root hears it and no other space does. Listeners subscribe on their own object
// and pick the events they care about by the source.
#include "engine/events/IEvent.hpp"

#include <string>

namespace Kiv
{

class Camera;
class GameObject;
class Window;

// The cycle of a hover or a press: begin for one frame, held every frame after, end for one
// frame. "None" is never sent.
enum ElementState : int
{
    ElementNone = 0,
    ElementBegin = 1,
    ElementHeld = 2,
    ElementEnd = 3,
};

enum TraverseDirection : int
{
    TraverseNone = 0,
    TraverseLeft = 1,
    TraverseRight = 2,
    TraverseUp = 3,
    TraverseDown = 4,
};

// Event classes under the menu namespace report their own names ("Kiv::UI::...").
#define KIV_UI_EVENT_TYPE(Self, Parent, Name)                                                                \
    KIV_TYPE_INFO(Self, Parent, Name)                                                                        \
    ::Kiv::TypeNode* GetType() const override                                                                \
    {                                                                                                        \
        return ::Kiv::GetType<Self>();                                                                       \
    }

namespace UI
{

struct UI_Event : IEvent
{
    KIV_UI_EVENT_TYPE(UI_Event, IEvent, "Kiv::UI::UI_Event")
    UI_Event(GameObject* eventSource = nullptr, int eventValue = 0) : source(eventSource), value(eventValue)
    {
    }

    GameObject* source;
    int value;
};

// The element's object hovered: begin, held, end.
struct ElementHoverState : UI_Event
{
    KIV_UI_EVENT_TYPE(ElementHoverState, UI_Event, "Kiv::UI::ElementHoverState")
    using UI_Event::UI_Event;
};

// The element's object pressed: begin, held, end.
struct ElementPressState : UI_Event
{
    KIV_UI_EVENT_TYPE(ElementPressState, UI_Event, "Kiv::UI::ElementPressState")
    using UI_Event::UI_Event;
};

// A toggle's new state (value 0 or 1).
struct SetStateEvent : UI_Event
{
    KIV_UI_EVENT_TYPE(SetStateEvent, UI_Event, "Kiv::UI::SetStateEvent")
    SetStateEvent(GameObject* eventSource, bool state) : UI_Event(eventSource, state ? 1 : 0) {}
};

// The root of the space an object lies in (the object itself when it has no parent).
GameObject* SpaceRootOf(GameObject* object);
// Whether the space root of the object is drawn (its SpaceRenderComp flag); true without one.
bool IsSpaceShown(GameObject* object);
// Delivers the event down the whole space of the object (from its root).
void SendInSpace(GameObject* object, IEvent& event);
// Delivers the event down every space of the scene, in the scene's space order.
void SendInEverySpace(IEvent& event);
// The Camera of the first object named "MenuCamera" among the descendants of the object's space
// root (null when there is none, or it has no camera): the mouse is read through it.
Camera* FindMenuCamera(GameObject* object);
// The application window (null when the engine runs without one).
Window* TheWindow();
// Whether the application window is fullscreen (false without a window).
bool IsWindowFullscreen();
// Whether an input manager key state (a key, a mouse or a pad button) is down: went down this
// frame or held.
inline bool IsDown(int keyState)
{
    return keyState == 2 || keyState == 3;
}
// Whether the event's source is an object of that name (false without a source).
bool SourceNamed(const UI_Event& event, const std::string& name);

} // namespace UI
} // namespace Kiv
