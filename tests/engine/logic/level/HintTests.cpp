// Hint texts near the player: made within the maximum distance, full colour within the minimum,
// the fade between (measured against the maximum), gone beyond it, the keyboard wording chosen
// when the hint appears, the text's aspect kept, and an empty text.
#include "LevelScenes.hpp"

#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/components/Text.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/logic/level/TextLogic.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"

#include <SDL.h>
#include <cmath>

using namespace Kiv;
using namespace LevelTest;

namespace
{
class Hints : public LevelFixture
{
protected:
    Hints() : LevelFixture({.gameContent = {"Resources/Fonts"}}) {}

    // Takes the properties by value and sets three keys on top, so a caller's own scale, colour or
    // textcol would be overwritten. The player starts at x = 2000, far out of reach, so no hint is
    // up until a test moves the player closer.
    void LoadHint(json properties = json::object())
    {
        properties["scale"] = SceneGen::Vec2(200, 100);
        properties["colour"] = SceneGen::ColorJson(1, 0, 0, 1);
        properties["textcol"] = SceneGen::ColorJson(1, 1, 1, 0.5f);
        Load({Player(2000, 0),
              Thing("sign", 0, 50, json::array({SceneGen::Comp("Kiv::TextLogic", properties)})).Json()});
    }
    TextLogic* Hint() { return Obj("sign")->GetComponent<TextLogic>(); }
    // Valid only while the hint is up: GetBox gives null when the player is out of reach, and the
    // same goes for the text below.
    Color BoxColour() { return Hint()->GetBox()->GetComponent<Renderable>()->m_modul_col.value; }
    Color TextColour() { return Hint()->GetText()->GetComponent<Text>()->m_modul_col.value; }
    // Steps one frame after the move so the hint has reacted to the new place before anything is
    // checked.
    void PlayerAt(float x, float y = 0.0f)
    {
        MoveTo("Player", x, y);
        engine.Step();
    }
};

TEST_F(Hints, AHintAppearsWithinTheMaximumAndShowsFullColourWithinTheMinimum)
{
    LoadHint();
    // No distances are given in the properties, so the defaults hold: 200 for the minimum and 600
    // for the maximum. 700 lies outside both.
    PlayerAt(700);
    EXPECT_EQ(Hint()->GetBox(), nullptr);

    PlayerAt(599);
    ASSERT_NE(Hint()->GetBox(), nullptr);
    ASSERT_NE(Hint()->GetText(), nullptr);
    EXPECT_EQ(Pos("Created Box"), glm::vec3(0, 50, 0));
    EXPECT_EQ(Pos("Created Text"), glm::vec3(0, 50, 0));
    EXPECT_EQ(Hint()->GetBox()->GetComponent<TransformComp>()->Local().scale, glm::vec3(200, 100, 1));
    // 1 - (599 - 200) / 600, on all four channels.
    EXPECT_NEAR(BoxColour().a, 0.335f, 1e-3f);
    EXPECT_NEAR(BoxColour().r, 0.335f, 1e-3f);
    // The text's own alpha of 0.5 is scaled by the fade instead of being replaced: 0.5 * 0.335 is
    // about 0.168.
    EXPECT_NEAR(TextColour().a, 0.5f * 0.335f, 1e-3f);

    PlayerAt(-150, 4000); // vertical distance does not count
    EXPECT_EQ(BoxColour(), Color(1, 0, 0, 1));
    EXPECT_EQ(TextColour(), Color(1, 1, 1, 0.5f));

    // The maximum itself is already out of reach. The fade would still give 1 - 400 / 600, about a
    // third, here, so the hint vanishes from that strength and does not fade to nothing first.
    PlayerAt(600);
    EXPECT_EQ(Hint()->GetBox(), nullptr);
    EXPECT_EQ(Obj("Created Box"), nullptr) << "destroyed at the end of the frame";
    EXPECT_EQ(Obj("Created Text"), nullptr);
}

TEST_F(Hints, TheKeyboardWordingIsChosenWhenTheHintAppearsAndTheTextKeepsItsAspect)
{
    LoadHint({{"diff_text_keyb", true}, {"text", "Press X"}, {"diff_text", "Press J to flip"}});
    PlayerAt(100);
    EXPECT_EQ(Hint()->GetShownText(), "Press J to flip");
    const Text* words = Hint()->GetText()->GetComponent<Text>();
    // Makes sure the width is the longer side, since the sizes below give it the full 13 * 200 =
    // 2600 and shorten the height by the text's ratio.
    ASSERT_GT(words->m_box_width, words->m_box_height);
    const glm::vec3 size = Hint()->GetText()->GetComponent<TransformComp>()->Local().scale;
    EXPECT_FLOAT_EQ(size.x, 13.0f * 200.0f);
    EXPECT_FLOAT_EQ(size.y, 13.0f * 200.0f * words->m_box_height / words->m_box_width);

    // Loading again puts the player back at 2000, so the next move makes a new hint and chooses
    // its wording afresh.
    LoadHint({{"text", "Press X"}, {"diff_text", "Press J"}});
    PlayerAt(100);
    EXPECT_EQ(Hint()->GetShownText(), "Press X") << "one wording for both without the switch";
}

TEST_F(Hints, AnEmptyTextHasNoAspectToKeepAndNoNaN)
{
    LoadHint({{"text", ""}});
    PlayerAt(0);
    const glm::vec3 size = Hint()->GetText()->GetComponent<TransformComp>()->Local().scale;
    EXPECT_FALSE(std::isnan(size.x) || std::isnan(size.y));
    // A ratio of two zero extents would be NaN. Instead both axes get the same size, 13 * 100,
    // from the y scale of 100.
    EXPECT_EQ(size, glm::vec3(1300, 1300, 1));
}
} // namespace

namespace
{
// A game controller plugged in: a virtual one, which the input manager opens at its next update.
class PluggedController
{
public:
    // Six axes, 15 buttons and no hats. SDL gives back a device index, or -1 when it fails, which
    // is what Attached tests.
    PluggedController() : mIndex(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0)) {}
    // Unplugs the pad at the end of the scope, so later tests in the same process do not find a
    // controller and get the other wording.
    ~PluggedController()
    {
        if (mIndex >= 0) SDL_JoystickDetachVirtual(mIndex);
    }
    bool Attached() const { return mIndex >= 0; }

private:
    int mIndex;
};

TEST_F(Hints, WithAControllerOpenTheControllerWordingShowsUntilThePlayerComesBack)
{
    LoadHint({{"diff_text_keyb", true}, {"text", "Press X"}, {"diff_text", "Press J"}});
    PlayerAt(100);
    ASSERT_EQ(Hint()->GetShownText(), "Press J");
    PluggedController pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    engine.Step(2);
    ASSERT_NE(InputManager::Instance()->controller, nullptr);
    EXPECT_EQ(Hint()->GetShownText(), "Press J") << "chosen when the hint appeared";
    // 1000 is beyond the maximum, so the hint is destroyed here. The one made on the way back
    // chooses again, now with the controller open.
    PlayerAt(1000);
    PlayerAt(100);
    EXPECT_EQ(Hint()->GetShownText(), "Press X");
}
} // namespace
