#pragma once
// The hero rig with the fights around it: the hero carrying its combo counter on the flat floor
// (top at y = 0), foot soldiers built as the game builds them, the HUD when a test wants it, and
// Spine callbacks sent to an object directly (a stand-in skeleton data holds the animations and
// events named, so any object can hear any of them).
#include "../player/HeroRig.hpp"

#include "engine/gfx/components/spine/runtime/AnimationState.hpp"
#include "engine/gfx/components/spine/runtime/SkeletonData.hpp"

#include <memory>
#include <string>
#include <vector>

namespace Kiv
{
class EnemySM;
class GameObject;
} // namespace Kiv

namespace CombatTest
{

using nlohmann::json;

// A room with the floor, the objects given and the fighting hero at heroX (its object last), and
// the game's HUD in front when asked for.
json CombatRoom(json objects = json::array(), float heroX = 0.0f, bool withHud = false);
// The game's Filemon (or Mortadelo) standing at x with the health given.
json Soldier(float x, int health = 100, const std::string& name = "Filemon", bool mortadelo = false);
// The same body under another tag only ("Mavka", say).
json Creature(const std::string& name, const std::string& tag, float x, int health = 100);

// Skeleton data with animations of the names given (each with a key for every event named) to
// send an object the callbacks of a skeleton it may not have.
class SpineCallbacks
{
public:
    SpineCallbacks(std::vector<std::string> animations, std::vector<std::string> events);
    // A user event of the named animation (kind 5), and its completion (kind 3).
    void Event(Kiv::GameObject& to, const std::string& animation, const std::string& event);
    void Complete(Kiv::GameObject& to, const std::string& animation);

private:
    KivSpine::TrackEntry* Entry(const std::string& animation);

    std::unique_ptr<KivSpine::SkeletonData> mData;
    std::unique_ptr<KivSpine::AnimationStateData> mStateData;
    std::unique_ptr<KivSpine::AnimationState> mState;
};

// The callbacks of the hero's own attack animations.
SpineCallbacks& HeroCallbacks();

class CombatFixture : public HeroTest::HeroFixture
{
protected:
    // The counter's font, the foot soldiers' files and the splat's archetype besides the hero's
    // content.
    void SetUp() override;

    void CopyGameFile(const std::string& relative);
    Kiv::EnemySM* MachineOf(const std::string& name) const;
    int HealthOf(const std::string& name) const;
    std::string StateOf(const std::string& name) const;
    // Steps until the enemy is in the state, queueing it (and clearing the current state's timer)
    // before every step; false when it never gets there.
    bool PutInState(const std::string& name, const char* state, int maxFrames = 10);
    // Loads the room and lets the hero come to rest, long enough for a first attack.
    void LoadAndSettle(const json& scene);
};

} // namespace CombatTest
