/*
 * Each update reads the hero's health, resizes the bar to match and spawns an effect when the
 * value fell since the update before. LogicInitialize has to run first, since the full size and
 * place it stores are the base of every later resize. Control also runs the other way: a value
 * over the limit is lowered both in the Health component and in PlayerProgress, so the two copies
 * agree.
 */
#include "engine/logic/player/HealthBar.hpp"

#include "engine/core/Configuration.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/logic/player/PlayerProgress.hpp"
#include "engine/manager/Archetype.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

#include <SDL_scancode.h>

namespace Kiv
{

void HealthLogic::LogicInitialize()
{
    if (const TransformComp* bar = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr)
    {
        mFullPosition = bar->Local().position;
        mFullScale = bar->Local().scale;
    }
    // Starting from 0 keeps the first update from counting as a loss: a hero at 150 is compared
    // with 0, so no effect drops.
    mLastHealth = 0;
}

void HealthLogic::LogicUpdate()
{
    GameObject* player = Scene::Instance()->FindObject("Player");
    Health* health = player ? player->GetComponent<Health>() : nullptr;
    TransformComp* bar = mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
    if (!health || !bar) return;

    // The limit is applied before the comparison with the last value. After the developer key, 150
    // becomes 1150 and then 200 on the next update, which is a gain over 150 and drops no effect.
    int h = health->Health_creature.value;
    if (h > kMaxHealth)
    {
        h = kMaxHealth;
        health->Health_creature.value = kMaxHealth;
        PlayerProgress::health = kMaxHealth;
    }
    PlaceBar(*bar, h);
    // The bar is already resized here, so the effect lands at its new end.
    if (h < mLastHealth) DropSplat(*bar);
    mLastHealth = h;

    InputManager* input = InputManager::Instance();
    if (IsDeveloperMode() && input->IsKeyPressed(SDL_SCANCODE_LCTRL) && input->IsKeyTriggered(SDL_SCANCODE_H))
    {
        health->Health_creature.value += 1000;
        PlayerProgress::health = health->Health_creature.value;
    }
}

void HealthLogic::PlaceBar(TransformComp& bar, int health) const
{
    Transform3D& local = bar.Local();
    // An empty bar loses its height too; later health gives back only its length, so it stays
    // hidden until the scene loads again.
    if (health <= 0) local.scale = glm::vec3(0.0f);
    local.scale.x = static_cast<float>(health) / static_cast<float>(kMaxHealth) * mFullScale.x;
    // The position is the bar's centre. With a full bar of 400 centred on 0 and 50 health, the
    // length is 100 and the centre -200 + 50 = -150, so the left end stays at -200.
    local.position = glm::vec3(mFullPosition.x - mFullScale.x / 2.0f + local.scale.x / 2.0f, mFullPosition.y,
                               mFullPosition.z);
}

void HealthLogic::DropSplat(const TransformComp& bar) const
{
    GameObject* space = mOwner->GetRoot();
    GameObject* splat = Scene::Instance()->CreateObject(space->GetName(), "HealthSplat");
    if (!splat) return;
    // Without its archetype the effect would be an empty object left for good.
    if (!Archetype::Instance()->Instantiate(kSplatArchetype, splat))
    {
        splat->Destroy();
        return;
    }
    const Transform3D& end = bar.Local();
    if (TransformComp* placed = splat->GetComponent<TransformComp>())
        placed->Local().position =
            glm::vec3(end.position.x + end.scale.x / 2.0f, end.position.y, end.position.z);
}

void HealthAnim::LogicUpdate()
{
    const Sprite* sprite = mOwner ? mOwner->GetComponent<Sprite>() : nullptr;
    if (sprite && sprite->finished) mOwner->Destroy();
}

} // namespace Kiv
