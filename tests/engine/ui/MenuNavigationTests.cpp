// Menu navigation: the nearest element in the pressed direction, hold and repeat, keyboard and
// mouse modes, the pad's stick, and a menu without a focus.
#include "MenuRig.hpp"

#include "engine/ui/MenuElement.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace MenuTest
{
namespace
{
using Kiv::UI::Menu;
using Kiv::UI::MenuElement;

// Elements become members of the menu by being its children. The menu sits at the origin with a
// scale of 1, so the children keep the positions and sizes they were given.
Obj MenuWith(std::vector<Obj> elements, json properties = json::object())
{
    Obj menu("Menu");
    menu.Add(SceneGen::Transform(0, 0, 0, 1, 1)).Add(Comp("Kiv::UI::Menu", std::move(properties)));
    for (const Obj& element : elements)
        menu.Child(element);
    return menu;
}

class NavigationTest : public ::testing::Test
{
protected:
    // The recorder is cleared after the first update, so that the traverse counts in the tests
    // start at zero.
    void Load(const Obj& menu)
    {
        ASSERT_TRUE(rig.Load(SceneOf({MenuSpaceOf("Menu", 1, {menu.Json()})})));
        rig.Step();
        rig.heard.Clear();
    }
    Menu* TheMenu() { return rig.Comp<Menu>("Menu"); }
    // An empty string stands for no focus, which lets tests compare names without a null check.
    std::string Focus() { return TheMenu()->GetFocus() ? TheMenu()->GetFocus()->GetName() : ""; }
    MenuRig rig;
};

// The centres are 100 apart and the boxes 50 wide, so from A both other elements lie straight to
// the right and only the distance separates them.
std::vector<Obj> Row()
{
    return {Element("A", 0, 0, 50, 50), Element("B", 100, 0, 50, 50), Element("C", 200, 0, 50, 50)};
}

// B at 100 wins over C at 200. The highlight moves with the focus, and the event carries the
// element that was reached, not the one that was left.
TEST_F(NavigationTest, RightMovesToTheNearestElementInTheCone)
{
    Load(MenuWith(Row(), {{"mDefaultButtonFocus", "A"}}));
    EXPECT_EQ(Focus(), "A");
    EXPECT_TRUE(rig.Comp<MenuElement>("A")->mbSelected);
    rig.TapKey(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Focus(), "B");
    EXPECT_TRUE(rig.Comp<MenuElement>("B")->mbSelected);
    EXPECT_FALSE(rig.Comp<MenuElement>("A")->mbSelected);
    ASSERT_EQ(rig.heard.traverse.size(), 1u);
    EXPECT_EQ(rig.heard.traverse[0], (Recorder::Heard{"B", Kiv::TraverseRight}));
}

// B is 100 away and the limit is 50, so there is no target. The event is still sent, naming A,
// where the focus stayed. D stands for the same direction as the right arrow.
TEST_F(NavigationTest, AMaximumDistanceKeepsTheFocusButStillAnnounces)
{
    Load(MenuWith(Row(), {{"mDefaultButtonFocus", "A"}, {"mMaxNavDistance", 50.0}}));
    rig.TapKey(SDL_SCANCODE_D);
    EXPECT_EQ(Focus(), "A");
    ASSERT_EQ(rig.heard.traverse.size(), 1u);
    EXPECT_EQ(rig.heard.traverse[0], (Recorder::Heard{"A", Kiv::TraverseRight}));
}

// The first move comes at once, the next after 16 updates (0.48 s at 0.03 s each) and later ones
// every 4 updates (0.12 s). The column has 40 elements, far more than the moves need, so its end
// is never reached.
TEST_F(NavigationTest, HoldingRepeatsOnUpdates1_17_21_25At30Milliseconds)
{
    std::vector<Obj> column;
    for (int i = 0; i < 40; ++i)
        column.push_back(Element("E" + std::to_string(i), i * 100.0f, 0, 50, 50));
    Load(MenuWith(column, {{"mDefaultButtonFocus", "E0"}}));
    rig.Key(SDL_SCANCODE_RIGHT, true);
    std::vector<int> moves;
    for (int update = 1; update <= 29; ++update)
    {
        // Comparing the count before and after each update records in which update an event came.
        const std::size_t before = rig.heard.traverse.size();
        rig.Step(1, 0.03);
        if (rig.heard.traverse.size() > before) moves.push_back(update);
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 17, 21, 25, 29}));
    rig.Key(SDL_SCANCODE_RIGHT, false);
    // The release needs an update of its own to be noticed. Without it the key would seem held
    // throughout, and the next move would have to wait for the repeat.
    rig.Step(1, 0.03);
    rig.Key(SDL_SCANCODE_RIGHT, true);
    const std::size_t before = rig.heard.traverse.size();
    rig.Step(1, 0.03);
    EXPECT_EQ(rig.heard.traverse.size(), before + 1) << "releasing resets the hold";
}

TEST_F(NavigationTest, MouseMotionLeavesKeyboardModeAndHoveringMovesTheFocus)
{
    Load(MenuWith(Row(), {{"mDefaultButtonFocus", "A"}}));
    EXPECT_TRUE(TheMenu()->IsKeyboardMode());
    // The mouse moves to a point over no element, so the change of mode comes from the motion
    // alone. The highlight goes out, since in this mode the mouse shows where the player is.
    rig.MouseAt(-500, 300);
    rig.Step();
    EXPECT_FALSE(TheMenu()->IsKeyboardMode());
    EXPECT_FALSE(rig.Comp<MenuElement>("A")->mbSelected);
    rig.MouseAt(200, 0);
    rig.Step(2);
    EXPECT_EQ(Focus(), "C");
    EXPECT_FALSE(rig.Comp<MenuElement>("C")->mbSelected) << "mouse mode shows no keyboard highlight";
    // The first direction after the mouse only shows the focus again; the next one moves.
    rig.TapKey(SDL_SCANCODE_LEFT);
    EXPECT_TRUE(TheMenu()->IsKeyboardMode());
    EXPECT_EQ(Focus(), "C");
    EXPECT_TRUE(rig.Comp<MenuElement>("C")->mbSelected);
    // Back in keyboard mode the menu's elements ignore the mouse, including those without the
    // focus. Otherwise the resting mouse, still over C, would keep claiming the focus.
    EXPECT_TRUE(rig.Comp<MenuElement>("A")->mbMouseBlocked);
    rig.Step();
    rig.TapKey(SDL_SCANCODE_LEFT);
    EXPECT_EQ(Focus(), "B");
}

TEST_F(NavigationTest, TheStickIsReadWithItsYAxisFlipped)
{
    Load(MenuWith({Element("Low", 0, -100, 50, 50), Element("High", 0, 100, 50, 50)},
                  {{"mDefaultButtonFocus", "Low"}}));
    rig.Stick(0.0f, -1.0f); // pushed up: SDL's y is negative
    rig.Step();
    EXPECT_EQ(Focus(), "High");
    // The stick must pass through the centre for one update, so that the second push counts as a
    // new direction and not as a hold.
    rig.Stick(0.0f, 0.0f);
    rig.Step();
    rig.Stick(0.0f, 1.0f);
    rig.Step();
    EXPECT_EQ(Focus(), "Low");
}

TEST(TraverseCones, EdgesBelongToBothNeighboursAndZeroToNone)
{
    using Kiv::UI::InTraverseCone;
    using Kiv::UI::MenuTraverseCones;
    const glm::vec3 diagonal(1.0f, 1.0f, 0.0f);
    // Directions start at 1 and the table at 0, hence the subtraction. The vector (1, 1) lies at
    // 45 degrees, exactly on the edge shared by right and up, so both accept it.
    EXPECT_TRUE(InTraverseCone(diagonal, MenuTraverseCones[Kiv::TraverseRight - 1], false));
    EXPECT_TRUE(InTraverseCone(diagonal, MenuTraverseCones[Kiv::TraverseUp - 1], false));
    EXPECT_FALSE(InTraverseCone(diagonal, MenuTraverseCones[Kiv::TraverseLeft - 1], false));
    // Only x and y count: a vector along z has no direction in the plane and must not match.
    EXPECT_FALSE(InTraverseCone(glm::vec3(0.0f, 0.0f, 1.0f), MenuTraverseCones[Kiv::TraverseUp - 1], false));
    // The last argument flips y, as the stick needs, so (0, -1) counts as up.
    EXPECT_TRUE(InTraverseCone(glm::vec3(0.0f, -1.0f, 0.0f), MenuTraverseCones[Kiv::TraverseUp - 1], true));
}

TEST_F(NavigationTest, WithoutAFocusTraversalMovesNothingAndSendsNoSource)
{
    // A hover that begins on an element outside the menu empties the focus.
    json outsider = Element("Outsider", -500, 0, 50, 50).Json();
    // The outsider shares the space but is not a child of the menu. It can be hovered, yet it
    // cannot become the focus.
    ASSERT_TRUE(rig.Load(SceneOf({MenuSpaceOf("Menu", 1, {MenuWith(Row()).Json(), outsider})})));
    rig.Step();
    rig.MouseAt(-500, 0);
    rig.Step(2);
    EXPECT_EQ(TheMenu()->GetFocus(), nullptr);
    rig.heard.Clear();
    // The mouse has moved, so this tap only brings back keyboard mode. The second tap is the real
    // attempt to move, and the last event is the one compared.
    rig.TapKey(SDL_SCANCODE_RIGHT);
    rig.Step();
    rig.TapKey(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(TheMenu()->GetFocus(), nullptr);
    ASSERT_FALSE(rig.heard.traverse.empty());
    EXPECT_EQ(rig.heard.traverse.back(), (Recorder::Heard{"", Kiv::TraverseRight}));
}

// Neither menu has elements, and one also has no camera. A single event is expected although two
// menus exist, so one of them must stay silent.
TEST_F(NavigationTest, AMenuWithoutCameraOrMembersDoesNothing)
{
    json lonely = SceneGen::Space("NoCamera", 2, json::array({MenuWith({}).Json()}));
    ASSERT_TRUE(rig.Load(SceneOf({MenuSpaceOf("Menu", 1, {MenuWith({}).Json()}), lonely})));
    rig.TapKey(SDL_SCANCODE_RIGHT);
    rig.Step();
    EXPECT_EQ(rig.heard.traverse, (std::vector<Recorder::Heard>{{"", Kiv::TraverseRight}}));
}

} // namespace
} // namespace MenuTest
