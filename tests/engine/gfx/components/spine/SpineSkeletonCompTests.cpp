// The skeleton component on small skeletons written as files: its draw calls (one per run of slots
// sharing a page and a blend mode), the hit-effect slot, the clamping of track and animation
// numbers, the callbacks that reach its object, the skeleton's scale and flips, the page textures
// it keeps, and, under Xvfb, a skeleton that draws and moves. Everything but the pixel test runs
// headless: the draw calls are what the component recorded, with GL switched off.
#include "SpineTestFiles.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/spine/KivTextureLoader.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/gfx/resources/GlCheck.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/resources/ResourceManager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

using namespace Kiv;
using namespace SpineTest;
using KivSpine::BlendMode;

namespace
{

// Records every Kiv_SpineEvent its object hears; an optional action runs in the handler.
class SpineEar : public IComp
{
    KIV_TYPE(SpineEar, IComp, "KivTest::SpineEar")
public:
    // Keeps the names as copies, because the track entry and the event may be gone by the time a
    // test looks. The state pointer is only compared, never followed.
    struct Heard
    {
        int type;
        KivSpine::AnimationState* state;
        std::string animation;
        std::string event; // the user event's name for type 5
    };

    // Needs an owner, so the component must be added to its object before this is called.
    void Initialize() override { GetOwner()->AddListener(this, &SpineEar::OnSpine); }
    void OnSpine(Kiv_SpineEvent& e)
    {
        // An entry, its animation or the user event can be null; the name then stays empty, which
        // the tests use to tell user events from the rest.
        heard.push_back({e.eventType, e.state,
                         e.entry && e.entry->getAnimation() ? e.entry->getAnimation()->getName() : "",
                         e.spineEvent ? e.spineEvent->getData().getName() : ""});
        // Runs after the recording, since an action may remove the component or destroy the
        // object, and the event's pointers may not survive that.
        if (action) action(e);
    }
    // Drops order and repeats: it tells which types arrived, not how often.
    std::set<int> Types() const
    {
        std::set<int> types;
        for (const Heard& h : heard)
            types.insert(h.type);
        return types;
    }

    std::vector<Heard> heard;
    std::function<void(Kiv_SpineEvent&)> action;
};

// Runs one headless engine per test, writes small rigs into its working folder and loads them as
// scenes with one object. Tests then advance the component by hand with Frame, or run whole engine
// frames where removal and destruction matter.
class SpineComp : public ::testing::Test
{
protected:
    // Both values are global and outlive the test. Left as they are, they would show the effect
    // slot or advance time in the next one.
    void TearDown() override
    {
        SpineFxSlotVisible = false;
        FrameRateController::Instance()->frameTime = 0.0;
    }

    // Writes the rig and loads a scene holding one object "hero" of the given scale with the
    // component (its extra keys merged in); returns the component.
    SpineSkeletonComp* Load(const RigSpec& rig, float sx = 1.0f, float sy = 1.0f, json extra = json::object())
    {
        // The files must be on disk before the scene is loaded, because the component reads them
        // while it is being built.
        WriteRig(engine.WorkPath(""), rig);
        return Place(rig.name, sx, sy, std::move(extra));
    }

    // The same with files already written.
    SpineSkeletonComp* Place(const std::string& file, float sx = 1.0f, float sy = 1.0f,
                             json extra = json::object())
    {
        json hero = KivTest::SceneJson::Object(
            "hero", json::array({KivTest::SceneJson::Transform(0, 0, 0, sx, sy), SkeletonComp(file, extra)}));
        json scene = KivTest::SceneJson::Scene(
            "spine", json::array({KivTest::SceneJson::Space("Main", 0, json::array({hero}))}));
        // The counter gives every load its own scene name: spine1, then spine2. Tests also put it
        // into rig names, so that each case in a loop reads its own files. A failed load gives
        // null, which callers check.
        if (!engine.LoadScene("spine" + std::to_string(++scenes), scene)) return nullptr;
        return engine.Find("hero")->GetComponent<SpineSkeletonComp>();
    }

    // Can only be called once the scene is loaded, so callbacks raised during the build are not
    // heard. The object takes over the new component.
    SpineEar* Listen()
    {
        auto* ear = engine.Find("hero")->AddComponent(new SpineEar());
        ear->Initialize();
        return ear;
    }

    // One frame of the component with the frame time given.
    static void Frame(SpineSkeletonComp* comp, double seconds = 0.0)
    {
        // Set before Update, which advances the animation by it. With the default of 0 the pose
        // stands still, but a pending animation still starts and the draw calls are still
        // recorded. The value stays set after the call.
        FrameRateController::Instance()->frameTime = seconds;
        comp->Update();
        comp->Draw(false);
    }

    // Asks the resource manager and not the component, so it gives null once the manager has let
    // the page go, even while a skeleton still holds it.
    const Texture* PageTexture(const RigSpec& rig, const std::string& page) const
    {
        auto resource = ResourceManager::Instance()->GetTexture(PagePath(rig, page));
        return resource ? resource->GetData() : nullptr;
    }

    KivTest::EngineHarness engine;
    int scenes = 0;
};

// ---------------------------------------------------------------------------------------------
// Draw calls

TEST_F(SpineComp, ABatchEndsWhereThePageTextureOrTheBlendModeChanges)
{
    // One expected draw call. A slot is a square of two triangles, so it adds 6 vertices and two
    // slots in one run give 12.
    struct Expected
    {
        const char* page;
        BlendMode blend;
        std::size_t vertices;
    };
    // Slots are drawn in list order, so only neighbours may share a draw call. Pages A, B, A
    // therefore stay three calls: joining the two A slots would move one of them across B.
    const struct
    {
        const char* what;
        std::vector<SlotSpec> slots;
        std::vector<Expected> batches;
    } cases[] = {
        {"pages A, A, B",
         {{"a1", "A"}, {"a2", "A"}, {"b1", "B"}},
         {{"A", BlendMode::Normal, 12}, {"B", BlendMode::Normal, 6}}},
        {"pages A, B, A",
         {{"a1", "A"}, {"b1", "B"}, {"a2", "A"}},
         {{"A", BlendMode::Normal, 6}, {"B", BlendMode::Normal, 6}, {"A", BlendMode::Normal, 6}}},
        {"an additive slot between normal ones on one page",
         {{"a1", "A"}, {"a2", "A", "additive"}, {"a3", "A"}},
         {{"A", BlendMode::Normal, 6}, {"A", BlendMode::Additive, 6}, {"A", BlendMode::Normal, 6}}},
        {"two multiply slots, then a normal one",
         {{"a1", "A", "multiply"}, {"a2", "A", "multiply"}, {"a3", "A"}},
         {{"A", BlendMode::Multiply, 12}, {"A", BlendMode::Normal, 6}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The counter is read before Load raises it, so the rigs are called batch0, batch1 and so
        // on.
        RigSpec rig{.name = "batch" + std::to_string(scenes), .slots = c.slots};
        SpineSkeletonComp* comp = Load(rig);
        ASSERT_NE(comp, nullptr);
        // Twice: what a draw collects starts afresh every time.
        for (int draw = 0; draw < 2; ++draw)
        {
            Frame(comp);
            const auto& batches = comp->LastDrawBatches();
            ASSERT_EQ(batches.size(), c.batches.size());
            for (std::size_t i = 0; i < batches.size(); ++i)
            {
                // Compares addresses: the batch must use the very texture the manager holds for
                // that page, not a second copy.
                EXPECT_EQ(batches[i].texture, PageTexture(rig, c.batches[i].page)) << i;
                EXPECT_EQ(batches[i].blend, c.batches[i].blend) << i;
                EXPECT_EQ(batches[i].vertices, c.batches[i].vertices) << i;
            }
        }
    }
}

TEST_F(SpineComp, TheHitEffectSlotIsDrawnOnlyWhileItsSwitchIsOn)
{
    // The slot is picked out by its name MC_FX. It shares its page with the body but blends
    // differently, so it shows up as a batch of its own.
    RigSpec rig{.slots = {{"body", "A"}, {"MC_FX", "A", "additive"}}};
    SpineSkeletonComp* comp = Load(rig);
    ASSERT_NE(comp, nullptr);
    Frame(comp);
    ASSERT_EQ(comp->LastDrawBatches().size(), 1u);
    EXPECT_EQ(comp->LastDrawBatches()[0].blend, BlendMode::Normal);

    SpineFxSlotVisible = true;
    Frame(comp);
    ASSERT_EQ(comp->LastDrawBatches().size(), 2u);
    // The effect slot comes second in the rig, so its batch follows the body's.
    EXPECT_EQ(comp->LastDrawBatches()[1].blend, BlendMode::Additive);

    SpineFxSlotVisible = false;
    Frame(comp);
    EXPECT_EQ(comp->LastDrawBatches().size(), 1u);
}

TEST_F(SpineComp, InvisibleOrDisabledComponentsDrawNothing)
{
    SpineSkeletonComp* comp = Load({});
    ASSERT_NE(comp, nullptr);
    comp->mbIsVisible.value = false;
    Frame(comp);
    EXPECT_TRUE(comp->LastDrawBatches().empty());
    comp->mbIsVisible.value = true;
    // The visible flag is back on, so from here only the enabled flag can stop the drawing.
    comp->mbIsEnabled.value = false;
    Frame(comp);
    EXPECT_TRUE(comp->LastDrawBatches().empty());
}

// ---------------------------------------------------------------------------------------------
// Playing animations

TEST_F(SpineComp, TrackAndAnimationNumbersPastTheEndAreClampedWithAPrintedLine)
{
    const std::string trackLine = "Spine Track Number used is too big, using the last track in array\n";
    const std::string animationLine =
        "Spine Animation Number used is too big, using the last animation in array\n";
    // Every case starts with one track and three animations, numbered 0 to 2. Animation 3 becomes
    // 2, "attack". By name, track 1 is allowed, since it equals the track count and opens a new
    // track, while track 2 falls back to track 0. When both numbers are too big, the track line is
    // printed first.
    const struct
    {
        const char* what;
        std::function<KivSpine::TrackEntry*(SpineSkeletonComp&)> play;
        std::string printed;
        // The track the entry ends up on, not the one asked for.
        std::size_t track;
        const char* animation;
    } cases[] = {
        {"track 3 of one", [](SpineSkeletonComp& c) { return c.SetAnimation(3, 1, true); }, trackLine, 0,
         "move"},
        {"by name, one track past the last",
         [](SpineSkeletonComp& c) { return c.SetAnimationByName(1, "move", true); }, "", 1, "move"},
        {"by name, two tracks past the last",
         [](SpineSkeletonComp& c) { return c.SetAnimationByName(2, "move", true); }, trackLine, 0, "move"},
        {"animation one past the last", [](SpineSkeletonComp& c) { return c.SetAnimation(0, 3, false); },
         animationLine, 0, "attack"},
        {"both too big", [](SpineSkeletonComp& c) { return c.SetAnimation(9, 9, false); },
         trackLine + animationLine, 0, "attack"},
        {"empty animation on track 4 of one",
         [](SpineSkeletonComp& c) { return c.SetEmptyAnimation(4, 0.25f); }, trackLine, 0, "<empty>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SpineSkeletonComp* comp = Load({.name = "clamp" + std::to_string(scenes)});
        ASSERT_NE(comp, nullptr);
        // The first frame plays the pending animation and thereby makes track 0, on which the
        // cases' track numbers are based.
        Frame(comp);
        ASSERT_EQ(comp->GetAnimationState()->getTracks().size(), 1u);
        ::testing::internal::CaptureStdout();
        // Only this call is captured, so the comparison is exact and an allowed number must print
        // nothing at all.
        KivSpine::TrackEntry* entry = c.play(*comp);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->getTrackIndex(), c.track);
        EXPECT_EQ(entry->getAnimation()->getName(), c.animation);
        EXPECT_EQ(comp->GetCurrent(c.track), entry);
    }
}

TEST_F(SpineComp, PlayingRemembersTheTrackAndAnimationNumbers)
{
    SpineSkeletonComp* comp = Load({});
    ASSERT_NE(comp, nullptr);
    Frame(comp);
    // One track exists, so number 1 opens the second. The name is turned into its number, 2 for
    // "attack", and remembered like a number passed in directly.
    comp->SetAnimationByName(1, "attack", false);
    EXPECT_EQ(comp->curr_track.value, 1);
    EXPECT_EQ(comp->curr_animation.value, 2);
    comp->SetAnimation(0, 1, true);
    EXPECT_EQ(comp->curr_track.value, 0);
    EXPECT_EQ(comp->curr_animation.value, 1);

    // An unknown name plays nothing and changes nothing.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(comp->SetAnimationByName(0, "fly", true), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Spine Animation Name not found: fly\n");
    // A failed lookup must leave the remembered number alone, or it would no longer match what
    // track 0 is playing.
    EXPECT_EQ(comp->curr_animation.value, 1);
    EXPECT_EQ(comp->GetCurrent(0)->getAnimation()->getName(), "move");
    const KivSpine::TrackEntry* mixing = comp->SetEmptyAnimation(0, 0.5f);
    ASSERT_NE(mixing, nullptr);
    EXPECT_FLOAT_EQ(mixing->getMixDuration(), 0.5f);
    // The empty entry ends when its mix does, so the track clears itself after half a second.
    EXPECT_FLOAT_EQ(mixing->getTrackEnd(), 0.5f);
}

TEST_F(SpineComp, TheFirstUpdatePlaysTheFilesAnimationUnlessCodePlayedOneBefore)
{
    // The number in the file is only noted at load. The first Update plays it, which leaves code
    // the time to choose something else.
    SpineSkeletonComp* comp = Load({}, 1.0f, 1.0f, {{"curr_animation", 1}});
    ASSERT_NE(comp, nullptr);
    Frame(comp);
    EXPECT_EQ(comp->GetCurrent(0)->getAnimation()->getName(), "move") << "the file's choice, looping";
    EXPECT_TRUE(comp->GetCurrent(0)->getLoop());

    // Reuses the files the first Load wrote under the default rig name.
    comp = Place("rig", 1.0f, 1.0f, {{"curr_animation", 1}});
    ASSERT_NE(comp, nullptr);
    comp->SetAnimationByName(0, "attack", false); // a one-shot started before the first update
    Frame(comp);
    EXPECT_EQ(comp->GetCurrent(0)->getAnimation()->getName(), "attack");
    // The file's choice would loop, so a false here also shows that the one-shot was not
    // restarted.
    EXPECT_FALSE(comp->GetCurrent(0)->getLoop());
}

TEST_F(SpineComp, ASkeletonWithoutAnimationsPrintsALineAndPlaysNothing)
{
    SpineSkeletonComp* comp = Load({.animations = ordered_json::object()});
    ASSERT_NE(comp, nullptr);
    ::testing::internal::CaptureStdout();
    Frame(comp); // the pending animation 0 does not exist
    EXPECT_EQ(comp->SetAnimation(0, 0, true), nullptr);
    // Both numbers are too big, yet only the line about missing animations appears. That check has
    // to come before the clamping, because with no animations there is no last one to fall back
    // to.
    EXPECT_EQ(comp->SetAnimation(5, 2, true), nullptr);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    const std::string line = "Spine skeleton has no animations to play\n";
    EXPECT_EQ(printed, line + line + line);
    // A refused call must not leave an empty track behind.
    EXPECT_TRUE(comp->GetAnimationState()->getTracks().empty());
    // It still draws its setup pose.
    EXPECT_EQ(comp->LastDrawBatches().size(), 1u);
}

TEST_F(SpineComp, MissingFilesAreReportedAndLeaveAComponentThatDoesNothing)
{
    KivTest::BoxRecorder boxes;
    // The rig is written as "absent", but the merged key makes the component look for "nowhere",
    // so neither of its files exists.
    SpineSkeletonComp* comp = Load({.name = "absent"}, 1, 1, {{"m_filename", "nowhere"}});
    ASSERT_NE(comp, nullptr);
    // One message per file, the atlas first: a missing atlas does not keep the missing skeleton
    // file from being reported.
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_THAT(boxes.Boxes()[0].text, ::testing::HasSubstr("Resources/Spine/nowhere.atlas"));
    EXPECT_THAT(boxes.Boxes()[1].text, ::testing::HasSubstr("Resources/Spine/nowhere.json"));
    EXPECT_EQ(comp->GetSkeleton(), nullptr);
    // Without a skeleton there is no animation state either, so each play call has to return null
    // before it reaches for one.
    EXPECT_EQ(comp->SetAnimation(0, 0, true), nullptr);
    EXPECT_EQ(comp->SetAnimationByName(0, "idle", true), nullptr);
    EXPECT_EQ(comp->SetEmptyAnimation(0, 0.1f), nullptr);
    Frame(comp);
    EXPECT_TRUE(comp->LastDrawBatches().empty());
}

TEST_F(SpineComp, APageWithoutItsPictureIsReportedAndItsSlotsAreNotDrawn)
{
    const RigSpec rig{.name = "nopage", .slots = {{"a", "A"}, {"b", "B"}, {"a2", "A"}}};
    WriteRig(engine.WorkPath(""), rig);
    // Removed after the rig is written and before the scene loads, so the atlas still names a page
    // whose picture cannot be found.
    std::filesystem::remove(engine.WorkPath(PagePath(rig, "B")));
    KivTest::BoxRecorder boxes;
    SpineSkeletonComp* comp = Place(rig.name);
    ASSERT_NE(comp, nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_THAT(boxes.Boxes()[0].text, ::testing::HasSubstr(PagePath(rig, "B")));
    Frame(comp);
    ASSERT_EQ(comp->LastDrawBatches().size(), 1u);
    // The slot without a picture is passed over and does not end the run. The two A slots around
    // it meet in one draw call of 2 x 6 = 12 vertices.
    EXPECT_EQ(comp->LastDrawBatches()[0].vertices, 12u);
}

TEST_F(SpineComp, ChangingToFilesThatDoNotLoadKeepsTheSkeletonItHas)
{
    SpineSkeletonComp* comp = Load({.name = "first"});
    ASSERT_NE(comp, nullptr);
    // Kept to compare addresses: a failed change must leave this very skeleton, not an equal one
    // built again.
    const KivSpine::Skeleton* skeleton = comp->GetSkeleton();
    {
        // The inner block ends the recording before the change that is meant to work.
        KivTest::BoxRecorder boxes;
        EXPECT_FALSE(comp->ChangeFile("nowhere"));
        EXPECT_EQ(boxes.Boxes().size(), 2u);
    }
    // The new files have to be loaded before the old skeleton is given up, or a failure would
    // leave the component with nothing to draw.
    EXPECT_EQ(comp->GetSkeleton(), skeleton);
    EXPECT_EQ(comp->m_filename.value, "first");

    WriteRig(engine.WorkPath(""), {.name = "second", .slots = {{"a", "A"}, {"b", "B"}}});
    EXPECT_TRUE(comp->ChangeFile("second"));
    EXPECT_EQ(comp->m_filename.value, "second");
    Frame(comp);
    // The second rig has slots on two pages, so two batches show that the new skeleton is the one
    // drawn.
    EXPECT_EQ(comp->LastDrawBatches().size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Callbacks

TEST_F(SpineComp, EveryCallbackReachesTheObjectAsASpineEvent)
{
    // Walks one track through a whole life: a replacement, a user event, a completed run and an
    // emptied track. The listener is added before the first frame, since that frame already sends
    // callbacks.
    SpineSkeletonComp* comp = Load({});
    ASSERT_NE(comp, nullptr);
    SpineEar* ear = Listen();
    Frame(comp); // the pending "idle" replaces the one the build started
    Frame(comp, 0.05);
    comp->SetAnimationByName(0, "attack", false);
    Frame(comp, 0.15); // past the "Hit" key at 0.1
    Frame(comp, 0.10); // past the end: complete
    comp->SetEmptyAnimation(0, 0.0f);
    Frame(comp, 0.05);
    Frame(comp, 0.05); // the empty entry ends the track

    EXPECT_EQ(ear->Types(), (std::set<int>{0, 1, 2, 3, 4, 5}));
    for (const SpineEar::Heard& h : ear->heard)
    {
        EXPECT_EQ(h.state, comp->GetAnimationState());
        // An event name comes with type 5 and with no other type.
        EXPECT_EQ(h.type == 5, !h.event.empty()) << h.type;
    }
    const auto hit =
        std::find_if(ear->heard.begin(), ear->heard.end(), [](const auto& h) { return h.type == 5; });
    ASSERT_NE(hit, ear->heard.end());
    EXPECT_EQ(hit->event, "Hit");
    EXPECT_EQ(hit->animation, "attack");
    // The first Update's replacement, in the order the state delivers it.
    ASSERT_GE(ear->heard.size(), 4u);
    // A multiset counts repeats but not order, so the four callbacks may come in a different
    // sequence, while a doubled one would still fail.
    std::multiset<int> first;
    for (int i = 0; i < 4; ++i)
        first.insert(ear->heard[static_cast<std::size_t>(i)].type);
    EXPECT_EQ(first, (std::multiset<int>{0, 1, 2, 4}));
}

TEST_F(SpineComp, AComponentRemovedByAHandlerHearsNothingMore)
{
    SpineSkeletonComp* comp = Load({});
    ASSERT_NE(comp, nullptr);
    SpineEar* ear = Listen();
    GameObject* hero = engine.Find("hero");
    ear->action = [&](Kiv_SpineEvent&)
    {
        // The handler may be called again after the removal, so it asks first whether the
        // component is still there.
        if (hero->HasComponent(comp)) hero->RemoveComponent(comp);
    };
    // The replacement raises four callbacks in one pass; the first removes the component.
    comp->Update();
    // The three callbacks after the first must be dropped although they belong to the same pass.
    // Update is called on its own because Frame would go on to draw a component that has been
    // removed.
    EXPECT_EQ(ear->heard.size(), 1u);
    // Whole engine frames give a callback still waiting, or work put off to the end of a frame,
    // the chance to show up.
    engine.Step(2);
    EXPECT_EQ(ear->heard.size(), 1u);
}

TEST_F(SpineComp, AnObjectDestroyedByAHitHandlerIsGoneAfterTheFrame)
{
    SpineSkeletonComp* comp = Load({}, 1, 1, {{"curr_animation", 2}});
    ASSERT_NE(comp, nullptr);
    // Whole engine steps are used here and not Frame, because the object has to leave the scene in
    // the engine's own loop.
    SpineEar* ear = Listen();
    int hits = 0;
    ear->action = [&](Kiv_SpineEvent& e)
    {
        // The count rises only for type 5, and the object is looked up and destroyed on the first
        // hit alone.
        if (e.eventType == 5 && ++hits == 1) GameObject::DestroyNow(engine.Find("hero"));
    };
    engine.Step(12); // the hit lands in the seventh frame; under the sanitizers a freed pose would show
    // The steps go on for several frames after the hit, so an object that kept playing could be
    // heard again.
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(engine.Find("hero"), nullptr);
}

TEST_F(SpineComp, DestroyingTheComponentSendsNoCallbacks)
{
    SpineSkeletonComp* comp = Load({});
    ASSERT_NE(comp, nullptr);
    SpineEar* ear = Listen();
    Frame(comp, 0.1);
    // Puts a second animation on its own track, so that both tracks are busy when the component
    // goes.
    comp->SetAnimationByName(1, "attack", true);
    // Counted after the new animation was set, because starting it may itself be heard.
    const std::size_t before = ear->heard.size();
    // The listener is a separate component on the same object and stays in place to hear whatever
    // the removal might send.
    engine.Find("hero")->RemoveComponent(comp);
    EXPECT_EQ(ear->heard.size(), before);
}

// ---------------------------------------------------------------------------------------------
// Scale, flips and the debug bones

TEST_F(SpineComp, TheRatioComesFromTheTransformsScaleUnlessTheFileGivesOne)
{
    // The expected ratios agree with 1 / (sx * sx) and 1 / (sx * sy): scales 2 and 4 give 0.25 and
    // 0.125. The skeleton's scale is the ratio times the object's scale, 0.25 x 2 = 0.5 and 0.125
    // x 4 = 0.5, so both axes come out equal. A ratio in the file is used as it is: 1 x 2 and 0.5
    // x 4 both give 2.
    const struct
    {
        float sx, sy;
        json extra;
        glm::vec2 ratio;
        glm::vec2 skeletonScale;
    } cases[] = {
        {100, 100, json::object(), {0.0001f, 0.0001f}, {0.01f, 0.01f}},
        {2, 4, json::object(), {0.25f, 0.125f}, {0.5f, 0.5f}},
        {2, 4, {{"mScaleRatio", {{"x", 1.0f}, {"y", 0.5f}}}}, {1.0f, 0.5f}, {2.0f, 2.0f}},
        // A flat object divides by nothing: no ratio yet, and nothing infinite.
        {0, 5, json::object(), {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.sx << " x " << c.sy << " " << c.extra.dump());
        SpineSkeletonComp* comp = Load({.name = "scale" + std::to_string(scenes)}, c.sx, c.sy, c.extra);
        ASSERT_NE(comp, nullptr);
        // The ratio is checked before the first frame, as it is worked out at load. The skeleton's
        // scale is checked after one.
        EXPECT_FLOAT_EQ(comp->mScaleRatio.value.x, c.ratio.x);
        EXPECT_FLOAT_EQ(comp->mScaleRatio.value.y, c.ratio.y);
        Frame(comp);
        const KivSpine::Skeleton* skeleton = comp->GetSkeleton();
        EXPECT_FLOAT_EQ(skeleton->getScaleX(), c.skeletonScale.x);
        EXPECT_FLOAT_EQ(skeleton->getScaleY(), c.skeletonScale.y);
        // An infinite or undefined scale would spread from the root to the bones, so each bone's
        // position is tested.
        for (const KivSpine::Bone* bone : skeleton->getBones())
            EXPECT_TRUE(std::isfinite(bone->getWorldX()) && std::isfinite(bone->getWorldY()));
    }
}

TEST_F(SpineComp, AFlatObjectGetsItsRatioOnceItHasASize)
{
    SpineSkeletonComp* comp = Load({}, 0, 0);
    ASSERT_NE(comp, nullptr);
    Frame(comp);
    // The object grows while the scene runs, without a reload, so the next Update has to notice
    // that the ratio is still missing.
    engine.Find("hero")->GetComponent<TransformComp>()->Local().scale = glm::vec3(10, 10, 1);
    Frame(comp);
    EXPECT_FLOAT_EQ(comp->mScaleRatio.value.x, 0.01f);
    // The ratio is 1 / (10 x 10) = 0.01, and times the object's scale of 10 that gives 0.1.
    EXPECT_FLOAT_EQ(comp->GetSkeleton()->getScaleX(), 0.1f);
}

// At scale 2 the ratio is 0.25 and the skeleton's scale 0.5. A flip changes only the sign, and
// only on its own axis.
TEST_F(SpineComp, FlipsNegateTheSkeletonsScaleInTheSameUpdate)
{
    SpineSkeletonComp* comp = Load({}, 2, 2);
    ASSERT_NE(comp, nullptr);
    Frame(comp);
    comp->mbSpriteFlipX.value = true;
    Frame(comp);
    EXPECT_TRUE(comp->mb_flipping_x.value);
    // The sign must be right after a single Frame; a flip applied after the pose was computed
    // would show one frame late.
    EXPECT_FLOAT_EQ(comp->GetSkeleton()->getScaleX(), -0.5f);
    EXPECT_FLOAT_EQ(comp->GetSkeleton()->getScaleY(), 0.5f);
    comp->mbSpriteFlipX.value = false;
    comp->mbSpriteFlipY.value = true;
    // One flip goes off and the other on in the same frame, so neither axis may carry over the
    // other's sign.
    Frame(comp);
    EXPECT_FLOAT_EQ(comp->GetSkeleton()->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(comp->GetSkeleton()->getScaleY(), -0.5f);
}

TEST_F(SpineComp, DrawingTheBonesLeavesThePoseThatTheNextCameraDraws)
{
    SpineSkeletonComp* comp = Load({}, 4, 4, {{"curr_animation", 1}});
    ASSERT_NE(comp, nullptr);
    comp->mbDebugRender = true;
    FrameRateController::Instance()->frameTime = 0.25;
    // Update is called once and the draws on their own. Frame would update again and compute the
    // pose anew, hiding a change made by drawing.
    comp->Update();
    const KivSpine::Bone* mover = comp->GetSkeleton()->findBone("mover");
    // Noted after the update and before the first draw, with the bone already moved by the
    // animation, so a fall back to the setup pose would be noticed.
    const float x = mover->getWorldX(), y = mover->getWorldY();
    const float scaleX = comp->GetSkeleton()->getScaleX();
    comp->Draw(false);
    comp->Draw(false); // a second camera
    EXPECT_FLOAT_EQ(mover->getWorldX(), x);
    EXPECT_FLOAT_EQ(mover->getWorldY(), y);
    EXPECT_FLOAT_EQ(comp->GetSkeleton()->getScaleX(), scaleX);
    // Each draw collects afresh, so two draws still leave one batch and not two.
    EXPECT_EQ(comp->LastDrawBatches().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Page textures

TEST_F(SpineComp, PageTexturesLiveAsLongAsTheSkeletonThatDrawsWithThem)
{
    RigSpec rig{.slots = {{"a", "A"}, {"b", "B"}}};
    SpineSkeletonComp* comp = Load(rig);
    ASSERT_NE(comp, nullptr);
    // A reference into the component's own resources, so it is valid only as long as the component
    // keeps this skeleton.
    const auto& pages = comp->GetResources()->atlas->getPages();
    ASSERT_EQ(pages.size(), 2u);
    // The atlas page carries its texture as an untyped renderer object, and the loader turns it
    // back into one.
    const Texture* page = KivTextureLoader::TextureOf(pages[0]->getRendererObject());
    ASSERT_EQ(page, PageTexture(rig, "A"));
    EXPECT_EQ(pages[0]->getWidth(), 8);

    // The resource manager lets go of everything, as on a scene switch to a scene without them.
    ResourceManager::Instance()->Clear();
    ResourceManager::Instance()->ReleaseKeepAlive();
    // Shows that the manager's hold is really gone, so what keeps the texture alive below is the
    // skeleton's side.
    EXPECT_EQ(PageTexture(rig, "A"), nullptr);
    EXPECT_EQ(KivTextureLoader::TextureOf(pages[0]->getRendererObject()), page);
    // Reads through the old pointer on purpose: if the page had not kept its texture, this would
    // touch freed memory.
    EXPECT_EQ(page->width, 8);
    Frame(comp);
    ASSERT_EQ(comp->LastDrawBatches().size(), 2u);
    EXPECT_EQ(comp->LastDrawBatches()[0].texture, page);
}

// ---------------------------------------------------------------------------------------------
// The demo scene

TEST(SpineDemo, TheHeroRunsInTheDemoScene)
{
    KivTest::HarnessOptions options;
    options.gameContent = KivTest::DemoSceneContent();
    // The demo's content must be listed in the options first, since the harness is built from
    // them.
    KivTest::EngineHarness engine(options);
    ASSERT_TRUE(Scene::Instance()->Load("demo"));
    GameObject* hero = engine.Find("hero");
    ASSERT_NE(hero, nullptr);
    auto* comp = hero->GetComponent<SpineSkeletonComp>();
    ASSERT_NE(comp, nullptr);
    ASSERT_NE(comp->GetSkeleton(), nullptr);
    // One step lets the first update play the animation chosen in the scene. Before that the track
    // may still show something else.
    engine.Step();
    ASSERT_NE(comp->GetCurrent(0), nullptr);
    EXPECT_EQ(comp->GetCurrent(0)->getAnimation()->getName(), "run");
    const KivSpine::Bone* foot = comp->GetSkeleton()->findBone("shin_front");
    ASSERT_NE(foot, nullptr);
    // Taken after the first step. Only a difference ten frames later is asked for, so the test
    // does not depend on the exact pose.
    const float x = foot->getWorldX();
    engine.Step(10);
    EXPECT_NE(foot->getWorldX(), x);
}

// ---------------------------------------------------------------------------------------------
// Pixels (Xvfb)

class SpineRender : public GfxTest::GfxEngineTest
{
protected:
    void TearDown() override
    {
        // Cleared before the base fixture shuts the engine down, so that no frame time is left for
        // the next test.
        FrameRateController::Instance()->frameTime = 0.0;
        GfxEngineTest::TearDown();
    }
};

TEST_F(SpineRender, AnAnimatedSkeletonDrawsAndMoves)
{
    using namespace GfxTest;
    // A square with sides of 20, so it reaches 10 pixels from its centre each way.
    const RigSpec rig{.name = "walker", .slots = {{"body", "A", "normal", 20}}};
    WriteRig(engine->Path(""), rig);
    json scene = Build::Scene(json::array({Build::Space(
        "Main", 0,
        {Build::Object("hero", 0, 0, 0, 1, 1, {SkeletonComp(rig.name, {{"curr_animation", 1}})}),
         Build::CameraObject("cam", {.clearBG = true})})}));
    ASSERT_TRUE(engine->Load(scene));
    constexpr int cx = GfxEngine::kWidth / 2, cy = GfxEngine::kHeight / 2;
    // "move" walks the 20-unit square from x -30 to 30 in a second: -15 after a quarter.
    const struct
    {
        // The time added in this frame, not the time since the start.
        double step;
        // Columns relative to the middle of the picture: where the square's centre must be, and
        // the mirrored spot that must stay empty.
        int at, clear;
    } frames[] = {{0.25, -15, 15}, {0.5, 15, -15}};
    for (const auto& f : frames)
    {
        FrameRateController::Instance()->frameTime = f.step;
        // The second frame adds up to 0.75 seconds: -30 + 60 x 0.75 = 15. Each update moves the
        // square on, so an extra frame in between would shift the expected columns.
        engine->RenderCleanly();
        EXPECT_TRUE(Near(engine->Pixel(cx + f.at, cy), kRed)) << engine->Pixel(cx + f.at, cy);
        // 8 pixels off the centre still lies inside the half side of 10, and the 12 below lies
        // just outside, so the two bound the square's size.
        EXPECT_TRUE(Near(engine->Pixel(cx + f.at + 8, cy + 8), kRed));
        EXPECT_EQ(engine->Pixel(cx + f.at + 12, cy), kBlack);
        // In the second frame this is where the square stood in the first, so it also shows that
        // the old picture was cleared.
        EXPECT_EQ(engine->Pixel(cx + f.clear, cy), kBlack);
    }
}

TEST_F(SpineRender, EveryBatchIsDrawnWithItsOwnBlendFunction)
{
    using namespace GfxTest;
    // Three squares on one spot over a dark red background: green added, then a screen square,
    // which keeps the pass's alpha blend and covers, then nothing else. Drawn with the additive
    // function of the batch before, the spot would turn yellow.
    const RigSpec rig{.name = "blends",
                      .pages = {{"A", kGreen}},
                      .slots = {{"glow", "A", "additive", 20}, {"veil", "A", "screen", 20}}};
    WriteRig(engine->Path(""), rig);
    ASSERT_TRUE(engine->Load(Build::Scene(json::array(
        {Build::Space("Main", 0,
                      {Build::Object("hero", 0, 0, 0, 1, 1, {SkeletonComp(rig.name)}),
                       Build::CameraObject("cam", {.clear = {0.5f, 0, 0, 1}, .clearBG = true})})}))));
    engine->Render();
    constexpr int cx = GfxEngine::kWidth / 2, cy = GfxEngine::kHeight / 2;
    // The background is (128, 0, 0). Adding green gives (128, 255, 0), and the covering square
    // then leaves (0, 255, 0). Red left over would mean that the second square was added as well.
    EXPECT_TRUE(Near(engine->Pixel(cx, cy), kGreen)) << engine->Pixel(cx, cy);
    // 20 pixels to the side is outside both squares, so the clear colour shows unchanged: 0.5 of
    // 255 is rounded to 128.
    EXPECT_TRUE(Near(engine->Pixel(cx + 20, cy), {128, 0, 0, 255})) << engine->Pixel(cx + 20, cy);
}

TEST_F(SpineRender, ASkeletonOnAChildObjectStandsWhereItsObjectIs)
{
    using namespace GfxTest;
    const RigSpec rig{.name = "child", .slots = {{"body", "A", "normal", 10}}};
    WriteRig(engine->Path(""), rig);
    json parent = Build::Object("parent", 40, 0, 0, 1, 1);
    json child = Build::Object("hero", 0, 20, 0, 1, 1, {SkeletonComp(rig.name)});
    // Nested before the parent goes into the scene, because the json value is copied there and a
    // later change would not reach it.
    parent["children"] = json::array({child});
    ASSERT_TRUE(engine->Load(Build::Scene(
        json::array({Build::Space("Main", 0, {parent, Build::CameraObject("cam", {.clearBG = true})})}))));
    engine->Render();
    constexpr int cx = GfxEngine::kWidth / 2, cy = GfxEngine::kHeight / 2;
    // The offsets add up to (40, 20). With the parent's offset alone the square would stand at
    // (40, 0), with its own alone at (0, 20), and with a half side of 5 neither would touch this
    // pixel.
    EXPECT_TRUE(Near(engine->Pixel(cx + 40, cy + 20), kRed)) << engine->Pixel(cx + 40, cy + 20);
    // A skeleton drawn without its object's position would cover the centre.
    EXPECT_EQ(engine->Pixel(cx, cy), kBlack);
}

} // namespace
