/*
 * Builds full-screen fades out of scene objects. FadeIn and FadeOut hand a fixed description to
 * Fade, which makes sure the overlay space exists, creates a quad there and gives it a Renderable
 * and a state machine with one LerpTransparency. From then on that state does the work in its
 * Update, writing the colour and, at the end, calling OnDone.
 */
#include "engine/logic/level/Fades.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

namespace Kiv
{
namespace
{
// The space, quad name and colours of one fade direction. Fade tells the two constants apart by
// address, so it must be handed kFadeIn or kFadeOut themselves, not a copy.
struct FadeKind
{
    const char* space;
    const char* quad;
    Color start;
    Color end;
};

constexpr FadeKind kFadeIn{"FadeInSpace", "fadein", Color(0, 0, 0, 1), Color(0, 0, 0, 0)};
constexpr FadeKind kFadeOut{"FadeOutSpace", "fadeout", Color(0, 0, 0, 0), Color(0, 0, 0, 1)};
// Larger than the default 1600 x 900 view, so the quad covers the screen around the camera.
constexpr float kQuadSize = 2000.0f;

GameObject* FindSpace(const char* name)
{
    for (GameObject* space : Scene::Instance()->GetSpaces())
        if (space->GetName() == name) return space;
    return nullptr;
}

// The overlay space with its camera, made on first use after a scene load.
GameObject* OverlaySpace(const char* name)
{
    if (GameObject* space = FindSpace(name)) return space;
    Scene* scene = Scene::Instance();
    GameObject* space = scene->AddSpace(new GameObject(), name, 0);
    space->Initialize();
    if (GameObject* camera = scene->CreateObject(name, "camera"))
    {
        camera->AddComponent(new Camera());
        camera->Initialize();
    }
    return space;
}

void Fade(const FadeKind& kind, float duration, bool destroyAtEnd)
{
    // Called for its effect: the space has to exist before CreateObject is asked for it by name.
    OverlaySpace(kind.space);
    GameObject* quad = Scene::Instance()->CreateObject(kind.space, kind.quad);
    if (!quad) return;
    if (TransformComp* transform = quad->GetComponent<TransformComp>())
        transform->Local().scale = glm::vec3(kQuadSize, kQuadSize, 0.0f);
    auto* machines = new SMComponent();
    auto* renderable = new Renderable();
    quad->AddComponent(renderable);
    quad->AddComponent(machines);
    // A fade-out starts clear at once; a fade-in shows the renderable's own colour until its state
    // first writes one.
    if (&kind == &kFadeOut) renderable->m_modul_col.value = kind.start;
    StateMachine* machine = machines->AddStateMachine(new StateMachine(quad));
    machine->AddState(new LerpTransparency(duration, kind.start, kind.end, destroyAtEnd));
    machine->SetInitialState(LerpTransparency::kName);
    machine->Restart();
    // Comes last, once both components, the state and its start are in place.
    quad->Initialize();
}
} // namespace

void FadeIn(float duration, bool destroyAtEnd)
{
    Fade(kFadeIn, duration, destroyAtEnd);
}

void FadeOut(float duration, bool destroyAtEnd)
{
    Fade(kFadeOut, duration, destroyAtEnd);
}

LerpTransparency::LerpTransparency(float duration, const Color& start, const Color& end, bool destroyWhenDone)
    : LerpTransparency(kName, duration, start, end, destroyWhenDone)
{
}

LerpTransparency::LerpTransparency(std::string name, float duration, const Color& start, const Color& end,
                                   bool destroyWhenDone)
    : State(std::move(name), 0.0f), mFadeDuration(duration), mStart(start), mEnd(end),
      mbDestroyWhenDone(destroyWhenDone)
{
}

void LerpTransparency::OnDone()
{
    // The owner isn't tested here; Update calls this only after its own null test.
    if (mbDestroyWhenDone) mOwner->Destroy();
}

void LerpTransparency::Enter()
{
    mElapsed = 0.0f;
}

void LerpTransparency::Update()
{
    mElapsed += static_cast<float>(FrameRateController::Instance()->frameTime);
    if (!mOwner) return;
    // Tested before the division below, so a duration of zero ends at the first update and t stays
    // under 1.
    if (mElapsed >= mFadeDuration)
    {
        OnDone();
        return;
    }
    auto* renderable = static_cast<Renderable*>(mOwner->GetComponentDerivedFrom<Renderable>());
    if (!renderable) return;
    // For a fade-out of 2 seconds, 0.5 seconds in, t is 0.25 and the alpha 0.25; a fade-in has
    // 0.75 there.
    const float t = mElapsed / mFadeDuration;
    renderable->m_modul_col.value =
        Color(mStart.r + (mEnd.r - mStart.r) * t, mStart.g + (mEnd.g - mStart.g) * t,
              mStart.b + (mEnd.b - mStart.b) * t, mStart.a + (mEnd.a - mStart.a) * t);
}

} // namespace Kiv
