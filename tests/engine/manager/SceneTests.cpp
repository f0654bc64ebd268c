/*
 * Runs the scene singleton inside an engine harness that provides a working folder for scene
 * files. The tests load, save and edit scenes and then check the order, layers, ids and names of
 * the spaces, which are the top-level objects sorted by layer. Later tests cover archetypes and
 * delayed scene changes, which take effect while the harness steps. Every test builds its harness
 * before it uses the singletons.
 */
#include "engine/editor/UndoController.hpp"
#include "engine/events/SystemEventDispatcher.hpp"
#include "engine/manager/Archetype.hpp"
#include "engine/manager/ChangeSceneMgr.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Logic.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"
#include "support/EngineHarness.hpp"
#include "support/Probes.hpp"

#include <gtest/gtest.h>

using namespace Kiv;
using KivTest::SceneJson::Object;
using KivTest::SceneJson::Space;
using KivTest::SceneJson::Transform;
// The helper function has the same name as the class Kiv::Scene, so it gets a name of its own
// here.
const auto SceneDoc = KivTest::SceneJson::Scene;
using nlohmann::json;

namespace
{
// Layers in list order, so a comparison checks the sorting and the numbers together.
std::vector<int> Layers()
{
    std::vector<int> layers;
    for (GameObject* space : Scene::Instance()->GetSpaces())
        layers.push_back(space->GetSpaceId());
    return layers;
}

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (GameObject* space : Scene::Instance()->GetSpaces())
        names.push_back(space->GetName());
    return names;
}

// Records Kiv_FinishedLoadingScene results.
struct LoadWatcher
{
    LoadWatcher()
    {
        // The handler is bound to this address, so a watcher must stay where it was built.
        listeners.GetOrAddSysListener<Kiv_FinishedLoadingScene>()->AddMemberHandler(this, &LoadWatcher::On);
    }
    // Adds one entry for each finished load, failed ones included, in the order they happened.
    void On(Kiv_FinishedLoadingScene& e) { results.push_back(e.success); }
    ListenerContainer listeners;
    std::vector<bool> results;
};

json ThreeSpaces()
{
    // The layers stand in the file as 3, 1, 2, so file order and layer order can be told apart.
    // "hero" appears in two spaces to test which one a lookup prefers.
    return SceneDoc("three",
                    json::array({Space("c", 3, json::array({Object("deep", json::array({Transform(1, 2)}))})),
                                 Space("a", 1, json::array({Object("hero", json::array({Transform(0, 0)}))})),
                                 Space("b", 2, json::array({Object("hero")}))}));
}
} // namespace

TEST(SceneLoading, SpacesSortByLayerAndIdsAreDepthFirst)
{
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.Started());
    ASSERT_TRUE(engine.LoadScene("three", ThreeSpaces()));
    EXPECT_EQ(Layers(), (std::vector<int>{1, 2, 3}));
    // The counter holds the highest layer in use, from which the next free one follows.
    EXPECT_EQ(Scene::LayerCounter, 3);
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "three");
    // "c" was read first: it and its child take ids 1 and 2.
    EXPECT_EQ(Scene::Instance()->GetSpace("c")->GetId(), 1);
    EXPECT_EQ(Scene::Instance()->FindObject("deep")->GetId(), 2);
    // Same name in two spaces: the lower layer wins; spaces themselves never match.
    EXPECT_EQ(Scene::Instance()->FindObject("hero")->GetRoot(), Scene::Instance()->GetSpace("a"));
    EXPECT_EQ(Scene::Instance()->FindObject("a"), nullptr);
    EXPECT_EQ(Scene::Instance()->FindObjectById(1), Scene::Instance()->GetSpace("c"));
    // Each loaded space has a pause component, and it must be off once the load is done.
    for (GameObject* space : Scene::Instance()->GetSpaces())
        EXPECT_FALSE(space->GetComponent<SpacePauseComp>()->paused);

    GameObject* added = Scene::Instance()->AddSpace(new GameObject("Unnamed"), "late", -1);
    // -1 asks for the next free layer, here 3 + 1.
    EXPECT_EQ(added->GetSpaceId(), 4);
    EXPECT_EQ(Scene::Instance()->AddSpace(added, "late", -1), added); // a second add changes nothing
    EXPECT_EQ(Scene::Instance()->GetSpaces().size(), 4u);
}

TEST(SceneLoading, SaveRoundTripIsByteForByte)
{
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.LoadScene("three", ThreeSpaces()));
    ASSERT_TRUE(Scene::Instance()->Save()); // spaces now stand in layer order
    // The first save still carries the ids of the original order, where "c" had 1. Loading it
    // numbers the objects anew with "a" first, so only the second save is a stable basis for the
    // comparison.
    ASSERT_TRUE(Scene::Instance()->Load("three"));
    ASSERT_TRUE(Scene::Instance()->Save());
    const std::string first = KivTest::ReadFile(engine.WorkPath("Resources/Scenes/three.scene"));
    ASSERT_TRUE(Scene::Instance()->Load("three"));
    ASSERT_TRUE(Scene::Instance()->Save());
    EXPECT_EQ(KivTest::ReadFile(engine.WorkPath("Resources/Scenes/three.scene")), first);
    EXPECT_EQ(json::parse(first)["spaces"][0]["name"], "a");
}

TEST(SceneLoading, ABadFileKeepsTheRunningWorld)
{
    KivTest::EngineHarness engine;
    LoadWatcher watcher;
    ASSERT_TRUE(engine.LoadScene("three", ThreeSpaces()));
    GameObject* hero = engine.Find("hero");

    // Valid JSON, but without any spaces.
    engine.WriteScene("broken", json::object());
    KivTest::WriteFile(engine.WorkPath("Resources/Scenes/text.scene"), "{ not json");
    json wrongType = ThreeSpaces();
    // Index 1 is space "a", so the error comes up after "c" has been read completely. A loader
    // that replaced the world piece by piece would have damaged it by then.
    wrongType["spaces"][1]["children"][0]["comps"][0]["mLocal"]["rot"] = "fast";
    engine.WriteScene("typed", wrongType);

    for (const char* name : {"broken", "text", "typed", "missing", ""})
    {
        EXPECT_FALSE(Scene::Instance()->Load(name)) << name;
        // Compares the pointer and not just the name: the objects must be the same ones, not
        // reloaded copies.
        EXPECT_EQ(engine.Find("hero"), hero) << name;
        EXPECT_EQ(Scene::Instance()->GetSceneName(), "three") << name;
        EXPECT_EQ(Layers(), (std::vector<int>{1, 2, 3}));
    }
    // The first entry is the good load at the start, followed by one failure for each of the five
    // names.
    EXPECT_EQ(watcher.results, (std::vector<bool>{true, false, false, false, false, false}));
    // A failed load must not leave undo recording switched off.
    EXPECT_FALSE(UndoController::Instance()->IsSuppressed());
}

TEST(SceneLoading, LoadTakesTheLastPathElementWithoutExtension)
{
    KivTest::EngineHarness engine;
    engine.WriteScene("three", ThreeSpaces());
    // Folder and extension are dropped, so this opens the same file as "three".
    EXPECT_TRUE(Scene::Instance()->Load("levels/three.scene"));
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "three");
}

TEST(SceneSpaces, RemoveRenumbersTheLaterSpaces)
{
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.LoadScene("three", ThreeSpaces()));
    Scene::Instance()->RemoveSpace(Scene::Instance()->GetSpace("b"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
    // "c" moves down from layer 3 to 2 to close the gap.
    EXPECT_EQ(Layers(), (std::vector<int>{1, 2}));
    // The counter is not lowered by the removal. It still stands at 3, so the new space gets 4 and
    // layer 3 stays unused.
    EXPECT_EQ(Scene::Instance()->AddSpace(new GameObject("Unnamed"), "d", -1)->GetSpaceId(), 4);

    // Destroying a space directly takes it out of the list: no double delete at unload.
    GameObject::DestroyNow(Scene::Instance()->GetSpace("a"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "d"}));
}

TEST(SceneSpaces, MoveSwapsLayersOnTheWay)
{
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.LoadScene("three", ThreeSpaces()));
    // The second argument is a list position. "c" passes "b" and takes layer 2 from it, then
    // passes "a" and takes layer 1, so the layers still rise along the list.
    Scene::Instance()->MoveSpace(Scene::Instance()->GetSpace("c"), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(Layers(), (std::vector<int>{1, 2, 3}));
    // Position 7 lies beyond the end of the list, and the call changes nothing.
    Scene::Instance()->MoveSpace(Scene::Instance()->GetSpace("c"), 7);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "a", "b"}));
}

TEST(SceneSpaces, NewGivesOneDefaultSpace)
{
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.LoadScene("three", ThreeSpaces()));
    Scene::Instance()->New("fresh.scene");
    EXPECT_EQ(Names(), std::vector<std::string>{"DefaultSpace"});
    // Layers start at 1 again although the previous scene had reached 3.
    EXPECT_EQ(Layers(), std::vector<int>{1});
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "fresh");
}

TEST(SceneSpaces, SaveAsKeepsTheNameOfANamedScene)
{
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.LoadScene("three", ThreeSpaces()));
    EXPECT_TRUE(Scene::Instance()->SaveAs("copy"));
    // Saving under another name writes a copy; the running scene keeps its name, so a later Save
    // goes to "three".
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "three");
    EXPECT_TRUE(std::filesystem::exists(engine.WorkPath("Resources/Scenes/copy.scene")));
    EXPECT_FALSE(Scene::Instance()->SaveAs(""));
}

TEST(Archetypes, InstantiateReplacesComponentsAndUnknownNamesChangeNothing)
{
    KivTest::HarnessOptions options;
    // The archetype sits at the origin with a scale of 20, which differs from the 100 a new
    // transform starts with.
    options.archetypes = {{"DestroyPart", Object("DestroyPart", json::array({Transform(0, 0, 1, 20, 20)}))}};
    KivTest::EngineHarness engine(options);
    ASSERT_TRUE(engine.LoadScene("three", ThreeSpaces()));

    GameObject* part = Scene::Instance()->SpawnDestroyPart("a", {5, 6, 7});
    ASSERT_NE(part, nullptr);
    const Transform3D& local = part->GetComponent<TransformComp>()->Local();
    // The position comes from the call and replaces the one in the archetype, while the scale is
    // taken over from it.
    EXPECT_EQ(local.position, glm::vec3(5, 6, 7));
    EXPECT_EQ(local.scale, glm::vec3(20, 20, 1));

    GameObject* hero = engine.Find("hero");
    EXPECT_FALSE(Archetype::Instance()->Instantiate("Nope", hero));
    EXPECT_FALSE(Archetype::Instance()->Has("Nope"));
    EXPECT_TRUE(hero->GetComponents().empty());
    // The archetype exists here, so the null result is due to the space alone.
    EXPECT_EQ(Scene::Instance()->CreateFromArchetype("no such space", "DestroyPart"), nullptr);

    // Saving writes the archetypes back through a temporary file.
    ASSERT_TRUE(Scene::Instance()->Save());
    const json saved = json::parse(KivTest::ReadFile(engine.WorkPath(Archetype::kFilePath)));
    // Asking for "Nope" above must not have created an entry.
    EXPECT_EQ(saved["archetypes"].size(), 1u);
}

TEST(SceneChanges, ADelayRunsOutOnTheThirtiethPass)
{
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.LoadScene("three", ThreeSpaces()));
    engine.WriteScene("other", SceneDoc("other", json::array({Space("o", 1)})));
    ChangeSceneMgr::Instance()->RequestSceneChange("other", 0.5f);
    // 29 steps of 0.017 s make 0.493 s, just short of the delay of 0.5 s. The next one brings it
    // to 0.51 s.
    engine.Step(29, 0.017);
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "three");
    engine.Step(1, 0.017);
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "other");
    EXPECT_TRUE(ChangeSceneMgr::Instance()->pendingScene.empty());

    // A request for a missing scene is cleared and the game stays where it is.
    ChangeSceneMgr::Instance()->RequestSceneChange("nowhere", 0.0f);
    // Without a delay the request is handled in the next step. Its name is cleared even on
    // failure, since it would otherwise be tried again in every step.
    engine.Step();
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "other");
    EXPECT_TRUE(ChangeSceneMgr::Instance()->pendingScene.empty());
}

namespace
{
// Asks for a scene change while it initialises.
class SceneRequester : public LogicComp
{
    // The last argument is the type name that the scene document below uses to create the
    // component.
    KIV_TYPE(SceneRequester, LogicComp, "KivTest::SceneRequester")
public:
    SceneRequester() { target.value = "three"; }
    // The delay of one second keeps the request waiting beyond the step in which it is made.
    void LogicInitialize() override { ChangeSceneMgr::Instance()->RequestSceneChange(target.value, 1.0f); }
    Property<std::string> target{"target", mProps};
};
} // namespace

TEST(SceneChanges, ARequestMadeWhileTheNewSceneStartsIsKept)
{
    KivTest::EngineHarness engine;
    // Has to come before the scene is read, because unregistered types are skipped and the request
    // would never be made.
    Factory::Instance()->Register<SceneRequester>();
    ASSERT_TRUE(engine.LoadScene("three", ThreeSpaces()));
    engine.WriteScene(
        "other",
        SceneDoc("other", json::array({Space(
                              "o", 1,
                              json::array({Object(
                                  "asker", json::array({json{{"__type", "KivTest::SceneRequester"}}}))}))})));
    ChangeSceneMgr::Instance()->RequestSceneChange("other", 0.0f);
    engine.Step();
    EXPECT_EQ(Scene::Instance()->GetSceneName(), "other");
    // The step loads "other", and its component asks for "three" during that load. The manager
    // must therefore not clear the pending name after loading, or it would wipe out the new
    // request.
    EXPECT_EQ(ChangeSceneMgr::Instance()->pendingScene, "three");
}
