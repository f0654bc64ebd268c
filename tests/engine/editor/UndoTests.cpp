// Undo and redo through the five edit events: the ring of 50, the redo queue, what is not
// recorded, and the golden rule that undoing an edit gives back the scene's JSON byte for byte
// and redoing it gives the edited JSON again.
#include "EditorFixture.hpp"

#include "engine/editor/Changes.hpp"
#include "engine/editor/widgets/ObjectHierarchy.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/RigidBody.hpp"

#include <functional>
#include <random>

using namespace Kiv;
using namespace EditorTest;

namespace
{
Widgets::ObjectHierarchy& Hierarchy()
{
    return *Widgets::ObjectHierarchy::Instance();
}

// The object must exist, since the result of Find is used unchecked. The component is looked up
// anew on each call, so helpers built on this keep working after an undo has rebuilt the object.
TransformComp* TransformOf(const std::string& name)
{
    return Find(name)->GetComponent<TransformComp>();
}

// Goes through Edit so that the move becomes one history entry; writing the position directly
// would leave nothing to undo.
void MoveTo(const std::string& name, float x)
{
    Edit(TransformOf(name), [x](TransformComp& t) { t.Local().position.x = x; });
}

float X(const std::string& name)
{
    return TransformOf(name)->Local().position.x;
}

// Removes a component the way the inspector does: the event while it exists, then the removal.
void RemoveComponent(IComp* component)
{
    Send<Kiv_DestroyComponentEvent>(component);
    component->GetOwner()->RemoveComponent(component);
}

// The event comes last, when the component already has its owner and is initialised. This mirrors
// RemoveComponent, where the event comes first.
IComp* AddComponent(GameObject* object, const char* type)
{
    IComp* component = Factory::Instance()->Create(type);
    object->AddComponent(component);
    component->Initialize();
    Send<Kiv_CreateComponentEvent>(component);
    return component;
}

using UndoRing = EditorFixture;
using GoldenRule = EditorFixture;
} // namespace

// The moves set x to 1, 2 and so on up to 51. The ring drops the step from 200 to 1, so the oldest
// one left is the step from 1 to 2, and undoing that ends at 1.
TEST_F(UndoRing, TheFiftyFirstChangeEvictsTheOldestAndExactlyFiftyUndosRemain)
{
    for (int i = 1; i <= 51; ++i)
        MoveTo("Crate", static_cast<float>(i));
    EXPECT_EQ(Undo().HistoryCount(), 50u);
    int undone = 0;
    // Undo returns false once the history is empty, which ends the loop.
    while (Undo().Undo())
        ++undone;
    EXPECT_EQ(undone, 50);
    // The first change was evicted: its state before (200) is out of reach.
    EXPECT_EQ(X("Crate"), 1.0f);
    EXPECT_EQ(Undo().RedoCount(), 50u);
}

TEST_F(UndoRing, EmptyHistoryAndEmptyRedoDoNothing)
{
    const std::string before = SceneText();
    EXPECT_FALSE(Undo().Undo());
    EXPECT_FALSE(Undo().Redo());
    EXPECT_EQ(SceneText(), before);
}

// The new edit is made on another object, so the redo list must be dropped as a whole and not just
// for the object touched.
TEST_F(UndoRing, ANewEditAfterAnUndoDiscardsWhatCouldBeRedone)
{
    MoveTo("Crate", 1);
    MoveTo("Crate", 2);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Undo().RedoCount(), 1u);
    MoveTo("Lamp", 7);
    EXPECT_EQ(Undo().RedoCount(), 0u);
    EXPECT_FALSE(Undo().Redo());
    EXPECT_EQ(X("Crate"), 1.0f);
}

// Undo takes the newest change first, so Lamp goes back before Crate. Redo then starts with the
// change undone last, Crate, which restores the order in which the edits were made.
TEST_F(UndoRing, TwoUndosAndTwoRedosComeBackInTheOrderTheChangesWereMade)
{
    MoveTo("Crate", 1);
    MoveTo("Lamp", 2);
    Undo().Undo();
    Undo().Undo();
    EXPECT_EQ(X("Crate"), 200.0f);
    EXPECT_EQ(X("Lamp"), 400.0f);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(X("Crate"), 1.0f);
    EXPECT_EQ(X("Lamp"), 400.0f);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(X("Lamp"), 2.0f);
    // Redone changes are history again.
    EXPECT_TRUE(Undo().Undo());
    EXPECT_EQ(X("Lamp"), 400.0f);
}

TEST_F(UndoRing, DestroyingASpaceRecordsNothingButEndsWhatCouldBeRedone)
{
    // Move and undo leave one entry to redo and none in the history, so both counts at the end can
    // be told apart from a recorded destruction.
    MoveTo("Crate", 1);
    Undo().Undo();
    ASSERT_EQ(Undo().RedoCount(), 1u);
    GameObject* hud = Scene::Instance()->GetSpace("HUD");
    Send<Kiv_DestroyObjectEvent>(hud);
    Scene::Instance()->RemoveSpace(hud);
    EXPECT_EQ(Undo().RedoCount(), 0u);
    EXPECT_EQ(Undo().HistoryCount(), 0u);
}

TEST_F(UndoRing, LoadingASceneEmptiesHistoryAndRedoAndRecordsNothingOfTheLoad)
{
    // Two moves and one undo leave an entry on both sides, so the load has something to clear in
    // each.
    MoveTo("Crate", 1);
    MoveTo("Crate", 2);
    Undo().Undo();
    ASSERT_TRUE(engine->LoadScene("other", LevelScene("other")));
    EXPECT_EQ(Undo().HistoryCount(), 0u);
    EXPECT_EQ(Undo().RedoCount(), 0u);
    EXPECT_FALSE(Undo().Undo());
}

TEST_F(UndoRing, EditsMadeWhileUndoingAreNotRecorded)
{
    Hierarchy().DestroyObject(Find("Sword"));
    ASSERT_EQ(Undo().HistoryCount(), 1u);
    // Rebuilding the object initialises it; nothing it causes becomes history.
    Undo().Undo();
    EXPECT_EQ(Undo().HistoryCount(), 0u);
    EXPECT_EQ(Undo().RedoCount(), 1u);
}

// The undo finds no parent to attach Bulb to. It still returns true and moves the entry to redo,
// so one such entry does not block the older ones behind it.
TEST_F(UndoRing, UndoingADestructionWhoseParentIsGoneCreatesNothingButStillMovesToRedo)
{
    Hierarchy().DestroyObject(Find("Bulb"));
    // The parent goes without an event, as scene code may destroy it.
    GameObject::DestroyNow(Find("Lamp"));
    // Taken after Lamp is gone, because the undo is expected to leave this state alone and not to
    // bring back the earlier one.
    const std::string before = SceneText();
    EXPECT_TRUE(Undo().Undo());
    EXPECT_EQ(SceneText(), before);
    EXPECT_EQ(Undo().RedoCount(), 1u);
}

TEST_F(UndoRing, AComponentTheFactoryNoLongerKnowsIsNotRebuilt)
{
    RemoveComponent(Find("Player")->GetComponents()[1]);
    const std::string before = SceneText();
    // Dropping the instance and asking for it again gives a factory without registered types, as
    // Initialize has not run on it.
    Factory::DestroyInstance();
    Factory::Instance(); // knows no type at all
    EXPECT_TRUE(Undo().Undo());
    EXPECT_EQ(SceneText(), before);
    EXPECT_EQ(Undo().RedoCount(), 1u);
    // Registers the types again, so that later users of the shared factory can create components.
    Factory::Instance()->Initialize();
}

// ---------------------------------------------------------------------------------------------
// The golden rule

namespace
{
struct EditCase
{
    const char* name;
    std::function<void()> edit;
};

// The lambdas look their objects up by name when they run. The golden rule test reloads the scene
// before each case, so pointers taken while building this list would be stale. Each case must
// leave exactly one history entry, since a single Undo has to take it back; the pasted tree counts
// as one change too.
std::vector<EditCase> EveryKindOfEdit()
{
    return {
        {"create a child", [] { Hierarchy().CreateObject(Find("Lamp")); }},
        {"create at the top of the space",
         [] { Hierarchy().CreateObject(Scene::Instance()->GetSpace("Level")); }},
        // The first of three: undo must put it back first, not last.
        {"destroy a first child with siblings", [] { Hierarchy().DestroyObject(Find("Player")); }},
        {"destroy a nested object", [] { Hierarchy().DestroyObject(Find("Shield")); }},
        {"paste a copy of a tree",
         []
         {
             Hierarchy().SetCopiedObject(Find("Player"));
             Hierarchy().PasteInto(Find("Crate"));
         }},
        {"add a component", [] { AddComponent(Find("Crate"), "Kiv::RigidBody"); }},
        // The middle one of three.
        {"remove a component", [] { RemoveComponent(Find("Player")->GetComponents()[1]); }},
        {"change a property", [] { MoveTo("Sword", 42); }},
        {"change the second of two components of one type",
         []
         {
             Edit(static_cast<CollisionComp*>(Find("Twin")->GetComponents()[2]),
                  [](CollisionComp& c) { c.SetTag("Changed"); });
         }},
    };
}
} // namespace

TEST_F(GoldenRule, UndoGivesTheSceneBackByteForByteAndRedoGivesTheEditBack)
{
    for (const EditCase& c : EveryKindOfEdit())
    {
        SCOPED_TRACE(c.name);
        // A fresh load also empties history and redo, so the Undo below can only reach the edit of
        // this case.
        ASSERT_TRUE(engine->LoadScene("level", LevelScene()));
        const std::string original = SceneText();
        c.edit();
        const std::string edited = SceneText();
        // An edit that changed nothing would make the comparisons below pass without proving
        // anything.
        ASSERT_NE(edited, original);
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(SceneText(), original);
        ASSERT_TRUE(Undo().Redo());
        EXPECT_EQ(SceneText(), edited);
        // Undoing once more after the redo checks that a redone change, which may have built new
        // objects, can still be taken back.
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(SceneText(), original);
    }
}

TEST_F(GoldenRule, OfTwoComponentsOfOneTypeTheOneThatChangedIsRewritten)
{
    // This pointer is used again after the undo, so undoing a property change has to write into
    // the existing component and not replace it. Index 1 holds the other component of the same
    // type.
    auto* second = static_cast<CollisionComp*>(Find("Twin")->GetComponents()[2]);
    Edit(second, [](CollisionComp& c) { c.SetTag("Changed"); });
    Undo().Undo();
    auto* first = static_cast<CollisionComp*>(Find("Twin")->GetComponents()[1]);
    EXPECT_EQ(first->GetTag(), "First");
    EXPECT_EQ(second->GetTag(), "Second");
}

// Random edits, undos and redos against a model that keeps the scene text before every change.
TEST_F(GoldenRule, ARandomSequenceOfEditsUndosAndRedosFollowsTheModelOfSnapshots)
{
    // The fixed seed repeats the same sequence of numbers on each run, so a failing step can be
    // reached again.
    std::mt19937 random(20261226);
    // The count must be above zero, as count - 1 would wrap around to a huge upper bound. The
    // callers below check for empty lists first.
    auto pick = [&random](std::size_t count)
    { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    // Leaves out the spaces themselves, so no step picks one for destruction. The list is gathered
    // anew in each step because edits, undos and redos destroy and rebuild objects.
    auto objects = []
    {
        std::vector<GameObject*> all;
        for (GameObject* space : Scene::Instance()->GetSpaces())
            for (GameObject* object : space->FindAll([space](GameObject* o) { return o != space; }))
                all.push_back(object);
        return all;
    };
    const char* const kinds[] = {"Kiv::RigidBody", "Kiv::AABBCollision", "Kiv::Renderable",
                                 "Kiv::TransformComp"};

    // Both lists hold whole scene texts, newest at the back. An undo moves the current text to
    // redoable and takes the last of undoable; a redo does the reverse.
    std::vector<std::string> undoable; // the scene before each change still in the ring
    std::vector<std::string> redoable;
    std::string current = SceneText();
    for (int step = 0; step < 400; ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::vector<GameObject*> all = objects();
        // An action that cannot be done falls through to the move at the end: 0 with nothing to
        // undo, or 3 with three objects or fewer. The values 7 to 9 go there directly, which makes
        // moves the most common edit.
        const std::size_t action = pick(10);
        bool edited = true;
        GameObject* target = all.empty() ? nullptr : all[pick(all.size())];
        if (action == 0 && !undoable.empty())
        {
            ASSERT_TRUE(Undo().Undo());
            redoable.push_back(current);
            current = undoable.back();
            undoable.pop_back();
            edited = false;
        }
        else if (action == 1 && !redoable.empty())
        {
            ASSERT_TRUE(Undo().Redo());
            undoable.push_back(current);
            current = redoable.back();
            redoable.pop_back();
            edited = false;
        }
        else if (!target || action == 2)
            Hierarchy().CreateObject(target ? target : Scene::Instance()->GetSpaces().front());
        else if (action == 3 && all.size() > 3)
            Hierarchy().DestroyObject(target);
        else if (action == 4)
        {
            Hierarchy().SetCopiedObject(all[pick(all.size())]);
            // A refused paste must leave no history entry, so the model records none either.
            if (!Hierarchy().PasteInto(target)) edited = false;
        }
        else if (action == 5)
            AddComponent(target, kinds[pick(4)]);
        else if (action == 6 && !target->GetComponents().empty())
            RemoveComponent(target->GetComponents()[pick(target->GetComponents().size())]);
        else if (auto* transform = target->GetComponent<TransformComp>())
        {
            const float x = static_cast<float>(pick(1000));
            Edit(transform, [x](TransformComp& t) { t.Local().position.x = x; });
        }
        else
            edited = false;

        if (edited)
        {
            undoable.push_back(current);
            // Mirrors the ring: once the list is longer than kHistorySize, the oldest text goes.
            if (undoable.size() > UndoController::kHistorySize) undoable.erase(undoable.begin());
            redoable.clear();
            current = SceneText();
        }
        // Compared after each step, whether or not it edited, so a mismatch stops the test at the
        // step that caused it.
        ASSERT_EQ(SceneText(), current);
        ASSERT_EQ(Undo().HistoryCount(), undoable.size());
        ASSERT_EQ(Undo().RedoCount(), redoable.size());
    }
}
