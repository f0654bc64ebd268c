/*
 * Plays the test rig's animations through an AnimationState and checks which notifications come,
 * in what order and at what track time, and how the bones end up posed. The fixture's frames()
 * advances the state, applies it to the skeleton and updates the world transforms, while a
 * recorder gathers the notifications as one comparable string. Expected times follow from the 1/16
 * s frame: something keyed at 0.1 s is heard at 0.125 s, the first frame that reaches it. An entry
 * normally has to be applied once before it can mix out, so several tests run a frame between two
 * setAnimation calls.
 */
#include "RuntimeFixtures.hpp"

#include "engine/gfx/components/spine/runtime/Animation.hpp"
#include "engine/gfx/components/spine/runtime/Event.hpp"
#include "engine/gfx/components/spine/runtime/Skeleton.hpp"
#include "skeletongen/Characters.hpp"

#include <gtest/gtest.h>

using namespace KivSpine;
using namespace KivSpineTest;

// Pins the numeric values, so that inserting or reordering an enumerator stops the build.
static_assert(static_cast<int>(EventType::Start) == 0 && static_cast<int>(EventType::Interrupt) == 1 &&
              static_cast<int>(EventType::End) == 2 && static_cast<int>(EventType::Complete) == 3 &&
              static_cast<int>(EventType::Dispose) == 4 && static_cast<int>(EventType::Event) == 5);

namespace
{
// The test rig with an animation state; frames of 1/16 s keep track times exact.
class StateTest : public ::testing::Test
{
protected:
    // 1/16 has an exact binary form, so sums of frames carry no rounding error and heardTimes()
    // can be compared with plain equality.
    static constexpr float kFrame = 1.0f / 16;

    void SetUp() override
    {
        // A fatal assertion, because everything below is built on the rig's data.
        ASSERT_TRUE(rig.data) << rig.error;
        stateData = std::make_unique<AnimationStateData>(rig.data.get());
        skeleton = std::make_unique<Skeleton>(*rig.data);
        state = std::make_unique<AnimationState>(stateData.get());
        state->setListener(&recorder);
    }

    // The order matters: apply poses and raises events for the time that update has just reached,
    // so the first frame after setAnimation shows 1/16 s and not 0.
    void frames(int count, float delta = kFrame)
    {
        for (int i = 0; i < count; ++i)
        {
            state->update(delta);
            state->apply(*skeleton);
            skeleton->updateWorldTransform();
        }
    }

    // What the bone's value would be with the animation alone at `time`.
    float aloneRotation(const char* animation, const char* bone, float time)
    {
        // A fresh skeleton in setup pose, with full alpha and no events, gives a reference value
        // free of mixing and of other tracks.
        Skeleton alone(*rig.data);
        rig.data->findAnimation(animation)->apply(alone, -1, time, false, nullptr, 1, MixBlend::Setup,
                                                  MixDirection::In);
        return alone.findBone(bone)->rotation;
    }

    std::vector<float> heardTimes() const
    {
        std::vector<float> times;
        for (const Heard& h : recorder.heard)
            times.push_back(h.trackTime);
        return times;
    }

    // Declared first and so destroyed last: the state data, skeleton and state below are built on
    // this data.
    Loaded rig = loadCharacter(SkeletonGen::testRig());
    std::unique_ptr<AnimationStateData> stateData;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    Recorder recorder;
};
} // namespace

TEST_F(StateTest, LoopingEntryCompletesEveryLoopAndFiresEventsEachTime)
{
    state->setAnimation(0, "run", true);
    EXPECT_EQ(recorder.summary(), "start run") << "start is delivered by setAnimation itself";
    // 18 frames reach 1.125 s. The loop is 0.5 s long with "Step" at 0.1 and 0.35, so the third
    // loop has just passed its first "Step".
    frames(18);
    EXPECT_EQ(recorder.summary(), "start run, event Step, event Step, complete run, event Step, event Step, "
                                  "complete run, event Step");
    EXPECT_EQ(heardTimes(), (std::vector<float>{0, 0.125f, 0.375f, 0.5f, 0.625f, 0.875f, 1.0f, 1.125f}));
}

TEST_F(StateTest, EventsBeforeTheWrapComeBeforeCompleteAndThoseAfterIt)
{
    std::vector<std::string> heard;
    state->setListener(
        [&](AnimationState*, EventType type, TrackEntry*, Event* event)
        {
            // The time printed is the event's key inside the animation, not the track time, so
            // both "left" events read 0.10.
            heard.push_back(event ? event->getData().getName() + ":" + event->getStringValue() + "@" +
                                        std::to_string(event->getTime()).substr(0, 4)
                                  : typeName(type));
        });
    state->setAnimation(0, "run", true);
    frames(2, 0.3f); // 0 -> 0.3 -> 0.6: the second frame wraps past 0.35 and 0.1
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "Step:left@0.10", "Step:right@0.35", "complete",
                                               "Step:left@0.10"}));
}

TEST_F(StateTest, SinglePlayCompletesOnceAlsoAtAShortenedEnd)
{
    struct Case
    {
        float animationEnd; // 0: the animation's own
        const char* heard;
        float completeAt;
    };
    // Completion is heard on the first frame at or past the end: 0.8 s needs 13 frames (0.8125),
    // 0.5 s exactly 8, and 0.3 s needs 5 (0.3125). The last case also loses "Hit", which is keyed
    // after 0.3 s.
    const Case cases[] = {
        {0, "start attack, event Hit, complete attack", 0.8125f},
        {0.5f, "start attack, event Hit, complete attack", 0.5f},
        {0.3f, "start attack, complete attack", 0.3125f},
    };
    for (const Case& c : cases)
    {
        // Clearing the tracks ends the previous case's entry and raises notifications, so the
        // recorder is emptied only afterwards.
        state->clearTracks();
        recorder.clear();
        TrackEntry* entry = state->setAnimation(0, "attack", false);
        ASSERT_TRUE(entry);
        if (c.animationEnd > 0) entry->setAnimationEnd(c.animationEnd);
        // 32 frames are 2 s, far past each end, so a second complete would show up here.
        frames(32);
        EXPECT_EQ(recorder.summary(), c.heard) << "end " << c.animationEnd;
        EXPECT_FLOAT_EQ(recorder.heard.back().trackTime, c.completeAt) << "end " << c.animationEnd;
        EXPECT_TRUE(entry->isComplete());
        EXPECT_FLOAT_EQ(entry->getAnimationTime(), c.animationEnd > 0 ? c.animationEnd : 0.8f);
    }
}

TEST_F(StateTest, ShortenedLoopDropsEventsPastItsEnd)
{
    TrackEntry* entry = state->setAnimation(0, "run", true);
    entry->setAnimationEnd(0.3f); // "Step" at 0.35 lies outside the loop
    // 0.9375 s of a 0.3 s loop: completes are heard at 0.3125, 0.625 and 0.9375, and the "Step" at
    // 0.1 into each loop at 0.125, 0.4375 and 0.75.
    frames(15);
    EXPECT_EQ(recorder.summary(),
              "start run, event Step, complete run, event Step, complete run, event Step, "
              "complete run");
}

TEST_F(StateTest, MixingOutEndsTheOldEntryAfterTheMixDuration)
{
    stateData->setDefaultMix(0.1f);
    // A mix set for a pair overrides the default and holds in one direction only: idle to run
    // takes 0.25 s, while run to idle keeps 0.1. An unknown name is refused with false.
    EXPECT_TRUE(stateData->setMix("idle", "run", 0.25f));
    EXPECT_FALSE(stateData->setMix("idle", "fly", 0.25f));
    EXPECT_FLOAT_EQ(stateData->getMix(rig.data->findAnimation("run"), rig.data->findAnimation("idle")), 0.1f);

    state->setAnimation(0, "idle", true);
    frames(4); // idle turns the torso
    Bone& torso = *skeleton->findBone("torso");
    // 90 is the torso's setup rotation, so this is how far idle alone has turned it.
    const float idleTurn = torso.rotation - 90;
    ASSERT_GT(idleTurn, 1.0f);

    recorder.clear();
    TrackEntry* run = state->setAnimation(0, "run", true);
    EXPECT_FLOAT_EQ(run->getMixDuration(), 0.25f);
    EXPECT_EQ(run->getMixingFrom()->getAnimation()->getName(), "idle");
    EXPECT_EQ(recorder.summary(), "interrupt idle, start run");

    frames(2); // half way: run keys no torso, so the torso eases back toward setup
    EXPECT_GT(torso.rotation - 90, 0.1f);
    EXPECT_LT(torso.rotation - 90, idleTurn);
    frames(2);
    EXPECT_FLOAT_EQ(torso.rotation, 90) << "fully mixed: back to setup";
    EXPECT_EQ(recorder.summary(), "interrupt idle, start run, event Step");
    // The fourth frame reached the full 0.25 s and posed the torso at setup with idle still
    // attached. The old entry is ended and disposed only by the following frame.
    frames(1);
    EXPECT_EQ(recorder.summary(), "interrupt idle, start run, event Step, end idle, dispose idle");
    EXPECT_EQ(run->getMixingFrom(), nullptr);
}

TEST_F(StateTest, CrossfadeOfAPropertyBothAnimationsKeyDoesNotDipTowardSetup)
{
    state->setAnimation(0, "run", true);
    frames(2);
    stateData->setMix(rig.data->findAnimation("run"), rig.data->findAnimation("attack"), 0.25f);
    TrackEntry* attack = state->setAnimation(0, "attack", false);
    TrackEntry* run = attack->getMixingFrom();
    frames(2); // mix 0.5
    // Both entries advance during the mix: run is at 0.25 s and attack at 0.125 s. The arm must
    // lie midway between their values. Were run first faded half way to setup and attack then
    // mixed in by half, a quarter of the result would be setup pose, which is the dip ruled out
    // here.
    const float runArm = aloneRotation("run", "arm", run->getAnimationTime());
    const float attackArm = aloneRotation("attack", "arm", attack->getAnimationTime());
    EXPECT_NEAR(skeleton->findBone("arm")->rotation, runArm + (attackArm - runArm) * 0.5f, 1e-3f);
}

TEST_F(StateTest, ReplacingAnEntryNeverAppliedDropsIt)
{
    // No frame runs between the two calls, so run has posed nothing that could be mixed out. It is
    // ended and disposed at once instead of becoming attack's mixingFrom.
    state->setAnimation(0, "run", true);
    TrackEntry* attack = state->setAnimation(0, "attack", false);
    EXPECT_EQ(recorder.summary(), "start run, interrupt run, end run, dispose run, start attack");
    EXPECT_EQ(attack->getMixingFrom(), nullptr);
    EXPECT_EQ(state->getCurrent(0), attack);
}

TEST_F(StateTest, QueuedEntryTakesOverAtThePreviousEnd)
{
    state->setAnimation(0, "attack", false);
    TrackEntry* run = state->addAnimation(0, "run", true, 0);
    ASSERT_TRUE(run);
    // A delay of 0 means "when the previous entry ends": attack lasts 0.8 s and no mix is set that
    // would shorten the wait.
    EXPECT_FLOAT_EQ(run->getDelay(), 0.8f);
    EXPECT_EQ(state->getCurrent(0)->getNext(), run);
    // Frame 13 reaches 0.8125 s and completes attack. Frame 14 switches, giving run the 0.0125 s
    // overshoot plus its own 0.0625 s, which is 0.075. Frame 15 brings it to 0.1375, past "Step"
    // at 0.1, and ends attack.
    frames(15);
    EXPECT_EQ(recorder.summary(), "start attack, event Hit, complete attack, interrupt attack, start run, "
                                  "end attack, dispose attack, event Step");
    EXPECT_EQ(state->getCurrent(0), run);
    EXPECT_FLOAT_EQ(run->getTrackTime(), 0.075f + kFrame) << "time past the switch is carried over";

    // Replacing a queued entry gives it only dispose.
    TrackEntry* idle = state->addAnimation(0, "idle", true, 2.0f);
    // A positive delay is taken as given and not measured from the end of run's loop.
    EXPECT_FLOAT_EQ(idle->getDelay(), 2.0f);
    recorder.clear();
    state->setAnimation(0, "hurt", false);
    EXPECT_EQ(recorder.summary(), "dispose idle, interrupt run, start hurt");
}

TEST_F(StateTest, DelayedEntryOnAnEmptyTrackWaitsBeforePlaying)
{
    TrackEntry* run = state->addAnimation(0, "run", true, 0.25f);
    // On an empty track the entry becomes current at once, so start is heard before the delay has
    // run out.
    EXPECT_EQ(recorder.summary(), "start run");
    frames(3);
    EXPECT_FLOAT_EQ(run->getTrackTime(), 0);
    EXPECT_FALSE(state->apply(*skeleton)) << "nothing applies while it waits";
    frames(2); // the fourth frame ends the wait, the fifth plays
    EXPECT_FLOAT_EQ(run->getTrackTime(), kFrame);
}

TEST_F(StateTest, QueuedDelayOfALoopCountsToTheNextLoopEndMinusTheMix)
{
    stateData->setMix("run", "idle", 0.1f);
    state->setAnimation(0, "run", true);
    frames(12); // 0.75 s: inside the second loop
    TrackEntry* idle = state->addAnimation(0, "idle", true, 0);
    // At 0.75 s the 0.5 s loop next ends at 1.0 on the track, and starting 0.1 s earlier lets the
    // mix finish just there.
    EXPECT_FLOAT_EQ(idle->getDelay(), 1.0f - 0.1f);
    TrackEntry* hurt = state->addEmptyAnimation(0, 0.2f, 0);
    EXPECT_FLOAT_EQ(hurt->getDelay(), 1.0f - 0.2f)
        << "after a queued entry (track time 0): its end minus the mix";
    // The empty entry lasts exactly as long as its mix, so the track clears once the fade is over.
    EXPECT_FLOAT_EQ(hurt->getTrackEnd(), 0.2f);
}

TEST_F(StateTest, EmptyAnimationMixesBackToSetupAndClearsTheTrack)
{
    state->setAnimation(0, "run", true);
    frames(4);
    Bone& hip = *skeleton->findBone("hip");
    EXPECT_NE(hip.y, 40);
    recorder.clear();
    TrackEntry* empty = state->setEmptyAnimation(0, 0.25f);
    EXPECT_EQ(empty->getAnimation(), AnimationState::getEmptyAnimation());
    EXPECT_FLOAT_EQ(empty->getMixDuration(), 0.25f);
    EXPECT_FLOAT_EQ(empty->getTrackEnd(), 0.25f);
    frames(16);
    // Run was at 0.25 s and keeps advancing while it fades, so its loop completes at 0.5 s during
    // the mix. Its "Step" at 0.35 is not heard from the fading entry. The empty animation has no
    // length and completes straight away.
    EXPECT_EQ(recorder.summary(), "interrupt run, start <empty>, complete <empty>, complete run, end run, "
                                  "dispose run, end <empty>, dispose <empty>");
    EXPECT_EQ(state->getCurrent(0), nullptr);
    // The track's slot stays in the list and merely holds no entry.
    EXPECT_EQ(state->getTracks().size(), 1u);
    EXPECT_FLOAT_EQ(hip.y, 40);
    EXPECT_FLOAT_EQ(skeleton->findBone("arm")->rotation, -90);

    state->setAnimation(1, "idle", true);
    state->setAnimation(2, "run", true);
    // Applies both entries once. Without this frame they would be dropped with end and dispose as
    // well, and not just interrupted.
    frames(1);
    recorder.clear();
    state->setEmptyAnimations(0);
    // Track 0 has no entry by now and gets no empty animation, so only tracks 1 and 2 are heard.
    EXPECT_EQ(recorder.summary(), "interrupt idle, start <empty>, interrupt run, start <empty>");
}

TEST_F(StateTest, TrackEndRemovesTheEntry)
{
    state->setAnimation(0, "run", true)->setTrackEnd(0.25f);
    // The entry is removed after 0.25 s, before its loop ends at 0.5 s, so no complete is heard.
    frames(6);
    EXPECT_EQ(recorder.summary(), "start run, event Step, end run, dispose run");
    EXPECT_EQ(state->getCurrent(0), nullptr);
}

TEST_F(StateTest, ClearingATrackEndsEveryEntryAtOnce)
{
    stateData->setDefaultMix(0.25f);
    state->setAnimation(0, "idle", true);
    frames(1);
    state->setAnimation(0, "run", true);
    state->addAnimation(0, "attack", false, 5);
    // One frame into a 0.25 s mix, idle is still fading out behind run, and attack waits in the
    // queue.
    frames(1);
    recorder.clear();
    state->clearTrack(0);
    // The current entry goes first, then the queue, then whatever was mixing out. Attack never
    // started, so it gets dispose without end.
    EXPECT_EQ(recorder.summary(), "end run, dispose run, dispose attack, end idle, dispose idle");
    EXPECT_EQ(state->getCurrent(0), nullptr);
    state->clearTrack(7); // past the end: nothing

    state->setAnimation(2, "idle", true);
    recorder.clear();
    state->clearTracks();
    EXPECT_EQ(recorder.summary(), "end idle, dispose idle");
    // clearTracks empties the list itself, unlike a track that runs out and leaves its slot
    // behind.
    EXPECT_TRUE(state->getTracks().empty());
}

TEST_F(StateTest, HandlersMaySetAnimationsWhileNotificationsAreDelivered)
{
    std::vector<std::string> disposedNames;
    // This handler is heard alongside the fixture's recorder and does not replace it, which is why
    // recorder.summary() still works below.
    state->setListener(
        [&](AnimationState* s, EventType type, TrackEntry* entry, Event*)
        {
            const std::string& name = entry->getAnimation()->getName();
            if (type == EventType::Complete && name == "attack") s->setAnimation(0, "run", true);
            if (type == EventType::Start && name == "run") s->setAnimation(1, "hurt", false);
            if (type == EventType::Start && name == "hurt")
                s->setAnimation(1, "idle", true); // replaces hurt before it is ever applied
            if (type == EventType::Dispose) disposedNames.push_back(name); // the entry is still valid here
        });
    state->setAnimation(0, "attack", false);
    frames(15); // complete at 0.8125 s; the cut to run ends attack two updates later
    // Calls made inside a handler queue their notifications behind those already waiting: attack's
    // complete leads to run, run's start to hurt, and hurt's start to idle. The list therefore
    // stays in the order of the calls although they are nested.
    EXPECT_EQ(recorder.summary(), "start attack, event Hit, complete attack, interrupt attack, start run, "
                                  "start hurt, interrupt hurt, end hurt, dispose hurt, start idle, "
                                  "end attack, dispose attack, event Step");
    EXPECT_EQ(disposedNames, (std::vector<std::string>{"hurt", "attack"}));
    EXPECT_EQ(state->getCurrent(0)->getAnimation()->getName(), "run");
    EXPECT_EQ(state->getCurrent(1)->getAnimation()->getName(), "idle");
    // Plays on after the nested changes, so that an entry left behind by them would still be used.
    frames(20);
}

TEST_F(StateTest, EntryListenerHearsBeforeTheStateListener)
{
    std::vector<std::string> order;
    state->setListener([&](AnimationState*, EventType, TrackEntry*, Event*) { order.push_back("state"); });
    state->setAnimation(0, "run", true)
        ->setListener(
            [&](AnimationState*, EventType type, TrackEntry*, Event*)
            {
                if (type == EventType::Event) order.push_back("entry");
            });
    frames(2);
    // The first "state" is the start, delivered inside setAnimation before the entry listener
    // could be attached. The "Step" at 0.1 s then reaches the entry's listener first.
    EXPECT_EQ(order, (std::vector<std::string>{"state", "entry", "state"}));
}

TEST_F(StateTest, TracksMayLeaveGapsAndLookupsPastTheEndAreSafe)
{
    EXPECT_EQ(state->getCurrent(0), nullptr);
    EXPECT_FALSE(state->apply(*skeleton)) << "no tracks: nothing applied";
    state->update(0.1f);

    TrackEntry* hurt = state->setAnimation(3, "hurt", false);
    ASSERT_TRUE(hurt);
    EXPECT_EQ(hurt->getTrackIndex(), 3u);
    // Using track 3 creates the slots 0 to 2 below it, which hold no entry.
    EXPECT_EQ(state->getTracks().size(), 4u);
    EXPECT_EQ(state->getCurrent(1), nullptr);
    EXPECT_EQ(state->getCurrent(99), nullptr);
    frames(3);
    EXPECT_TRUE(state->apply(*skeleton));

    EXPECT_EQ(state->setAnimation(0, "fly", true), nullptr);
    // Track 5 does not exist yet, and a failed lookup must not create it: the size checked below
    // stays 4.
    EXPECT_EQ(state->addAnimation(5, "fly", true, 0), nullptr);
    EXPECT_EQ(state->setAnimation(0, static_cast<Animation*>(nullptr), true), nullptr);
    EXPECT_EQ(state->getTracks().size(), 4u) << "unknown animations change nothing";
    EXPECT_EQ(rig.data->getAnimation(rig.data->getAnimations().size()), nullptr);

    Loaded other = loadJson(skeletonDocument(R"({"name": "root"})"));
    ASSERT_TRUE(other.data);
    Skeleton stranger(*other.data);
    EXPECT_FALSE(state->apply(stranger))
        << "a skeleton of other data is not posed with this data's timelines";
}

TEST_F(StateTest, HigherTrackLayersWithItsAlpha)
{
    state->setAnimation(0, "idle", true);
    TrackEntry* attack = state->setAnimation(1, "attack", false);
    attack->setAlpha(0.5f);
    frames(8); // 0.5 s
    const float alone = aloneRotation("attack", "arm", 0.5f);
    // Idle leaves the arm alone, so attack at alpha 0.5 ends half way from the setup rotation of
    // -90. Were attack's own value 30, the arm would stand at -90 + 120 * 0.5 = -30.
    EXPECT_NEAR(skeleton->findBone("arm")->rotation, -90 + (alone + 90) * 0.5f, 1e-3f);
    EXPECT_NEAR(skeleton->findBone("torso")->rotation, aloneRotation("idle", "torso", 0.5f), 1e-3f)
        << "what only the lower track keys is untouched";
}

TEST_F(StateTest, TimeScalesSpeedUpOrStopTime)
{
    TrackEntry* run = state->setAnimation(0, "run", true);
    run->setTimeScale(2);
    frames(2);
    // Two frames of 1/16 s at double speed make 0.25 s.
    EXPECT_FLOAT_EQ(run->getTrackTime(), 0.25f);
    // The state's scale applies on top of the entry's own, so 0 halts run although its scale is
    // still 2.
    state->setTimeScale(0);
    frames(10);
    EXPECT_FLOAT_EQ(run->getTrackTime(), 0.25f);
}

TEST(AnimationStateEmpty, SkeletonWithoutAnimationsIsHandledSafely)
{
    Loaded loaded = loadJson(skeletonDocument(R"({"name": "root"})"));
    ASSERT_TRUE(loaded.data) << loaded.error;
    EXPECT_TRUE(loaded.data->getAnimations().empty());
    EXPECT_EQ(loaded.data->getAnimation(0), nullptr);
    AnimationStateData data(loaded.data.get());
    AnimationState state(&data);
    Skeleton skeleton(*loaded.data);
    EXPECT_EQ(state.setAnimation(0, "idle", true), nullptr);
    EXPECT_TRUE(state.getTracks().empty());
    // The empty animation does not come from the skeleton's data, so it can be played even here.
    TrackEntry* empty = state.setEmptyAnimation(0, 0.1f);
    ASSERT_TRUE(empty);
    // Five steps of 0.05 s go well past the track end of 0.1 s, so the entry has been removed when
    // the loop is done.
    for (int i = 0; i < 5; ++i)
    {
        state.update(0.05f);
        state.apply(skeleton);
    }
    EXPECT_EQ(state.getCurrent(0), nullptr);
}
