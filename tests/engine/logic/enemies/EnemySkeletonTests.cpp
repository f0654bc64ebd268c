// The enemy skeletons the game ships, read from game/Resources/Spine through the skeletal runtime
// and played the way the enemies' logic plays them: the animation lists in the order the logic
// numbers them, the names it looks up, the events it waits for (heard before the animation
// completes), the lengths it relies on, and the tracks the tank layers.
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/gfx/components/spine/runtime/KivSpine.hpp"
#include "engine/manager/GameObject.hpp"
#include "scenegen/SceneBuilder.hpp"
#include "support/EngineHarness.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace KivSpine;

namespace
{
const std::string kSpineFolder = std::string(KIV_GAME_DIR) + "/Resources/Spine/";
constexpr float kFrame = 1.0f / 60;
// The summoner's default "time_in_teleport": its burrow must complete within it.
constexpr float kTimeInTeleport = 0.2f;
// The summoner cuts its summoning animation here and waits for its completion.
constexpr float kSummonCut = 1.95f;

struct Shipped
{
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data;
    std::string error;
    std::vector<std::string> warnings;
};

// Reads a shipped skeleton as the skeleton component does (scale 1), without page textures.
Shipped Load(const std::string& name)
{
    Shipped s;
    s.atlas = Atlas::fromFile(kSpineFolder + name + ".atlas", nullptr, false, &s.error);
    if (!s.atlas) return s;
    SkeletonJson reader(s.atlas.get());
    s.data = reader.readSkeletonDataFile(kSpineFolder + name + ".json");
    s.error = reader.getError();
    s.warnings = reader.getWarnings();
    return s;
}

std::vector<std::string> Names(const SkeletonData& data)
{
    std::vector<std::string> names;
    for (const auto& animation : data.getAnimations())
        names.push_back(animation->getName());
    return names;
}

// What one playing of an animation on a track is heard to do.
struct Heard
{
    std::vector<std::pair<std::string, float>> events; // user events with their track times
    float completedAt = -1;                            // track time of the first completion
};

class Ear : public AnimationStateListenerObject
{
public:
    void callback(AnimationState*, EventType type, TrackEntry* entry, Event* event) override
    {
        if (type == EventType::Event && event && heard.completedAt < 0)
            heard.events.emplace_back(event->getData().getName(), entry->getTrackTime());
        if (type == EventType::Complete && heard.completedAt < 0) heard.completedAt = entry->getTrackTime();
    }
    Heard heard;
};

// Plays the animation at 60 frames a second, as the logic does (looping or not, and with an end
// time when it cuts one), until its first completion or a time limit.
Heard Play(const SkeletonData& data, const std::string& animation, bool loop, float endAt = -1)
{
    AnimationStateData stateData(const_cast<SkeletonData*>(&data));
    AnimationState state(&stateData);
    Skeleton skeleton(const_cast<SkeletonData&>(data));
    Ear ear;
    state.setListener(&ear);
    TrackEntry* entry = state.setAnimation(0, animation, loop);
    if (!entry) return ear.heard;
    if (endAt >= 0) entry->setAnimationEnd(endAt);
    for (int frame = 0; frame < 600 && ear.heard.completedAt < 0; ++frame)
    {
        state.update(kFrame);
        state.apply(skeleton);
    }
    return ear.heard;
}

std::vector<std::string> EventNames(const Heard& heard)
{
    std::vector<std::string> names;
    for (const auto& [name, time] : heard.events)
        names.push_back(name);
    return names;
}

// The Filemon looks in the order of "anim_num", each a block of six animations.
const char* const kFilemonLooks[] = {"filemon1", "filemon_bass", "filemon_hammer", "filemon_shark",
                                     "filemon_sword"};
const char* const kFilemonMoves[] = {"attack", "hurt", "collapse", "idle", "reconstruction", "walk"};

std::vector<std::string> FilemonNames()
{
    std::vector<std::string> names;
    for (const char* look : kFilemonLooks)
        for (const char* move : kFilemonMoves)
            names.push_back(std::string("enemy_") + look + "_" + move + "_ani");
    return names;
}

struct ListCase
{
    const char* skeleton;
    std::vector<std::string> animations; // the whole list, in order
};

const ListCase kLists[] = {
    {"Filemon", FilemonNames()},
    {"Mortadelo",
     {"mortadelo_pose", "mortadelo_attack", "mortadelo_bones_generate", "mortadelo_hurt",
      "mortadelo_collapse", "mortadelo_idle", "mortadelo_walk"}},
    {"Tank",
     {"1_Bogatyr_Walk", "2_Bogatyr_Idle", "3_Bogatyr_Dead", "4_Bogatyr_Attack2", "5_Bogatyr_Stagger",
      "6_Bogatyr_preparing_charge2", "7_Bogatyr_Charge", "8_Bogatyr_Charge_Buckle2", "9_Bogatyr_Charge_End",
      "10_A_Bogatyr_Recharge_Still", "10_B_Bogatyr_Recharge_Lights", "10_C_Bogatyr_Recharge_Stagger",
      "11_Bogatyr_Up", "12_Bogatyr_Statue_Up", "13_Bogatyr_Statue_Detect"}},
    {"Summoner",
     {"Psoglav_Attack", "Psoglav_Death", "Psoglav_Dig_Spawn", "Psoglav_Run", "Psoglav_Hurt",
      "Psoglav_Idle_Cornered", "Psoglav_Idle", "Psoglav_zDig_teleport", "Psoglav_zDig_teleport2"}},
    {"Mavka",
     {"01_mavka cry", "13_mavka_idle", "02_mavka_detect", "mavka_shot_full_loop",
      "mavka_super_charge_shot_full_loop", "09_mavka damage", "10_mavka_death"}},
    {"Vodyanoy",
     {"0_Vodyanoy_Setup", "1_Vodyanoy_Idle", "2_Vodyanoy_BuildUp", "3_Vodyanoy_Smoke", "4_Vodyanoy_Death"}},
    {"ChickenHouse",
     {"Chikinleghouse_Rest", "Chikinleghouse_Shake", "Chikinleghouse_Walk", "Chikinleghouse_Kick",
      "Chikinleghouse_Idle"}},
};

class EnemySkeleton : public ::testing::TestWithParam<ListCase>
{
};

} // namespace

TEST_P(EnemySkeleton, LoadsCompleteWithItsAnimationsInTheOrderTheLogicNumbersThem)
{
    const ListCase& c = GetParam();
    const Shipped s = Load(c.skeleton);
    ASSERT_TRUE(s.data) << s.error;
    EXPECT_TRUE(s.warnings.empty()) << s.warnings.front();
    EXPECT_EQ(Names(*s.data), c.animations);
    EXPECT_TRUE(std::filesystem::exists(kSpineFolder + s.atlas->getPages().front()->getName()));
    // The hero's hit effect is the only slot the skeleton component hides by name.
    EXPECT_EQ(s.data->findSlot("MC_FX"), nullptr);
    for (const auto& animation : s.data->getAnimations())
        EXPECT_GT(animation->getDuration(), 0.0f) << animation->getName() << " has no length to complete";
}

INSTANTIATE_TEST_SUITE_P(Shipped, EnemySkeleton, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.skeleton; });

TEST(EnemySkeletons, TheNumbersTheLogicPlaysHoldTheNamesItWaitsFor)
{
    const Shipped filemon = Load("Filemon"), mortadelo = Load("Mortadelo"), summoner = Load("Summoner");
    const Shipped chicken = Load("ChickenHouse");
    ASSERT_TRUE(filemon.data && mortadelo.data && summoner.data && chicken.data);
    const char* const reassembly[] = {
        "enemy_filemon1_reconstruction_ani", "enemy_filemon_bass_reconstruction_ani",
        "enemy_filemon_hammer_reconstruction_ani", "enemy_filemon_shark_reconstruction_ani",
        "enemy_filemon_sword_reconstruction_ani"};
    for (size_t look = 0; look < 5; ++look)
        EXPECT_EQ(filemon.data->getAnimation(6 * look + 4)->getName(), reassembly[look]);
    EXPECT_EQ(mortadelo.data->getAnimation(2)->getName(), "mortadelo_bones_generate");
    EXPECT_EQ(summoner.data->getAnimation(1)->getName(), "Psoglav_Death");
    EXPECT_EQ(summoner.data->getAnimation(2)->getName(), "Psoglav_Dig_Spawn");
    EXPECT_EQ(summoner.data->getAnimation(4)->getName(), "Psoglav_Hurt");
    EXPECT_EQ(chicken.data->getAnimation(3)->getName(), "Chikinleghouse_Kick");
}

// Every blow lands on an event the looping attack reaches before it completes, once a cycle; no
// other animation of the skeleton carries it.
TEST(EnemySkeletons, StrikesFallInsideTheirAttackOncePerCycle)
{
    struct Strike
    {
        const char* skeleton;
        std::vector<size_t> attacks; // by number
        const char* event;
    };
    const Strike strikes[] = {{"Filemon", {0, 6, 12, 18, 24}, "enemy_filemon_attack"},
                              {"Mortadelo", {1}, "mortadelo_kick"},
                              {"Tank", {3}, "HIT"},
                              {"Tank", {6}, "Bogatyr_Move"},
                              {"Summoner", {0}, "Summoner_hit"}};
    for (const Strike& strike : strikes)
    {
        const Shipped s = Load(strike.skeleton);
        ASSERT_TRUE(s.data) << s.error;
        for (size_t i = 0; i < s.data->getAnimations().size(); ++i)
        {
            const Animation& animation = *s.data->getAnimation(i);
            const bool isAttack =
                std::find(strike.attacks.begin(), strike.attacks.end(), i) != strike.attacks.end();
            const Heard heard = Play(*s.data, animation.getName(), true);
            const std::vector<std::string> events = EventNames(heard);
            const auto count = std::count(events.begin(), events.end(), strike.event);
            EXPECT_EQ(count, isAttack ? 1 : 0) << strike.skeleton << " " << animation.getName();
            if (!isAttack || count != 1) continue;
            EXPECT_GT(heard.events.front().second, 0.0f) << animation.getName();
            EXPECT_LT(heard.events.front().second, heard.completedAt) << animation.getName();
        }
    }
}

TEST(EnemySkeletons, SummoningRaisesItsMinionsBeforeTheCutAndTheBurrowFitsTheTimeInTheGround)
{
    const Shipped s = Load("Summoner");
    ASSERT_TRUE(s.data) << s.error;
    EXPECT_GE(s.data->findAnimation("Psoglav_Dig_Spawn")->getDuration(), kSummonCut);
    // Played once with its end at 1.95 s, as the summoning state plays it.
    const Heard summon = Play(*s.data, "Psoglav_Dig_Spawn", false, kSummonCut);
    EXPECT_NEAR(summon.completedAt, kSummonCut, kFrame);
    ASSERT_FALSE(summon.events.empty());
    for (const auto& [name, time] : summon.events)
    {
        EXPECT_EQ(name, "Minion_spawn");
        EXPECT_LT(time, kSummonCut);
    }
    for (const char* teleport : {"Psoglav_zDig_teleport", "Psoglav_zDig_teleport2"})
    {
        const Heard heard = Play(*s.data, teleport, false);
        EXPECT_GT(heard.completedAt, 0.0f) << teleport;
        EXPECT_LT(heard.completedAt, kTimeInTeleport) << teleport << " completes after the logic ends it";
    }
}

TEST(EnemySkeletons, DyingAnimationsEndWithinTheStatesThatDestroyTheirOwners)
{
    // The ranged enemy's death state lasts 0.9 s and destroys the object as it leaves.
    const Shipped mavka = Load("Mavka");
    ASSERT_TRUE(mavka.data) << mavka.error;
    EXPECT_LE(mavka.data->findAnimation("10_mavka_death")->getDuration(), 0.9f);
    // A tank's and a summoner's deaths destroy them on completion: they must complete once played.
    const Shipped tank = Load("Tank"), summoner = Load("Summoner");
    ASSERT_TRUE(tank.data && summoner.data);
    EXPECT_GT(Play(*tank.data, "3_Bogatyr_Dead", false).completedAt, 0.0f);
    EXPECT_GT(Play(*summoner.data, "Psoglav_Death", false).completedAt, 0.0f);
}

// The exhausted tank plays its lights on track 1 and a flinch on track 2 over the still on
// track 0: the lights key only slots and the flinch only the torso and head, so neither freezes
// the rest of the body.
TEST(EnemySkeletons, TheTanksLayeredTracksKeyOnlyWhatTheyAdd)
{
    const Shipped s = Load("Tank");
    ASSERT_TRUE(s.data) << s.error;
    for (const auto& timeline : s.data->findAnimation("10_B_Bogatyr_Recharge_Lights")->getTimelines())
        EXPECT_TRUE(timeline->getType() == TimelineType::Attachment ||
                    timeline->getType() == TimelineType::Color);
    const int torso = s.data->findBone("torso")->getIndex(), head = s.data->findBone("head")->getIndex();
    for (const auto& timeline : s.data->findAnimation("10_C_Bogatyr_Recharge_Stagger")->getTimelines())
    {
        const auto* rotate = dynamic_cast<const RotateTimeline*>(timeline.get());
        ASSERT_NE(rotate, nullptr);
        EXPECT_TRUE(rotate->getBoneIndex() == torso || rotate->getBoneIndex() == head);
    }
}

// Frozen on its first frame, the tank's detect animation is the statue: stone grey, eyes dark.
TEST(EnemySkeletons, TheTanksStatueIsTheFirstFrameOfItsDetection)
{
    const Shipped s = Load("Tank");
    ASSERT_TRUE(s.data) << s.error;
    Skeleton skeleton(*s.data);
    skeleton.setToSetupPose();
    s.data->findAnimation("13_Bogatyr_Statue_Detect")
        ->apply(skeleton, 0, 0, false, nullptr, 1, MixBlend::Setup, MixDirection::In);
    const Color& mail = skeleton.findSlot("hauberk")->getColor();
    for (float channel : {mail.r, mail.g, mail.b})
        EXPECT_LT(channel, 0.7f);
    EXPECT_NEAR(mail.r, mail.b, 0.05f) << "stone is grey";
    EXPECT_EQ(skeleton.findSlot("eyes")->getColor().a, 0.0f);
}

// A dormant soldier holds the last frame of its collapse until it is woken; its reassembly
// starts from that heap, so waking shows no jump.
TEST(EnemySkeletons, ReassemblyStartsFromTheHeapTheCollapseLeaves)
{
    for (const char* name : {"Filemon", "Mortadelo"})
    {
        const Shipped s = Load(name);
        ASSERT_TRUE(s.data) << s.error;
        const std::vector<std::pair<int, int>> pairs =
            std::string(name) == "Filemon"
                ? std::vector<std::pair<int, int>>{{2, 4}, {8, 10}, {14, 16}, {20, 22}, {26, 28}}
                : std::vector<std::pair<int, int>>{{4, 2}};
        for (const auto& [collapse, reassembly] : pairs)
        {
            Skeleton heap(*s.data), rising(*s.data);
            const Animation& fall = *s.data->getAnimation(collapse);
            fall.apply(heap, fall.getDuration(), fall.getDuration(), false, nullptr, 1, MixBlend::Setup,
                       MixDirection::In);
            s.data->getAnimation(reassembly)
                ->apply(rising, 0, 0, false, nullptr, 1, MixBlend::Setup, MixDirection::In);
            for (size_t b = 0; b < heap.getBones().size(); ++b)
            {
                const Bone& x = *heap.getBones()[b];
                const Bone& y = *rising.getBones()[b];
                EXPECT_NEAR(x.rotation, y.rotation, 0.01f) << name << " " << x.getData().getName();
                EXPECT_NEAR(x.x, y.x, 0.01f) << name << " " << x.getData().getName();
                EXPECT_NEAR(x.y, y.y, 0.01f) << name << " " << x.getData().getName();
            }
        }
    }
}

// In a headless scene through the skeleton component, the way the enemies' archetypes will carry
// them: every file pair and page loads (a failure would raise a developer box, which fails the
// test), and the highest number each family's logic plays is there to play.
TEST(EnemySkeletons, EachLoadsInTheSkeletonComponentAndPlaysItsHighestNumber)
{
    const std::pair<const char*, size_t> highest[] = {{"Filemon", 29},    {"Mortadelo", 6}, {"Tank", 14},
                                                      {"Summoner", 6},    {"Mavka", 6},     {"Vodyanoy", 4},
                                                      {"ChickenHouse", 4}};
    KivTest::HarnessOptions options;
    options.gameContent = {"Resources/Shaders", "Resources/Sprites", "Resources/Spine",
                           "DefaultEngineResources.json"};
    KivTest::EngineHarness engine(options);
    ASSERT_TRUE(engine.Started());
    nlohmann::json objects = nlohmann::json::array();
    float x = 0;
    for (const auto& [name, number] : highest)
    {
        objects.push_back(SceneGen::Obj(name)
                              .Add(SceneGen::Transform(x, 0))
                              .Add(SceneGen::Comp("Kiv::SpineSkeletonComp", {{"m_filename", name}})));
        x += 600;
    }
    ASSERT_TRUE(engine.LoadScene(
        "bestiary", KivTest::SceneJson::Scene("bestiary", {KivTest::SceneJson::Space("Main", 1, objects)})));
    engine.Step(2);
    for (const auto& [name, number] : highest)
    {
        Kiv::GameObject* object = engine.Find(name);
        ASSERT_NE(object, nullptr) << name;
        auto* skeleton = object->GetComponent<Kiv::SpineSkeletonComp>();
        ASSERT_NE(skeleton, nullptr) << name;
        ASSERT_NE(skeleton->GetSkeleton(), nullptr) << name;
        EXPECT_GT(skeleton->AnimationCount(), number) << name;
        KivSpine::TrackEntry* entry = skeleton->SetAnimation(0, number, true);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->getAnimation(), skeleton->GetSkeletonData()->getAnimation(number));
    }
    engine.Step(30);
}
