// The red flash of a struck enemy, started through a family rule of Health::TakeDamage on a
// running engine: how many frames it tints, what it gives back, what stops it, and the families'
// own colours and endings.
#include "../player/HeroRig.hpp"
#include "FakeEnemy.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/logic/enemies/RedFlash.hpp"
#include "engine/logic/player/DamageFamilies.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

using namespace Kiv;
using namespace HeroTest;
using KivTest::FakeEnemySM;

namespace
{
// Each test calls MakeEnemy, hits through health->TakeDamage and then steps the engine. The rule
// set in SetUp passes the hit to FlashRed, and the result is read from the skeleton's colour or
// the particles.
class RedFlash : public HeroFixture
{
protected:
    void SetUp() override
    {
        HeroFixture::SetUp();
        Load(RoomScene());
        // DeathCheckOnly keeps the main machine out of "Hurt", so a hit shows in the flash machine
        // alone.
        RegisterDamageFamily(DamageFamily::For<FakeEnemySM>(DamageFamilyOrder::kSummoner,
                                                            [](FakeEnemySM&, DamageContext& hit)
                                                            {
                                                                FlashRed(hit.machines);
                                                                return DamageVerdict::DeathCheckOnly;
                                                            }));
    }
    void TearDown() override
    {
        // The rule is registered outside the scene, so it is taken out by the type name
        // FakeEnemySM declares; otherwise it would outlast this fixture.
        UnregisterDamageFamily("KivTest::FakeEnemySM");
        HeroFixture::TearDown();
    }

    // An enemy with a skeleton (whose colour the summoner's flash tints) and particles.
    void MakeEnemy(std::function<ChangeColorState*()> flash = nullptr)
    {
        enemy = Scene::Instance()->CreateObject("Main", "enemy");
        machines = enemy->AddComponent(new FakeEnemySM());
        // LogicInitialize reads makeFlash, so it must be set before the enemy is initialized and
        // stepped.
        machines->makeFlash = std::move(flash);
        skeleton = enemy->AddComponent(new SpineSkeletonComp());
        skeleton->m_filename.value = "hero";
        particles = enemy->AddComponent(new ParticleEmitter());
        health = enemy->AddComponent(new Health());
        enemy->Initialize();
        engine.Step();
    }
    // A reference, so a test can also set the starting colour before the hit.
    Color& Tint() const { return skeleton->m_modul_col.value; }
    // The green channel after each of the next frames.
    std::vector<float> GreenOver(int frames)
    {
        // Each reading follows a step, so the first value is the colour one frame after the hit.
        std::vector<float> greens;
        for (int i = 0; i < frames; ++i)
        {
            engine.Step();
            greens.push_back(Tint().g);
        }
        return greens;
    }

    GameObject* enemy = nullptr;
    FakeEnemySM* machines = nullptr;
    SpineSkeletonComp* skeleton = nullptr;
    ParticleEmitter* particles = nullptr;
    Health* health = nullptr;
};
} // namespace

TEST_F(RedFlash, TintsThreeFramesAtTheDefaultFlashTime)
{
    MakeEnemy();
    EXPECT_EQ(machines->Flash()->GetCurrentState()->GetName(), "DummyColor");
    health->TakeDamage(10);
    // At 60 steps a second 0.0375 s is 2.25 frames, so the tint reaches into a third frame. Green
    // drops from 1 to 0.5, and the two extra readings show that it stays restored.
    EXPECT_EQ(GreenOver(5), (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(Tint(), Color(1, 1, 1, 1));
    EXPECT_EQ(machines->Current(), "Idle") << "the rule kept the enemy from its hurt";
}

TEST_F(RedFlash, AFlashTimeOfZeroTintsOneFrame)
{
    MakeEnemy([] { return new SummonerChangeColor(0.0, 0.5f); });
    health->TakeDamage(10);
    // The tint is seen for one frame even with no time to last, since the state is entered before
    // it can end.
    EXPECT_EQ(GreenOver(3), (std::vector<float>{0.5f, 1.0f, 1.0f}));
}

TEST_F(RedFlash, HoldsWhileTheClockStandsAndIsNotLengthenedByAnotherHit)
{
    MakeEnemy();
    health->TakeDamage(10);
    FrameRateController::Instance()->timeScale = 0.0;
    // With the time scale at zero the flash still starts, but its time does not run, so all ten
    // frames stay at 0.5.
    EXPECT_EQ(GreenOver(10), std::vector<float>(10, 0.5f));
    FrameRateController::Instance()->timeScale = 1.0;
    engine.Step();
    health->TakeDamage(10); // a second hit one frame into the running flash
    // One tinted frame is left after the step above. A restarted flash would hold 0.5 for longer,
    // and a second subtraction would bring green to 0.
    EXPECT_EQ(GreenOver(3), (std::vector<float>{0.5f, 1.0f, 1.0f}));
}

TEST_F(RedFlash, GivesGreenAndBlueBackAtFullAndLetsThemGoNegative)
{
    MakeEnemy([] { return new SummonerChangeColor(0.0375, 0.9f); });
    Tint() = Color(1.0f, 0.8f, 0.5f, 0.7f);
    health->TakeDamage(10);
    engine.Step();
    // Nothing clamps the subtraction: green becomes -0.1 and blue -0.4.
    EXPECT_FLOAT_EQ(Tint().g, 0.8f - 0.9f);
    EXPECT_FLOAT_EQ(Tint().b, 0.5f - 0.9f);
    engine.Step(3);
    // Green and blue come back as 1, not as the 0.8 and 0.5 they had before the hit.
    EXPECT_EQ(Tint(), Color(1.0f, 1.0f, 1.0f, 0.7f)) << "red and alpha untouched";
}

TEST_F(RedFlash, TheTankStopsItsHitParticlesAndTheFlockTintsItsParticles)
{
    MakeEnemy([] { return new TankChangeColor(0.0375, 0.5f); });
    health->TakeDamage(10);
    // Read before any step, so this count comes from the hit itself; the flash brings it to 0
    // later.
    EXPECT_EQ(particles->mEmitProperties.value.MaxActiveCount, 4) << "thrown towards the hero";
    engine.Step(4);
    EXPECT_EQ(particles->mEmitProperties.value.MaxActiveCount, 0);

    // The fixture's pointers move to a second enemy here, so the checks below no longer see the
    // tank's.
    MakeEnemy([] { return new FlockChangeColor(0.0375, 0.5f); });
    // Set to true first, so that finding it false later shows the flash cleared it.
    particles->mModColor.value = true;
    health->TakeDamage(10);
    engine.Step();
    EXPECT_FLOAT_EQ(particles->m_modul_col.value.g, 0.5f);
    EXPECT_FALSE(particles->mModColor.value);
    EXPECT_EQ(Tint(), Color(1, 1, 1, 1)) << "the skeleton is not the flock's";
    engine.Step(3);
    EXPECT_FLOAT_EQ(particles->m_modul_col.value.g, 1.0f);
    EXPECT_FALSE(particles->mModColor.value) << "not given back";
}

TEST(RedFlashProperties, AreSavedUnderTheFamiliesKeysWithTheirDefaults)
{
    PROP_MAP map;
    Kiv::RedFlashProperties flash(map);
    json saved;
    map.ToJson(saved);
    EXPECT_DOUBLE_EQ(saved["red_dur"].get<double>(), 0.0375);
    EXPECT_FLOAT_EQ(saved["how_red"].get<float>(), 0.5f);
    // Starts with values unlike the defaults, so the checks pass only if CopyInto overwrites both.
    SummonerChangeColor state(1.0, 1.0f);
    flash.CopyInto(&state);
    EXPECT_DOUBLE_EQ(state.flashTime, 0.0375);
    EXPECT_FLOAT_EQ(state.colourStep, 0.5f);
}
