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
#include "engine/logic/level/BreakableDoor.hpp"
#include "engine/logic/level/CameraLogic.hpp"
#include "engine/logic/level/ChangeLevelComp.hpp"
#include "engine/logic/level/ChangeLevelInTime.hpp"
#include "engine/logic/level/ChangeScene.hpp"
#include "engine/logic/level/CinematicSM.hpp"
#include "engine/logic/level/CreateSpaceAnimComp.hpp"
#include "engine/logic/level/CreditsLogic.hpp"
#include "engine/logic/level/DayNightLogic.hpp"
#include "engine/logic/level/DoorComp.hpp"
#include "engine/logic/level/DoorLogic.hpp"
#include "engine/logic/level/FadeOutEmitter.hpp"
#include "engine/logic/level/LeverComp.hpp"
#include "engine/logic/level/MapLogic.hpp"
#include "engine/logic/level/MoveMgr.hpp"
#include "engine/logic/level/PulsateComp.hpp"
#include "engine/logic/level/RespawnLogic.hpp"
#include "engine/logic/level/SpiraLogic.hpp"
#include "engine/logic/level/StartAnimMgr.hpp"
#include "engine/logic/level/TextLogic.hpp"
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
#include "engine/ui/HoverReactions.hpp"
#include "engine/ui/Menu.hpp"
#include "engine/ui/MenuActions.hpp"
#include "engine/ui/MenuElement.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/TextScroller.hpp"
#include "engine/ui/Toggle.hpp"

namespace Kiv
{

// Each line stores a TCreator under the name held in the class's type information, so a class
// needs a default constructor and its header above to be listed. GameObject::ToJson writes a
// component's type name as "__type", and ReadComponents asks the factory for that same string. A
// class missing here can still be made with new and saved, but on loading its element is skipped
// without a message. The results of Register are ignored, so a second class under a held name is
// dropped just as quietly.
void RegisterComponentTypes(Factory& factory)
{
    // Coming first gives no priority on an object: ReadComponents adds components in the order of
    // the file, and TypeNames returns the names sorted.
    factory.Register<TransformComp>();
    // Code that knows the class does not need this entry; PlayerShadow::MakeShadow creates its
    // Renderable directly. The entry serves documents, where only the name is known.
    factory.Register<Renderable>();
    factory.Register<RigidBody>();
    // Look-up compares whole names, so CollisionComp and the three shape classes after it need an
    // entry each; none of them stands in for another.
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
    factory.Register<LeverComp>();
    // The nested namespace matters only to the compiler here. The key is still the string in the
    // type information, whatever scope the class is written in.
    factory.Register<UI::MenuElement>();
    factory.Register<UI::ScaleOnHover>();
    factory.Register<UI::ToggleStateOnPress>();
    factory.Register<UI::QuitOnPress>();
    factory.Register<UI::TriggerPauseMenu>();
    factory.Register<UI::SetSpaceVisibilityOnPress>();
    factory.Register<UI::TransitionLevel>();
    factory.Register<UI::SetSpriteOnEvent>();
    factory.Register<UI::Slider>();
    factory.Register<UI::AABBClickDetector>();
    factory.Register<UI::ChangeColorOnHover>();
    factory.Register<UI::TextScroller>();
    factory.Register<UI::Menu>();
    factory.Register<Emitter>();
    factory.Register<Listener>();
    factory.Register<PositionAtPoint>();
    factory.Register<PlayerSM>();
    factory.Register<CameraLogic>();
    factory.Register<SMComponent>();
    factory.Register<ParticleEmitter>();
    factory.Register<Parallax>();
    factory.Register<CameraSync>();
    factory.Register<SpineSkeletonComp>();
    factory.Register<DropeableComp>();
    factory.Register<PulsateComp>();
    factory.Register<DoorLogic>();
    factory.Register<Health>();
    factory.Register<BreakableDoor>();
    factory.Register<RespawnLogic>();
    factory.Register<ChangeScene>();
    factory.Register<DayNightLogic>();
    factory.Register<MoveMgr>();
    factory.Register<ChangeLevelComp>();
    factory.Register<ShadowLogic>();
    factory.Register<TextLogic>();
    factory.Register<WaterRespawn>();
    factory.Register<SpiraLogic>();
    // A saved element whose "__type" is "Kiv::PlayerShadow" reaches this entry. Changing that
    // string in KIV_TYPE would make existing files lose the component on loading, since the old
    // name would no longer be found.
    factory.Register<PlayerShadow>();
    factory.Register<ResetHealth>();
    factory.Register<MapLogic>();
    factory.Register<CinematicSM>();
    factory.Register<DoorComp>();
    factory.Register<CreateSpaceAnimComp>();
    factory.Register<WaterCheckpoint>();
    factory.Register<DoorSpriteChild>();
    factory.Register<ChangeLevelInTime>();
    factory.Register<StartAnimMgr>();
    factory.Register<CreditsLogic>();
    factory.Register<ATKAnimLogic>();
    factory.Register<FinalAnimLogic>();
    factory.Register<FadeOutEmitter>();
    factory.Register<MusicMgr>();
}

} // namespace Kiv
