// Space files: writing and reading back, the refusals (names that are not plain, files that are
// missing, not JSON or malformed) and reading into a live space without touching it on failure.
#include "engine/logic/level/SpaceFile.hpp"

#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"
#include "scenegen/SceneBuilder.hpp"
#include "support/EngineHarness.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Kiv;
using nlohmann::json;
namespace fs = std::filesystem;

namespace
{
// Saves and loads spaces as files in the engine's work folder, and checks both what is accepted
// and what a refusal leaves behind. Each test starts from a live space "Level" with two objects.
// Good files come from WriteSpaceFile or a JSON dump and broken ones from Write, which puts down
// any text. Reading happens in two stages that can fail separately: ReadSpaceFile checks the outer
// form of the file, and BuildSpace turns its data into objects. ReadSpaceFileInto goes from file
// to live space in one call.
class SpaceFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.Started());
        // The tests rely on these values: layer 3, the crate at x 5 and the lamp's tag "Light".
        json level =
            SceneGen::Space("Level", 3,
                            json::array({SceneGen::Obj("crate").Add(SceneGen::Transform(5, 6)).Json(),
                                         SceneGen::Obj("lamp").Tag("Light").Json()}));
        ASSERT_TRUE(engine.LoadScene("spaces", SceneGen::Scene("spaces", json::array({level}))));
    }
    void Write(const std::string& name, const std::string& text)
    {
        // No space may have been saved yet in this work folder, so its directory is made first.
        fs::create_directories(engine.WorkPath("Resources/Spaces"));
        KivTest::WriteFile(engine.WorkPath("Resources/Spaces/" + name + ".space"), text);
    }
    GameObject* Level() { return Scene::Instance()->GetSpace("Level"); }
    // Compares the type name as text, so it counts components reporting exactly that name and not
    // those derived from it.
    static int Count(const GameObject& space, const char* typeName)
    {
        int count = 0;
        for (IComp* component : space.GetComponents())
            if (std::string(component->GetTypeName()) == typeName) ++count;
        return count;
    }

    KivTest::EngineHarness engine;
};

TEST_F(SpaceFiles, AWrittenSpaceReadsBackWithItsNameAndDataCompactly)
{
    // Three names are in play and must not be mixed up: the file is "saved", the name stored in it
    // "Typed_Name", and the space object inside its data "Level".
    ASSERT_TRUE(WriteSpaceFile("saved", "Typed_Name", *Level()));
    const std::string text = KivTest::ReadFile(engine.WorkPath("Resources/Spaces/saved.space"));
    EXPECT_EQ(text.find('\n'), std::string::npos) << "written without indentation";

    const std::optional<SpaceFile> file = ReadSpaceFile("saved");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->spaceName, "Typed_Name");
    EXPECT_EQ(file->spaceData, Level()->GetJson());

    // The built space does not join the scene, so the test has to destroy it itself at the end.
    GameObject* built = BuildSpace(*file);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetName(), "Level");
    EXPECT_EQ(built->GetSpaceId(), 3);
    ASSERT_NE(built->FindChildByName("crate"), nullptr);
    EXPECT_EQ(built->FindChildByName("crate")->GetComponent<TransformComp>()->Local().position.x, 5.0f);
    EXPECT_TRUE(built->FindChildByName("lamp")->HasTag("Light"));
    EXPECT_EQ(Scene::Instance()->GetSpaces().size(), 1u) << "building touches no scene";
    GameObject::DestroyNow(built);
}

TEST_F(SpaceFiles, NamesThatAreNotPlainAndBrokenFilesAreRefused)
{
    // Each file breaks one rule: JSON cut off, an array at the top, no SpaceData, text as
    // SpaceData, and a number as SpaceName.
    Write("notjson", "{\"SpaceData\": ");
    Write("array", "[1, 2]");
    Write("nodata", "{\"SpaceName\": \"x\"}");
    Write("datatext", "{\"SpaceData\": \"space\"}");
    Write("nametype", "{\"SpaceName\": 4, \"SpaceData\": {}}");
    KivTest::WriteFile(engine.WorkPath("outside.space"), "{\"SpaceData\": {\"name\": \"x\"}}");
    // The first four names are refused as names (empty, a step upwards, a slash, a dot), "missing"
    // for want of a file, and the rest for their content.
    for (const char* name :
         {"", "../outside", "a/b", "a.b", "missing", "notjson", "array", "nodata", "datatext", "nametype"})
        EXPECT_FALSE(ReadSpaceFile(name)) << name;
    EXPECT_EQ(SpaceFilePath("../outside"), "");
    EXPECT_EQ(SpaceFilePath("Menu_Main"), "Resources/Spaces/Menu_Main.space");

    EXPECT_FALSE(WriteSpaceFile("../outside", "x", *Level()));
    EXPECT_EQ(KivTest::ReadFile(engine.WorkPath("outside.space")), "{\"SpaceData\": {\"name\": \"x\"}}");
}

TEST_F(SpaceFiles, DataThatDoesNotReadAsAnObjectBuildsNothing)
{
    // SpaceData is an object in both files, which is all ReadSpaceFile asks of it. The number in
    // place of the components and the missing name are only noticed by BuildSpace.
    Write("badcomps", "{\"SpaceData\": {\"name\": \"S\", \"spaceid\": 1, \"comps\": 7}}");
    Write("noname", "{\"SpaceData\": {\"spaceid\": 1}}");
    for (const char* name : {"badcomps", "noname"})
    {
        const std::optional<SpaceFile> file = ReadSpaceFile(name);
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(BuildSpace(*file), nullptr) << name;
    }
}

TEST_F(SpaceFiles, ReadingIntoALiveSpaceReplacesItsChildrenAndKeepsItsNameLayerAndSpaceComponents)
{
    // Name and layer differ from those of "Level" and 3, so taking either over from the file would
    // show.
    json other = SceneGen::Space("Other", 9, json::array({SceneGen::Obj("tree").Json()}), false);
    Write("other", json{{"SpaceName", "Other"}, {"SpaceData", other}}.dump());
    Level()->GetComponent<SpaceRenderComp>()->SetVisible(true);

    ASSERT_TRUE(ReadSpaceFileInto("other", *Level()));
    // Finding the space under "Level" again is itself the check that it kept its name.
    GameObject* level = Level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetSpaceId(), 3);
    EXPECT_EQ(level->FindChildByName("crate"), nullptr);
    EXPECT_NE(level->FindChildByName("tree"), nullptr);
    // Exactly one of each: the space components are neither lost with the old children nor doubled
    // by those of the file.
    EXPECT_EQ(Count(*level, "Kiv::SpaceRenderComp"), 1);
    EXPECT_EQ(Count(*level, "Kiv::IComp"), 1);
    EXPECT_TRUE(level->GetComponent<SpaceRenderComp>()->IsVisible());
}

TEST_F(SpaceFiles, AFileThatFailsLeavesTheLiveSpaceAsItWas)
{
    // The fault sits in a child, so it appears only once building has begun; the live space must
    // not be left half replaced even then.
    Write("broken", "{\"SpaceData\": {\"name\": \"S\", \"children\": [{\"name\": 5}]}}");
    // The JSON covers the children and components as well, so one comparison shows whether
    // anything changed.
    const json before = Level()->GetJson();
    EXPECT_FALSE(ReadSpaceFileInto("broken", *Level()));
    EXPECT_FALSE(ReadSpaceFileInto("missing", *Level()));
    EXPECT_EQ(Level()->GetJson(), before);
}

TEST_F(SpaceFiles, AWriteThatCannotReplaceTheFileSaysSoAndLeavesItsPlace)
{
    // A folder in the file's place: the rename over it fails.
    fs::create_directories(engine.WorkPath("Resources/Spaces/busy.space/inside"));
    // The folder bearing the target's name is not empty, so a file cannot be renamed over it.
    EXPECT_FALSE(WriteSpaceFile("busy", "busy", *Level()));
    EXPECT_TRUE(fs::is_directory(engine.WorkPath("Resources/Spaces/busy.space/inside")));
    // A temporary file left by the failed write would appear here as a second entry.
    for (const auto& entry : fs::directory_iterator(engine.WorkPath("Resources/Spaces")))
        EXPECT_EQ(entry.path().filename(), "busy.space") << "no temporary file left behind";
}
} // namespace
