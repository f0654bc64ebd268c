/*
 * Gives pressed buttons their effect and runs the pause menu, mostly by looking up a space object
 * and writing its pause and render components. The button components listen on their own object
 * and compare the event's source with it, because presses of other buttons can arrive too. A level
 * change is spread over time: the press starts a fade and a countdown, and later updates run it
 * down and request the scene. Opening and closing the pause menu are a pair that share the list of
 * paused spaces and the saved time scale.
 */
#include "engine/ui/MenuActions.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/events/SystemEventDispatcher.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/logic/level/Fades.hpp"
#include "engine/manager/ChangeSceneMgr.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"

#include <algorithm>

namespace Kiv
{
namespace UI
{
namespace
{
SpacePauseComp* PauseOf(GameObject* space)
{
    return space ? space->GetComponent<SpacePauseComp>() : nullptr;
}

SpaceRenderComp* RenderOf(GameObject* space)
{
    return space ? space->GetComponent<SpaceRenderComp>() : nullptr;
}

void SetSpaceVisible(GameObject* space, bool visible)
{
    if (SpaceRenderComp* render = RenderOf(space)) render->SetVisible(visible);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TransitionLevel

TransitionLevel::TransitionLevel()
{
    mTransitionToLevel.value = "";
    mTransitionDuration.value = 0.0f;
}

// Stays inactive until pressed. The countdown starts at 0, so an active component would run it
// below zero in one update and request the scene in the next, with no press at all.
void TransitionLevel::LogicInitialize()
{
    if (mOwner) mOwner->AddListener(this, &TransitionLevel::OnPress);
    SetActive(false);
}

void TransitionLevel::OnPress(ElementPressState& event)
{
    if (event.value != ElementBegin || event.source != mOwner) return;
    // Dropping the listener makes this a one-time action; a second press would start the fade and
    // the countdown over.
    mOwner->RemoveListener(this, &TransitionLevel::OnPress);
    mCountdown = mTransitionDuration.value;
    // Leaving the pause menu for another scene starts time again.
    FrameRateController::Instance()->timeScale = 1.0;
    FadeOut(mTransitionDuration.value, false);
    // The pause menu may have paused the fade's space when it opened: the way out must show.
    if (SpacePauseComp* fade = Scene::Exists() ? PauseOf(Scene::Instance()->GetSpace("FadeOutSpace")) : nullptr)
        fade->paused = false;
    SetActive(true);
}

void TransitionLevel::LogicUpdate()
{
    // The test comes before the subtraction, so the request waits for the update after the one
    // that goes below zero. With a duration of 0.5 and frames of 0.2 the countdown goes 0.3, 0.1,
    // -0.1 and the fourth update requests the scene; a duration of 0 requests it in the second.
    if (mCountdown >= 0.0f)
    {
        mCountdown -= static_cast<float>(FrameRateController::Instance()->frameTime);
        return;
    }
    mCountdown = 0.0f;
    ChangeSceneMgr::Instance()->RequestSceneChange(mTransitionToLevel.value, 0.0f);
    SetActive(false);
}

void TransitionLevel::Edit()
{
    ImGui::TextUnformatted("Transition Duration: ");
    ImGui::SameLine();
    ImGui::SliderFloat("##duration", &mTransitionDuration.value, 0.0f, 5.0f, "%.3f");
    ImGui::TextUnformatted("Transition to level: ");
    ImGui::SameLine();
    ImGui::InputText("##level", &mTransitionToLevel.value);
}

// ---------------------------------------------------------------------------------------------
// QuitOnPress

void QuitOnPress::LogicInitialize()
{
    if (mOwner) mOwner->AddListener(this, &QuitOnPress::OnPress);
}

void QuitOnPress::OnPress(ElementPressState& event)
{
    if (event.source != mOwner) return;
    Kiv_QuitGameEvent quit;
    SystemEventDispatcher::Instance()->Dispatch(quit);
}

// ---------------------------------------------------------------------------------------------
// SetSpaceVisibilityOnPress

void SetSpaceVisibilityOnPress::LogicInitialize()
{
    if (mOwner) mOwner->AddListener(this, &SetSpaceVisibilityOnPress::OnPress);
}

void SetSpaceVisibilityOnPress::OnPress(ElementPressState& event)
{
    if (event.value == ElementBegin && event.source == mOwner) Apply();
}

void SetSpaceVisibilityOnPress::Apply() const
{
    if (!Scene::Exists()) return;
    // A copy: a page that opens or closes may change what this component holds.
    const std::vector<Entry> entries = mBoolStructMap.value.entries;
    for (const Entry& entry : entries)
    {
        GameObject* space = Scene::Instance()->GetSpace(entry.spaceName);
        if (!space) continue;
        // Paused first, so a pause menu hidden here sees its space paused and stays open.
        if (SpacePauseComp* pause = PauseOf(space)) pause->paused = entry.pauseState;
        SetSpaceVisible(space, entry.renderState);
    }
}

void SetSpaceVisibilityOnPress::Edit()
{
    std::vector<Entry>& entries = mBoolStructMap.value.entries;
    if (ImGui::Button("Add Entry")) entries.push_back({"<SpaceName>", false, false});
    // The size is no valid index and stands for no removal. It is taken after Add Entry has run,
    // so a row added this frame is counted.
    std::size_t removed = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        Entry& entry = entries[i];
        // Each row uses the same widget labels; the index on the ID stack keeps ImGui from
        // treating them as one widget.
        ImGui::PushID(static_cast<int>(i));
        ImGui::InputText("##space", &entry.spaceName);
        if (ImGui::BeginPopupContextItem("SpaceEntry"))
        {
            if (ImGui::Button("Remove Entry"))
            {
                removed = i;
                ImGui::CloseCurrentPopup();
            }
            ImGui::EndPopup();
        }
        ImGui::Checkbox("##render", &entry.renderState);
        ImGui::SameLine();
        HelpMarker("Sets the render state of this space when button is pressed.");
        ImGui::Checkbox("##pause", &entry.pauseState);
        ImGui::SameLine();
        HelpMarker("Sets the pause state of this space when button is pressed.");
        ImGui::PopID();
    }
    // Removed once every row is drawn, so the rows drawn this frame stay valid.
    if (removed < entries.size()) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(removed));
}

// ---------------------------------------------------------------------------------------------
// TriggerPauseMenu

void TriggerPauseMenu::LogicInitialize()
{
    if (!mOwner) return;
    GameObject* own = mOwner->GetRoot();
    SpaceRenderComp* render = RenderOf(own);
    // Hidden before the listener is added, so this first hiding does not reach OnVisibility.
    if (render && render->IsVisible()) render->SetVisible(false);
    mOwner->AddListener(this, &TriggerPauseMenu::OnVisibility);
}

void TriggerPauseMenu::LogicUpdate()
{
    InputManager& input = *InputManager::Instance();
    if (!input.IsKeyTriggered(SDL_SCANCODE_ESCAPE) && !input.IsButtonTriggered(SDL_CONTROLLER_BUTTON_START))
        return;
    if (mbOpen)
        Close();
    else
        Open();
}

void TriggerPauseMenu::OnVisibility(Kiv_SetSpaceVisibilityEvent& event)
{
    if (!mOwner) return;
    const SpacePauseComp* pause = PauseOf(mOwner->GetRoot());
    // A paused own space means a page change, not an opening or closing. An entry with render
    // false and pause true hides the menu behind another page while mbOpen stays true and game
    // time stays stopped.
    if (pause && pause->paused) return;
    if (event.visible)
        Open();
    else
        Close();
}

void TriggerPauseMenu::ShowOwnSpaces(bool visible)
{
    SetSpaceVisible(mOwner->GetRoot(), visible);
    if (Scene::Exists()) SetSpaceVisible(Scene::Instance()->GetSpace(kBackgroundSpace), visible);
}

void TriggerPauseMenu::Open()
{
    if (mbOpen || !mOwner || !Scene::Exists()) return;
    // Set before the spaces are shown, because showing them can call back through OnVisibility.
    // The flag makes that second call return at once; otherwise it would save the time scale
    // already set to 0 and empty the list of paused spaces.
    mbOpen = true;
    const GameObject* own = mOwner->GetRoot();
    mPausedByMenu.clear();
    for (GameObject* space : Scene::Instance()->GetSpaces())
    {
        SpacePauseComp* pause = PauseOf(space);
        // A space that is already paused is left out of the list, so Close does not resume it. The
        // background space gets no exception and is paused like the rest if it has the component.
        if (space == own || !pause || pause->paused) continue;
        pause->paused = true;
        mPausedByMenu.push_back(space);
    }
    FrameRateController& frames = *FrameRateController::Instance();
    // Must be read before the next line stops time, or Close would have only 0 to go by.
    sSavedTimeScale = static_cast<float>(frames.timeScale);
    frames.timeScale = 0.0;
    ShowOwnSpaces(true);
}

void TriggerPauseMenu::Close()
{
    if (!mbOpen || !mOwner) return;
    // Cleared first for the same reason as in Open: hiding the space below can reach OnVisibility,
    // which calls Close again.
    mbOpen = false;
    if (Scene::Exists())
        for (GameObject* space : Scene::Instance()->GetSpaces())
        {
            const bool pausedByMenu =
                std::find(mPausedByMenu.begin(), mPausedByMenu.end(), space) != mPausedByMenu.end();
            if (SpacePauseComp* pause = PauseOf(space); pause && pausedByMenu) pause->paused = false;
        }
    mPausedByMenu.clear();
    // Opened during a hit-stop (time scale 0), the menu returns to normal time, not to a frozen game.
    FrameRateController::Instance()->timeScale = sSavedTimeScale > 0.0f ? sSavedTimeScale : 1.0f;
    ShowOwnSpaces(false);
}

} // namespace UI

// ---------------------------------------------------------------------------------------------
// The entry list's JSON

void JsonTraits<UI::SetSpaceVisibilityOnPress::BoolStructContainer>::Write(json& j, const Container& v)
{
    json pairs = json::array();
    for (const auto& entry : v.entries)
        pairs.push_back({{"SpaceName", entry.spaceName},
                         {"RenderState", entry.renderState},
                         {"PauseState", entry.pauseState}});
    j = json{{"BoolPairs", std::move(pairs)}};
}

void JsonTraits<UI::SetSpaceVisibilityOnPress::BoolStructContainer>::Read(const json& j, Container& v)
{
    if (!j.is_object() || !j.contains("BoolPairs")) return;
    // Filled aside, so an exception from a value of the wrong type, the name included, leaves v
    // untouched.
    Container read;
    for (const json& item : j.at("BoolPairs"))
    {
        UI::SetSpaceVisibilityOnPress::Entry entry;
        entry.spaceName = item.contains("SpaceName") ? item.at("SpaceName").get<std::string>() : "N/A";
        if (item.contains("RenderState")) entry.renderState = item.at("RenderState").get<bool>();
        if (item.contains("PauseState")) entry.pauseState = item.at("PauseState").get<bool>();
        read.entries.push_back(std::move(entry));
    }
    // Reading replaces: an undo or a reload must not append the entries a second time.
    v = std::move(read);
}

} // namespace Kiv
