// The graphics system without a GL context (headless engine runs): registration by space layer
// and how it follows spaces that are removed, moved or left, the renderable updates, the debug
// shapes, cameras and viewports, the mouse seen through a camera, and the colour and viewport
// JSON forms.
#include "GfxScenes.hpp"

#include "engine/gfx/Color.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/Light.hpp"
#include "engine/gfx/components/LineRenderer.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/resources/Model.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

using namespace Kiv;
using namespace GfxTest;
using Build::Object;
using Build::Space;
using Build::Sprite;

namespace
{

// A renderable that counts its updates, as sprite sheets and particles advance in theirs.
class CountingRenderable : public Renderable
{
    KIV_TYPE(CountingRenderable, Renderable, "KivTest::CountingRenderable")
public:
    // Does not call the base Update, so counting is its only effect.
    void Update() override { ++updates; }
    int updates = 0;
};

// Runs read and returns the text of the JSON exception it throws, or an empty string when it
// succeeds. Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& read)
{
    try
    {
        read();
    }
    catch (const json::exception& e)
    {
        return e.what();
    }
    return "";
}

// ---------------------------------------------------------------------------------------------
// Colours and viewports in JSON

TEST(ColorJson, MissingKeysKeepTheirChannelsAndOnlyNumbersAreRead)
{
    const struct
    {
        const char* text;
        Color expected;
    } cases[] = {
        {R"({"red": 1})", {1, 0.2f, 0.3f, 0.4f}},
        {R"({"red": true, "alpha": 0})", {1, 0.2f, 0.3f, 0}},
        {R"({"green": null, "blue": 7})", {0.1f, 0.2f, 7, 0.4f}},
        {R"({"red": -2, "green": 3000000000})", {-2, 3e9f, 0.3f, 0.4f}},
    };
    for (const auto& c : cases)
    {
        // Each case starts from the same four distinct values, so a channel still at its start
        // value was skipped. In the table true reads as 1, null leaves green at 0.2, and -2 and
        // 3000000000 arrive without being clamped to 0..1.
        Color color(0.1f, 0.2f, 0.3f, 0.4f);
        color.FromJson(json::parse(c.text));
        EXPECT_EQ(color, c.expected) << c.text;
    }
}

TEST(ColorJson, BadValuesFailWithTheLibrarysTextAndKeepWhatWasRead)
{
    Color color(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_NE(ErrorOf([&] { color.FromJson(json::parse(R"({"red": 0.5, "green": "x"})")); })
                  .find("type must be number, but is string"),
              std::string::npos);
    // Red was read before green threw, and it stays at 0.5: a failed read on a bare Color is not
    // rolled back.
    EXPECT_EQ(color, Color(0.5f, 0.2f, 0.3f, 0.4f));
    EXPECT_NE(ErrorOf([&] { color.FromJson(json::array()); }).find("cannot use operator[] with array"),
              std::string::npos);

    // As a component property the whole colour is kept when the read fails.
    Renderable renderable;
    // Red is valid here and would turn 0 if the property kept partial reads; blue is an object,
    // which makes the read throw.
    EXPECT_NE(
        ErrorOf([&] { renderable.FromJson(json::parse(R"({"m_modul_col": {"red": 0, "blue": {}}})")); }), "");
    EXPECT_EQ(renderable.m_modul_col.value, Color(1, 1, 1, 1));
}

TEST(ColorJson, WritesFourFloatsThatReadBackExactlyAndNaNNeverEquals)
{
    json j;
    // Quarters are exact in binary floating point, so the written values can be compared with the
    // parsed text without a tolerance.
    Color(0.25f, 0.5f, 0.75f, 1.0f).ToJson(j);
    EXPECT_EQ(j, json::parse(R"({"red": 0.25, "green": 0.5, "blue": 0.75, "alpha": 1.0})"));
    // nlohmann treats 1 and 1.0 as equal, so the comparison above does not prove the kind of
    // number stored.
    EXPECT_TRUE(j["red"].is_number_float());
    EXPECT_EQ(Color(0, 0, 0, 0).FromJson(j), Color(0.25f, 0.5f, 0.75f, 1.0f));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both sides hold the same NaN, which IEEE comparison still counts as different from itself.
    EXPECT_TRUE(Color(nan, 0, 0, 0) != Color(nan, 0, 0, 0));
    EXPECT_FALSE(Color(0, 0, 0, 0) != Color(0, 0, 0, 0));
}

TEST(ViewportJson, EveryKeyIsRequiredAndTheNameIsNotCompared)
{
    Viewport viewport;
    viewport.position = {0.25f, 0.5f};
    viewport.dimensions = {0.5f, 0.25f};
    viewport.color = Color(0.1f, 0.2f, 0.3f, 0.4f);
    viewport.SetBaseName("minimap");
    json j;
    JsonTraits<Viewport>::Write(j, viewport);
    Viewport read;
    JsonTraits<Viewport>::Read(j, read);
    EXPECT_TRUE(JsonTraits<Viewport>::Equal(read, viewport));
    // Equal ignores the name, so the name's round trip needs a check of its own.
    EXPECT_EQ(read.GetName(), "minimap");
    read.SetBaseName("other");
    EXPECT_TRUE(JsonTraits<Viewport>::Equal(read, viewport));

    json missing = j;
    missing.erase("colourA");
    // The absent key reads as null, which is why the message speaks of a null and not of a missing
    // key.
    EXPECT_NE(
        ErrorOf([&] { JsonTraits<Viewport>::Read(missing, read); }).find("type must be number, but is null"),
        std::string::npos);
    json badName = j;
    badName["name"] = 3;
    EXPECT_NE(ErrorOf([&] { JsonTraits<Viewport>::Read(badName, read); })
                  .find("type must be string, but is number"),
              std::string::npos);
    json booleans = j;
    // A boolean passes as a number, as it does for Color: true becomes 1.
    booleans["colourR"] = true;
    JsonTraits<Viewport>::Read(booleans, read);
    EXPECT_EQ(read.color.r, 1.0f);
}

TEST(RenderableJson, DefaultsKeysAndTypes)
{
    Renderable renderable;
    // Going through the JSON form pins the key names used in scene files as well as the default
    // values.
    const json written = renderable.GetJson();
    EXPECT_EQ(written["filename"], "Resources/Sprites/Default.png");
    EXPECT_EQ(written["m_modul_col"],
              json::parse(R"({"red": 1.0, "green": 1.0, "blue": 1.0, "alpha": 1.0})"));
    EXPECT_EQ(written["m_my_blending"], 0u);
    EXPECT_EQ(written["mBorderMode"], 0u);
    EXPECT_EQ(written["mRowsCols"], json::parse(R"({"x": 1.0, "y": 1.0})"));
    for (const char* key : {"mbIsVisible", "mbIsEnabled"})
        EXPECT_EQ(written[key], true) << key;
    for (const char* key : {"mbSpriteFlipX", "mbSpriteFlipY"})
        EXPECT_EQ(written[key], false) << key;
    EXPECT_EQ(Light().mFilename.value, "Resources/Sprites/Light2.png");

    EXPECT_TRUE(Light().IsA<Renderable>());
    EXPECT_TRUE(LineRenderer().IsA<Renderable>());
    EXPECT_STREQ(Camera().GetTypeName(), "Kiv::Camera");
    Factory* factory = Factory::Instance();
    factory->Initialize();
    for (const char* name : {"Kiv::Renderable", "Kiv::Camera", "Kiv::Light"})
        EXPECT_TRUE(factory->Holds(name)) << name;
    // LineRenderer is a Renderable in code, yet the factory does not hold its name.
    EXPECT_FALSE(factory->Holds("Kiv::LineRenderer"));
    // No harness runs in this test, so the factory singleton is destroyed by hand and does not
    // outlive it.
    Factory::DestroyInstance();
}

// ---------------------------------------------------------------------------------------------
// Registration and spaces (a headless engine: no window, no context)

class Registration : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(engine.Started()); }

    // Spaces at the given layers, each with two renderables and a camera.
    void LoadSpaces(const std::vector<int>& layers)
    {
        json spaces = json::array();
        for (int layer : layers)
        {
            // The layer number ends every name: layer 5 gives S5, a5, b5 and cam5, which is how
            // the tests find the objects.
            const std::string n = std::to_string(layer);
            spaces.push_back(Space("S" + n, layer,
                                   {Object("a" + n, 0, 0, 0, 10, 10, {Sprite({})}),
                                    Object("b" + n, 0, 0, 0, 10, 10, {Sprite({.type = "Kiv::Light"})}),
                                    Build::CameraObject("cam" + n, {})}));
        }
        ASSERT_TRUE(engine.LoadScene("layers", Build::Scene(spaces)));
    }

    // Every renderable and camera of every space is filed, once, under its space's layer, and the
    // lists hold nothing else.
    void ExpectFiledWithTheirSpaces()
    {
        // The walk over the scene checks each component that should be filed and counts it.
        // Comparing the totals afterwards catches entries left behind by removed spaces, which the
        // walk alone cannot see. Only direct children of a space are visited, which is enough for
        // the flat spaces LoadSpaces builds.
        std::size_t renderables = 0;
        std::size_t cameras = 0;
        for (GameObject* space : Scene::Instance()->GetSpaces())
        {
            // Read after the change under test, so the expected layer is the one the space has
            // now.
            const int layer = space->GetSpaceId();
            for (GameObject* object : space->GetChildren())
                for (IComp* component : object->GetComponents())
                {
                    // The cast also matches derived classes, so a Light counts as a renderable.
                    if (auto* r = dynamic_cast<Renderable*>(component))
                    {
                        ++renderables;
                        ExpectListed(graphics->Renderables(), r, layer, object->GetName());
                    }
                    if (auto* c = dynamic_cast<Camera*>(component))
                    {
                        ++cameras;
                        ExpectListed(graphics->Cameras(), c, layer, object->GetName());
                    }
                }
        }
        EXPECT_EQ(Count(graphics->Renderables()), renderables);
        EXPECT_EQ(Count(graphics->Cameras()), cameras);
    }

    // Checks a registration from both ends: the slot inside the entry names the layer, and that
    // layer's list holds the pointer exactly once.
    template <class T>
    static void ExpectListed(const LayerRegistry<T>& registry, T* entry, int layer, const std::string& name)
    {
        EXPECT_EQ(entry->graphicsSlot.Layer(), layer) << name;
        auto it = registry.Lists().find(layer);
        // Stops here when the layer has no list, before the iterator is dereferenced below.
        ASSERT_NE(it, registry.Lists().end()) << name;
        EXPECT_EQ(std::count(it->second.begin(), it->second.end(), entry), 1) << name;
    }

    // Sums over the lists of all layers, so an entry filed twice counts twice.
    template <class T> static std::size_t Count(const LayerRegistry<T>& registry)
    {
        std::size_t n = 0;
        registry.ForEach([&n](T*) { ++n; });
        return n;
    }

    // Members are initialised in the order they are declared, so the harness is up by the time the
    // Graphics singleton is fetched below.
    KivTest::EngineHarness engine;
    Graphics* graphics = Graphics::Instance();
};

TEST_F(Registration, EveryComponentIsFiledUnderItsSpacesLayer)
{
    // The gaps between the layers show that lists are keyed by layer number and not by the
    // position of the space.
    LoadSpaces({0, 2, 5});
    ExpectFiledWithTheirSpaces();
    EXPECT_FALSE(graphics->HasContext());
    // Two, because the light is filed with the renderables while the camera has a registry of its
    // own.
    EXPECT_EQ(graphics->Renderables().Lists().at(5).size(), 2u);
}

TEST_F(Registration, RemovingAndMovingSpacesKeepsEveryRegistrationWithItsSpace)
{
    Scene* scene = Scene::Instance();
    // Each change is a function so that it looks up its space only after LoadSpaces has built the
    // scene for that case; a space pointer taken here would belong to an earlier scene.
    const struct
    {
        const char* what;
        std::vector<int> layers;
        std::function<void()> change;
    } cases[] = {
        {"remove layer 0 of sparse layers",
         {0, 2, 5},
         [&] { scene->RemoveSpace(scene->GetSpaceByLayer(0)); }},
        {"remove a middle layer", {0, 2, 5}, [&] { scene->RemoveSpace(scene->GetSpaceByLayer(2)); }},
        {"remove the first of 1, 2, 3", {1, 2, 3}, [&] { scene->RemoveSpace(scene->GetSpaceByLayer(1)); }},
        {"move the last space first", {0, 2, 5}, [&] { scene->MoveSpace(scene->GetSpaceByLayer(5), 1); }},
        {"move a space to the end", {1, 2, 3, 4}, [&] { scene->MoveSpace(scene->GetSpaceByLayer(1), 3); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadSpaces(c.layers);
        c.change();
        ExpectFiledWithTheirSpaces();
    }
}

TEST_F(Registration, AnObjectThatChangedSpacesLeavesTheListItWasFiledIn)
{
    LoadSpaces({0, 1});
    GameObject* moving = engine.Find("a0");
    Renderable* renderable = moving->GetComponent<Renderable>();
    Scene::Instance()->GetSpaceByLayer(1)->LinkChild(moving);
    // Linking the object to another space does not refile its renderable: the slot still names
    // layer 0 although the parent is now layer 1. Removal therefore has to go by the slot, or the
    // entry would stay behind in list 0.
    EXPECT_EQ(renderable->graphicsSlot.Layer(), 0);
    GameObject::DestroyNow(moving);
    // The renderable is destroyed by now, so its pointer serves only as a value to search for and
    // must not be followed.
    for (const auto& [layer, list] : graphics->Renderables().Lists())
        EXPECT_EQ(std::count(list.begin(), list.end(), renderable), 0) << layer;
    // Only b0 is left in layer 0, while a1 and b1 in layer 1 are untouched.
    EXPECT_EQ(graphics->Renderables().Lists().at(0).size(), 1u);
    EXPECT_EQ(graphics->Renderables().Lists().at(1).size(), 2u);
}

TEST_F(Registration, InitialisingAgainFilesOnceAtTheEndAndShutdownClearsTheSharedParts)
{
    LoadSpaces({0});
    Renderable* first = engine.Find("a0")->GetComponent<Renderable>();
    // Loading has already initialised a0, so this is its second time. The entry moves to the end
    // instead of being added again: a0, b0 becomes b0, a0 and the size stays 2.
    first->Initialize();
    // A reference into the registry, so the size check after Shutdown sees the change.
    const auto& list = graphics->Renderables().Lists().at(0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.back(), first);

    first->Shutdown();
    EXPECT_FALSE(first->graphicsSlot.IsRegistered());
    EXPECT_EQ(first->mModel, nullptr);
    EXPECT_EQ(first->mTransform, nullptr);
    EXPECT_EQ(list.size(), 1u);
    // Leaving twice, or a renderable that never had an owner, is harmless.
    first->Shutdown();
    Renderable ownerless;
    ownerless.Shutdown();
}

TEST_F(Registration, RenderablesUpdateHeadlessWhileEnabledWhetherVisibleOrNot)
{
    LoadSpaces({0});
    GameObject* space = Scene::Instance()->GetSpaceByLayer(0);
    // The space is hidden as well, so the counts show that neither the space's visibility nor the
    // component's own holds updates back.
    space->GetComponent<SpaceRenderComp>()->SetVisible(false);
    auto add = [&](bool visible, bool enabled)
    {
        GameObject* object = new GameObject("counted");
        space->AddChild(object);
        auto* counted = object->AddComponent(new CountingRenderable());
        // The flags are set before Initialize, so the component has them from its first update on.
        counted->mbIsVisible.value = visible;
        counted->mbIsEnabled.value = enabled;
        object->Initialize();
        return counted;
    };
    CountingRenderable* shown = add(true, true);
    CountingRenderable* invisible = add(false, true);
    CountingRenderable* disabled = add(true, false);
    // Three steps give exactly three updates, so one step updates each enabled renderable once.
    engine.Step(3);
    EXPECT_EQ(shown->updates, 3);
    EXPECT_EQ(invisible->updates, 3);
    EXPECT_EQ(disabled->updates, 0);
}

TEST_F(Registration, ARenderableDestroyedByAnotherOnesUpdateIsNotUpdated)
{
    LoadSpaces({0});
    GameObject* space = Scene::Instance()->GetSpaceByLayer(0);
    struct Killer : CountingRenderable
    {
        void Update() override
        {
            ++updates;
            // std::exchange empties the member before the object is destroyed, so a further update
            // would not destroy it a second time.
            if (victim) GameObject::DestroyNow(std::exchange(victim, nullptr));
        }
        GameObject* victim = nullptr;
    };
    GameObject* killerObject = space->AddChild(new GameObject("killer"));
    GameObject* victimObject = space->AddChild(new GameObject("victim"));
    auto* killer = killerObject->AddComponent(new Killer());
    auto* victim = victimObject->AddComponent(new CountingRenderable());
    killer->victim = victimObject;
    // Registration appends to the layer's list, so initialising the killer first makes it update
    // first. The victim is then destroyed while the pass is still under way and its own turn has
    // yet to come; the other order would update the victim before it dies and prove nothing.
    killerObject->Initialize();
    victimObject->Initialize();
    (void)victim;
    graphics->UpdateRenderables(); // under the sanitizers a freed victim would be caught here
    // The victim's own count cannot be checked, since the component was freed together with its
    // object.
    EXPECT_EQ(killer->updates, 1);
}

// ---------------------------------------------------------------------------------------------
// Debug shapes and the line renderer

TEST(DebugShapes, RectanglesArcsAndTheLineCapacity)
{
    KivTest::EngineHarness engine;
    Graphics* graphics = Graphics::Instance();
    EXPECT_FALSE(graphics->CreateDefaultResources()) << "headless: no basic program";
    // The call above returns false, yet the line renderer is there, so debug shapes can be
    // collected without a context.
    LineRenderer* lines = graphics->GetDebugLineRenderer();
    ASSERT_NE(lines, nullptr);
    // A reference to the model's vertices, so it shows each shape drawn later. A line takes two
    // vertices: line n is at v[2n] and v[2n + 1].
    const auto& v = lines->GetLineModel()->vertices;
    const Color red(1, 0, 0, 1);

    // The position is the centre: with size 4 x 2 around (10, 20), x runs from 8 to 12 and the
    // upper edge is at y = 21. The outline starts at the upper left corner, and v[7], the end of
    // the fourth line, closes it there.
    graphics->DrawDebugRect(10, 20, 4, 2, red);
    ASSERT_EQ(lines->LineCount(), 4u);
    EXPECT_EQ(v[0].position, glm::vec3(8, 21, 0));
    EXPECT_EQ(v[1].position, glm::vec3(12, 21, 0));
    EXPECT_EQ(v[7].position, glm::vec3(8, 21, 0));
    EXPECT_EQ(v[0].color, glm::vec4(1, 0, 0, 1));

    // Clearing makes the next shape start at v[0] again, which the checks below rely on.
    lines->Clear();
    // The rotated outline starts at the right-top corner, not at the left one as above. That
    // corner is (2, 1), and a quarter turn takes (x, y) to (-y, x).
    graphics->DrawDebugRotatedRect(0, 0, 4, 2, std::numbers::pi_v<float> / 2, red);
    ASSERT_EQ(lines->LineCount(), 4u);
    // P2 (right-top corner before turning) becomes (-1, 2) after a quarter turn.
    EXPECT_NEAR(v[0].position.x, -1.0f, 1e-5f);
    EXPECT_NEAR(v[0].position.y, 2.0f, 1e-5f);

    lines->Clear();
    // The end angle 1 lies behind the start angle 3, so a full turn is added to it and the arc
    // runs from 3 to about 7.28. Its 24 lines end at v[47].
    graphics->DrawDebugArc(0, 0, 10, red, 3.0f, 1.0f);
    ASSERT_EQ(lines->LineCount(), 24u);
    const float end = 1.0f + 2.0f * std::numbers::pi_v<float>;
    EXPECT_NEAR(v[0].position.x, 10 * std::cos(3.0f), 1e-4f);
    EXPECT_NEAR(v[47].position.x, 10 * std::cos(end), 1e-3f);
    EXPECT_NEAR(v[47].position.y, 10 * std::sin(end), 1e-3f);

    lines->Clear();
    // Adds one line more than fits.
    for (unsigned i = 0; i < LineRenderer::kDebugCapacity + 1; ++i)
        lines->AddLine({float(i), 0, 0}, {float(i), 1, 0}, red);
    EXPECT_EQ(lines->LineCount(), LineRenderer::kDebugCapacity);
    // The last vertex belongs to the line with i = 2047, so the extra line was dropped and did not
    // overwrite an earlier one.
    EXPECT_EQ(v.back().position, glm::vec3(2047, 1, 0));
}

// ---------------------------------------------------------------------------------------------
// Cameras and viewports

TEST(Cameras, InitialisingPlacesTheCameraAndTakesItsStartingPosition)
{
    KivTest::EngineHarness engine;
    json withStart = Build::Camera({});
    withStart["m_starting_pos"] = {{"pos", {{"x", 10}, {"y", 0}, {"z", 0}}}};
    ASSERT_TRUE(engine.LoadScene(
        "cams", Build::Scene({Space("Main", 0,
                                    {Object("flat", 30, 40, 0, 2, 2, {Build::Camera({})}, 0.5f),
                                     Object("raised", 0, 0, 5, 1, 1, {Build::Camera({})}),
                                     Object("started", 0, 0, 0, 1, 1, {withStart})})})));
    Camera* flat = engine.Find("flat")->GetComponent<Camera>();
    // A camera at depth 0 is lifted to 1, while the one at depth 5 keeps its place.
    EXPECT_EQ(engine.Find("flat")->GetTransform()->Local().position.z, 1.0f);
    EXPECT_EQ(engine.Find("raised")->GetTransform()->Local().position.z, 5.0f);
    // The scene gives this camera no starting position, so it takes the position it was placed at,
    // with the lifted depth of 1.
    EXPECT_EQ(flat->m_starting_pos.value.position, glm::vec3(30, 40, 1));
    EXPECT_EQ(flat->mAngle, 0.5f);
    // A starting position given in the file is kept, although the object itself stands at x = 0.
    EXPECT_EQ(engine.Find("started")->GetComponent<Camera>()->m_starting_pos.value.position,
              glm::vec3(10, 0, 0));

    // The view follows position and rotation, never the object's scale.
    const glm::mat4 view = flat->GetViewMatrix();
    // The fourth column holds the camera's position itself, not its negative, so the matrix places
    // the camera and is not the inverse of that placement. The first column keeps length 1
    // although the object is 2 x 2.
    EXPECT_NEAR(view[3][0], 30.0f, 1e-5f);
    EXPECT_NEAR(view[3][1], 40.0f, 1e-5f);
    EXPECT_NEAR(view[0][0], std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(glm::length(glm::vec3(view[0])), 1.0f, 1e-5f);

    engine.Find("flat")->GetTransform()->Local().rotation = 1.25f;
    // mAngle is a copy of the transform's rotation, and Update brings it up to date.
    flat->Update();
    EXPECT_EQ(flat->mAngle, 1.25f);
}

TEST(Cameras, ProjectionWithoutTransformAndViewportMaps)
{
    Camera camera;
    // This camera has no object and is not initialised, so the angle is set by hand.
    camera.mAngle = 0.0f;
    const glm::mat4 view = camera.GetViewMatrix();
    // Without a transform the view falls back to the origin at depth 10.
    EXPECT_EQ(glm::vec3(view[3]), glm::vec3(0, 0, 10));
    const glm::mat4 projection = camera.GetProjectionMatrix();
    // The projection is orthographic: the scales are 2 / width and 2 / height of the default 1600
    // x 900 view, and the z terms come from a near plane at 0.01 and a far plane at 1000.
    EXPECT_FLOAT_EQ(projection[0][0], 2.0f / 1600.0f);
    EXPECT_FLOAT_EQ(projection[1][1], 2.0f / 900.0f);
    EXPECT_FLOAT_EQ(projection[2][2], -2.0f / (1000.0f - 0.01f));
    EXPECT_FLOAT_EQ(projection[3][2], -(1000.0f + 0.01f) / (1000.0f - 0.01f));
    EXPECT_FLOAT_EQ(projection[3][3], 1.0f);

    Viewport viewport;
    viewport.position = {0.0f, 0.5f};
    viewport.dimensions = {0.5f, 0.5f};
    // Fractions scale by the window size: 0.5 * 900 puts the lower edge at 450, and 0.5 * 1600 by
    // 0.5 * 900 gives 800 x 450.
    EXPECT_EQ(ViewportPixels(viewport, 1600, 900), (PixelRect{0, 450, 800, 450}));
    const glm::mat4 toViewport = viewport.GetWindowToViewportMatrix();
    // The matrix subtracts the viewport's centre, here (0.25, 0.75), and divides by its
    // dimensions, so opposite corners land on -0.5 and 0.5: (0 - 0.25) / 0.5 = -0.5.
    EXPECT_EQ(glm::vec2(toViewport * glm::vec4(0.0f, 0.5f, 0, 1)), glm::vec2(-0.5f, -0.5f));
    EXPECT_EQ(glm::vec2(toViewport * glm::vec4(0.5f, 1.0f, 0, 1)), glm::vec2(0.5f, 0.5f));
    // A width this small is treated as 1 instead of being divided by: the centre is then x = 0.5,
    // and 0.25 - 0.5 = -0.25. Dividing by 0.005 would give 49.5. The height of 1 is used as it is,
    // with its centre at 0.5 + 0.5 = 1, so 0.75 - 1 = -0.25.
    viewport.dimensions = {0.005f, 1.0f};
    EXPECT_EQ(glm::vec2(viewport.GetWindowToViewportMatrix() * glm::vec4(0.25f, 0.75f, 0, 1)),
              glm::vec2(-0.25f, -0.25f));
    viewport.dimensions = {-0.5f, -1.0f};
    // Negative dimensions come out as 0 pixels, while the position is still scaled as usual.
    EXPECT_EQ(ViewportPixels(viewport, 1600, 900), (PixelRect{0, 450, 0, 0}));
}

TEST(Cameras, TheMouseIsSeenThroughACameraComponent)
{
    // Fixes the mouse at pixel (0, 0) of a 1600 x 900 window, so the result does not depend on a
    // real mouse or display.
    struct Backend : InputBackend
    {
        void GetMouseState(int& x, int& y) override { x = 0, y = 0; }
        int ShowCursor(int) override { return 1; }
        void GetWindowSize(int& w, int& h) override { w = 1600, h = 900; }
    };
    KivTest::EngineHarness engine;
    ASSERT_TRUE(engine.LoadScene(
        "mouse",
        Build::Scene({Space(
            "Main", 0, {Object("cam", 100, 50, 0, 1, 1, {Build::Camera({.viewW = 1600, .viewH = 900})})})})));
    InputManager::Instance()->SetBackend(std::make_unique<Backend>());
    const glm::vec4 world =
        InputManager::Instance()->GetMouseWorldPosition(*engine.Find("cam")->GetComponent<Camera>());
    // Mouse pixels count down from the upper left corner while world y goes up, so pixel (0, 0) is
    // the view's upper left. The view is as large as the window, one unit per pixel, which puts
    // that corner at (-800, 450) from the camera; the camera at (100, 50) moves it to (-700, 500).
    EXPECT_FLOAT_EQ(world.x, -800.0f + 100.0f);
    EXPECT_FLOAT_EQ(world.y, 450.0f + 50.0f);
    EXPECT_FLOAT_EQ(world.w, 1.0f);
}

} // namespace
