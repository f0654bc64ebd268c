// Menu elements: the hover and press cycles by mouse, keys and pad, their events and sounds, and
// elements that cannot work (no collider, no camera, a hidden space).
#include "MenuRig.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/ui/MenuElement.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace MenuTest
{
namespace
{
using Heard = Recorder::Heard;
using Kiv::UI::MenuElement;

class MenuElementTest : public ::testing::Test
{
protected:
    // The update after loading lets the element start, and clearing the recorder drops whatever
    // was sent by then. Event lists in the tests therefore begin with the test's own input.
    void LoadButton(Obj button = Element("Button", 0, 0))
    {
        ASSERT_TRUE(rig.Load(SceneOf({MenuSpaceOf("Menu", 1, {button.Json()})})));
        rig.Step();
        rig.heard.Clear();
    }
    MenuRig rig;
};

// In the recorded pairs 1 is the begin, 2 each further update and 3 the end. Three updates give
// hover 1, 2, 2. Two with the button down add hover 2, 2 and press 1, 2. The release adds hover 2
// and press 3. Moving to 300 adds hover 3, and the last update adds nothing.
TEST_F(MenuElementTest, MouseHoverAndPressRunOneBeginAndOneEndPerCycle)
{
    LoadButton();
    // The box is 200 wide and centred on 0, so it reaches from -100 to 100.
    rig.MouseAt(100, 0); // the right edge counts as inside
    rig.Step(3);
    rig.Mouse(SDL_BUTTON_LEFT, true);
    rig.Step(2);
    rig.Mouse(SDL_BUTTON_LEFT, false);
    rig.Step();
    rig.MouseAt(300, 0);
    rig.Step(2);
    EXPECT_EQ(rig.heard.hover, (std::vector<Heard>{{"Button", 1},
                                                   {"Button", 2},
                                                   {"Button", 2},
                                                   {"Button", 2},
                                                   {"Button", 2},
                                                   {"Button", 2},
                                                   {"Button", 3}}));
    EXPECT_EQ(rig.heard.press, (std::vector<Heard>{{"Button", 1}, {"Button", 2}, {"Button", 3}}));
}

TEST_F(MenuElementTest, APressNeedsAButtonThatGoesDownWhileHovered)
{
    LoadButton();
    rig.Mouse(SDL_BUTTON_LEFT, true); // down outside the box
    // This update sees the button go down while the mouse is elsewhere. When the mouse then enters
    // with the button held, there is no new down to start a press, though the hover begins as
    // usual.
    rig.Step();
    rig.MouseAt(0, 0);
    rig.Step(3);
    EXPECT_TRUE(rig.heard.press.empty());
    EXPECT_FALSE(rig.heard.hover.empty());
}

// Also shows that the right mouse button presses. Each begin needs its end, so a press that is
// still held is closed in the same update as the hover.
TEST_F(MenuElementTest, LeavingWhileHeldEndsThePressWithTheHover)
{
    LoadButton();
    rig.MouseAt(0, 0);
    rig.Step(2);
    rig.Mouse(SDL_BUTTON_RIGHT, true);
    rig.Step();
    rig.heard.Clear();
    rig.MouseAt(500, 0);
    rig.Step();
    EXPECT_EQ(rig.heard.hover, (std::vector<Heard>{{"Button", 3}}));
    EXPECT_EQ(rig.heard.press, (std::vector<Heard>{{"Button", 3}}));
    // The button is still down, yet the press has ended: further updates must send neither a
    // second end nor a new begin.
    rig.Step(2);
    EXPECT_EQ(rig.heard.press.size(), 1u);
}

TEST_F(MenuElementTest, KeysAndPadButtonAPressTheHoveredElement)
{
    LoadButton();
    rig.MouseAt(0, 0);
    rig.Step(2);
    for (int key : {SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_E})
    {
        rig.heard.Clear();
        // Only the first and last events are compared, so the number of updates for which the tap
        // holds the key does not matter.
        rig.TapKey(key);
        rig.Step(2);
        EXPECT_EQ(rig.heard.press.front(), (Heard{"Button", 1})) << key;
        EXPECT_EQ(rig.heard.press.back(), (Heard{"Button", 3})) << key;
    }
    rig.heard.Clear();
    // One update with the button down gives the begin and the next gives the end, so no 2 appears
    // between them.
    rig.PadButton(SDL_CONTROLLER_BUTTON_A, true);
    rig.Step();
    rig.PadButton(SDL_CONTROLLER_BUTTON_A, false);
    rig.Step(2);
    EXPECT_EQ(rig.heard.press, (std::vector<Heard>{{"Button", 1}, {"Button", 3}}));
}

// The mouse is never placed here. Menu navigation relies on this flag: a focused element takes key
// presses without a mouse over it.
TEST_F(MenuElementTest, ASelectedElementCountsAsHoveredWhereverTheMouseIs)
{
    LoadButton();
    rig.Comp<MenuElement>("Button")->mbSelected = true;
    rig.Step(2);
    rig.TapKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(rig.heard.hover.front(), (Heard{"Button", 1}));
    EXPECT_EQ(rig.heard.press.front(), (Heard{"Button", 1}));
}

// Built piece by piece because the element needs its own property. Switching off hover events
// silences them only; the element must still notice the mouse, or no press could begin.
TEST_F(MenuElementTest, WithoutHoverEventsPressesStillWork)
{
    json quiet = Obj("Button")
                     .Add(SceneGen::Transform(0, 0, 0, 200, 100))
                     .Add(Comp("Kiv::AABBCollision"))
                     .Add(Comp("Kiv::UI::MenuElement", {{"Hoverable", false}}))
                     .Json();
    ASSERT_TRUE(rig.Load(SceneOf({MenuSpaceOf("Menu", 1, {quiet})})));
    rig.MouseAt(0, 0);
    rig.Step(2);
    rig.Mouse(SDL_BUTTON_LEFT, true);
    rig.Step();
    EXPECT_TRUE(rig.heard.hover.empty());
    EXPECT_EQ(rig.heard.press, (std::vector<Heard>{{"Button", 1}}));
}

// A covers -100 to 100 and B covers -50 to 150, so 40 lies in both. Neither hides the other from
// the mouse, and the events arrive in the order in which the scene lists the elements.
TEST_F(MenuElementTest, OverlappingElementsAreBothHoveredAndPressed)
{
    ASSERT_TRUE(
        rig.Load(SceneOf({MenuSpaceOf("Menu", 1, {Element("A", 0, 0).Json(), Element("B", 50, 0).Json()})})));
    rig.MouseAt(40, 0);
    rig.Step(2);
    rig.Mouse(SDL_BUTTON_LEFT, true);
    rig.Step();
    EXPECT_EQ(rig.heard.press, (std::vector<Heard>{{"A", 1}, {"B", 1}}));
}

// Loads its own scene since the space must start hidden. The recorder is not cleared, so the
// elements may not have sent anything during start-up either.
TEST_F(MenuElementTest, AnElementInAHiddenSpaceSendsNothing)
{
    ASSERT_TRUE(rig.Load(SceneOf({MenuSpaceOf("Menu", 1, {Element("Button", 0, 0).Json()}, false)})));
    rig.MouseAt(0, 0);
    rig.Step(2);
    rig.Mouse(SDL_BUTTON_LEFT, true);
    rig.Step(2);
    EXPECT_TRUE(rig.heard.hover.empty());
    EXPECT_TRUE(rig.heard.press.empty());
}

// Each of the two elements lacks one thing that it needs: "Bare" has no box to test the mouse
// against, and the space of "Lost" has no camera to turn the mouse position into a world position.
TEST_F(MenuElementTest, WithoutColliderOrCameraTheElementStaysInactiveEvenWhenShown)
{
    json noCollider =
        Obj("Bare").Add(SceneGen::Transform(0, 0, 0, 200, 100)).Add(Comp("Kiv::UI::MenuElement")).Json();
    json noCamera = SceneGen::Space("NoCamera", 2, json::array({Element("Lost", 0, 0).Json()}), false);
    ASSERT_TRUE(rig.Load(SceneOf({MenuSpaceOf("Menu", 1, {noCollider}), noCamera})));
    rig.MouseAt(0, 0);
    Kiv::GameObject* space = Kiv::Scene::Instance()->GetSpace("NoCamera");
    // Showing the space is the moment at which an element could wake up, so the missing camera has
    // to keep "Lost" inactive here too.
    space->GetComponent<Kiv::SpaceRenderComp>()->SetVisible(true);
    rig.Mouse(SDL_BUTTON_LEFT, true);
    rig.Step(3);
    EXPECT_FALSE(rig.Comp<MenuElement>("Bare")->IsActive());
    EXPECT_FALSE(rig.Comp<MenuElement>("Lost")->IsActive());
    EXPECT_TRUE(rig.heard.hover.empty());
    EXPECT_TRUE(rig.heard.press.empty());
}

// The order of the sounds is part of the contract: entry 0 plays on hover and entry 1 on press.
// Comparing pointers shows that the current sound is the list's own entry and not merely one with
// the same file.
TEST_F(MenuElementTest, TheElementGetsTheTwoButtonSoundsAndPlaysThem)
{
    LoadButton();
    auto* emitter = rig.Comp<Kiv::Emitter>("Button");
    ASSERT_NE(emitter, nullptr);
    ASSERT_EQ(emitter->Sounds().Size(), 2u);
    EXPECT_EQ(emitter->Sounds().At(0)->fileName, "Resources/Audio/ButtonSound.wav");
    EXPECT_EQ(emitter->Sounds().At(1)->fileName, "Resources/Audio/ButtonSound2.wav");
    EXPECT_FLOAT_EQ(emitter->Sounds().At(1)->volume, 1.0f);
    EXPECT_FALSE(emitter->IsNonPositional());
    rig.MouseAt(0, 0);
    rig.Step(2);
    EXPECT_EQ(emitter->GetCurrentSound(), emitter->Sounds().At(0));
    EXPECT_FALSE(emitter->GetCurrentSound()->paused);
    EXPECT_NE(emitter->GetListener(), nullptr); // heard through the music listener
    rig.Mouse(SDL_BUTTON_LEFT, true);
    rig.Step();
    EXPECT_EQ(emitter->GetCurrentSound(), emitter->Sounds().At(1));
}

// Needs no scene, only an object with a transform. A scale of 40 by 20 gives the plain box 40 by
// 20 and the circle 80 by 80, twice 40, with the 20 playing no part.
TEST(MenuElementBox, CirclesAndRotatedBoxesGiveAxisAlignedHoverBoxes)
{
    KivTest::EngineHarness engine;
    auto* owner = new Kiv::GameObject("o");
    Kiv::GameObject& object = *owner;
    auto* transform = object.AddComponent(new Kiv::TransformComp());
    transform->Initialize();
    transform->Local().scale = {40.0f, 20.0f, 1.0f};
    Kiv::AABBCollision box;
    Kiv::CircleCollision circle;
    Kiv::OBBCollision oriented;
    // The colliders live on the stack and only borrow the object as owner. They are not added to
    // it, so it does not delete them.
    for (Kiv::CollisionComp* c : std::initializer_list<Kiv::CollisionComp*>{&box, &circle, &oriented})
        c->SetOwner(&object);
    EXPECT_EQ(Kiv::UI::HoverBoxSize(box), glm::vec2(40.0f, 20.0f));
    EXPECT_EQ(Kiv::UI::HoverBoxSize(circle), glm::vec2(80.0f, 80.0f));
    // A quarter turn in radians: the upright box around the turned 40 by 20 shape is 20 by 40. The
    // result is compared with a tolerance because sine and cosine leave small remainders.
    transform->Local().rotation = 1.5707964f;
    const glm::vec2 turned = Kiv::UI::HoverBoxSize(oriented);
    EXPECT_NEAR(turned.x, 20.0f, 1e-3f);
    EXPECT_NEAR(turned.y, 40.0f, 1e-3f);
    // The object is destroyed before the colliders go out of scope, so they must let go of it
    // first or they would keep a dangling pointer.
    for (Kiv::CollisionComp* c : std::initializer_list<Kiv::CollisionComp*>{&box, &circle, &oriented})
        c->SetOwner(nullptr);
    Kiv::GameObject::DestroyNow(owner);
}

} // namespace
} // namespace MenuTest
