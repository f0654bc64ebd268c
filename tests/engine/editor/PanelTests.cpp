// Every engine component's inspector panel, row by row: the row is used as a person would, and the
// component's JSON must change under that row's key alone, read back into a fresh component the
// same, and the running state the row stands for must follow.
#include "PanelRig.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/Parallax.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/ShadowLogic.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/gfx/components/Text.hpp"
#include "engine/gfx/components/spine/SpineSkeletonComp.hpp"
#include "engine/manager/Factory.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionComp.hpp"
#include "engine/physics/CollisionTable.hpp"
#include "engine/physics/RigidBody.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <vector>

using namespace Kiv;
using namespace PanelTest;
using KivTest::Commit;

namespace
{

// What is done to a row.
struct Action
{
    enum Kind
    {
        Click,        // a check box or a button
        Type,         // text typed into a field (the index-th field of the row), then Enter
        TypeAndLeave, // the same, ended by clicking elsewhere (multi-line fields)
        Pick,         // a combo opened and the entry named text picked
        Paint,        // the colour swatch clicked: the picker paints kPaint
        Drop,         // the texture kDroppedTexture dropped on the row
        SlideLeft,    // a slider's first half dragged to its minimum
        SlideRight,   // ... to its maximum
    };
    Kind kind;
    std::string text = {};
    int index = 0;
};
Action Click()
{
    return {Action::Click};
}
Action Type(std::string text, int index = 0)
{
    return {Action::Type, std::move(text), index};
}
Action TypeAndLeave(std::string text)
{
    return {Action::TypeAndLeave, std::move(text)};
}
Action Pick(std::string entry)
{
    return {Action::Pick, std::move(entry)};
}
Action Paint()
{
    return {Action::Paint};
}
Action Drop()
{
    return {Action::Drop};
}
Action SlideLeft()
{
    return {Action::SlideLeft};
}
Action SlideRight()
{
    return {Action::SlideRight};
}

using Check = std::function<void(IComp&, PanelRig&)>;

struct RowCase
{
    std::string type;
    std::string label;
    Action action;
    // The JSON pointers the row may change (a pointer covers what lies below it); at least one thing
    // changes. Empty: the JSON stays as it is.
    std::vector<std::string> changes;
    // Properties of the component beyond its defaults.
    json setup = json::object();
    // What the running state must show afterwards.
    Check check = nullptr;
    // Rows used first (a section opened, a value typed), before the JSON is taken.
    std::vector<std::pair<std::string, Action>> before = {};
};

std::ostream& operator<<(std::ostream& out, const RowCase& row)
{
    return out << row.type << " / \"" << row.label << "\"";
}

void Perform(PanelRig& rig, IComp* component, const std::string& label, const Action& action)
{
    KivTest::ImGuiHarness& ui = rig.Ui();
    const auto panel = rig.PanelOf(component);
    switch (action.kind)
    {
    case Action::Click:
    case Action::Paint:
        ASSERT_TRUE(ui.Click(label, panel, action.index)) << "no row " << label;
        break;
    case Action::Type:
        ASSERT_TRUE(ui.Type(label, action.text, panel, action.index)) << "no row " << label;
        break;
    case Action::TypeAndLeave:
        ASSERT_TRUE(ui.Type(label, action.text, panel, action.index, Commit::ClickAway))
            << "no row " << label;
        break;
    case Action::Pick:
        ASSERT_TRUE(ui.Click(label, panel)) << "no row " << label;
        ui.Frame(panel); // the popup shows
        ASSERT_TRUE(ui.Click(action.text, panel)) << "no entry " << action.text;
        break;
    case Action::Drop:
        ASSERT_TRUE(rig.DropTextureOn(label, component)) << "no row " << label;
        break;
    case Action::SlideLeft:
    case Action::SlideRight:
    {
        const auto slider = ui.Find(label);
        ASSERT_TRUE(slider) << "no row " << label;
        const float y = slider->Center().y;
        const float from = slider->min.x + (slider->max.x - slider->min.x) * 0.25f;
        const float to = action.kind == Action::SlideLeft ? slider->min.x - 300.0f : slider->max.x + 300.0f;
        ui.Drag(ImVec2(from, y), ImVec2(to, y), panel);
        break;
    }
    }
}

bool Covered(const std::string& path, const std::vector<std::string>& allowed)
{
    for (const std::string& prefix : allowed)
        if (path == prefix || path.rfind(prefix + "/", 0) == 0) return true;
    return false;
}

json SoundJson(const std::string& name, const std::string& file, json positions = nullptr)
{
    json sound{{"name", name}, {"filename", file}, {"volume", 0.5}, {"paused", true}, {"looping", 0}};
    sound["positions"] = std::move(positions);
    return sound;
}
json Sounds(std::vector<json> sounds)
{
    json list = json::array();
    for (json& sound : sounds)
        list.push_back(json{{"sound_val", std::move(sound)}});
    return json{{"data", json{{"sounds", std::move(list)}}}};
}
json OneSound()
{
    return Sounds({SoundJson("hit", "Resources/Audio/sfx_hit.wav", json::array({json{{"value", 5}}}))});
}
json TwoSounds()
{
    return Sounds(
        {SoundJson("hit", "Resources/Audio/sfx_hit.wav"), SoundJson("jump", "Resources/Audio/sfx_jump.wav")});
}
const json kSmallFont = {{"m_font_using", "DejaVuSans"},
                         {"m_font_size", 16.0},
                         {"m_bitmap_width", 256},
                         {"m_bitmap_height", 256},
                         {"filename", "Resources/Fonts/DejaVuSans_s16_b256x256.png"}};
json WithSmallFont(json extra)
{
    json j = kSmallFont;
    j.update(extra);
    return j;
}
const json kTwoFrames = {{"mpAnim",
                          {{"name", "walk"},
                           {"duration", 1.0},
                           {"framecount", 2},
                           {"frames", {{{"name", "a.png"}}, {{"name", "b.png"}}}},
                           {"delays", {{{"time", 0.1}}, {{"time", 0.5}}}}}}};
json Emitting(json settings)
{
    return {{"mEmitProperties", std::move(settings)}};
}
const json kParticleFrames = {{"UsingAnim", true},
                              {"SpriteAnim",
                               {{"name", ""},
                                {"duration", 0.0},
                                {"framecount", 1},
                                {"frames", {{{"name", "spark.png"}}}},
                                {"delays", {{{"time", 0.1}}}}}}};

template <class T> T& As(IComp& component)
{
    return static_cast<T&>(component);
}

std::vector<RowCase> TransformAndPhysicsRows()
{
    return {
        {"Kiv::TransformComp", "Translation", Type("5"), {"/mLocal/pos/x"}},
        {"Kiv::TransformComp", "Scale", Type("7", 1), {"/mLocal/scale/y"}},
        {"Kiv::TransformComp",
         "Rotation",
         Type("90"),
         {"/mLocal/rot"},
         {},
         [](IComp& c, PanelRig&)
         { EXPECT_NEAR(As<TransformComp>(c).Local().rotation, std::numbers::pi_v<float> / 2, 1e-6f); }},

        {"Kiv::RigidBody", "Velocity", Type("3"), {"/mVelocity/x"}},
        {"Kiv::RigidBody", "Acceleration", Type("3", 1), {"/mAcceleration/y"}},
        {"Kiv::RigidBody", "Gravity", Type("-9", 1), {"/mGravity/y"}},
        {"Kiv::RigidBody", "Drag", Type("0.5"), {"/mDrag"}},
        {"Kiv::RigidBody",
         "Static",
         Click(),
         {"/mInvMass"},
         {},
         [](IComp& c, PanelRig&) { EXPECT_TRUE(As<RigidBody>(c).IsStatic()); }},
        {"Kiv::RigidBody",
         "Static",
         Click(),
         {"/mInvMass"},
         {{"mInvMass", 0.0}},
         [](IComp& c, PanelRig&)
         { EXPECT_EQ(As<RigidBody>(c).mInvMass.value, 1.0f) << "back from static: exactly 1"; }},
        {"Kiv::RigidBody",
         "Mass",
         Type("4"),
         {"/mInvMass"},
         {},
         [](IComp& c, PanelRig&) { EXPECT_EQ(As<RigidBody>(c).mInvMass.value, 0.25f); }},
        {"Kiv::RigidBody",
         "Mass",
         Type("0"),
         {},
         {},
         [](IComp& c, PanelRig&)
         { EXPECT_EQ(As<RigidBody>(c).mInvMass.value, 1.0f) << "a mass of 0 is refused"; }},
        {"Kiv::RigidBody",
         "Coefficient of Restitution",
         Type("3"),
         {"/mRestitution"},
         {},
         [](IComp& c, PanelRig&)
         { EXPECT_EQ(As<RigidBody>(c).mRestitution.value, 1.0f) << "clamped to 0..1"; }},
    };
}

std::vector<RowCase> ColliderRows()
{
    std::vector<RowCase> rows;
    for (const char* type :
         {"Kiv::CollisionComp", "Kiv::AABBCollision", "Kiv::CircleCollision", "Kiv::OBBCollision"})
    {
        rows.push_back({type, "Disable collider", Click(), {"/mGhost"}, {}, [](IComp& c, PanelRig&) {
                            EXPECT_TRUE(As<CollisionComp>(c).IsGhost());
                        }});
        rows.push_back({type, "Rotation", Type("1.5"), {"/transform/rot"}});
    }
    const std::string collider = "Kiv::CollisionComp";
    rows.push_back({collider, "Translation", Type("0.5"), {"/transform/pos/x"}});
    rows.push_back({collider, "Scale", Type("2", 1), {"/transform/scale/y"}});
    rows.push_back({collider,
                    "Collision Table type",
                    Type("Enemy"),
                    {"/collision_type"},
                    {},
                    [](IComp& c, PanelRig&)
                    {
                        auto& shape = As<CollisionComp>(c);
                        EXPECT_EQ(shape.GetTag(), "Enemy");
                        EXPECT_EQ(shape.GetTagId(), CollisionTable::Instance()->Intern("Enemy"))
                            << "the tag the collision step uses follows";
                    }});
    rows.push_back({collider,
                    "Create Given Tag",
                    Click(),
                    {},
                    {},
                    [](IComp&, PanelRig&) { EXPECT_TRUE(CollisionTable::Instance()->HasTag("Fresh")); },
                    {{"Collision Table type", Type("Fresh")}}});
    rows.push_back({collider, "Edit Table", Click(), {}, {}, [](IComp&, PanelRig& rig) {
                        EXPECT_EQ(rig.CollisionTableOpenings(), 1);
                    }});
    return rows;
}

} // namespace

class Panels : public ::testing::TestWithParam<RowCase>
{
protected:
    static void SetUpTestSuite() { sRig = new PanelRig(); }
    static void TearDownTestSuite()
    {
        delete sRig;
        sRig = nullptr;
    }
    static PanelRig* sRig;
};
PanelRig* Panels::sRig = nullptr;

TEST_P(Panels, RowWritesItsOwnKey)
{
    const RowCase& row = GetParam();
    ASSERT_TRUE(sRig->Engine().Started());
    json setup = row.setup;
    setup["__type"] = row.type;
    IComp* component = sRig->Load(setup);
    ASSERT_NE(component, nullptr);
    const auto panel = sRig->PanelOf(component);
    sRig->Ui().Frame(panel);
    for (const auto& [label, action] : row.before)
        Perform(*sRig, component, label, action);

    const json before = component->GetJson();
    Perform(*sRig, component, row.label, row.action);
    const json after = component->GetJson();

    const json patch = json::diff(before, after);
    if (row.changes.empty())
        EXPECT_TRUE(patch.empty()) << "changed: " << patch.dump();
    else
        EXPECT_FALSE(patch.empty()) << "nothing changed";
    for (const json& op : patch)
        EXPECT_TRUE(Covered(op.at("path"), row.changes)) << "changed elsewhere: " << op.dump();

    std::unique_ptr<IComp> fresh(Factory::Instance()->Create(row.type.c_str()));
    ASSERT_NE(fresh, nullptr);
    fresh->FromJson(after);
    EXPECT_EQ(fresh->GetJson(), after) << "reads back the same";

    if (row.check) row.check(*component, *sRig);
    EXPECT_TRUE(sRig->Ui().DuplicateIds().empty()) << "two rows of the panel share an id";
}

INSTANTIATE_TEST_SUITE_P(TransformAndPhysics, Panels, ::testing::ValuesIn(TransformAndPhysicsRows()));
INSTANTIATE_TEST_SUITE_P(Colliders, Panels, ::testing::ValuesIn(ColliderRows()));
