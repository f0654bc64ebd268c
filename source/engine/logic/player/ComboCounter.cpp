/*
 * Keeps a hit count and the time since the last hit, and writes the count to the HUD text when it
 * changes. OnHitLanded raises the count and restarts the timer, while LogicUpdate advances the
 * timer and clears an expired combo.
 */
#include "engine/logic/player/ComboCounter.hpp"

#include "engine/core/Configuration.hpp"
#include "engine/core/FrameRateController.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/components/Text.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

#include <SDL_scancode.h>
#include <string>

namespace Kiv
{

ComboCounter::ComboCounter()
{
    loss_time.value = 1.0;
}

void ComboCounter::LogicInitialize()
{
    if (mOwner) mOwner->AddListener(this, &ComboCounter::OnHitLanded);
    mSinceLastHit = 0.0;
    mCount = 0;
    mTextObject.Reset();
}

Text* ComboCounter::CounterText()
{
    GameObject* object = mTextObject.Get();
    if (!object && Scene::Exists())
    {
        object = Scene::Instance()->FindObject(kTextObject);
        mTextObject.Set(object);
    }
    return object ? object->GetComponent<Text>() : nullptr;
}

// Without a text the count still runs; a text found later shows it from the next change on.
void ComboCounter::ShowCount()
{
    if (Text* text = CounterText()) text->SetText(" " + std::to_string(mCount));
}

void ComboCounter::LogicUpdate()
{
    CounterText();
    mSinceLastHit += FrameRateController::Instance()->ScaledFrameTime();
    // The test on mCount makes the reset run once per lost combo, although the timer keeps growing
    // afterwards.
    if (mSinceLastHit > loss_time.value && mCount != 0)
    {
        mCount = 0;
        ShowCount();
    }
    // A developer's key: J counts like a landed hit (and J is also the light attack).
    if (mOwner && IsDeveloperMode() && InputManager::Instance()->IsKeyTriggered(SDL_SCANCODE_J))
    {
        // Sent through the owner, so OnHitLanded treats it like a real hit and restarts the timer
        // too.
        HitLandedEvent landed;
        mOwner->Dispatch(landed);
    }
}

void ComboCounter::OnHitLanded(HitLandedEvent&)
{
    mSinceLastHit = 0.0;
    ++mCount;
    ShowCount();
}

void ComboCounter::Edit()
{
    loss_time.value = EditDouble(loss_time.value, "Time for combo loss: ");
}

} // namespace Kiv
