// The hero's attack states as a player drives them: the light combo's chain, the turn between two
// hits, and a charge begun during the combo.
#include "HeroRig.hpp"

#include "engine/logic/player/PlayerAttackStates.hpp"

#include <SDL.h>

using namespace Kiv;
using namespace HeroTest;

namespace
{
class Attacks : public HeroFixture
{
protected:
    void SetUp() override
    {
        HeroFixture::SetUp();
        Load(RoomScene());
        ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
        engine.Step(50); // past the first combo's cooldown
    }
};
} // namespace

TEST_F(Attacks, RepeatedPressesChainTheLightCombo)
{
    for (const char* state : {"Combo1Attack1", "Combo1Attack1N2", "Combo1Attack1N3", "Combo1Attack1N4",
                              "Combo1Attack2", "Combo1Attack3"})
    {
        engine.TapKey(SDL_SCANCODE_J);
        ASSERT_TRUE(StepUntilState(state, 40)) << state << " after " << State();
    }
    ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
}

TEST_F(Attacks, TurningDuringTheThirdHitTurnsAndStillPlaysTheFourth)
{
    Force("Combo1Attack1N3");
    ASSERT_EQ(State(), "Combo1Attack1N3");
    ASSERT_FALSE(SM()->FacingLeft());
    engine.PressKey(SDL_SCANCODE_A);
    engine.Step();
    engine.ReleaseKey(SDL_SCANCODE_A);
    ASSERT_TRUE(StepUntilState("ChangeDirection", 30));
    ASSERT_TRUE(StepUntilState("Combo1Attack1N4", 30));
    EXPECT_TRUE(SM()->FacingLeft());
}

TEST_F(Attacks, AChargeBegunDuringTheFirstHitGoesOnInTheChargedAttack)
{
    engine.TapKey(SDL_SCANCODE_J);
    ASSERT_TRUE(StepUntilState("Combo1Attack1", 3));
    engine.PressKey(SDL_SCANCODE_K);
    ASSERT_TRUE(StepUntilState("Combo2Attack2", 30));
    const float carried = SM()->GetState<Combo2Attack2>()->chargeTime;
    EXPECT_GT(carried, 0.1f);
    // Held on, the charge releases at 1.5 s of charging in all, sooner by what was carried.
    int frames = 0;
    while (State() == "Combo2Attack2" && frames < 200)
    {
        engine.Step();
        ++frames;
    }
    EXPECT_EQ(State(), "Combo2Attack2Release");
    EXPECT_NEAR(frames / 60.0f, 1.5f - carried, 2.0f / 60.0f);
    engine.ReleaseKey(SDL_SCANCODE_K);
}
