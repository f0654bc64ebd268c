#pragma once
// Fades to and from black. Each call lays a new full-screen black quad into an overlay space of
// its own ("FadeInSpace" or "FadeOutSpace", layer 0, so it is drawn over every other space; made
// on first use in a scene, with a "camera" object) and lets a one-state machine on the quad move
// its colour over the duration. Fades count the unscaled frame time, so a time scale of 0 does
// not stop them; a paused overlay space does. Scene changes pair a FadeOut with a scene-change
// request of the same length.
#include "engine/gfx/Color.hpp"
#include "engine/statemachine/StateMachine.hpp"

namespace Kiv
{

// Black to clear over the duration; with destroyAtEnd the quad goes once the time is up.
void FadeIn(float duration, bool destroyAtEnd);
// Clear to black over the duration. Without destroyAtEnd the quad stays, almost opaque (the last
// colour written is that of the last frame before the end), until the scene changes.
void FadeOut(float duration, bool destroyAtEnd);

// The state of a fade quad: lerps the quad's Renderable colour from start to end over the
// duration. Once the duration is reached it writes nothing more (so the end colour itself is never
// written) and destroys the quad when asked to.
class LerpTransparency : public State
{
    KIV_TYPE(LerpTransparency, State, "Kiv::LerpTransparency")
public:
    static constexpr const char* kName = "transparency";

    LerpTransparency(float duration, const Color& start, const Color& end, bool destroyWhenDone);

    void Enter() override;
    void Update() override;

    float GetElapsed() const { return mElapsed; }
    float GetFadeDuration() const { return mFadeDuration; }

protected:
    // For lerps of other names (the room-name text's steps).
    LerpTransparency(std::string name, float duration, const Color& start, const Color& end,
                     bool destroyWhenDone);
    // Every update once the duration is reached: destroys the owner when asked to.
    virtual void OnDone();
    bool DestroysWhenDone() const { return mbDestroyWhenDone; }

private:
    float mElapsed = 0.0f;
    float mFadeDuration;
    Color mStart;
    Color mEnd;
    bool mbDestroyWhenDone;
};

} // namespace Kiv
