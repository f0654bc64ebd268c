#pragma once
// The ending, after the last boss: three stages, each made by the one before.
//
// CreditsLogic, on the object "credits" in "CreditsSpace": plays the credits roll (animation 0 of
// its skeleton) while "main_cam"'s view widens to 6800 x 3825, the clamp box "Clamp1" and the
// markers "REnd" and "LEnd" move out with it, the player is kept at full health and enemies rain
// into the player's space (a "Filemon" every 1.5 s at the height of "Vodyanoy", now and then a
// "SingleFlock"); landed hits do not stop the game meanwhile. When the roll completes, every space but the
// fades, the credits and the map is hidden and paused and the screen fades out; 4 s later "ATKAnim" is made
// and the screen fades in; 6 s later the credits object goes.
//
// ATKAnimLogic, on "ATKAnim": once its sprite sheet has played to its end, fades out over 3 s and
// then makes "FinalAnim" in its place.
//
// FinalAnimLogic, on "FinalAnim": plays the closing animation (number 5 of its skeleton); when it
// completes the screen fades out, "TitleScreen" loads 2.3 s later, the ending's music gives way to
// the combat theme again and the hero's health between scenes is full again for the next game.
//
// A collaborator that is missing skips only its own part.
#include "engine/events/EngineEvents.hpp"
#include "engine/manager/Logic.hpp"
#include "engine/manager/ObjectRef.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Kiv
{

class Camera;
class GameObject;

class CreditsLogic : public LogicComp
{
    KIV_TYPE(CreditsLogic, LogicComp, "Kiv::CreditsLogic")
public:
    static constexpr float kSpawnInterval = 1.5f;
    static constexpr float kNextStageAfter = 4.0f;
    static constexpr float kEndAfter = 6.0f;
    static inline const glm::vec2 kEndView{6800.0f, 3825.0f};
    static inline const glm::vec2 kClampEnd{925.0f, 9953.0f};

    bool IsEditable() const override { return true; }
    void Edit() override {}
    void LogicInitialize() override;
    void LogicUpdate() override;
    void LogicShutdown() override;

    // The roll completed: the level goes and the screen fades out.
    void OnSpineEvent(Kiv_SpineEvent& event);

    bool HasEnded() const { return mbEnded; }

private:
    // A marker remembered with where it started.
    struct Marker
    {
        ObjectRef object;
        glm::vec3 start{0.0f};
    };
    static Marker Remember(const char* name);
    static GameObject* Find(const Marker& marker);
    static void MoveTo(const Marker& marker, const glm::vec3& position);
    Camera* MainCamera() const;

    void KeepPlayerAlive();
    void Widen(float frameTime);
    void RainEnemies(float frameTime);
    void SpawnFilemon(const std::string& space, const Camera& camera, float cameraX);
    void SpawnFlock(const std::string& space, const Camera& camera, const glm::vec3& cameraPosition);
    void RunEnd(float frameTime);

    Marker mCamera;
    glm::vec2 mStartView{0.0f};
    Marker mClamp;
    Marker mRightEnd;
    Marker mLeftEnd;
    float mElapsed = 0.0f;
    float mDuration = 0.0f;
    bool mbEffectsWereMuted = false;
    float mSpawnTimer = 0.0f;
    bool mbEnded = false;
    bool mbDone = false;
    bool mbGone = false;
    float mEndElapsed = 0.0f;
};

class ATKAnimLogic : public LogicComp
{
    KIV_TYPE(ATKAnimLogic, LogicComp, "Kiv::ATKAnimLogic")
public:
    static constexpr float kFadeTime = 3.0f;

    bool IsEditable() const override { return true; }
    void Edit() override {}
    void LogicInitialize() override;
    void LogicUpdate() override;

private:
    float mElapsed = 0.0f;
    bool mbFadeStarted = false;
    bool mbDone = false;
};

class FinalAnimLogic : public LogicComp
{
    KIV_TYPE(FinalAnimLogic, LogicComp, "Kiv::FinalAnimLogic")
public:
    static constexpr std::size_t kClosingAnimation = 5;
    static constexpr float kFadeTime = 2.0f;
    static constexpr float kTitleDelay = 2.3f;

    bool IsEditable() const override { return true; }
    void Edit() override {}
    void LogicInitialize() override;
    void LogicShutdown() override;

    // Every callback keeps the closing animation from looping; its completion ends the game.
    void OnSpineEvent(Kiv_SpineEvent& event);

private:
    bool mbHandedBack = false;
};

} // namespace Kiv
