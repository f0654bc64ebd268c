// The foot soldiers through the frame-stepping fixture: their machine, waking near the hero and
// the trigger that wakes them, reassembly, walking and its stops, waiting, the blow on the attack
// animation's event, hurt and death, and the hero they look for being gone.
#include "CombatRig.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/enemies/AwakeEnemies.hpp"
#include "engine/logic/enemies/EnemyStates.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/logic/player/PlayerShadow.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/RigidBody.hpp"
#include "scenegen/Combat.hpp"
#include "scenegen/Hero.hpp"

#include <SDL.h>

using namespace Kiv;
using namespace CombatTest;

namespace
{
// Counts the wake-up calls that reach its object.
class BuildCounter : public IComp
{
    KIV_TYPE(BuildCounter, IComp, "KivTest::BuildCounter")
public:
    // The listener is hooked up here and not in a constructor, so a test that adds the component
    // by hand must call Initialize itself before it sends anything.
    void Initialize() override { mOwner->AddListener(this, &BuildCounter::OnBuild); }
    void OnBuild(Kiv_BuildEvent&) { ++calls; }
    int calls = 0;
};

// One set serves both kinds of soldier: the skeleton behind a callback is not the object's own,
// only the names in it matter. It is shared by all tests here.
SpineCallbacks& SoldierCallbacks()
{
    static SpineCallbacks callbacks({"enemy_filemon1_reconstruction_ani", "mortadelo_bones_generate",
                                     "enemy_filemon1_attack_ani", "enemy_filemon1_walk_ani"},
                                    {"enemy_filemon_attack", "mortadelo_kick", "footstep"});
    return callbacks;
}

// Short ways to read and set a soldier by name. Apart from ShadowShown's check of the shadow
// itself, they follow pointers unchecked, so the named soldier must be in the room and still have
// the component asked for.
class Soldiers : public CombatFixture
{
protected:
    GameObject* Object(const std::string& name) const { return engine.Find(name); }
    glm::vec3 PositionOf(const std::string& name) const
    {
        return Object(name)->GetComponent<TransformComp>()->Local().position;
    }
    // Writes the position directly and leaves the velocity alone, so a walking soldier keeps its
    // speed after being moved.
    void Place(const std::string& name, glm::vec3 position) const
    {
        Object(name)->GetComponent<TransformComp>()->Local().position = position;
    }
    // Its walking speed as one step of drag leaves it.
    float Walk(const std::string& name) const { return MachineOf(name)->Speed.value * 0.99f; }
    glm::vec3 VelocityOf(const std::string& name) const
    {
        return Object(name)->GetComponent<RigidBody>()->mVelocity.value;
    }
    // Sends the wake-up call down the whole space, as a test's shortcut past the trigger and the
    // hero's walk to it.
    void Wake()
    {
        Kiv_BuildEvent wake;
        Scene::Instance()->GetSpace("Main")->DispatchDown(wake);
    }
    // False both when there is no shadow object and when there is one that is hidden.
    bool ShadowShown(const std::string& name) const
    {
        GameObject* shadow = Object(name)->GetComponent<PlayerShadow>()->GetShadow();
        return shadow && shadow->GetComponent<Renderable>()->mbIsVisible.value;
    }
    // The hero held where it is put: no gravity, no push.
    void Pin(glm::vec3 position)
    {
        // Gravity stays off for the rest of the test, so a hero pinned in the air hangs there
        // until the next Pin moves it.
        Body()->mGravity.value = glm::vec3(0.0f);
        Body()->mVelocity.value = glm::vec3(0.0f);
        Transform()->Local().position = position;
    }
};
} // namespace

TEST_F(Soldiers, TheMachineHoldsItsStatesAndStartsAsAHeapOfBones)
{
    Load(CombatRoom({Soldier(500, 100, "bones")}));
    StateMachine* machine = MachineOf("bones")->Machine();
    std::vector<std::string> names;
    // The names are compared in the order the machine holds them. They are the names that Queue
    // and StateOf use, and they differ from the class names in places: EnemyHurt is called "Hurt".
    for (Kiv::State* state : machine->GetStates())
        names.push_back(state->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"EnemySeek", "EnemyAttack", "Hurt", "Death", "Dummy", "Spawn",
                                               "Dismounted", "EnemyStay"}));
    EXPECT_EQ(StateOf("bones"), "Dismounted");
    // The shadow and the sparks are looked at after one more frame, once the sleeping state has
    // had an update.
    engine.Step();
    EXPECT_FALSE(ShadowShown("bones"));
    const ParticleEmitter* sparks = Object("bones")->GetComponent<ParticleEmitter>();
    EXPECT_FALSE(sparks->mbIsEnabled.value);
    EXPECT_EQ(sparks->mEmitProperties.value.MaxActiveCount, 0);
    // Asleep, it feels nothing.
    Object("bones")->GetComponent<Health>()->TakeDamage(30);
    // The 30 taken off above must leave the health at the full 100.
    EXPECT_EQ(HealthOf("bones"), 100);
}

TEST_F(Soldiers, OnlyThoseCloserThanAThousandWake)
{
    Load(CombatRoom({Soldier(999, 100, "near"), Soldier(-1000, 100, "far")}));
    // The hero's x after loading is where the test measures from.
    Place("near", PositionOf("near") + glm::vec3(Position().x, 0, 0));
    // Both soldiers are shifted by the hero's x, so the distances are 999 and 1000 whatever x the
    // hero has after loading. The limit itself does not wake.
    Place("far", PositionOf("far") + glm::vec3(Position().x, 0, 0));
    Wake();
    // No step is needed between the call and the check: the listener queues the switch at once,
    // and the state itself changes in a later update.
    EXPECT_TRUE(MachineOf("near")->SwitchPending());
    EXPECT_FALSE(MachineOf("far")->SwitchPending());
}

TEST_F(Soldiers, AWokenFilemonRisesNoSoonerThanTwoAndAHalfSecondsAfterItsSecondUpdate)
{
    Load(CombatRoom({Soldier(300, 100, "filemon"), Soldier(-300, 100, "mortadelo", true)}));
    Wake();
    engine.Step(); // the second update
    // A Mortadelo has no wait: one update after the call it is already reassembling, while the
    // Filemon still lies there.
    EXPECT_EQ(StateOf("mortadelo"), "Spawn");
    int frames = 0;
    // The bound of 400 frames lets a soldier that stays asleep fail the check below instead of
    // hanging the test.
    while (StateOf("filemon") == "Dismounted" && frames < 400)
    {
        engine.Step();
        ++frames;
    }
    EXPECT_EQ(StateOf("filemon"), "Spawn");
    // 2.5 s is 150 frames at 60 a second; the margin of one and a half frames accepts 149 to 151.
    EXPECT_NEAR(frames / 60.0f, 2.5f, 1.5f / 60.0f);

    // A second call while reassembling changes nothing.
    Wake();
    engine.Step();
    EXPECT_EQ(StateOf("filemon"), "Spawn");
}

TEST_F(Soldiers, ACompletedReassemblySendsItSeekingWithItsBodyAndShadowBack)
{
    Load(CombatRoom({Soldier(600, 100, "filemon")}));
    GameObject* filemon = Object("filemon");
    // The body is made a ghost by hand, so the check further down shows that the end of the
    // reassembly is what makes it solid again.
    filemon->GetMainCollider()->SetGhost(true);
    ASSERT_TRUE(PutInState("filemon", "Spawn", 200));
    engine.Step();
    EXPECT_FALSE(ShadowShown("filemon"));
    // Another animation's end leaves it reassembling.
    SoldierCallbacks().Complete(*filemon, "enemy_filemon1_walk_ani");
    // The callback only reports that an animation ended; a step follows so that any switch it
    // queued would have taken place.
    engine.Step();
    EXPECT_EQ(StateOf("filemon"), "Spawn");

    // The completion is sent by hand, so the test need not wait for the skeleton to play the
    // animation through.
    SoldierCallbacks().Complete(*filemon, "enemy_filemon1_reconstruction_ani");
    engine.Step();
    EXPECT_EQ(StateOf("filemon"), "EnemySeek");
    EXPECT_FALSE(filemon->GetMainCollider()->IsGhost());
    EXPECT_TRUE(ShadowShown("filemon"));
}

TEST_F(Soldiers, TheTriggerWakesItsSpaceOnceAndOnlyForTheHero)
{
    json trigger = SceneGen::WakeTrigger("wake", 300, 0, 100, 300);
    Load(CombatRoom({trigger, Soldier(900, 100, "filemon")}));
    // The soldier shares the trigger's space, so every wake-up call sent there is counted on it.
    // The counter hears nothing until Initialize has run.
    auto* counter = Object("filemon")->AddComponent(new BuildCounter());
    counter->Initialize();
    auto* awake = Object("wake")->GetComponent<AwakeEnemies>();

    // A creature walking through it wakes nobody.
    Kiv_CollisionEvent byEnemy(Object("wake"), Object("filemon"));
    // The collision is made up and sent to the trigger alone, so the soldier can stay at 900 and
    // no overlap is needed.
    Object("wake")->Dispatch(byEnemy);
    EXPECT_EQ(counter->calls, 0);

    engine.PressKey(SDL_SCANCODE_D);
    // This time the contact is real: the hero walks right from 0 towards the trigger at 300.
    ASSERT_TRUE(StepUntil([&] { return awake->HasFired(); }, 120));
    // The key stays down for 30 more frames, so the hero goes on moving after the trigger has
    // fired, and the count must still be one.
    engine.Step(30);
    engine.ReleaseKey(SDL_SCANCODE_D);
    EXPECT_EQ(counter->calls, 1);
    // Those 30 frames are half a second, well short of the Filemon's wait of 2.5 s, so the rise is
    // still pending and is read as the next state.
    EXPECT_EQ(MachineOf("filemon")->Machine()->GetNextState()->GetName(), "Spawn");
}

TEST_F(Soldiers, ASeekerWalksToTheHeroFacingItsWayAndStrikesWithinReach)
{
    LoadAndSettle(CombatRoom({Soldier(600, 100, "filemon")}));
    ASSERT_TRUE(PutInState("filemon", "EnemySeek", 200));
    engine.Step();
    // The soldier stands to the right of the hero, so its walk is negative in x. One step of drag
    // has already taken a hundredth off the speed.
    EXPECT_NEAR(VelocityOf("filemon").x, -Walk("filemon"), 0.01f);
    // Walking left, it faces left (the skeleton faces right unflipped).
    EXPECT_TRUE(MachineOf("filemon")->Skeleton()->mbSpriteFlipX.value);
    ASSERT_TRUE(StepUntil([&] { return StateOf("filemon") == "EnemyAttack"; }, 300));
    EXPECT_LE(std::abs(PositionOf("filemon").x - Position().x), 131.0f);
    // Starting the attack must also stop the walk, or the soldier would slide on through the hero.
    EXPECT_FLOAT_EQ(VelocityOf("filemon").x, 0.0f);

    // The hero steps out of reach: the attack gives up and the walk resumes.
    Place("filemon", Position() + glm::vec3(400, 0, 0));
    // 400 units is beyond the reach at which it began to strike, so a single update sends it back
    // to walking.
    engine.Step();
    EXPECT_EQ(StateOf("filemon"), "EnemySeek");
}

TEST_F(Soldiers, AHeroFourHundredAboveIsWaitedForAndOneUnitLowerIsWalkedTo)
{
    LoadAndSettle(CombatRoom({Soldier(100, 100, "filemon")}));
    ASSERT_TRUE(PutInState("filemon", "EnemySeek", 200));
    const glm::vec3 ground = PositionOf("filemon");
    Place("filemon", glm::vec3(100, ground.y, ground.z));
    // The hero is pinned 399 above the soldier, one unit under the height at which it gives up the
    // walk. Only the height differs from the case that follows, as the sideways distance is 100 in
    // both.
    Pin(glm::vec3(0, ground.y + 399.0f, 1.5f));
    engine.Step();
    EXPECT_EQ(StateOf("filemon"), "EnemySeek");
    EXPECT_NEAR(VelocityOf("filemon").x, -Walk("filemon"), 0.01f);

    // The step before moved the soldier, so it is put back at 100 to keep the two cases alike.
    Place("filemon", glm::vec3(100, ground.y, ground.z));
    Pin(glm::vec3(0, ground.y + 400.0f, 1.5f));
    engine.Step();
    EXPECT_EQ(StateOf("filemon"), "EnemyStay");
    // Waiting while the hero stays up there.
    Pin(glm::vec3(0, ground.y + 400.0f, 1.5f));
    // Five frames show that the wait is held, and that the soldier does not flicker between
    // waiting and seeking while the hero hangs there.
    engine.Step(5);
    EXPECT_EQ(StateOf("filemon"), "EnemyStay");
    // The hero comes down: the ray finds it and the walk resumes.
    Pin(glm::vec3(0, ground.y, 1.5f));
    // The hero is now level with the soldier and nothing stands between them, so one update is
    // enough to leave the wait.
    engine.Step();
    EXPECT_EQ(StateOf("filemon"), "EnemySeek");
}

TEST_F(Soldiers, AWallBetweenStopsTheWalkAndAWallBehindTheHeroDoesNot)
{
    // Seen from the soldier at 600, the wall at 300 stands before the hero at 0. Seen from the one
    // at -600, the wall at 900 lies past the hero and must not count.
    LoadAndSettle(CombatRoom({Soldier(600, 100, "blocked"), SceneGen::WallBlock("between", 300, 100, 40, 200),
                              Soldier(-600, 100, "free"), SceneGen::WallBlock("behind", 900, 100, 40, 200)}));
    // The free one's wall is behind the hero, seen from it.
    Place("free", glm::vec3(-600, PositionOf("free").y, PositionOf("free").z));
    // The two are brought to seeking one after the other, so the first has been running for some
    // frames by the time the second is ready.
    ASSERT_TRUE(PutInState("blocked", "EnemySeek", 200) && PutInState("free", "EnemySeek", 200));
    engine.Step(2);
    EXPECT_EQ(StateOf("blocked"), "EnemyStay");
    EXPECT_FLOAT_EQ(VelocityOf("blocked").x, 0.0f);
    EXPECT_EQ(StateOf("free"), "EnemySeek");
    // The free soldier stands left of the hero, so its walk is positive in x.
    EXPECT_NEAR(VelocityOf("free").x, Walk("free"), 0.01f);
}

TEST_F(Soldiers, TheRearOfTwoInALineHaltsBehindTheFront)
{
    LoadAndSettle(CombatRoom({Soldier(400, 100, "front"), Soldier(520, 100, "rear")}));
    ASSERT_TRUE(PutInState("front", "EnemySeek", 200) && PutInState("rear", "EnemySeek", 200));
    // Bringing the rear one to seeking ran frames in which the front one could walk, so both are
    // put back, 120 apart, before the step that is measured.
    Place("front", glm::vec3(400, PositionOf("front").y, PositionOf("front").z));
    Place("rear", glm::vec3(520, PositionOf("rear").y, PositionOf("rear").z));
    engine.Step();
    EXPECT_NEAR(VelocityOf("front").x, -Walk("front"), 0.01f);
    // Only the speed is checked for the rear one: it must stand still while the front one walks
    // on.
    EXPECT_FLOAT_EQ(VelocityOf("rear").x, 0.0f);
}

TEST_F(Soldiers, ABlowLandsOnlyCloserThanItsReachAndSparesAProtectedHero)
{
    LoadAndSettle(CombatRoom({Soldier(300, 100, "filemon")}));
    // In Dummy the soldier is not in its attack state, so the blows below come from the events
    // sent by hand.
    ASSERT_TRUE(PutInState("filemon", "Dummy", 200));
    GameObject* filemon = Object("filemon");
    const int before = Life()->Health_creature.value;

    // At 130 the hero is just out of reach and at 129 just within it, so the limit itself does not
    // hit.
    Place("filemon", Position() + glm::vec3(130, 0, 0));
    // Cleared so that the acceleration read after the event holds the blow's push and nothing
    // else.
    Body()->mAcceleration.value = glm::vec3(0.0f);
    SoldierCallbacks().Event(*filemon, "enemy_filemon1_attack_ani", "enemy_filemon_attack");
    EXPECT_EQ(Life()->Health_creature.value, before);
    EXPECT_FLOAT_EQ(Body()->mAcceleration.value.x, 0.0f);

    // Other events of the animation are no blows.
    Place("filemon", Position() + glm::vec3(129, 0, 0));
    SoldierCallbacks().Event(*filemon, "enemy_filemon1_walk_ani", "footstep");
    EXPECT_EQ(Life()->Health_creature.value, before);

    SoldierCallbacks().Event(*filemon, "enemy_filemon1_attack_ani", "enemy_filemon_attack");
    EXPECT_EQ(Life()->Health_creature.value, before - 10);
    // The soldier stands to the hero's right, so the push is to the left, hence the minus sign. It
    // is read before any step has used it up.
    EXPECT_FLOAT_EQ(Body()->mAcceleration.value.x, -25000.0f);

    // A dashing hero is neither pushed nor hurt.
    engine.Step();
    Body()->mAcceleration.value = glm::vec3(0.0f);
    SM()->invulnerable = true;
    // The time after a hurt is cleared by hand, so that invulnerable alone is what has to protect
    // the hero here.
    SM()->postHurt = false;
    // The health is read again, since the blow that landed has already lowered it.
    const int hurt = Life()->Health_creature.value;
    SoldierCallbacks().Event(*filemon, "enemy_filemon1_attack_ani", "mortadelo_kick");
    EXPECT_EQ(Life()->Health_creature.value, hurt);
    EXPECT_FLOAT_EQ(Body()->mAcceleration.value.x, 0.0f);
}

TEST_F(Soldiers, AHitEnemyIsPushedAwayCriesAndHitAgainStartsItsHurtOver)
{
    LoadAndSettle(CombatRoom({Soldier(200, 100, "filemon")}));
    ASSERT_TRUE(PutInState("filemon", "EnemyStay", 200));
    GameObject* filemon = Object("filemon");
    auto* health = filemon->GetComponent<Health>();
    health->TakeDamage(10);
    // The sparks are turned on within the call that takes the health, before any step; the state
    // follows in the next update.
    EXPECT_EQ(filemon->GetComponent<ParticleEmitter>()->mEmitProperties.value.MaxActiveCount, 4);
    engine.Step();
    ASSERT_EQ(StateOf("filemon"), "Hurt");
    EXPECT_GT(VelocityOf("filemon").x, 0.0f); // away from the hero on its left
    const Sound* cry = filemon->GetComponent<Emitter>()->GetCurrentSound();
    ASSERT_NE(cry, nullptr);
    // The cry is the second sound of the emitter, counted from zero. A soldier's sound list must
    // keep that order.
    EXPECT_EQ(cry, filemon->GetComponent<Emitter>()->Sounds().At(1));
    EXPECT_FLOAT_EQ(cry->volume, 1.0f);

    // Ten frames use up a third of the half second, so a timer back at 0.5 below can only come
    // from a fresh start.
    engine.Step(10);
    auto* body = filemon->GetComponent<RigidBody>();
    // What is left of the first push is cleared, so 15000 is the second push alone and not a sum.
    body->mAcceleration.value = glm::vec3(0.0f);
    health->TakeDamage(10);
    // The hurt begins again where it stands: pushed again, its half second from the start.
    EXPECT_FLOAT_EQ(body->mAcceleration.value.x, 15000.0f);
    EXPECT_FLOAT_EQ(MachineOf("filemon")->Machine()->GetCurrentState()->GetTimer(), 0.5f);
    int frames = 0;
    while (StateOf("filemon") == "Hurt" && frames < 60)
    {
        engine.Step();
        ++frames;
    }
    EXPECT_EQ(StateOf("filemon"), "EnemySeek");
    // Half a second is 30 frames, and 29 to 31 are accepted. Had the first hurt merely run on,
    // some 20 would have been left.
    EXPECT_NEAR(frames / 60.0f, 0.5f, 1.5f / 60.0f);
    EXPECT_EQ(filemon->GetComponent<ParticleEmitter>()->mEmitProperties.value.MaxActiveCount, 0);
}

TEST_F(Soldiers, AnEmitterWithoutASecondSoundStaysQuiet)
{
    LoadAndSettle(CombatRoom({Soldier(200, 100, "filemon")}));
    ASSERT_TRUE(PutInState("filemon", "EnemyStay", 200));
    auto* emitter = Object("filemon")->GetComponent<Emitter>();
    // With the list emptied there is no second sound to play; the hurt must go ahead all the same,
    // without a cry.
    emitter->Sounds().Clear();
    Object("filemon")->GetComponent<Health>()->TakeDamage(10);
    engine.Step();
    EXPECT_EQ(StateOf("filemon"), "Hurt");
    EXPECT_EQ(emitter->GetCurrentSound(), nullptr);
}

TEST_F(Soldiers, AtNoHealthASoldierCollapsesLosesItsBodyAndIsGone)
{
    LoadAndSettle(CombatRoom({Soldier(200, 10, "filemon"), Soldier(-200, 10, "mortadelo", true)}));
    ASSERT_TRUE(PutInState("filemon", "EnemyStay", 200) && PutInState("mortadelo", "EnemyStay", 200));
    Object("filemon")->GetComponent<Health>()->TakeDamage(10);
    // 25 is taken from a health of 10, so a loss that goes past zero must kill as surely as the
    // exact 10 above.
    Object("mortadelo")->GetComponent<Health>()->TakeDamage(25);
    engine.Step();
    ASSERT_EQ(StateOf("filemon"), "Death");
    // The object is still there but its body and collider are gone, so a collapsed soldier can no
    // longer be walked into. Tests must not read its velocity from here on.
    EXPECT_EQ(Object("filemon")->GetComponent<RigidBody>(), nullptr);
    EXPECT_EQ(Object("filemon")->GetComponent<AABBCollision>(), nullptr);

    // A Mortadelo lies 0.9 s, a Filemon 2.5 s.
    EXPECT_TRUE(StepUntil([&] { return Object("mortadelo") == nullptr; }, 56));
    EXPECT_NE(Object("filemon"), nullptr);
    // 2.5 s is 150 frames, counted from the same blow; most of the 56 above are already spent, so
    // 100 more are enough.
    EXPECT_TRUE(StepUntil([&] { return Object("filemon") == nullptr; }, 100));
}

TEST_F(Soldiers, WithoutTheHeroTheyStandStillAndAGoneHeroIsNeverRead)
{
    LoadAndSettle(CombatRoom({Soldier(300, 100, "seeker"), Soldier(-300, 100, "waiter")}));
    ASSERT_TRUE(PutInState("seeker", "EnemySeek", 200) && PutInState("waiter", "EnemyStay", 200));
    Hero()->Destroy();
    // Destroy only marks the hero; the step carries it out, and the assertion makes sure it is
    // gone before the soldiers are watched.
    engine.Step();
    ASSERT_EQ(engine.Find("Player"), nullptr);
    engine.Step(5);
    EXPECT_FLOAT_EQ(VelocityOf("seeker").x, 0.0f);
    // Each thing that would look for the hero is tried in turn: the wake-up call, the hurt with
    // its push away from him, and the blow.
    Wake();
    Object("seeker")->GetComponent<Health>()->TakeDamage(10);
    SoldierCallbacks().Event(*Object("seeker"), "enemy_filemon1_attack_ani", "enemy_filemon_attack");
    // Forty frames outlast the 30 of a hurt, so a soldier that went through one is back to seeking
    // when it is checked.
    engine.Step(40);
    EXPECT_EQ(StateOf("seeker"), "EnemySeek");
    EXPECT_FLOAT_EQ(VelocityOf("seeker").x, 0.0f);
    EXPECT_FLOAT_EQ(VelocityOf("waiter").x, 0.0f);
}

TEST_F(Soldiers, EachLookPlaysItsOwnBlockOfSixAndMortadeloItsOwnNumbers)
{
    Load(CombatRoom({Soldier(300, 100, "filemon"), Soldier(-300, 100, "mortadelo", true)}));
    EnemySM* filemon = MachineOf("filemon");
    filemon->anim_num.value = 2;
    // Each look has six numbers in a row, so look 2 starts at 2 * 6 = 12. The attack is the first
    // of the block and the walk the last, 12 + 5 = 17.
    EXPECT_EQ(filemon->AnimationNumber(EnemyAnimation::Attack), 12u);
    EXPECT_EQ(filemon->AnimationNumber(EnemyAnimation::Walk), 17u);
    const EnemySM* mortadelo = MachineOf("mortadelo");
    std::vector<std::size_t> numbers;
    for (EnemyAnimation a : {EnemyAnimation::Attack, EnemyAnimation::Hurt, EnemyAnimation::Collapse,
                             EnemyAnimation::Idle, EnemyAnimation::Reassembly, EnemyAnimation::Walk})
        numbers.push_back(mortadelo->AnimationNumber(a));
    // The numbers follow the order of the list above, so the reassembly, asked for fifth, is
    // number 2. They start at 1 and do not follow the Filemon's order.
    EXPECT_EQ(numbers, (std::vector<std::size_t>{1, 3, 4, 5, 2, 6}));
}

TEST_F(Soldiers, AHurtOrADeathIsNotPushedAsideByWhatTheStateWouldDoNext)
{
    LoadAndSettle(CombatRoom({Soldier(100, 10, "doomed"), Soldier(-100, 50, "struck")}));
    ASSERT_TRUE(PutInState("doomed", "EnemyAttack", 200) && PutInState("struck", "EnemyAttack", 200));
    // Out of the attacks' reach: each attack's update would go back to seeking.
    Place("doomed", Position() + glm::vec3(400, 0, 0));
    Place("struck", Position() + glm::vec3(-400, 0, 0));
    // The same 10 points leave the first at zero, which is a death, and the second at 40, which is
    // a hurt.
    Object("doomed")->GetComponent<Health>()->TakeDamage(10);
    Object("struck")->GetComponent<Health>()->TakeDamage(10);
    // In this one update the attack would queue a return to seeking, on top of the switch the
    // damage has queued. The damage's switch has to win, or the blow would be lost.
    engine.Step();
    EXPECT_EQ(StateOf("doomed"), "Death");
    EXPECT_EQ(StateOf("struck"), "Hurt");
}
