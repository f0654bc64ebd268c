// The one test every row table runs (see PanelRig.hpp): the row is used, the JSON changes under the
// row's key alone and reads back the same, the running state follows, and no two rows share an id;
// and the panels drawn without input.
#include "PanelRig.hpp"

#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/IComp.hpp"

#include <memory>

using namespace PanelTest;

TEST_P(Panels, RowWritesItsOwnKey)
{
    const RowCase& row = GetParam();
    ASSERT_TRUE(sRig->Engine().Started());
    json setup = row.setup;
    setup["__type"] = row.type;
    Kiv::IComp* component = sRig->Load(setup);
    ASSERT_NE(component, nullptr);
    sRig->Ui().Frame(sRig->PanelOf(component));
    for (const auto& [label, action] : row.before)
        KivTest::UseRow(sRig->Ui(), sRig->PanelOf(component), label, action);
    KivTest::ExpectRowWrites(sRig->Ui(), *component, row.label, row.action, row.changes);
    if (row.check) row.check(*component, *sRig);
}

namespace
{
struct AtRest
{
    std::string type;
    json setup = json::object();
};

json FullEmitterRecord(const json& changed)
{
    json settings;
    Kiv::JsonTraits<Kiv::EmitterProperties>::Write(settings, Kiv::EmitterProperties{});
    settings.update(changed);
    return settings;
}
} // namespace

// The inspector tells an edit by comparing a component's JSON before and after its panel: a panel
// drawn without input must leave it exactly as it was, also for values the rows would round (an
// inverse mass, a rotation shown in degrees) or could not show (a frame count the lists disagree
// with, a loop count of -1, a shape outside the table).
TEST(PanelsAtRest, DrawingAPanelChangesNothing)
{
    PanelRig rig;
    ASSERT_TRUE(rig.Engine().Started());
    const json handMadeFrames = {{"name", "odd"},
                                 {"duration", 0.0},
                                 {"framecount", 1},
                                 {"frames", json::array({{{"name", "a.png"}}, {{"name", "b.png"}}})},
                                 {"delays", json::array({{{"time", 0.1}}, {{"time", 0.2}}})}};
    const json foreverSound = {{"sounds", json::array({{{"sound_val",
                                                         {{"name", "loop"},
                                                          {"filename", "Resources/Audio/sfx_hit.wav"},
                                                          {"volume", 0.3},
                                                          {"paused", true},
                                                          {"looping", -1},
                                                          {"positions", json::array({{{"value", 7}}})}}}}})}};
    const std::vector<AtRest> components = {
        {"Kiv::TransformComp", {{"mLocal", {{"rot", 0.1}}}}},
        {"Kiv::RigidBody", {{"mInvMass", 0.3}, {"mRestitution", 0.7}}},
        {"Kiv::CollisionComp", {{"transform", {{"rot", 0.3}}}}},
        {"Kiv::AABBCollision"},
        {"Kiv::CircleCollision"},
        {"Kiv::OBBCollision"},
        {"Kiv::Renderable"},
        {"Kiv::Sprite", {{"mpAnim", handMadeFrames}}},
        {"Kiv::Sprite", {{"mbUsingSpritesheet", true}}},
        {"Kiv::Camera"},
        {"Kiv::Camera", {{"mbUseFrameBuff", true}, {"mbClearBG", true}}},
        {"Kiv::Light"},
        {"Kiv::Text",
         {{"m_font_using", "DejaVuSans"},
          {"m_font_size", 16.0},
          {"m_bitmap_width", 256},
          {"m_bitmap_height", 256},
          {"filename", "Resources/Fonts/DejaVuSans_s16_b256x256.png"}}},
        {"Kiv::Emitter", {{"data", foreverSound}}},
        {"Kiv::Emitter", {{"data", foreverSound}, {"Music", true}}},
        {"Kiv::PositionAtPoint", {{"space", "Main"}}},
        {"Kiv::ParticleEmitter",
         {{"mEmitProperties", FullEmitterRecord({{"EmitShapeType", 9}, {"UsingAnim", true}})}}},
        {"Kiv::Parallax"},
        {"Kiv::CameraSync"},
        {"Kiv::SpineSkeletonComp", {{"m_filename", "demo_hero"}, {"curr_animation", 3}}},
        {"Kiv::ShadowLogic", {{"obj_name", "Lamp"}}},
    };
    for (const AtRest& entry : components)
    {
        SCOPED_TRACE(entry.type + " " + entry.setup.dump());
        json setup = entry.setup;
        setup["__type"] = entry.type;
        Kiv::IComp* component = rig.Load(setup);
        ASSERT_NE(component, nullptr);
        const json before = component->GetJson();
        rig.Ui().Frames(3, rig.PanelOf(component));
        EXPECT_EQ(json::diff(before, component->GetJson()), json::array());
        EXPECT_GT(rig.Ui().DrawnItemCount(), 0) << "the panel draws its rows";
        EXPECT_TRUE(rig.Ui().DuplicateIds().empty());
    }
}

// Showing a renderable's panel turns a blend mode the table does not name into the first entry,
// "Alpha", as the combo row does; a clamping border mode (2 or 3, which the draw knows but the
// table does not name) shows as "Repeat" and is kept.
TEST(PanelsAtRest, UnnamedModes)
{
    PanelRig rig;
    Kiv::IComp* component =
        rig.Load({{"__type", "Kiv::Renderable"}, {"m_my_blending", 7}, {"mBorderMode", 2}});
    ASSERT_NE(component, nullptr);
    rig.Ui().Frame(rig.PanelOf(component));
    EXPECT_EQ(component->GetJson().at("m_my_blending"), 0);
    EXPECT_TRUE(rig.Ui().HasText("Alpha"));
    EXPECT_EQ(component->GetJson().at("mBorderMode"), 2);
    EXPECT_TRUE(rig.Ui().HasText("Repeat"));
}

// Components without a panel draw nothing.
TEST(PanelsAtRest, ComponentsWithoutAPanelDrawNothing)
{
    PanelRig rig;
    for (const char* type :
         {"Kiv::SpaceRenderComp", "Kiv::IComp", "Kiv::SMComponent", "Kiv::Listener", "Kiv::MusicMgr"})
    {
        std::unique_ptr<Kiv::IComp> component(Kiv::Factory::Instance()->Create(type));
        ASSERT_NE(component, nullptr) << type;
        const json before = component->GetJson();
        rig.Ui().Frame(rig.PanelOf(component.get()));
        EXPECT_EQ(rig.Ui().DrawnItemCount(), 0) << type;
        EXPECT_EQ(component->GetJson(), before) << type;
    }
}
