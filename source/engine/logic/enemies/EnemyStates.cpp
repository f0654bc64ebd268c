/*
 * Carries out a foot soldier's behaviour, one state at a time. Most states start their animation
 * on entering, and those that act on the hero look him up again then. The walking, waiting and
 * attacking updates measure the distance to him, cast a ray and queue the next state through
 * EnemySM::Queue; the switch comes later, so an update returns once it has decided. Movement and
 * knockback go through the rigid body, which may be missing and is tested at each use. Death
 * removes body and collider on entering and destroys the enemy on leaving.
 */
#include "engine/logic/enemies/EnemyStates.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/RigidBody.hpp"

#include <cmath>
#include <glm/geometric.hpp>

namespace Kiv
{
namespace
{
float Sign(float v)
{
    // Zero stays zero, so an enemy exactly level with the hero's x stands still instead of
    // jittering from side to side.
    return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f;
}

bool IsObstacle(const GameObject& object)
{
    return object.HasTag("Floor") || object.HasTag("Wall") || object.HasTag("PlatformEnd");
}

// A fellow foot soldier, drawn (it has a renderable), standing between this enemy (at ex) and the
// hero (dx away) within `gap`.
bool FellowAhead(const GameObject& other, float ex, float dx, float gap)
{
    const float ox = LocalPosition(other).x;
    // The product is positive when the fellow and the hero lie on the same side. With this enemy
    // at 100 and the hero at 400 (dx 300), a fellow at 220 blocks (120 within 150, 120 x 300 > 0)
    // and one at 40 is behind. Two at the same x give zero and do not block each other.
    return std::abs(ox - ex) <= gap && (ox - ex) * dx > 0.0f;
}

const Renderable* DrawnPart(const GameObject& object)
{
    return static_cast<const Renderable*>(object.GetComponentDerivedFrom<Renderable>());
}

void StopSparks(ParticleEmitter* sparks)
{
    // A cap of zero stops the sparks while the emitter itself stays enabled.
    if (sparks) sparks->mEmitProperties.value.MaxActiveCount = 0;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The hero each state works against

void EnemyState::RememberPlayer()
{
    mPlayer.Set(mEnemy.FindPlayerOfSpace());
}

GameObject* EnemyState::Player()
{
    // The remembered hero counts only while he is found under the enemy's own root; otherwise the
    // space is searched and the result kept. With no hero there, each call searches again.
    GameObject* player = mOwner ? mPlayer.GetIn(mOwner->GetRoot()) : nullptr;
    if (!player)
    {
        player = mEnemy.FindPlayerOfSpace();
        mPlayer.Set(player);
    }
    return player;
}

// ---------------------------------------------------------------------------------------------
// Walking

void EnemySeek::Enter()
{
    RememberPlayer();
    mEnemy.Play(EnemyAnimation::Walk, true);
}

void EnemySeek::Update()
{
    GameObject* player = Player();
    RigidBody* body = mEnemy.Body();
    if (!body) return;
    if (!player)
    {
        body->mVelocity.value.x = 0.0f; // nobody to walk to
        return;
    }
    const glm::vec3 own = LocalPosition(*mOwner);
    const glm::vec3 hero = LocalPosition(*player);
    const float dx = hero.x - own.x;
    const float ex = std::abs(dx);
    // Tested before the ray because a level ray says nothing about a hero on another floor. With
    // DistanceToPlayer 200, a hero 50 aside and 450 above makes the enemy wait; at 250 aside it
    // keeps walking.
    if (ex <= DistanceToPlayer && std::abs(hero.y - own.y) >= kOtherLevel)
    {
        // The speed is not cleared here; Exit does that when the switch happens.
        mEnemy.Queue("EnemyStay");
        return;
    }
    // Hits come nearest first and the first one that decides ends the update, so a wall at 100
    // stops the enemy before a hero at 180 is considered.
    for (const RayHit& hit : mEnemy.RayTowardsPlayer(dx, *player))
    {
        GameObject& other = *hit.object;
        // The ray must meet the hero and the full distance must fit: at 150 aside and 150 above he
        // is about 212 away, too far for a DistanceToPlayer of 200, and the walk goes on.
        if (other.GetName() == "Player" && glm::distance(own, hero) <= DistanceToPlayer)
        {
            mEnemy.Queue("EnemyAttack");
            return;
        }
        if (other.HasTag("Enemy") && &other != mOwner &&
            std::abs(LocalPosition(other).x - own.x) <= kFellowGap)
        {
            // An "Enemy" of another kind never blocks; the walk goes through it.
            if (!other.GetComponent<EnemySM>()) continue;
            if (DrawnPart(other) && FellowAhead(other, own.x, dx, kFellowGap))
            {
                // It halts without changing state, so the next update looks again and walks on
                // once the fellow has moved.
                body->mVelocity.value.x = 0.0f;
                return;
            }
        }
        // A wall, floor or ledge end nearer than the hero.
        if (IsObstacle(other) && ex > std::abs(hit.point.x - own.x))
        {
            mEnemy.Queue("EnemyStay");
            body->mVelocity.value.x = 0.0f;
            return;
        }
    }
    glm::vec3& velocity = body->mVelocity.value;
    // The vertical speed is kept so that a fall is not interrupted by walking.
    velocity = glm::vec3(Sign(dx) * Speed, velocity.y, 0.0f);
    // Facing the way it walks (flipped = facing left, as every skeleton stands facing right).
    if (SpineSkeletonComp* skeleton = mEnemy.Skeleton()) skeleton->mbSpriteFlipX.value = velocity.x < 0.0f;
}

void EnemySeek::Exit()
{
    // Otherwise the enemy would slide on with its walking speed into an attack or a wait.
    if (RigidBody* body = mEnemy.Body()) body->mVelocity.value.x = 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Waiting

void EnemyStay::Enter()
{
    mEnemy.Play(EnemyAnimation::Idle, true);
    RememberPlayer();
}

void EnemyStay::Update()
{
    GameObject* player = Player();
    if (!player) return;
    const EnemySeek* seek = GetMachine() ? GetMachine()->GetState<EnemySeek>() : nullptr;
    // The reach is read from EnemySeek so both states agree on when the hero is on another level;
    // different values could make them hand the enemy back and forth.
    const float reach = seek ? seek->DistanceToPlayer : 0.0f;
    const glm::vec3 own = LocalPosition(*mOwner);
    const glm::vec3 hero = LocalPosition(*player);
    const float dx = hero.x - own.x;
    const float ex = std::abs(dx);
    if (ex <= reach && std::abs(hero.y - own.y) >= EnemySeek::kOtherLevel) return;
    const SpineSkeletonComp* skeleton = mEnemy.Skeleton();
    for (const RayHit& hit : mEnemy.RayTowardsPlayer(dx, *player))
    {
        GameObject& other = *hit.object;
        const float u = std::abs(hit.point.x - own.x);
        if (other.HasTag("Enemy"))
        {
            // A fellow facing the same way just ahead: still blocked.
            const Renderable* drawn = DrawnPart(other);
            if (&other != mOwner && other.GetComponent<EnemySM>() && drawn && skeleton &&
                drawn->mbSpriteFlipX.value == skeleton->mbSpriteFlipX.value &&
                (LocalPosition(other).x - own.x) * dx > 0.0f && u <= EnemySeek::kFellowGap)
                return;
            continue;
        }
        // The hero himself, or anything beyond him, means that nothing nearer held the ray: with
        // the hero 300 away but above the ray, a wall hit at 500 still sends the enemy walking.
        if (other.GetName() == "Player" || u > ex)
        {
            mEnemy.Queue("EnemySeek");
            return;
        }
        // A body nearer than the hero blocks the way. A hit without one is passed over, and if no
        // hit decides, the enemy goes on waiting.
        if (other.GetComponent<RigidBody>()) return;
    }
}

// ---------------------------------------------------------------------------------------------
// Attacking

void EnemyAttack::Enter()
{
    RememberPlayer();
    mEnemy.Play(EnemyAnimation::Attack, true);
}

namespace
{
// Where a sight line to or from a creature runs: its main collider's centre (its position is its
// feet, on the very edge of its collider), else its position.
glm::vec3 SightPoint(const GameObject& object)
{
    const CollisionComp* collider = object.GetMainCollider();
    return collider ? collider->GetWorldTransform().position : LocalPosition(object);
}
} // namespace

void EnemyAttack::Update()
{
    GameObject* player = Player();
    if (!player) return;
    // The distance runs between the two positions, while the ray below runs between collider
    // centres; the ray finds the hero and this value decides.
    const float apart = glm::distance(LocalPosition(*mOwner), LocalPosition(*player));
    const glm::vec3 from = SightPoint(*mOwner);
    const glm::vec3 line = SightPoint(*player) - from;
    // On top of the hero there is no direction to look in: it is in reach.
    if (glm::length(line) == 0.0f) return;
    // All hits are examined, so something standing between does not hide the hero. With
    // DistanceToHit 250, he is followed again from exactly 250 on; a ray that misses him leaves
    // the attack running.
    for (const RayHit& hit :
         CollisionMgr::Instance()->RayCastAll(from, glm::normalize(line), player->GetRoot()))
        if (hit.object->GetName() == "Player" && apart >= DistanceToHit) mEnemy.Queue("EnemySeek");
}

// ---------------------------------------------------------------------------------------------
// Hurt and death

void EnemyHurt::Enter()
{
    RememberPlayer();
    GameObject* player = Player();
    RigidBody* body = mEnemy.Body();
    if (player && body)
    {
        // The push leads away from the hero: hero at 80, enemy at 100 gives +EnemyKnockback. At
        // equal x it goes towards -x.
        const bool heroOnTheLeft = LocalPosition(*player).x - LocalPosition(*mOwner).x < 0.0f;
        body->mAcceleration.value.x += heroOnTheLeft ? EnemyKnockback : -EnemyKnockback;
    }
    // Queued at once, but the state's 0.5 s minimum holds the switch back. A "Death" already
    // pending stays in place.
    mEnemy.Queue("EnemySeek");
    mEnemy.Play(EnemyAnimation::Hurt, true);
    // The cry is the emitter's second sound; an emitter without one stays quiet.
    auto* emitter = mOwner->GetComponent<Emitter>();
    // Index 1 below needs at least two sounds.
    if (!emitter || emitter->Sounds().Size() < 2) return;
    emitter->SelectSound(1, false);
    if (Sound* cry = emitter->GetCurrentSound())
    {
        cry->volume = 1.0f;
        cry->paused = false;
        if (SoundSystem::Exists()) SoundSystem::Instance()->PlayEmitter(emitter);
    }
}

void EnemyHurt::Exit()
{
    StopSparks(mEnemy.Sparks());
}

void EnemyDeath::Enter()
{
    // The enemy is destroyed in Exit, so "Death" needs a successor to be left at all.
    mEnemy.Queue("Dummy");
    mEnemy.Play(EnemyAnimation::Collapse, false);
    // A Filemon's 2.5 s replace the 0.9 s given to the constructor, which a Mortadelo keeps.
    if (!mEnemy.IsMortadelo()) SetTimer(EnemySM::kFilemonCollapseTime);
    if (RigidBody* body = mEnemy.Body()) mOwner->RemoveComponent(body);
    // Rays report colliders, so once this one is gone the collapsing enemy no longer holds up its
    // fellows.
    if (auto* collider = mOwner->GetComponent<AABBCollision>()) mOwner->RemoveComponent(collider);
    StopSparks(mEnemy.Sparks());
}

void EnemyDeath::Exit()
{
    // The shadow is a separate object reached through the owner, so it is hidden while the owner
    // still exists.
    mEnemy.ShowShadow(false);
    mOwner->Destroy();
}

// ---------------------------------------------------------------------------------------------
// Asleep and waking

void DeathOnFloor::Collapse()
{
    mEnemy.Play(EnemyAnimation::Collapse, false);
    if (!mEnemy.IsMortadelo()) SetTimer(EnemySM::kFilemonCollapseTime);
}

void DeathOnFloor::Enter()
{
    if (ParticleEmitter* sparks = mEnemy.Sparks())
    {
        sparks->mEmitProperties.value.MaxActiveCount = 0;
        sparks->mbIsEnabled.value = false;
    }
    mEnemy.ShowShadow(false);
    Collapse();
    justEntered = true;
    replayPending = false;
}

void DeathOnFloor::Update()
{
    // The order of the two blocks sets the delay: the first update only turns justEntered into
    // replayPending, and the second replays. Swapped, the replay would come on the first update.
    if (replayPending)
    {
        Collapse();
        replayPending = false;
    }
    if (justEntered)
    {
        justEntered = false;
        replayPending = true;
    }
}

void DeathOnFloor::Exit()
{
    // Enabling is all that is undone; the cap of zero set in Enter remains.
    if (ParticleEmitter* sparks = mEnemy.Sparks()) sparks->mbIsEnabled.value = true;
}

void Spawn::Enter()
{
    mEnemy.Play(EnemyAnimation::Reassembly, false);
}

void Spawn::Update()
{
    // Repeated on each update because the shadow may be made only after the state began, and
    // hiding does nothing before that.
    mEnemy.ShowShadow(false);
    // Once the completed reassembly has queued "EnemySeek", starting the animation again would be
    // wrong.
    if (mEnemy.SwitchPending()) return;
    SpineSkeletonComp* skeleton = mEnemy.Skeleton();
    if (!skeleton) return;
    KivSpine::TrackEntry* entry = skeleton->GetCurrent(0);
    if (entry) entry->setLoop(false);
    // Whatever else plays (or nothing at all), the reassembly starts again.
    const bool reassembling =
        entry && entry->getAnimation() && EnemySM::IsReassemblyName(entry->getAnimation()->getName());
    // A completed reassembly is what leads on to "EnemySeek", so if another animation took the
    // track the enemy would otherwise stay here.
    if (!reassembling) mEnemy.Play(EnemyAnimation::Reassembly, false);
}

void Spawn::Exit()
{
    // A body that was inactive and a collider that was a ghost become solid on leaving, whichever
    // state follows.
    if (RigidBody* body = mEnemy.Body()) body->SetActive(true);
    if (auto* collider = mOwner->GetComponent<AABBCollision>()) collider->SetGhost(false);
    mEnemy.ShowShadow(true);
}

} // namespace Kiv
