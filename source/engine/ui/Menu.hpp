#pragma once
// Keyboard and pad focus over the menu elements below the menu's object. The menu keeps one
// focused element, moves the focus to the nearest element in the direction pressed (W/A/S/D, the
// arrow keys or the first stick), repeats the move while the direction is held, and tells the
// space which direction was pressed (sliders and scrollers step on left and right). In keyboard
// mode the focused element shows as hovered and the mouse cannot hover; moving the mouse returns
// to mouse mode, where the mouse hovers and a hovered element becomes the focus.
#include "engine/manager/Logic.hpp"
#include "engine/ui/MenuEvents.hpp"

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <list>
#include <string>

namespace Kiv
{

class Camera;

namespace UI
{

class MenuElement;

// A 90-degree cone of the x-y plane between two edge vectors, standing for one direction.
struct MenuTraverseCone
{
    glm::vec3 edgeA;
    glm::vec3 edgeB;
    TraverseDirection direction;
};

// Entry d - 1 is the cone of direction d.
inline const std::array<MenuTraverseCone, 4> MenuTraverseCones = {{
    {{-0.707f, 0.707f, 0.0f}, {-0.707f, -0.707f, 0.0f}, TraverseLeft},
    {{0.707f, -0.707f, 0.0f}, {0.707f, 0.707f, 0.0f}, TraverseRight},
    {{0.707f, 0.707f, 0.0f}, {-0.707f, 0.707f, 0.0f}, TraverseUp},
    {{-0.707f, -0.707f, 0.0f}, {0.707f, -0.707f, 0.0f}, TraverseDown},
}};

// Whether v lies in the cone (its edges included); flipY negates v's y first (SDL's stick y
// points down). A vector without x and y lies in no cone.
bool InTraverseCone(glm::vec3 v, const MenuTraverseCone& cone, bool flipY);

class Menu : public LogicComp
{
    KIV_TYPE(Menu, LogicComp, "Kiv::UI::Menu")
public:
    // The mouse must move further than this (world units) to leave keyboard mode.
    static constexpr float kMouseMoveEpsilon = 1.1920929e-7f;

    // The event sent after every traversal: the focus (moved or not) and the direction.
    struct TraverseDirectionEvent : UI_Event
    {
        KIV_UI_EVENT_TYPE(TraverseDirectionEvent, UI_Event, "Kiv::UI::Menu::TraverseDirectionEvent")
        using UI_Event::UI_Event;
    };

    Menu();

    void LogicInitialize() override;
    void LogicUpdate() override;
    bool IsEditable() const override { return true; }
    void Edit() override;

    // Moves the focus to the nearest member in the direction (within "mMaxNavDistance" when it is
    // positive) and announces the direction; without a focus nothing moves and the event goes out
    // without a source.
    void Traverse(int direction);
    // The direction pressed this update (0 for none), first match of up, down, left, right.
    static int ReadDirection();

    GameObject* GetFocus() const { return mFocus; }
    bool IsKeyboardMode() const { return mbKeyboardMode; }
    const std::list<GameObject*>& GetMembers() const { return mMembers; }

    Property<std::string> mDefaultButtonFocus{"mDefaultButtonFocus", mProps};
    Property<float> mMaxNavDistance{"mMaxNavDistance", mProps};
    Property<float> mMoveInterval{"mMoveInterval", mProps};
    Property<float> mMoveDelay{"mMoveDelay", mProps};

private:
    void OnHover(ElementHoverState& event);
    void FindMembers();
    void SelectOnly(GameObject* focus);
    void SetBlocked(bool blocked);
    void TrackMouse();
    void Navigate(int direction);

    std::list<GameObject*> mMembers;
    GameObject* mFocus = nullptr;
    bool mbKeyboardMode = true;
    glm::vec3 mLastMouse{0.0f};
    float mMouseMoved = 0.0f;
    float mHoldTimer = 0.0f;
    float mRepeatTimer = 0.0f;
    Camera* mCamera = nullptr;
    bool mbFullscreenSeen = false;
    // The window size of the previous update: a resize (the menu's own window-size choice) moves
    // the mouse's world position as a fullscreen switch does.
    glm::ivec2 mWindowSizeSeen{0, 0};
};

} // namespace UI
} // namespace Kiv
