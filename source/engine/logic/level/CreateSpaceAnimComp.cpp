/*
 * Interrupts the level with a temporary space and brings the level back afterwards.
 * CreateSpaceAnimComp moves from waiting to fading, to loaded, to done, using three flags that
 * LogicUpdate tests each frame. StartShow hides the level, adds the space and attaches a
 * SpaceSelfEndComp, which from then on owns the timing and restores the level itself. The first
 * component only polls HasEnded and removes the space. Fades run beside this logic, so both
 * components count frame time themselves to stay in step with them.
 */
#include "engine/logic/level/CreateSpaceAnimComp.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/logic/level/Fades.hpp"
#include "engine/logic/level/SpaceFile.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace Kiv
{
namespace
{
constexpr std::array<std::string_view, 6> kMenuSpaces = {
    "Menu_Main", "Menu_Options", "Menu_ReturnToTitle", "Menu_ExitPrompt", "Menu_Background", "Menu_Backdrop"};
constexpr std::array<std::string_view, 2> kFadeSpaces = {"FadeInSpace", "FadeOutSpace"};

// Compares whole names, case included; the array size is deduced, so both name lists share this
// one template.
template <std::size_t N> bool IsOneOf(const std::string& name, const std::array<std::string_view, N>& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Visibility and pause are switched together. A space that lacks one of the two components still
// gets the other half.
void SetShownAndRunning(GameObject& space, bool on)
{
    if (auto* render = space.GetComponent<SpaceRenderComp>()) render->SetVisible(on);
    if (auto* pause = space.GetComponent<SpacePauseComp>()) pause->paused = !on;
}

float UnscaledFrameTime()
{
    return static_cast<float>(FrameRateController::Instance()->frameTime);
}
} // namespace

void HideAndPauseSpace(GameObject* space)
{
    // The fade spaces are skipped because StartShow hides the level between a fade-out and a
    // fade-in, and the overlay has to keep working through that.
    if (!space || IsOneOf(space->GetName(), kFadeSpaces) || IsOneOf(space->GetName(), kMenuSpaces)) return;
    SetShownAndRunning(*space, false);
}

void ShowAndResumeSpace(GameObject* space)
{
    if (!space || IsOneOf(space->GetName(), kMenuSpaces)) return;
    SetShownAndRunning(*space, true);
}

void HideAndPauseAllSpaces()
{
    const std::vector<GameObject*> spaces = Scene::Instance()->GetSpaces();
    for (GameObject* space : spaces)
        HideAndPauseSpace(space);
}

// No earlier state is remembered: a space that was already hidden or paused before the show is
// shown and running afterwards too, unless it is a menu space.
void ShowAndResumeAllSpaces()
{
    const std::vector<GameObject*> spaces = Scene::Instance()->GetSpaces();
    for (GameObject* space : spaces)
        ShowAndResumeSpace(space);
}

// ---------------------------------------------------------------------------------------------
// CreateSpaceAnimComp

CreateSpaceAnimComp::CreateSpaceAnimComp()
{
    space_name.value = "";
    timer.value = 0.0f;
    in_space_fade_times.value = 0.0f;
    fade_in_out_times.value = 0.0f;
}

void CreateSpaceAnimComp::Edit()
{
    categories.value.Edit();
    space_name.value = EditString(space_name.value, "Space to import");
    timer.value = EditFloat(timer.value, "Time to display space for");
    in_space_fade_times.value = EditFloat(in_space_fade_times.value, "Fade times for start and end space");
    fade_in_out_times.value =
        EditFloat(fade_in_out_times.value, "Fade times for exiting and re-entering current space");
}

void CreateSpaceAnimComp::LogicInitialize()
{
    // Rearm clears mbDone as well, so it has to run before mbDone is set from the categories.
    Rearm();
    // Categories complete on entering the scene were shown before (or never need to be).
    mbDone = categories.value.IsComplete();
}

void CreateSpaceAnimComp::Rearm()
{
    mbDone = mbLoaded = mbFading = false;
    mElapsed = 0.0f;
}

// Completion is looked at only while waiting or done. Categories that go incomplete during the
// fade or the show do not cancel it; the re-arm then happens once the show is done.
void CreateSpaceAnimComp::LogicUpdate()
{
    const bool complete = categories.value.IsComplete();
    if (mbDone)
    {
        if (complete) return;
        Rearm();
    }
    if (complete && !mbLoaded && !mbFading)
    {
        mbFading = true;
        FadeOut(fade_in_out_times.value, true);
    }
    if (mbLoaded && ShowEnded())
    {
        mbDone = true;
        Scene::Instance()->RemoveSpace(TemporarySpace());
    }
    // Counting starts in the same update that calls FadeOut, so a fade time of 0 reaches StartShow
    // at once if the frame time is above zero.
    if (mbFading)
    {
        mElapsed += UnscaledFrameTime();
        if (mElapsed > fade_in_out_times.value) StartShow();
    }
}

GameObject* CreateSpaceAnimComp::TemporarySpace() const
{
    // Resolved anew on each call, so a space that has since been destroyed gives null. An object
    // with a parent is not a space of the scene and is refused too.
    GameObject* space = mTemporarySpaceRef.Get();
    return space && !space->GetParent() ? space : nullptr;
}

bool CreateSpaceAnimComp::ShowEnded() const
{
    const GameObject* space = TemporarySpace();
    const auto* timing = space ? space->GetComponent<SpaceSelfEndComp>() : nullptr;
    // A missing space or timing component counts as ended; otherwise mbLoaded would wait for a
    // signal that cannot come.
    return !timing || timing->HasEnded();
}

void CreateSpaceAnimComp::StartShow()
{
    mbFading = false;
    const std::optional<SpaceFile> file = ReadSpaceFile(space_name.value);
    GameObject* show = file ? BuildSpace(*file) : nullptr;
    if (!show)
    {
        // Nothing to show: the level was never hidden and only comes back from black.
        std::printf("Nothing shown for \"%s\"; the level fades back in\n", space_name.value.c_str());
        mbDone = true;
        FadeIn(fade_in_out_times.value, true);
        return;
    }
    mbLoaded = true;
    // The level is hidden before the new space joins the scene, so the walk over all spaces does
    // not hide the show as well.
    HideAndPauseAllSpaces();
    // The space keeps the name its file stores; one stored without a name gets the show's own.
    Scene::Instance()->AddSpace(show, show->GetName().empty() ? kShowSpaceName : show->GetName(), kShowLayer);
    show->SetSpaceId(kShowLayer);
    show->AddComponent(new SpaceSelfEndComp(timer.value, in_space_fade_times.value, fade_in_out_times.value));
    show->Initialize();
    // Read back after AddSpace, so this is the name the space really carries in the scene.
    mTemporarySpace = show->GetName();
    mTemporarySpaceRef.Set(show);
    FadeIn(in_space_fade_times.value, true);
}

// ---------------------------------------------------------------------------------------------
// SpaceSelfEndComp

SpaceSelfEndComp::SpaceSelfEndComp(float displayTime, float innerFade, float outerFade)
    : mDisplayTime(displayTime), mInnerFade(innerFade), mOuterFade(outerFade)
{
}

void SpaceSelfEndComp::LogicInitialize()
{
    mElapsed = 0.0f;
    mbFadingOut = false;
    mbEnded = false;
}

void SpaceSelfEndComp::LogicUpdate()
{
    if (mbEnded) return;
    mElapsed += UnscaledFrameTime();
    // With a display time of 5 and an inner fade of 1, the fade-out starts once more than 4
    // seconds have passed. An inner fade longer than the display time makes the threshold
    // negative, so it starts on the first update.
    if (mElapsed > mDisplayTime - mInnerFade && !mbFadingOut)
    {
        mbFadingOut = true;
        FadeOut(mInnerFade, true);
    }
    if (mElapsed > mDisplayTime)
    {
        // Stays set so that CreateSpaceAnimComp can see it whenever it next polls, and keeps the
        // level from being shown a second time.
        mbEnded = true;
        ShowAndResumeAllSpaces();
        FadeIn(mOuterFade, true);
    }
}

} // namespace Kiv
