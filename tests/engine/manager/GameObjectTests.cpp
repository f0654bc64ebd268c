/*
 * Exercises game objects, transforms and the component factory directly, without loading a scene.
 * Most tests build a small tree under a shared root, edit it, and compare ids, parents, component
 * lists or JSON with exact values. The id counter and the list of objects waiting for destruction
 * are shared by the whole process, so the fixture resets the first before a test and drains the
 * second after it. Objects on the stack that were given components or children have these removed
 * by hand before they go out of scope.
 */
#include "engine/manager/Factory.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"
#include "support/Probes.hpp"
#include "support/TestSupport.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace Kiv;

class GameObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registers the component types that reading JSON looks up by name. It runs before every
        // test of the fixture, so it has to tolerate repeated calls.
        Factory::Instance()->Initialize();
        ObjectIds::Reset(1);
    }
    void TearDown() override
    {
        // The tree goes first, which also takes its queued members off the pending list. The drain
        // that follows handles what is still queued outside the tree, so no entry reaches the next
        // test.
        GameObject::DestroyNow(root);
        GameObject::DestroyPending();
    }
    GameObject* root = new GameObject("root");
};

TEST_F(GameObjects, BareObjectWritesNullListsAndReadsBack)
{
    const json j = root->GetJson();
    // The three empty lists are written as null, not as [], and an object that is no space carries
    // the space id -1.
    EXPECT_EQ(j, (json{{"name", "root"},
                       {"spaceid", -1},
                       {"id", 1u},
                       {"tags", nullptr},
                       {"comps", nullptr},
                       {"children", nullptr}}));
    GameObject copy;
    copy.FromJson(j);
    EXPECT_EQ(copy.GetName(), "root");
    EXPECT_EQ(copy.GetJson()["comps"], nullptr);
}

TEST_F(GameObjects, RoundTripNumbersChildrenDepthFirstAndSkipsUnknownTypes)
{
    // The nested objects leave out id, tags and comps, which are optional. Of the three components
    // one has a type name that is not registered.
    const json document = json::parse(R"({
        "name": "space", "spaceid": 2, "id": 99, "tags": [{"tag_name": "Floor"}],
        "comps": [{"__type": "Kiv::TransformComp", "mLocal": {"rot": 1.5}},
                  {"__type": "Kiv::NoSuchThing", "x": 1},
                  {"__type": "Kiv::IComp"}],
        "children": [{"name": "a", "spaceid": -1, "children": [{"name": "a1", "spaceid": -1}]},
                     {"name": "b", "spaceid": -1}]})");
    // Restarts the count so that the space made on the next line takes id 1, whatever was made
    // before it.
    ObjectIds::Reset(1);
    GameObject* space = new GameObject("Unnamed");
    space->FromJson(document);
    root->AddChild(space);

    EXPECT_EQ(space->GetId(), 1); // the stored id is ignored outside undo restoring
    // Ids are handed out while reading, and a child's own children come before its next sibling: a
    // is 2, a1 is 3, b is 4.
    EXPECT_EQ(space->FindChildByName("a")->GetId(), 2);
    EXPECT_EQ(space->FindChildByName("a1")->GetId(), 3);
    EXPECT_EQ(space->FindChildByName("b")->GetId(), 4);
    // Three entries were read and two remain: the unregistered type is dropped without an error
    // and does not stop the entries after it.
    ASSERT_EQ(space->GetComponents().size(), 2u);
    EXPECT_EQ(space->GetComponent<TransformComp>()->Local().rotation, 1.5f);
    // The document gives only rot, so the scale keeps the value a factory-made transform starts
    // with instead of becoming zero.
    EXPECT_EQ(space->GetComponent<TransformComp>()->Local().scale, glm::vec3(100, 100, 1));
    EXPECT_NE(space->GetComponent<SpacePauseComp>(), nullptr);
    EXPECT_TRUE(space->HasTag("Floor"));

    GameObject reread;
    reread.FromJson(space->GetJson());
    EXPECT_EQ(reread.GetJson()["comps"], space->GetJson()["comps"]);
    // Reading into an object appends to what it has.
    reread.FromJson(space->GetJson());
    // Two components from the first read and two from the second make four.
    EXPECT_EQ(reread.GetComponents().size(), 4u);
    reread.ClearComponents();
    reread.DestroyChildren();
}

TEST_F(GameObjects, MalformedDocumentsRaiseTheJsonErrors)
{
    // Each row pairs valid JSON of the wrong shape with a part of the expected error. A missing
    // name or spaceid reads as null and fails the conversion, so these two keys are required.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"spaceid": 1})", "type must be string, but is null"},
        {R"({"name": "x"})", "type must be number, but is null"},
        {R"({"name": "x", "spaceid": "1"})", "type must be number, but is string"},
        {R"({"name": "x", "spaceid": 1, "comps": [3]})", "cannot use operator[] with number"},
        {R"({"name": "x", "spaceid": 1, "comps": [{"__type": 3}]})", "type must be string, but is number"},
        {R"({"name": "x", "spaceid": 1, "comps": {"a": 1}})", "type must be array, but is object"},
    };
    for (auto [text, message] : cases)
    {
        GameObject object;
        try
        {
            // All the texts parse, so an exception here comes from reading the object. Reaching
            // the next line means that nothing was thrown.
            object.FromJson(json::parse(text));
            ADD_FAILURE() << text;
        }
        catch (const json::exception& e)
        {
            // Compares a part of the text because the library puts its own prefix with an error
            // number in front.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        // The exception stopped the read midway, so whatever had been attached by then is removed
        // here.
        object.ClearComponents();
        object.DestroyChildren();
    }
}

TEST_F(GameObjects, DeferredDestroyQueuesOnceAndDrainsWhatIsQueuedWhileDraining)
{
    GameObject* a = root->AddChild(new GameObject("a"));
    GameObject* child = a->AddChild(new GameObject("a-child"));
    GameObject* b = root->AddChild(new GameObject("b"));
    a->Destroy();
    a->Destroy();
    child->Destroy(); // already pending through its parent
    // Three calls leave one entry: the second call on a and the call on its child both find the
    // object already pending.
    EXPECT_EQ(GameObject::PendingDestroyList().size(), 1u);
    EXPECT_TRUE(child->IsDestroyPending());
    EXPECT_FALSE(child->IsActive());

    // A component destroyed during the drain queues another object.
    auto* probe = new KivTest::ProbeComp();
    struct Queuer : KivTest::CountingLogic
    {
        GameObject* next = nullptr;
        // Runs while a is being destroyed, which is the moment when the queue is being emptied.
        void Shutdown() override { next->Destroy(); }
    };
    auto* queuer = new Queuer();
    queuer->next = b;
    a->AddComponent(queuer);
    a->AddComponent(probe);

    // One call is enough for both objects: destroying a shuts down the queuer, that queues b, and
    // the same drain goes on to b. A drain over a fixed copy of the list would leave b under root.
    GameObject::DestroyPending();
    EXPECT_TRUE(GameObject::PendingDestroyList().empty());
    EXPECT_TRUE(root->GetChildren().empty());
}

TEST_F(GameObjects, DestroyNowOfAQueuedObjectLeavesNoDanglingEntry)
{
    GameObject* a = root->AddChild(new GameObject("a"));
    GameObject* inner = a->AddChild(new GameObject("inner"));
    inner->Destroy();
    a->Destroy();
    // Queued child first, both get an entry. In the opposite order the child would be covered by
    // its parent and add none.
    EXPECT_EQ(GameObject::PendingDestroyList().size(), 2u);
    // Destroying a also destroys inner, so both entries must go. One left behind would make the
    // drain in TearDown touch a deleted object.
    GameObject::DestroyNow(a);
    EXPECT_TRUE(GameObject::PendingDestroyList().empty());
}

TEST_F(GameObjects, TreeEditsRefuseCyclesAndDuplicates)
{
    GameObject* a = root->AddChild(new GameObject("a"));
    GameObject* a1 = a->AddChild(new GameObject("a1"));
    // root is the grandparent of a1, so this link would close a loop and tree walks would not end.
    // The refusal is a null result and the tree stays as it was.
    EXPECT_EQ(a1->LinkChild(root), nullptr);
    EXPECT_EQ(a->LinkChild(a), nullptr);
    // a already hangs under root, and a second entry would list it twice.
    EXPECT_EQ(root->AddChild(a), nullptr);
    EXPECT_EQ(a->LinkChild(nullptr), nullptr);

    // An active child removed from a space's child moves to the end of the space.
    GameObject* b = root->AddChild(new GameObject("b"));
    a->RemoveChild(a1);
    EXPECT_EQ(a1->GetParent(), root);
    // The children of root are now a, b, a1. Without b the last place could not be told from a
    // place right behind a.
    EXPECT_EQ(root->GetChildren().back(), a1);
    (void)b;

    a1->SetActive(false);
    // An inactive child is not handed on to the space but ends up without a parent.
    root->RemoveChild(a1);
    EXPECT_EQ(a1->GetParent(), nullptr);
    // Nothing in the tree leads to a1 any more, so the fixture's cleanup would miss it.
    GameObject::DestroyNow(a1);
}

TEST_F(GameObjects, FindAllIsReversePreOrderAndLookupsSkipTheObject)
{
    GameObject* a = root->AddChild(new GameObject("a"));
    GameObject* a1 = a->AddChild(new GameObject("a1"));
    GameObject* b = root->AddChild(new GameObject("b"));
    b->AddTag("Enemy");
    b->AddTag("Enemy");
    EXPECT_EQ(b->GetTags().size(), 1u);

    const auto all = root->FindAll([](GameObject*) { return true; });
    // Pre-order is root, a, a1, b, and the result is that order backwards. The starting object is
    // part of it, unlike in the name lookup below.
    EXPECT_EQ(std::vector<GameObject*>(all.begin(), all.end()), (std::vector<GameObject*>{b, a1, a, root}));
    EXPECT_EQ(root->FindChildByName("root"), nullptr);
    EXPECT_EQ(root->FindChildWithTag("Enemy"), b);
    EXPECT_EQ(root->FindChildById(a1->GetId()), a1);
    EXPECT_EQ(root->FindDescendant(a1), a1);
}

TEST_F(GameObjects, CloneOfASpaceHangsUnderTheSpaceWithFreshIds)
{
    root->AddComponent(new TransformComp());
    GameObject* child = root->AddChild(new GameObject("child"));
    // root has no parent and so no level for a sibling, which is why its clone becomes its child.
    GameObject* clone = root->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetParent(), root);
    EXPECT_NE(clone->GetId(), root->GetId());
    EXPECT_NE(clone->FindChildByName("child")->GetId(), child->GetId());
    // The clone must refer to its own transform and not to the one copied from root.
    EXPECT_EQ(clone->GetTransform(), clone->GetComponent<TransformComp>());
}

TEST_F(GameObjects, RemovingAComponentDropsItsHandlers)
{
    std::vector<std::string> log;
    auto* gone = root->AddComponent(new KivTest::ProbeComp(&log, "gone"));
    auto* stays = root->AddComponent(new KivTest::ProbeComp(&log, "stays"));
    root->AddListener(gone, &KivTest::ProbeComp::OnPing);
    root->AddListener(stays, &KivTest::ProbeComp::OnPing);
    root->RemoveComponent(gone);
    KivTest::PingEvent ping;
    // A handler left over from the removed component would still be called here, so the log must
    // hold the other one's entry alone.
    root->Dispatch(ping);
    EXPECT_EQ(log, std::vector<std::string>{"stays:ping"});
}

TEST_F(GameObjects, RunningOutOfIdsShowsTheErrorBox)
{
    KivTest::BoxRecorder boxes;
    // Makes 0 the next id. That value marks an exhausted counter, so the object made next keeps 0
    // and the user gets a message.
    ObjectIds::Reset(0);
    GameObject object;
    EXPECT_EQ(object.GetId(), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].title, "ERROR!");
    EXPECT_NE(boxes.Boxes()[0].text.find("\"ID set error - ran out of IDs\""), std::string::npos);
    // The counter wraps in unsigned arithmetic instead of overflowing.
    ObjectIds::Reset(-1);
    GameObject last;
    EXPECT_EQ(last.GetId(), -1);
    // -1 is still a valid id and the last one before the counter reaches 0; one more object would
    // bring up the message again.
    EXPECT_EQ(ObjectIds::Peek(), 0);
    ObjectIds::Reset(1);
}

TEST(Transforms, ChildrenComposeWithTheParentChain)
{
    GameObject parent;
    auto* pt = parent.AddComponent(new TransformComp());
    pt->Local() = {{10, 20, 1}, {2, 2, 1}, std::numbers::pi_v<float> / 2};
    GameObject* child = parent.AddChild(new GameObject("child"));
    auto* ct = child->AddComponent(new TransformComp());
    ct->Local() = {{1, 0, 2}, {3, 3, 1}, 0.25f};

    const Transform3D world = ct->GetWorldTransform();
    // The child's offset (1, 0) is doubled by the parent's scale to (2, 0), turned by 90 degrees
    // to (0, 2) and moved by (10, 20), which gives (10, 22). The tolerance covers the rounding of
    // pi / 2 in float.
    EXPECT_NEAR(world.position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(world.position.y, 22.0f, 1e-5f);
    // Depth is only added, 1 + 2, while the scales multiply, 2 * 3.
    EXPECT_EQ(world.position.z, 3.0f);
    EXPECT_EQ(world.scale, glm::vec3(6, 6, 1));
    EXPECT_NEAR(world.rotation, std::numbers::pi_v<float> / 2 + 0.25f, 1e-6f);

    GameObject lone;
    auto* lt = lone.AddComponent(new TransformComp());
    EXPECT_EQ(lt->GetWorldTransform(), lt->Local());
    parent.DestroyChildren();
    parent.ClearComponents();
    lone.ClearComponents();
}

TEST(Transforms, JsonFormAndEquality)
{
    PROP_MAP map;
    Property<Transform3D> t("t", map);
    // The library converts a boolean to a number, so true becomes 1. The absent pos and scale keep
    // the defaults of a plain Transform3D, whose scale is 1 and not the 100 of the component.
    t.FromJson(json{{"rot", true}});
    EXPECT_EQ(t.value.rotation, 1.0f);
    json j;
    t.ToJson(j);
    EXPECT_EQ(j, (json{{"pos", {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}}},
                       {"scale", {{"x", 1.0}, {"y", 1.0}, {"z", 1.0}}},
                       {"rot", 1.0}}));

    Property<Transform3D> other("o", map);
    other.value = t.value;
    // Negative and positive zero are equal in float comparison though their bits differ, so a
    // bytewise comparison would fail here.
    other.value.position.x = -0.0f;
    EXPECT_TRUE(t.Equals(other));
    other.value.rotation = std::nanf("");
    EXPECT_FALSE(t.Equals(other));
}

TEST(Transforms, ShutdownClearsTheCache)
{
    GameObject object;
    auto* first = object.AddComponent(new TransformComp());
    auto* second = object.AddComponent(new TransformComp());
    object.Initialize();
    // Of two transforms on one object the later one is remembered.
    EXPECT_EQ(object.GetTransform(), second);
    first->Shutdown();
    // Shutting down the first clears the remembered pointer although it referred to the second,
    // and the second does not step in.
    EXPECT_EQ(object.GetTransform(), nullptr);
    object.ClearComponents();
}

TEST(FactoryTests, MakesRegisteredNamesOnly)
{
    Factory* factory = Factory::Instance();
    factory->Initialize();
    std::unique_ptr<IComp> pause(factory->Create("Kiv::IComp"));
    ASSERT_NE(pause, nullptr);
    // The pause component is registered under the name of the component base, so this name gives a
    // SpacePauseComp.
    EXPECT_NE(dynamic_cast<SpacePauseComp*>(pause.get()), nullptr);
    // Names must match in full, namespace included. An unknown name gives null and does not throw.
    EXPECT_EQ(factory->Create("TransformComp"), nullptr);
    EXPECT_EQ(factory->Create(""), nullptr);
    // The type is already registered, and the false result reports that.
    EXPECT_FALSE(factory->Register<TransformComp>());

    std::unique_ptr<IComp> a(factory->Create("Kiv::TransformComp"));
    std::unique_ptr<IComp> b(factory->Create("Kiv::TransformComp"));
    // Each call makes a new component without an owner, which the caller has to delete.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetOwner(), nullptr);
    EXPECT_EQ(static_cast<TransformComp*>(a.get())->Local().scale, glm::vec3(100, 100, 1));
}
