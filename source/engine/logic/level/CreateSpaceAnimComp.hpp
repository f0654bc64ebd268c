#pragma once
// A short show of its own once lever categories complete: the level fades out, its spaces are
// hidden and paused, a space read from a space file is shown on layer 20 for "timer" seconds
// (fading in and out over "in_space_fade_times"), and then every space comes back with a fade over
// "fade_in_out_times". The shown space carries a SpaceSelfEndComp that times the show and brings
// the level back; the CreateSpaceAnimComp then removes it. Categories already complete when the
// scene loads show nothing; going incomplete re-arms the show.
//
// The space file is read and checked in full before the level is touched: a file that is missing
// or malformed shows nothing, and the level simply fades back in.
#include "engine/logic/level/LeverRegistry.hpp"
#include "engine/manager/Logic.hpp"
#include "engine/manager/ObjectRef.hpp"

#include <string>

namespace Kiv
{

class GameObject;

// Hides and pauses a space, unless it is one of the fade overlays or the menu spaces.
void HideAndPauseSpace(GameObject* space);
// Shows and resumes a space, unless it is one of the menu spaces (the fade overlays are shown).
void ShowAndResumeSpace(GameObject* space);
// The same for every space of the scene (walking a copy of the list).
void HideAndPauseAllSpaces();
void ShowAndResumeAllSpaces();

class CreateSpaceAnimComp : public LogicComp
{
    KIV_TYPE(CreateSpaceAnimComp, LogicComp, "Kiv::CreateSpaceAnimComp")
public:
    static constexpr int kShowLayer = 20;
    static constexpr const char* kShowSpaceName = "TempSpaceName";

    CreateSpaceAnimComp();
    bool IsEditable() const override { return true; }
    void Edit() override;
    void LogicInitialize() override;
    void LogicUpdate() override;

    bool IsDone() const { return mbDone; }
    bool IsLoaded() const { return mbLoaded; }
    bool IsFading() const { return mbFading; }
    const std::string& GetTemporarySpaceName() const { return mTemporarySpace; }

    Property<LeverCategoryVec> categories{"categories", mProps};
    Property<std::string> space_name{"space_name", mProps};
    Property<float> timer{"timer", mProps};
    Property<float> in_space_fade_times{"in_space_fade_times", mProps};
    Property<float> fade_in_out_times{"fade_in_out_times", mProps};

private:
    void Rearm();
    // Once the level has faded out: the show, or the level back when the file does not read.
    void StartShow();
    // The show is over when its space has brought the level back (or is gone).
    bool ShowEnded() const;
    GameObject* TemporarySpace() const;

    bool mbDone = false;
    bool mbLoaded = false;
    bool mbFading = false;
    float mElapsed = 0.0f;
    std::string mTemporarySpace;
    // By id, not by name: the shown space may share its name with a space of the level.
    ObjectRef mTemporarySpaceRef;
};

// Times the show on the temporary space: fades it out before the end and, at the end, shows and
// resumes every space and fades the level in. Made only by CreateSpaceAnimComp.
class SpaceSelfEndComp : public LogicComp
{
    KIV_TYPE(SpaceSelfEndComp, LogicComp, "Kiv::SpaceSelfEndComp")
public:
    SpaceSelfEndComp(float displayTime, float innerFade, float outerFade);
    void LogicInitialize() override;
    void LogicUpdate() override;

    bool HasEnded() const { return mbEnded; }

private:
    float mDisplayTime;
    float mInnerFade;
    float mOuterFade;
    float mElapsed = 0.0f;
    bool mbFadingOut = false;
    bool mbEnded = false;
};

} // namespace Kiv
