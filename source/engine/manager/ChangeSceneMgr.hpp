#pragma once
// One pending scene change, carried out at the very end of a frame pass once its delay has run.
#include "engine/core/ISystem.hpp"

#include <string>

namespace Kiv
{

class ChangeSceneMgr : public TSystem<ChangeSceneMgr>
{
    KIV_TYPE(ChangeSceneMgr, ISystem, "Kiv::ChangeSceneMgr")
public:
    // Replaces any pending request; the delay counts from zero. A name that is not a plain name
    // (IsPlainName) is refused with a printed line and changes nothing: false.
    bool RequestSceneChange(const std::string& sceneName, float delaySeconds);
    bool HasPendingRequest() const { return !pendingScene.empty(); }
    // Counts the unscaled frame time; once the delay has run, takes the request (so one made while
    // the new scene initialises is kept) and loads or reloads. A name written here directly that
    // is not plain is refused then, with a printed line and a failed Kiv_FinishedLoadingScene.
    void Update() override;

    // Callers write these directly too (a reload sets any non-empty name and the flag).
    std::string pendingScene;
    float elapsed = 0.0f;
    float delay = 0.0f;
    bool reload = false;

private:
    friend class TSystem<ChangeSceneMgr>;
    ChangeSceneMgr() = default;
};

} // namespace Kiv
