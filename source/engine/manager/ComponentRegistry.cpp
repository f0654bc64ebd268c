// The component types this build can make from a type name, in the engine's registration order.
// The map is keyed by name; the order only decides which creator wins a name registered twice.
#include "engine/audio/Emitter.hpp"
#include "engine/audio/Listener.hpp"
#include "engine/audio/MusicMgr.hpp"
#include "engine/audio/PositionAtPoint.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/Light.hpp"
#include "engine/gfx/components/Parallax.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/components/ShadowLogic.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/gfx/components/Text.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/level/RespawnLogic.hpp"
#include "engine/logic/level/WaterRespawn.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/logic/player/PlayerSM.hpp"
#include "engine/logic/player/PlayerShadow.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/statemachine/StateMachine.hpp"

namespace Kiv
{

void RegisterComponentTypes(Factory& factory)
{
    factory.Register<TransformComp>();
    factory.Register<Renderable>();
    factory.Register<RigidBody>();
    factory.Register<CollisionComp>();
    factory.Register<AABBCollision>();
    factory.Register<CircleCollision>();
    factory.Register<OBBCollision>();
    factory.Register<Sprite>();
    factory.Register<Camera>();
    factory.Register<Light>();
    factory.Register<Text>();
    factory.Register<SpaceRenderComp>();
    factory.Register<SpacePauseComp>();
    factory.Register<Emitter>();
    factory.Register<Listener>();
    factory.Register<PositionAtPoint>();
    factory.Register<PlayerSM>();
    factory.Register<SMComponent>();
    factory.Register<ParticleEmitter>();
    factory.Register<Parallax>();
    factory.Register<CameraSync>();
    factory.Register<SpineSkeletonComp>();
    factory.Register<Health>();
    factory.Register<RespawnLogic>();
    factory.Register<ShadowLogic>();
    factory.Register<WaterRespawn>();
    factory.Register<PlayerShadow>();
    factory.Register<ResetHealth>();
    factory.Register<WaterCheckpoint>();
    factory.Register<MusicMgr>();
}

} // namespace Kiv
