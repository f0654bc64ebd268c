// The object hierarchy window as a person uses it: searching, selecting, copying and pasting,
// destroying, re-parenting and reordering by drag and drop, the context menus, and objects that
// vanish under it by undo, space removal or a new scene.
#include "WindowRig.hpp"

#include "engine/editor/EditorCamera.hpp"
#include "engine/manager/TransformComp.hpp"

#include <SDL_scancode.h>

using namespace Kiv;
using namespace EditorTest;
using Names = std::vector<std::string>;

namespace
{
GameObject* Level()
{
    return Scene::Instance()->GetSpace("Level");
}

int CountNamed(const std::string& name)
{
    int count = 0;
    for (GameObject* space : Scene::Instance()->GetSpaces())
        count += static_cast<int>(space->FindAll([&](GameObject* o) { return o->GetName() == name; }).size());
    return count;
}
} // namespace

TEST(ObjectHierarchy, TheSearchKeepsMatchesAndTheirAncestorsAndIsCaseSensitive)
{
    WindowRig rig;
    ASSERT_TRUE(rig.Open("Player"));
    ASSERT_TRUE(rig.ui.Type("##SearchObject", "Pla", rig.Draw()));
    rig.Frame();
    EXPECT_TRUE(rig.ui.Find("Player"));
    EXPECT_FALSE(rig.ui.Find("Crate"));
    ASSERT_TRUE(rig.ui.Type("##SearchObject", "pla", rig.Draw()));
    rig.Frame();
    EXPECT_FALSE(rig.ui.Find("Player"));
    ASSERT_TRUE(rig.ui.Type("##SearchObject", "Swo", rig.Draw()));
    rig.Frame();
    EXPECT_TRUE(rig.ui.Find("Player")) << "the ancestor of a match stays";
    EXPECT_TRUE(rig.ui.Find("Sword"));
    EXPECT_FALSE(rig.ui.Find("Shield"));
    EXPECT_FALSE(rig.ui.Find("Lamp"));
}

TEST(ObjectHierarchy, ClickSelectsOneAndShiftClickAddsForTheInspector)
{
    WindowRig rig;
    ASSERT_TRUE(rig.Click("Crate"));
    EXPECT_EQ(rig.SelectedNames(), Names{"Crate"});
    rig.Frame();
    EXPECT_TRUE(rig.ui.HasText("Inspecting Object: \"Crate\" (5)"));
    ASSERT_TRUE(rig.ShiftClick("Lamp"));
    EXPECT_EQ(rig.SelectedNames(), (Names{"Crate", "Lamp"}));
    rig.Frame();
    EXPECT_TRUE(rig.ui.HasText("Inspecting more than one object"));
    ASSERT_TRUE(rig.Click("Twin"));
    EXPECT_EQ(rig.SelectedNames(), Names{"Twin"});
}

TEST(ObjectHierarchy, CtrlVPastesIntoTheOneSelectedObjectOrTheSpaceAndNotIntoSeveral)
{
    WindowRig rig;
    ASSERT_TRUE(rig.Click("Crate"));
    rig.Key(SDL_SCANCODE_C, {.ctrl = true});
    ASSERT_EQ(rig.Hierarchy().GetCopiedObject(), Find("Crate"));

    ASSERT_TRUE(rig.Click("Lamp"));
    rig.Key(SDL_SCANCODE_V, {.ctrl = true});
    EXPECT_EQ(WindowRig::ChildNames(Find("Lamp")), (Names{"Bulb", "Crate"}));

    ASSERT_TRUE(rig.ShiftClick("Twin"));
    rig.Key(SDL_SCANCODE_V, {.ctrl = true});
    EXPECT_EQ(CountNamed("Crate"), 2);

    rig.Hierarchy().Select({});
    rig.Key(SDL_SCANCODE_V, {.ctrl = true});
    EXPECT_EQ(CountNamed("Crate"), 3);
    EXPECT_EQ(WindowRig::ChildNames(Level()).back(), "Crate");

    // Every paste undoes.
    UndoController::Instance()->Undo();
    UndoController::Instance()->Undo();
    EXPECT_EQ(CountNamed("Crate"), 1);
}

TEST(ObjectHierarchy, DeleteDestroysTheSelectedObjectUndoablyButNotWhileANameIsTyped)
{
    WindowRig rig;
    const std::string before = SceneText();
    ASSERT_TRUE(rig.Click("Lamp"));
    // Typing in the search field: Delete edits the text and destroys nothing.
    ASSERT_TRUE(rig.ui.Type("##SearchObject", "x", rig.Draw(), 0, KivTest::Commit::None));
    rig.Key(SDL_SCANCODE_DELETE);
    EXPECT_TRUE(Find("Lamp"));
    rig.ui.PressKey(SDL_SCANCODE_BACKSPACE, rig.Draw());
    rig.ui.PressKey(SDL_SCANCODE_RETURN, rig.Draw());
    rig.Hierarchy().mSearch.clear();
    ASSERT_TRUE(rig.Click("Lamp"));
    rig.Key(SDL_SCANCODE_DELETE);
    EXPECT_FALSE(Find("Lamp"));
    EXPECT_FALSE(Find("Bulb"));
    ASSERT_TRUE(UndoController::Instance()->Undo());
    EXPECT_EQ(SceneText(), before);
}

TEST(ObjectHierarchy, DroppingOnANodeReparentsButNeverOntoItsOwnDescendant)
{
    WindowRig rig;
    ASSERT_TRUE(rig.Open("Player"));
    const std::string before = SceneText();
    ASSERT_TRUE(rig.DragTo("Player", rig.ui.Find("Sword")->Center()));
    EXPECT_EQ(SceneText(), before);
    ASSERT_TRUE(rig.DragTo("Sword", rig.ui.Find("Crate")->Center()));
    EXPECT_EQ(WindowRig::ChildNames(Find("Crate")), Names{"Sword"});
    EXPECT_EQ(WindowRig::ChildNames(Find("Player")), Names{"Shield"});
    // Below the last row: back to the top of the space.
    rig.Frame();
    ASSERT_TRUE(rig.Open("Crate"));
    const KivTest::UiRect last = *rig.ui.Find("Twin");
    ASSERT_TRUE(rig.DragTo("Sword", ImVec2(last.Center().x, last.max.y + 80.0f)));
    EXPECT_EQ(WindowRig::ChildNames(Level()), (Names{"Player", "Crate", "Lamp", "Twin", "Sword"}));
}

TEST(ObjectHierarchy, StripsReorderWithinALevel)
{
    WindowRig rig;
    rig.Frame();
    // The first child onto the strip after the third: it ends third.
    ASSERT_TRUE(rig.DragTo("Player", rig.StripBelow("Lamp")));
    EXPECT_EQ(WindowRig::ChildNames(Level()), (Names{"Crate", "Lamp", "Player", "Twin"}));
    rig.Frame(); // the rows in their new order
    // The last child onto the strip above the first row: it ends first.
    ASSERT_TRUE(rig.DragTo("Twin", rig.StripAbove("Crate")));
    EXPECT_EQ(WindowRig::ChildNames(Level()), (Names{"Twin", "Crate", "Lamp", "Player"}));
    rig.Frame();
    // The strip right under an open node's label: its first child.
    ASSERT_TRUE(rig.Open("Lamp"));
    ASSERT_TRUE(rig.DragTo("Crate", rig.StripBelow("Lamp")));
    EXPECT_EQ(WindowRig::ChildNames(Find("Lamp")), (Names{"Crate", "Bulb"}));
}

TEST(ObjectHierarchy, TheContextMenusCreateRenameDestroyCopyAndPaste)
{
    WindowRig rig;
    ASSERT_TRUE(rig.RightClick("Lamp"));
    rig.Frame();
    EXPECT_FALSE(rig.ui.Find("Paste")) << "nothing copied yet";
    ASSERT_TRUE(rig.Click("Create Child"));
    EXPECT_EQ(WindowRig::ChildNames(Find("Lamp")), (Names{"Bulb", "Unnamed"}));
    ASSERT_TRUE(UndoController::Instance()->Undo());
    EXPECT_EQ(WindowRig::ChildNames(Find("Lamp")), Names{"Bulb"});

    ASSERT_TRUE(rig.RightClick("Crate"));
    ASSERT_TRUE(rig.ui.Type("Rename", "Box", rig.Draw()));
    EXPECT_TRUE(Find("Box"));
    rig.Key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(rig.RightClick("Box"));
    ASSERT_TRUE(rig.Click("Copy"));
    ASSERT_TRUE(rig.RightClick("Twin"));
    ASSERT_TRUE(rig.Click("Paste"));
    EXPECT_EQ(WindowRig::ChildNames(Find("Twin")), Names{"Box"});

    // The space's own menu, on the empty area below the rows.
    const KivTest::UiRect last = *rig.ui.Find("Twin");
    rig.ui.ClickAt(ImVec2(last.Center().x, last.max.y + 120.0f), rig.Draw(), 1);
    ASSERT_TRUE(rig.Click("Create"));
    EXPECT_EQ(WindowRig::ChildNames(Level()).back(), "Unnamed");

    ASSERT_TRUE(rig.RightClick("Lamp"));
    ASSERT_TRUE(rig.Click("Destroy"));
    EXPECT_FALSE(Find("Lamp"));
    ASSERT_TRUE(UndoController::Instance()->Undo());
    EXPECT_TRUE(Find("Bulb"));
}

TEST(ObjectHierarchy, DestroyingTheCopiedObjectTakesPasteOutOfBothMenus)
{
    WindowRig rig;
    rig.Hierarchy().SetCopiedObject(Find("Crate"));
    ASSERT_TRUE(rig.RightClick("Lamp"));
    rig.Frame();
    EXPECT_TRUE(rig.ui.Find("Paste"));
    rig.Key(SDL_SCANCODE_ESCAPE);
    // Gone without an event, as undo and scene code destroy objects.
    GameObject::DestroyNow(Find("Crate"));
    ASSERT_TRUE(rig.RightClick("Lamp"));
    rig.Frame();
    EXPECT_TRUE(rig.ui.Find("Copy"));
    EXPECT_FALSE(rig.ui.Find("Paste"));
    rig.Key(SDL_SCANCODE_ESCAPE);
    const KivTest::UiRect last = *rig.ui.Find("Twin");
    rig.ui.ClickAt(ImVec2(last.Center().x, last.max.y + 120.0f), rig.Draw(), 1);
    rig.Frame();
    EXPECT_TRUE(rig.ui.Find("Create"));
    EXPECT_FALSE(rig.ui.Find("Paste"));
    EXPECT_EQ(rig.Hierarchy().GetCopiedObject(), nullptr);
}

TEST(ObjectHierarchy, WhatTheWindowHeldIsForgottenWhenItGoesWithoutAWord)
{
    WindowRig rig;
    // An open context menu whose object undo takes away.
    rig.Hierarchy().CreateObject(Find("Lamp"));
    ASSERT_TRUE(rig.Open("Lamp"));
    ASSERT_TRUE(rig.RightClick("Unnamed"));
    rig.Frame();
    ASSERT_TRUE(rig.ui.Find("Create Child"));
    UndoController::Instance()->Undo();
    rig.Frame(3);
    EXPECT_FALSE(rig.ui.Find("Create Child"));

    // A selection and a copy from a scene that has been replaced: the new scene reuses the ids.
    ASSERT_TRUE(rig.Click("Crate"));
    rig.Hierarchy().SetCopiedObject(Find("Crate"));
    ASSERT_TRUE(rig.engine->LoadScene("other", LevelScene("other")));
    rig.Hierarchy().SetViewedSpace(Level());
    rig.Frame();
    EXPECT_TRUE(rig.Hierarchy().SelectedObjects().empty());
    EXPECT_EQ(rig.Hierarchy().GetCopiedObject(), nullptr);
    EXPECT_TRUE(rig.ui.HasText("Not inspecting any object"));

    // The viewed space removed by the scene: the window shows nothing until another is chosen.
    Scene::Instance()->RemoveSpace(Level());
    rig.Frame();
    EXPECT_EQ(rig.Hierarchy().GetViewedSpace(), nullptr);
    EXPECT_FALSE(rig.ui.Find("##SearchObject"));
}

TEST(ObjectHierarchy, ADoubleClickBringsTheEditorCameraToTheObject)
{
    WindowRig rig;
    ASSERT_TRUE(rig.Open("Lamp"));
    const glm::vec3 place = Editor_Camera::Instance()->my_transform.value.position;
    EXPECT_EQ(place, glm::vec3(400.0f, 50.0f, 20.0f));
}

TEST(ObjectHierarchy, TheSpaceChoiceShowsAnotherSpace)
{
    WindowRig rig;
    ASSERT_TRUE(rig.Click("##ViewedSpace"));
    rig.Frame(); // the list takes its place
    ASSERT_TRUE(rig.Click("HUD"));
    rig.Frame();
    EXPECT_EQ(rig.Hierarchy().GetViewedSpace(), Scene::Instance()->GetSpace("HUD"));
    EXPECT_TRUE(rig.ui.Find("Score"));
    EXPECT_FALSE(rig.ui.Find("Crate"));
}
