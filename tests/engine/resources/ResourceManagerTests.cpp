// The resource manager's single-thread behaviour: ids, look-ups by extension, the two list forms,
// keep-alive across a scene switch, bundles and failures. No GL context is needed: without one
// the importers decode but make no GL objects.
#include "support/ResourceFiles.hpp"

#include "engine/gfx/resources/ShaderProgram.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/resources/DefaultShaders.hpp"

#include <gtest/gtest.h>
#include <set>

using namespace Kiv;
using namespace KivTest;

namespace
{
// Feeds lists, single paths and bundles to a manager and checks which resources it then holds and
// under which ids. A scene switch is the recurring sequence: Clear sets the old resources aside,
// FromJson takes back those the new list names and reads the rest, and ReleaseKeepAlive lets go of
// what remains. Comparing pointers from before and after it tells a resource taken back from one
// read anew. The shader tests follow the same course with programs built from bundles of stage
// files.
const std::string kJson = GetTypeName<JsonDocument>();

class ResourceManagerTest : public ::testing::Test
{
protected:
    ResourceSandbox sandbox;
};

TEST_F(ResourceManagerTest, IdsComeFromTheListOrTheCounterAndNeverWrapToZero)
{
    ResourceManager& rm = sandbox.StartManager();
    rm.SetMultithreading(false); // registration in list order
    const auto files = sandbox.WriteJsonFiles("f", 4);

    // An id of 0 asks for the counter's value. 41 moves the counter to 42, the second file takes
    // 42 and leaves 43, and 7 is below the counter and does not move it back.
    rm.FromJson(ResourceList({files[0], files[1], files[2]}, {41, 0, 7}));
    EXPECT_EQ(rm.FindByPath(files[0])->GetId(), 41u);
    EXPECT_EQ(rm.FindByPath(files[1])->GetId(), 42u) << "after registering 41 the next id is 42";
    EXPECT_EQ(rm.FindByPath(files[2])->GetId(), 7u);
    EXPECT_EQ(rm.NextResourceId(), 43u);

    // Registering the highest 32-bit id leaves the counter no higher value, so the next resource
    // gets the same id: at this limit ids are no longer unique.
    auto last = std::make_shared<IResource>();
    last->mFilePath.value = "last";
    last->mResourceID.value = 0xFFFFFFFFu;
    rm.Register("test", last);
    auto after = std::make_shared<IResource>();
    after->mFilePath.value = "after";
    rm.Register("test", after);
    EXPECT_EQ(after->GetId(), 0xFFFFFFFFu) << "the counter saturates instead of giving out 0";

    EXPECT_EQ(rm.Clear(), 5u);
    EXPECT_EQ(rm.NextResourceId(), 1u);
    // The listed 3 is ignored for the resource taken back, whose 41 lifts the fresh counter to 42
    // before the second file asks for an id.
    rm.FromJson(ResourceList({files[0], files[3]}, {3, 0}));
    EXPECT_EQ(rm.FindByPath(files[0])->GetId(), 41u) << "a resource taken back keeps its old id";
    EXPECT_EQ(rm.FindByPath(files[3])->GetId(), 42u);
}

TEST_F(ResourceManagerTest, ASceneSwitchReadsOnlyTheFilesTheOldSceneDidNotHave)
{
    ResourceManager& rm = *ResourceManager::Instance();
    CountingJson* importer = BindCounting<CountingJson>(rm, "json");
    sandbox.StartManager();
    const auto files = sandbox.WriteJsonFiles("shared", 16);
    // Scene A holds files 0 to 11 and scene B files 4 to 15, so 4 to 11 are taken back and only 12
    // to 15 are read.
    const std::vector<std::string> sceneA(files.begin(), files.begin() + 12);
    const std::vector<std::string> sceneB(files.begin() + 4, files.end()); // shares 8 of its 12

    rm.FromJson(ResourceList(sceneA));
    EXPECT_EQ(importer->loads, 12);
    const auto sharedBefore = rm.FindByPath(files[4]);
    // A weak pointer, because a shared one would itself keep the resource alive and hide whether
    // the manager let it go.
    std::weak_ptr<IResource> dropped = rm.FindByPath(files[0]);

    EXPECT_EQ(rm.Clear(), 12u);
    rm.FromJson(ResourceList(sceneB));
    rm.ReleaseKeepAlive();

    EXPECT_EQ(importer->loads, 12 + 4);
    EXPECT_EQ(rm.FindByPath(files[4]), sharedBefore) << "the shared file is the same resource";
    EXPECT_TRUE(dropped.expired()) << "what the new scene did not take back is released";
    EXPECT_EQ(RegisteredPaths(rm, kJson).size(), 12u);
    EXPECT_EQ(rm.KeepAliveCount(), 0u);
}

TEST_F(ResourceManagerTest, ImportersAreChosenByTheExactExtension)
{
    ResourceManager& rm = sandbox.StartManager();
    // Where the file system ignores case, the two names are one file; the results stay the same
    // because both are written with the same content.
    sandbox.WritePng("pic.png", 2, 2);
    sandbox.WritePng("pic.PNG", 2, 2);
    for (const char* path : {"data.json", "data.Json", "noextension", "data.json.bak", "sound.wav"})
        sandbox.Write(path, "{}");
    const struct
    {
        const char* path;
        bool loads;
    } cases[] = {
        {"pic.png", true},      {"pic.PNG", false},       {"data.json", true},  {"data.Json", false},
        {"noextension", false}, {"data.json.bak", false}, {"sound.wav", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rm.Load(c.path) != nullptr, c.loads) << c.path;
    EXPECT_EQ(rm.FindByPath("pic.PNG"), nullptr);
}

TEST_F(ResourceManagerTest, TheFirstBindingOfAnExtensionWins)
{
    struct Hooked : IResourceImporter
    {
        // The count lives in the test, not in the importer, because ownership passes to
        // RegisterImporter and the object may be gone when the count is read.
        int* registered;
        explicit Hooked(int* counter) : registered(counter) {}
        void OnRegistered() override { ++*registered; }
    };
    ResourceManager& rm = *ResourceManager::Instance();
    int first = 0;
    int second = 0;
    EXPECT_TRUE(rm.RegisterImporter("json", std::make_unique<Hooked>(&first)));
    // The second call returns true although its importer is not used: true means the extension has
    // an importer, and the untouched counter shows that OnRegistered ran for the first alone.
    EXPECT_TRUE(rm.RegisterImporter("json", std::make_unique<Hooked>(&second)));
    EXPECT_FALSE(rm.RegisterImporter("", std::make_unique<Hooked>(&second)));
    EXPECT_FALSE(rm.RegisterImporter("txt", nullptr));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(rm.FindImporter("txt"), nullptr);
}

TEST_F(ResourceManagerTest, TheOlderListFormLoadsEachFileAtOnceInOrder)
{
    ResourceManager& rm = *ResourceManager::Instance();
    CountingJson* importer = BindCounting<CountingJson>(rm, "json");
    sandbox.StartManager();
    sandbox.Write("b.json", "[1]");
    sandbox.Write("a.json", "[2]");

    testing::internal::CaptureStdout();
    rm.FromJson(OlderResourceList({"b.json", "missing.json", "a.json"}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open the resource file \"missing.json\"\n");

    std::vector<std::string> calls;
    for (const ImporterCall& call : importer->Calls())
        calls.push_back(call.what + " " + call.path);
    // Each file is post-loaded before the next is read, so a later entry may rely on an earlier
    // one being ready. The missing file costs a message and does not end the list.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"load b.json", "postload b.json", "load a.json", "postload a.json"}));
}

TEST_F(ResourceManagerTest, TheCurrentListFormSurvivesAWriteAndARead)
{
    ResourceManager& rm = sandbox.StartManager();
    sandbox.WritePng("Resources/Sprites/Default.png", 4, 4);
    sandbox.Write("level.json", "{}");
    // A new manager counts from 1, so ids 5 and 9 can only come back if they are read from the
    // written list.
    rm.FromJson(ResourceList({"Resources/Sprites/Default.png", "level.json"}, {5, 9}));

    json written;
    rm.ToJson(written);
    EXPECT_EQ(written["Version"], 1);
    EXPECT_EQ(written["ResourceBundles"], json::array());
    ASSERT_EQ(written["ResourceTypeMap"].size(), 2u);
    EXPECT_EQ(written["ResourceTypeMap"][0]["Type"], "Kiv::Texture") << "type keys in ascending order";
    EXPECT_EQ(written["ResourceTypeMap"][1]["Type"], kJson);
    EXPECT_EQ(
        written["ResourceTypeMap"][0]["Resources"][0],
        (json{{"mFilePath", "Resources/Sprites/Default.png"}, {"mResourceID", 5}, {"mResourceName", ""}}));

    // Nothing of the first manager may help the second read. rm refers to a destroyed object from
    // here on.
    ResourceManager::DestroyInstance();
    ResourceManager& fresh = sandbox.StartManager();
    fresh.FromJson(written);
    EXPECT_EQ(fresh.FindByPath("Resources/Sprites/Default.png")->GetId(), 5u);
    EXPECT_EQ(fresh.FindByPath("level.json")->GetId(), 9u);
    EXPECT_NE(fresh.GetTexture("Resources/Sprites/Default.png"), nullptr);
}

TEST_F(ResourceManagerTest, AnEmptyManagerWritesANullTypeMap)
{
    json written;
    sandbox.StartManager().ToJson(written);
    // With no resources the type map is null while the bundles are an empty array; the whole
    // document is compared, so a reader can count on both forms.
    EXPECT_EQ(written,
              (json{{"ResourceTypeMap", nullptr}, {"ResourceBundles", json::array()}, {"Version", 1}}));
}

TEST_F(ResourceManagerTest, ResourceListFilesThatCannotBeReadReportFalse)
{
    ResourceManager& rm = sandbox.StartManager();
    sandbox.Write("a.json", "{}");
    // Three ways to fail: text that ends too early, valid JSON that is no list, and a list whose
    // type map is a number. The call has to report them by its result, since an exception let
    // through would fail the test.
    sandbox.Write("broken.list", "{\"ResourceTypeMap\": [");
    sandbox.Write("null.list", "null");
    sandbox.Write("wrongtype.list", "{\"Version\": 1, \"ResourceTypeMap\": 3}");
    sandbox.Write("good.list", ResourceList({"a.json"}).dump());

    testing::internal::CaptureStdout();
    EXPECT_FALSE(rm.LoadFromFile("nothere.list"));
    EXPECT_FALSE(rm.LoadFromFile("broken.list"));
    EXPECT_FALSE(rm.LoadFromFile("null.list"));
    EXPECT_FALSE(rm.LoadFromFile("wrongtype.list"));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("The resource list \"broken.list\" could not be read"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("The resource list \"wrongtype.list\" could not be read"), std::string::npos);
    EXPECT_TRUE(rm.LoadFromFile("good.list"));
    EXPECT_NE(rm.FindByPath("a.json"), nullptr);
}

TEST_F(ResourceManagerTest, AMissingFileIsReportedOnceAndNotReadAgainUntilTheNextScene)
{
    ResourceManager& rm = sandbox.StartManager();
    testing::internal::CaptureStdout();
    EXPECT_EQ(rm.Load("late.json"), nullptr);
    EXPECT_EQ(rm.Load("late.json"), nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Could not open the resource file \"late.json\"\n");

    sandbox.Write("late.json", "{}");
    EXPECT_EQ(rm.Load("late.json"), nullptr) << "a failed path is not tried on every call";
    rm.Clear();
    EXPECT_NE(rm.Load("late.json"), nullptr);
}

TEST_F(ResourceManagerTest, UnusableFilesInABatchStillGiveResources)
{
    ResourceManager& rm = sandbox.StartManager();
    sandbox.Write("broken.png", "not a picture");
    testing::internal::CaptureStdout();
    rm.FromJson(ResourceList({"absent.json", "broken.png"}));
    // The whole output is compared: the missing JSON file adds no message here, though a single
    // Load of such a path prints one.
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "The picture \"broken.png\" is not read: not a PNG file (its first bytes are no PNG signature)\n"
        "Unable to load the texture - in texture LoadFromFile");

    auto document = rm.GetResource<JsonDocument>("absent.json");
    // In a batch even a missing file is registered, unlike with Load, which returns null. Callers
    // have to look at the payload to learn whether reading worked.
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->GetData()->is_null()) << "a JSON file that does not open is a null document";
    auto texture = rm.GetTexture("broken.png");
    ASSERT_NE(texture, nullptr) << "registered, so the file is not read again";
    EXPECT_EQ(texture->GetData()->GetSurface(), nullptr);
}

// Bundles read from a list name their members by id. An id means what this document lists under
// it, not whatever registered resource happens to carry that id.
TEST_F(ResourceManagerTest, BundleMemberIdsAreResolvedThroughTheDocument)
{
    ResourceManager& rm = sandbox.StartManager();
    rm.SetMultithreading(false); // registration in list order
    const auto files = sandbox.WriteJsonFiles("m", 3);
    rm.FromJson(ResourceList({files[0], files[1]}, {1, 2})); // files[1] has id 2
    rm.Clear();

    // The document calls files[1] 1 and files[2] 2. files[1] comes back from the keep-alive list
    // with id 2, so in the manager 1 belongs to nothing and 2 finds files[1]; looking members up
    // there would give the wrong ones.
    json doc = ResourceList({files[1], files[2]}, {1, 2});
    const std::string type = GetTypeName<ShaderProgram>();
    doc["ResourceBundles"] = json::array({
        {{"mBundleType", type},
         {"mFilePath", "p.shader"},
         {"mBundleName", ""},
         {"mBundleResourceIDs", {1, 2}}},
        {{"mBundleType", type},
         {"mFilePath", "q.shader"},
         {"mBundleName", ""},
         {"mBundleResourceIDs", {0, 2, 0xCDCDCDCDu, 77}}},
        {{"mBundleType", "Kiv::Nothing"}, {"mFilePath", "r.shader"}, {"mBundleResourceIDs", {1}}},
    });
    rm.FromJson(doc);

    // files[1] was taken back with its old id 2, which files[2] has now been given as well.
    const auto m1 = rm.FindByPath(files[1]);
    const auto m2 = rm.FindByPath(files[2]);
    ASSERT_EQ(rm.FindById(2), m1) << "the set-up this test is about";
    EXPECT_EQ(rm.FindBundle("p.shader")->mBundleResources, (IResourceImporter::ResourceList{m1, m2}));
    EXPECT_EQ(rm.FindBundle("q.shader")->mBundleResources, (IResourceImporter::ResourceList{m2}))
        << "0 and 0xCDCDCDCD are skipped, an unknown id leaves no empty member";
    EXPECT_EQ(rm.FindBundle("r.shader"), nullptr) << "no importer builds that type";
    EXPECT_EQ(rm.GetShaderProgram("p.shader"), nullptr) << "json members build no program";

    json written;
    // A null member is added by hand because reading a list leaves none. The result holds 2 twice
    // since both members carry that id.
    rm.FindBundle("p.shader")->mBundleResources.push_back(nullptr);
    rm.FindBundle("p.shader")->ToJson(written);
    EXPECT_EQ(written["mBundleResourceIDs"], (json{2, 2})) << "null members are not written";
}

TEST_F(ResourceManagerTest, CreateBundleNeedsEveryMemberRegistered)
{
    ResourceManager& rm = sandbox.StartManager();
    sandbox.Write("a.json", "{}");
    rm.Load("a.json");
    EXPECT_EQ(rm.CreateBundle("t", "b", {"a.json", "nothere.json"}), nullptr);
    EXPECT_EQ(rm.FindBundle("Resources/Bundles/b"), nullptr);

    auto bundle = rm.CreateBundle("t", "b", {"a.json"});
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->mFilePath.value, "Resources/Bundles/b");
    EXPECT_EQ(bundle->mBundleName.value, "b");
    EXPECT_EQ(rm.CreateBundle("t", "b", {"a.json"}), bundle) << "bundles are unique by path";
}

class HeadlessShaderTest : public ResourceManagerTest
{
protected:
    // Writes six files, a vertex and a fragment stage for each of three programs. One source
    // serves both kinds, as nothing is compiled without a GL context.
    void WriteDefaultStages()
    {
        for (const char* name : {"basic", "lines", "text"})
            for (const char* extension : {"vert", "frag"})
                sandbox.Write(std::string("Resources/Shaders/") + name + "." + extension,
                              "#version 420 core\nvoid main() {}\n");
    }
};

// Without a GL context (headless runs) the default programs exist, unlinked, so start-up and
// scene loading work the same way.
TEST_F(HeadlessShaderTest, ProgramsTakenBackAcrossASceneAreNotBuiltAgain)
{
    ResourceManager& rm = sandbox.StartManager();
    WriteDefaultStages();
    ASSERT_TRUE(LoadDefaultShaderPrograms());
    const auto basic = rm.GetShaderProgram("Resources/Shaders/basic.shader");
    ASSERT_NE(basic, nullptr);
    EXPECT_FALSE(basic->GetData()->IsLinked());
    testing::internal::CaptureStdout();
    // This path is only the key the program is registered under. Load wants a file and returns
    // null, while GetShaderProgram finds the program.
    EXPECT_EQ(rm.Load("Resources/Shaders/basic.shader"), nullptr) << "no file of that name exists";
    testing::internal::GetCapturedStdout();

    json scene;
    rm.ToJson(scene);
    ASSERT_EQ(scene["ResourceBundles"].size(), 3u);
    rm.Clear();
    rm.FromJson(scene);
    rm.ReleaseKeepAlive();

    EXPECT_EQ(rm.GetShaderProgram("Resources/Shaders/basic.shader"), basic);
    const auto programs = RegisteredPaths(rm, GetTypeName<ShaderProgram>());
    // A set hides repeats, so the size of the list is checked as well: three names and three
    // entries mean no program is registered twice.
    EXPECT_EQ(std::set<std::string>(programs.begin(), programs.end()),
              (std::set<std::string>{"Resources/Shaders/basic.shader", "Resources/Shaders/lines.shader",
                                     "Resources/Shaders/text.shader"}))
        << "each once: taken back, not built again";
    EXPECT_EQ(programs.size(), 3u);
    EXPECT_TRUE(LoadDefaultShaderPrograms()) << "running it again builds nothing new";
    EXPECT_EQ(rm.GetShaderProgram("Resources/Shaders/basic.shader"), basic);

    // A list that names the bundles but not the programs they built still takes the programs back.
    json bundlesOnly;
    rm.ToJson(bundlesOnly);
    json stagesOnly = json::array();
    // Keeps the entries of other types, so the document still has the stages and the bundles made
    // from them but no longer names a program.
    for (const json& entry : bundlesOnly["ResourceTypeMap"])
        if (entry["Type"] != GetTypeName<ShaderProgram>()) stagesOnly.push_back(entry);
    bundlesOnly["ResourceTypeMap"] = stagesOnly;
    rm.Clear();
    rm.FromJson(bundlesOnly);
    rm.ReleaseKeepAlive();
    // The same pointer shows that restoring the bundle took the old program from the keep-alive
    // list instead of building one, which has to happen before ReleaseKeepAlive.
    EXPECT_EQ(rm.GetShaderProgram("Resources/Shaders/basic.shader"), basic);
}

TEST_F(HeadlessShaderTest, AMissingStageFailsTheStartUpStep)
{
    sandbox.StartManager();
    WriteDefaultStages();
    // Five of the six stages remain, so two programs still have both of theirs; one missing stage
    // is enough for false.
    std::filesystem::remove(sandbox.Folder() / "Resources/Shaders/text.frag");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadDefaultShaderPrograms());
    testing::internal::GetCapturedStdout();
}

} // namespace
