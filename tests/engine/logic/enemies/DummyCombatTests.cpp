// The shipped dummy-combat scene played as a person plays it: the hero walks into the trigger,
// waits for the Filemon and the Mortadelo it wakes, and beats both with light combos, the HUD
// showing the count of hits and the health lost.
#include "../player/HeroRig.hpp"

#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/Text.hpp"
#include "engine/logic/enemies/EnemySM.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

#include <GL/glew.h>
#include <SDL.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stb/stb_image_write.h>
#include <thread>

using namespace Kiv;

namespace
{
KivTest::HarnessOptions GameContent(bool window = false)
{
    KivTest::HarnessOptions options;
    options.window = window;
    options.gameContent = {"Resources", "DefaultEngineResources.json"};
    options.writeArchetypes = false; // the game's own
    return options;
}

class DummyCombat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HeroTest::ResetHeroProgress();
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(Scene::Instance()->Load("combat_dummy"));
        game.Step();
    }
    void TearDown() override { HeroTest::ResetHeroProgress(); }

    GameObject* Hero() const { return game.Find("Player"); }
    float X(const GameObject& object) const
    {
        return object.GetComponent<TransformComp>()->Local().position.x;
    }
    // The nearest awake foot soldier, or null.
    GameObject* NearestFoe() const
    {
        GameObject* nearest = nullptr;
        for (const char* name : {"Filemon", "Mortadelo"})
        {
            GameObject* foe = game.Find(name);
            if (!foe || foe->GetComponent<EnemySM>()->CurrentStateName() == "Dismounted") continue;
            if (!nearest || std::abs(X(*foe) - X(*Hero())) < std::abs(X(*nearest) - X(*Hero())))
                nearest = foe;
        }
        return nearest;
    }

    KivTest::EngineHarness game{GameContent()};
};
} // namespace

TEST_F(DummyCombat, TheHeroBeatsTheFilemonAndTheMortadeloWithCombos)
{
    // Into the first trigger.
    game.PressKey(SDL_SCANCODE_D);
    game.Step(25);
    game.ReleaseKey(SDL_SCANCODE_D);
    ASSERT_NE(game.Find("Filemon")->GetComponent<EnemySM>()->Machine()->GetNextState(), nullptr);

    int bestCount = 0;
    int fewestHealth = 200;
    bool sawSplat = false;
    int frame = 0;
    for (; frame < 60 * 60 && (game.Find("Filemon") || game.Find("Mortadelo")); ++frame)
    {
        GameObject* foe = NearestFoe();
        const std::string state = Hero()->GetComponent<PlayerSM>()->CurrentStateName();
        if (foe && std::abs(X(*foe) - X(*Hero())) < 240.0f && frame % 10 == 0)
        {
            // Face the foe, then strike.
            const bool left = X(*foe) < X(*Hero());
            if (left != Hero()->GetComponent<PlayerSM>()->FacingLeft() &&
                (state == "PlayerIdle" || state == "PlayerMovement"))
                game.TapKey(left ? SDL_SCANCODE_A : SDL_SCANCODE_D);
            else
                game.TapKey(SDL_SCANCODE_J);
        }
        else
            game.Step();
        const std::string& shown = game.Find("CounterText")->GetComponent<Text>()->GetShownText();
        if (!shown.empty()) bestCount = std::max(bestCount, std::stoi(shown));
        fewestHealth = std::min(fewestHealth, Hero()->GetComponent<Health>()->Health_creature.value);
        sawSplat = sawSplat || Scene::Instance()->FindObjectInSpace("HUD", "HealthSplat");
    }
    EXPECT_EQ(game.Find("Filemon"), nullptr);
    EXPECT_EQ(game.Find("Mortadelo"), nullptr);
    EXPECT_GT(Hero()->GetComponent<Health>()->Health_creature.value, 0);
    EXPECT_GE(bestCount, 3) << "the combo count climbs on the HUD";
    if (fewestHealth < 200) EXPECT_TRUE(sawSplat) << "every loss drops a splat";
    // The sword-wielder lies beyond the first trigger's reach: still asleep.
    EXPECT_EQ(game.Find("FilemonSword")->GetComponent<EnemySM>()->CurrentStateName(), "Dismounted");
    std::printf("beaten in %.1f s, hero at %d health, best combo %d\n", frame / 60.0f,
                Hero()->GetComponent<Health>()->Health_creature.value, bestCount);
}

TEST(DummyCombatDrawn, TheHudShowsTheBarTheMeterAndTheCountOverTheFight)
{
    HeroTest::ResetHeroProgress();
    // Under a full parallel load the window's GL context is now and then refused: tried again.
    std::unique_ptr<KivTest::EngineHarness> game;
    for (int attempt = 0; attempt < 3 && !(game && game->Started()); ++attempt)
    {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The failed engine goes first: each fixture gives back the working folder it found.
        game.reset();
        game = std::make_unique<KivTest::EngineHarness>(GameContent(true));
    }
    if (!game->Started()) GTEST_SKIP() << "no window could be made";
    Graphics::Instance()->SetFullscreen(false);
    Graphics::Instance()->SetWindowSize(1600, 900);
    ASSERT_TRUE(Scene::Instance()->Load("combat_dummy"));
    game->Step(3);
    Graphics::Instance()->Update();
    std::vector<unsigned char> frame(1600 * 900 * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1600, 900, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    if (const char* snapshot = std::getenv("KIV_COMBAT_SNAPSHOT"))
        stbi_write_png(snapshot, 1600, 900, 4, frame.data() + 1600 * 4 * 899, -1600 * 4);
    // A pixel of the window, counted from its top left.
    auto at = [&](int x, int y) { return &frame[(static_cast<std::size_t>(899 - y) * 1600 + x) * 4]; };
    // The full health bar spans x 40..440, y 47..73: red.
    for (int x : {60, 240, 420})
    {
        const unsigned char* bar = at(x, 64);
        EXPECT_GT(bar[0], 120) << x;
        EXPECT_LT(bar[1], 120) << x;
    }
    // The combo count " 0", top right around (1460, 80): some bright gold letters.
    int lit = 0;
    for (int y = 50; y < 110; ++y)
        for (int x = 1420; x < 1500; ++x)
            lit += at(x, y)[0] > 200 && at(x, y)[1] > 150;
    EXPECT_GT(lit, 40);
    HeroTest::ResetHeroProgress();
}
