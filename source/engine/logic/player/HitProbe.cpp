/*
 * Casts rays from the hero's collider, walks the hits in order of distance and decides for each
 * struck object whether it is pushed, damaged, opened or passed over. OneSided casts one ray along
 * the facing, Charged one to the right and then one to the left, and both use the same helpers. An
 * ordinary hit on a creature runs in a fixed order: push, meter, damage, hit-stop, then the
 * HitLandedEvent. Distances are taken along x alone, and ending a walk early relies on the hits
 * being sorted nearest first.
 */
#include "engine/logic/player/HitProbe.hpp"

#include "engine/gfx/components/Sprite.hpp"
#include "engine/logic/level/BreakableDoor.hpp"
#include "engine/logic/level/CameraLogic.hpp"
#include "engine/logic/player/ComboCounter.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/logic/player/PlayerSM.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/physics/RigidBody.hpp"

#include <array>
#include <cmath>

namespace Kiv
{
namespace HitProbe
{
namespace
{
constexpr const char* kFinalBlow = "19_FInal_woof";

constexpr std::array<const char*, 8> kOneSidedAttacks = {
    "2_MC_Combo_A",       "3_MC_Combo_AA", "4_MC_Combo_AAA", "13_MC_Air_Attack",
    "2.5_MC_Turn_attack", kFinalBlow,      "26_Up_Air",      "22_MC_Combo_A_2"};

float LocalX(const GameObject& object)
{
    // An object without a transform counts as standing at 0.
    const TransformComp* transform = object.GetComponent<TransformComp>();
    return transform ? transform->Local().position.x : 0.0f;
}

// Pushes a struck object away from the hero standing at heroX.
void KnockBack(GameObject& struck, float heroX)
{
    // Only a greater x gives the positive push, so an object at exactly the hero's x goes left.
    // The push is added to the acceleration already there.
    if (auto* body = struck.GetComponent<RigidBody>())
        body->mAcceleration.value.x += LocalX(struck) > heroX ? kKnockback : -kKnockback;
}

void SendHitLanded(PlayerSM& player)
{
    // Separate from Land: the final blow skips Land but still reports its hit through here.
    HitLandedEvent landed;
    player.GetOwner()->Dispatch(landed);
}

std::vector<RayHit> Ray(const PlayerSM& player, float directionX)
{
    const glm::vec3 origin = player.GetParts().collider->GetWorldTransform().position;
    return CollisionMgr::Instance()->RayCastAll(origin, glm::vec3(directionX, 0.0f, 0.0f),
                                                player.GetOwner()->GetRoot());
}

// A container struck: its picture goes and its item drops (one without a drop is passed over).
void OpenContainer(GameObject& container)
{
    auto* drop = container.GetComponent<DropeableComp>();
    if (!drop) return;
    if (auto* picture = container.GetComponent<Sprite>()) picture->mbIsEnabled.value = false;
    drop->Drop();
}

// The level camera's logic; none without a "main_cam" that has one.
CameraLogic* MainCameraLogic()
{
    GameObject* camera = Scene::Instance()->FindObject("main_cam");
    return camera ? camera->GetComponent<CameraLogic>() : nullptr;
}

// A landed hit on a creature that has health: the hit-stop, the meter and the event.
void Land(PlayerSM& player, Health& health, int damage, int meter)
{
    player.specialMeter += meter;
    health.TakeDamage(damage);
    player.StartHitStop();
}
} // namespace

bool IsOneSidedAttack(const std::string& animation)
{
    // The match is exact, case included, so an animation renamed in the skeleton must be renamed
    // in the table too.
    for (const char* name : kOneSidedAttacks)
        if (animation == name) return true;
    return false;
}

void OneSided(PlayerSM& player, const std::string& animation)
{
    const bool finalBlow = animation == kFinalBlow;
    const float reach = finalBlow ? kFinalBlowReach : kReach;
    GameObject* hero = player.GetOwner();
    const float px = LocalX(*hero);
    const float facing = player.FacingLeft() ? -1.0f : 1.0f;
    // Nothing in reach blocks the ray: a creature behind a door or container is struck in the same
    // swing if it is in reach as well.
    for (const RayHit& hit : Ray(player, facing))
    {
        GameObject& struck = *hit.object;
        const float d = std::abs(hit.point.x - px);
        if (d < reach && (struck.HasTag("Enemy") || struck.HasTag("Mavka")))
        {
            KnockBack(struck, px);
            auto* health = struck.GetComponent<Health>();
            // A creature without Health has been pushed by now, but brings no sound, damage or
            // event.
            if (!health) continue;
            player.SelectSound(2); // made current for the impact; the attack sounds play it
            const int damage = player.Damage_dealt.value;
            // Widened to 64 bits before the multiplication, so three times a large int does not
            // overflow; TakeDamage does the saturating. With 20 damage the final blow deals 60.
            if (finalBlow)
                health->TakeDamage(3 * static_cast<std::int64_t>(damage));
            else
                Land(player, *health, damage, 1);
            // For this animation alone, a landed hit also stops the hero's own movement.
            if (animation == "2_MC_Combo_A") player.SetVelocity(glm::vec3(0.0f));
            SendHitLanded(player);
        }
        else if (d < reach && struck.GetName() == "DropeableContainer")
            OpenContainer(struck);
        else if (d < reach && struck.HasTag("Door"))
        {
            if (auto* door = struck.GetComponent<BreakableDoor>()) door->Hit();
        }
        else if (&struck != hero && d > reach)
            break; // everything after it is farther still
    }
}

void Charged(PlayerSM& player, float charge)
{
    GameObject* hero = player.GetOwner();
    const float px = LocalX(*hero);
    const float ox = player.GetParts().collider->GetWorldTransform().position.x;
    // With Damage_dealt 10 and a charge of 1.25, the blow to the right deals 20 * 1.25 = 25 and
    // the one to the left 20. Fractions are cut off, and a charge below 1 makes the right one
    // weaker: 0.5 gives 10.
    const float twice = 2.0f * static_cast<float>(player.Damage_dealt.value);
    CameraLogic* camera = MainCameraLogic();
    for (const float direction : {1.0f, -1.0f})
    {
        // Only the blow ahead grows with the charge.
        const int damage = static_cast<int>(direction > 0.0f ? twice * charge : twice);
        for (const RayHit& hit : Ray(player, direction))
        {
            GameObject& struck = *hit.object;
            if (camera) camera->StartShake(25, 25); // every hit asks for a shake
            // This reach is measured from the collider, the stop further down from the hero's own
            // transform.
            if (std::abs(hit.point.x - ox) < kChargedReach && struck.HasTag("Enemy"))
            {
                KnockBack(struck, px);
                if (auto* health = struck.GetComponent<Health>())
                {
                    Land(player, *health, damage, 2);
                    SendHitLanded(player);
                }
                continue;
            }
            if (struck.GetName() == "Player") continue;
            // An enemy at 400 is struck, but an object of another kind at 310 ends the walk before
            // that enemy is reached. The break leaves only the current direction, so a stop on the
            // right still lets the left ray be cast.
            if (std::abs(hit.point.x - px) > kChargedStop) break;
        }
    }
}

} // namespace HitProbe
} // namespace Kiv
