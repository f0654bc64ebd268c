/*
 * Moves the focus of a menu between its elements by keyboard, stick or mouse. Each update tracks
 * the mouse first and then reads a direction, which moves the focus to the nearest member lying
 * that way. Keyboard mode decides who leads: a direction turns it on, marks the focus and blocks
 * the mouse on the members, and real mouse movement turns it off again. mFocus outlives the
 * visible mark, so the keyboard can resume where the menu was left.
 */
#include "engine/ui/Menu.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/ui/MenuElement.hpp"

#include <glm/geometric.hpp>

namespace Kiv::UI
{
namespace
{
MenuElement* ElementOf(GameObject* object)
{
    return object ? object->GetComponent<MenuElement>() : nullptr;
}

glm::vec3 WorldPosition(const GameObject& object)
{
    const TransformComp* transform = object.GetTransform();
    return transform ? transform->GetWorldTransform().position : glm::vec3(0.0f);
}

bool Held(InputManager& input, std::uint8_t a, std::uint8_t b)
{
    return input.IsKeyPressed(a) || input.IsKeyPressed(b);
}

bool StickIn(InputManager& input, TraverseDirection direction)
{
    if (input.sticks.empty()) return false;
    // The cones are indexed by direction minus one, so TraverseNone must not be passed in.
    return InTraverseCone(input.sticks[0], MenuTraverseCones[direction - 1], true);
}
} // namespace

// Tests whether v lies between the two edges: on the same side of a as b, and on the same side of
// b as a. With edges (1,1,0) and (1,-1,0), the vector (1,0,0) passes both tests and (0,1,0) fails
// the first. A vector exactly on an edge counts as inside. The zero check comes first because a
// zero vector can't be normalised.
bool InTraverseCone(glm::vec3 v, const MenuTraverseCone& cone, bool flipY)
{
    if (v.x == 0.0f && v.y == 0.0f) return false;
    v = glm::normalize(v);
    if (flipY) v.y = -v.y;
    const glm::vec3& a = cone.edgeA;
    const glm::vec3& b = cone.edgeB;
    return glm::dot(glm::cross(a, v), glm::cross(a, b)) >= 0.0f &&
           glm::dot(glm::cross(b, v), glm::cross(b, a)) >= 0.0f;
}

Menu::Menu()
{
    mDefaultButtonFocus.value = "";
    // A limit of zero or less means no limit, as Traverse only compares distances with a positive
    // one.
    mMaxNavDistance.value = -1.0f;
    mMoveInterval.value = 0.1f;
    mMoveDelay.value = 0.5f;
    mbFullscreenSeen = IsWindowFullscreen();
}

void Menu::LogicInitialize()
{
    if (!mOwner) return;
    mOwner->AddListener(this, &Menu::OnHover);
    // The members must be known before the focus is chosen. A default name that matches none of
    // them falls back to the first member.
    FindMembers();
    mFocus = nullptr;
    for (GameObject* member : mMembers)
        if (member->GetName() == mDefaultButtonFocus.value)
        {
            mFocus = member;
            break;
        }
    if (!mFocus && !mMembers.empty()) mFocus = mMembers.front();
    if (MenuElement* element = ElementOf(mFocus)) element->mbSelected = true;
    mCamera = FindMenuCamera(mOwner);
    // Without a camera the mouse can't be placed in the world, so the menu is switched off.
    SetActive(mCamera != nullptr);
}

void Menu::FindMembers()
{
    mMembers =
        mOwner->FindAll([](GameObject* object) { return object->GetComponent<MenuElement>() != nullptr; });
}

// Changes only the marks, not mFocus. Null matches no member and so clears them all.
void Menu::SelectOnly(GameObject* focus)
{
    for (GameObject* member : mMembers)
        if (MenuElement* element = ElementOf(member)) element->mbSelected = member == focus;
}

void Menu::SetBlocked(bool blocked)
{
    for (GameObject* member : mMembers)
        if (MenuElement* element = ElementOf(member)) element->mbMouseBlocked = blocked;
}

int Menu::ReadDirection()
{
    InputManager& input = *InputManager::Instance();
    // The first match wins in the order up, down, left, right, so holding W and A together reads
    // as up.
    if (Held(input, SDL_SCANCODE_W, SDL_SCANCODE_UP) || StickIn(input, TraverseUp)) return TraverseUp;
    if (Held(input, SDL_SCANCODE_S, SDL_SCANCODE_DOWN) || StickIn(input, TraverseDown)) return TraverseDown;
    if (Held(input, SDL_SCANCODE_A, SDL_SCANCODE_LEFT) || StickIn(input, TraverseLeft)) return TraverseLeft;
    if (Held(input, SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) || StickIn(input, TraverseRight))
        return TraverseRight;
    return TraverseNone;
}

void Menu::Traverse(int direction)
{
    if (direction < TraverseLeft || direction > TraverseDown) return;
    // Distances are measured from the focus: without one nothing can move.
    if (mFocus)
    {
        const glm::vec3 from = WorldPosition(*mFocus);
        GameObject* best = nullptr;
        float bestDistance = 0.0f;
        for (GameObject* member : mMembers)
        {
            if (member == mFocus) continue;
            const glm::vec3 v = WorldPosition(*member) - from;
            if (!InTraverseCone(v, MenuTraverseCones[direction - 1], false)) continue;
            const float distance = glm::length(v);
            if (mMaxNavDistance.value > 0.0f && distance > mMaxNavDistance.value) continue;
            // The strict comparison keeps the earlier member when two are equally far away.
            if (!best || distance < bestDistance)
            {
                best = member;
                bestDistance = distance;
            }
        }
        if (best)
        {
            mFocus = best;
            SelectOnly(mFocus);
        }
    }
    // Sent even when the focus stayed where it was, and then with the old focus, which may be
    // null.
    TraverseDirectionEvent event(mFocus, direction);
    SendInSpace(mOwner, event);
}

void Menu::TrackMouse()
{
    const glm::vec3 previous = mLastMouse;
    const glm::vec4 mouse = InputManager::Instance()->GetMouseWorldPosition(*mCamera);
    mLastMouse = glm::vec3(mouse);
    mMouseMoved = glm::length(mLastMouse - previous);
    // A fullscreen switch moves the mouse's world position without the player moving it.
    if (IsWindowFullscreen() != mbFullscreenSeen)
    {
        mMouseMoved = 0.0f;
        mbFullscreenSeen = !mbFullscreenSeen;
    }
    glm::ivec2 windowSize(0, 0);
    InputManager::Instance()->Backend().GetWindowSize(windowSize.x, windowSize.y);
    if (windowSize != mWindowSizeSeen)
    {
        mWindowSizeSeen = windowSize;
        mMouseMoved = 0.0f;
    }
    // A previous position of exactly zero is taken as no position yet, so the jump away from it
    // isn't counted as movement.
    if (previous == glm::vec3(0.0f)) mMouseMoved = 0.0f;
    if (mbKeyboardMode && std::fabs(mMouseMoved) > kMouseMoveEpsilon)
    {
        mbKeyboardMode = false;
        // Only the mark goes; mFocus stays, and the next direction shows it again.
        SelectOnly(nullptr);
        SetBlocked(false);
    }
}

void Menu::Navigate(int direction)
{
    if (!mbKeyboardMode)
    {
        // The first direction after mouse use only shows the focus again.
        if (MenuElement* element = ElementOf(mFocus)) element->mbSelected = true;
    }
    else
    {
        const float frameTime = static_cast<float>(FrameRateController::Instance()->frameTime);
        // The first frame of a hold moves at once, then nothing moves until the delay has passed.
        // After that a move comes whenever the repeat timer is back at zero: with an interval of
        // 0.1 and frames of 0.04 it reads 0.04, 0.08, 0.12 and resets, so every third frame moves.
        if (mHoldTimer == 0.0f) Traverse(direction);
        if (mHoldTimer < mMoveDelay.value) mHoldTimer += frameTime;
        if (mHoldTimer >= mMoveDelay.value)
        {
            if (mRepeatTimer == 0.0f) Traverse(direction);
            mRepeatTimer += frameTime;
            if (mRepeatTimer > mMoveInterval.value) mRepeatTimer = 0.0f;
        }
    }
    mbKeyboardMode = true;
    SetBlocked(true);
}

void Menu::LogicUpdate()
{
    // The camera test must come before TrackMouse, which dereferences it.
    if (!mOwner || !mCamera || !IsSpaceShown(mOwner)) return;
    TrackMouse();
    const int direction = ReadDirection();
    if (direction != TraverseNone)
        Navigate(direction);
    else
        mHoldTimer = mRepeatTimer = 0.0f;
}

// Takes the hovered member as the new focus, or null when the source isn't a member. It is marked
// only in keyboard mode; otherwise it is just remembered for the next direction.
void Menu::OnHover(ElementHoverState& event)
{
    if (event.value != ElementBegin) return;
    mFocus = nullptr;
    for (GameObject* member : mMembers)
        if (member == event.source) mFocus = member;
    SelectOnly(nullptr);
    if (mbKeyboardMode)
        if (MenuElement* element = ElementOf(mFocus)) element->mbSelected = true;
}

void Menu::Edit()
{
    ImGui::TextUnformatted("Default Button Focus: ");
    ImGui::SameLine();
    if (ImGui::BeginCombo("###DefaultButton", mDefaultButtonFocus.value.c_str()))
    {
        for (GameObject* member : mMembers)
        {
            const bool current = member->GetName() == mDefaultButtonFocus.value;
            // Members may share a name, so the pointer serves as the ID that keeps their entries
            // apart.
            ImGui::PushID(member);
            if (ImGui::Selectable(member->GetName().c_str(), current))
                mDefaultButtonFocus.value = member->GetName();
            if (current) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    mMoveDelay.value = EditFloat(mMoveDelay.value, "Continuous traversal delay");
    mMoveInterval.value = EditFloat(mMoveInterval.value, "Button traversal interval");
    mMaxNavDistance.value = EditFloat(mMaxNavDistance.value, "Max Nav Distance");
}

} // namespace Kiv::UI
