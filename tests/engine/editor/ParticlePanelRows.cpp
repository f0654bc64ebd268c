// The rows of the particle emitter's panel.
#include "PanelRig.hpp"

#include "engine/gfx/components/ParticleEmitter.hpp"

using namespace Kiv;
using namespace PanelTest;

namespace
{
// Builds the table of rows for the particle emitter's panel and hands it to the shared row test as
// one parameter list. Each entry joins a label, an input action and the JSON paths that action is
// expected to change. Entries on the emitter's settings go through SettingRow, which puts the
// record's key in front of the path. Those that need a certain shape or an animation start from a
// complete record made by Settings, with Shape or OneFrame choosing what differs from the
// defaults. Checks on the running emitter read the same record through SettingsOf.
const std::string kEmitter = "Kiv::ParticleEmitter";

// The whole record (reading one needs every key) with some settings changed.
json Settings(const json& changed)
{
    json settings;
    // Starts from a default-built EmitterProperties, so each key that Write produces is present
    // before anything is changed.
    JsonTraits<EmitterProperties>::Write(settings, EmitterProperties{});
    // update replaces whole top-level values and does not merge nested objects. A changed
    // SpriteAnim must therefore bring all of its own keys, as OneFrame does.
    settings.update(changed);
    return {{"mEmitProperties", std::move(settings)}};
}

// Takes the number as a plain int, so a row can also load a shape the table does not name, such as
// 9.
json Shape(int shape)
{
    return Settings({{"EmitShapeType", shape}});
}

// An animation of one frame, switched on. The frame count matches the one entry in each list, so
// the rows "Frame 0" and "Delay 0" have an entry to edit, and typing 2 as the frame number is a
// real change.
json OneFrame()
{
    return Settings({{"UsingAnim", true},
                     {"SpriteAnim",
                      {{"name", ""},
                       {"duration", 0.0},
                       {"framecount", 1},
                       {"frames", json::array({{{"name", "spark.png"}}})},
                       {"delays", json::array({{{"time", 0.1}}})}}}});
}

// A row on one setting of the record.
RowCase SettingRow(std::string label, PanelAction action, const std::string& key)
{
    // The key carries no leading slash and may itself go deeper: "ScaleRangeStartMin/x" becomes
    // "/mEmitProperties/ScaleRangeStartMin/x".
    return Row(kEmitter, std::move(label), std::move(action), {"/mEmitProperties/" + key});
}

// Gives the record held by the live component, not its JSON. The end-maximum colour can only be
// checked this way, because its edit never shows in the JSON. The reference lasts no longer than
// the component.
const EmitterProperties& SettingsOf(IComp& c)
{
    return As<ParticleEmitter>(c).mEmitProperties.value;
}

std::vector<RowCase> ParticleRows()
{
    // The second argument of Type picks the field within a row, counted from 0: Type("5", 1) on
    // the life time row reaches LifeRangeEnd, and Type("0.5", 3) on a colour row reaches alpha. A
    // value typed or picked here has to differ from the one loaded, or the listed path would not
    // change. A row without a path expects the JSON to stay as it was, so it needs an Expect to
    // show that the edit arrived.
    std::vector<RowCase> rows = {
        Row(kEmitter, "Enable Visibility", Click(), {"/mbIsVisible"}),
        Row(kEmitter, "Change the Sprite image", Type("Resources/Sprites/Demo/spark.png"), {"/filename"}),
        Row(kEmitter, "Turn on Coloring of particles", Click(), {"/mModColor"}),
        Row(kEmitter, "Blending Mode", Pick("Alpha"), {"/m_my_blending"}),
        SettingRow("Max particles (-1 is no limit)", Type("4"), "MaxActiveCount"),
        SettingRow("Emit rate (-1 is no limit)", Type("10"), "EmitRate"),
        SettingRow("Use Physics", Click(), "UsePhysics"),
        SettingRow("Animate Properties", Click(), "AnimateProps"),
        SettingRow("Animate Physics Properties", Click(), "AnimatePhxProps"),
        SettingRow("Lock Rotation", Click(), "LockRot"),
        SettingRow("Life time range", Type("5", 1), "LifeRangeEnd"),
        SettingRow("Rotation-Start min/max range", Type("1"), "RotRangeStartMin"),
        SettingRow("Rotation-End min/max range", Type("2", 1), "RotRangeEndMax"),
        SettingRow("Scale-Start min range", Type("4"), "ScaleRangeStartMin/x"),
        SettingRow("Scale-Start max range", Type("5", 1), "ScaleRangeStartMax/y"),
        SettingRow("Scale-End min range", Type("6"), "ScaleRangeEndMin/x"),
        SettingRow("Scale-End max range", Type("7", 1), "ScaleRangeEndMax/y"),
        SettingRow("Color-Start min range", Type("0.5"), "ColorRangeStartMin/red"),
        SettingRow("Color-Start max range", Type("0.5", 1), "ColorRangeStartMax/green"),
        // The end-minimum colour is what the file keeps under both end keys.
        Row(kEmitter, "Color-End min range", Type("0.5", 2),
            {"/mEmitProperties/ColorRangeEndMin/blue", "/mEmitProperties/ColorRangeEndMax/blue"}),
        // The end-maximum colour is never saved (its key holds the end minimum): the edit reaches the
        // running emitter alone.
        Row(kEmitter, "Color-End max range", Type("0.5", 3))
            .Expect([](IComp& c, PanelRig&) { EXPECT_EQ(SettingsOf(c).ColorRangeEndMax.a, 0.5f); }),
        SettingRow("Velocity-Start min range", Type("10", 1), "VelRangeStartMin/y"),
        SettingRow("Velocity-Start max range", Type("10"), "VelRangeStartMax/x"),
        SettingRow("Velocity-End min range", Type("10", 1), "VelRangeEndMin/y"),
        SettingRow("Velocity-End max range", Type("10"), "VelRangeEndMax/x"),
        SettingRow("Angular Velocity-Start min range", Type("1"), "AngVelRangeStartMin"),
        SettingRow("Angular Velocity-Start max range", Type("1"), "AngVelRangeStartMax"),
        SettingRow("Angular Velocity-End min range", Type("1"), "AngVelRangeEndMin"),
        SettingRow("Angular Velocity-End max range", Type("1"), "AngVelRangeEndMax"),
        SettingRow("Drag-Start min range", Type("0.5"), "DragRangeStartMin"),
        SettingRow("Drag-Start max range", Type("0.5"), "DragRangeStartMax"),
        SettingRow("Drag-End min range", Type("0.5"), "DragRangeEndMin"),
        SettingRow("Drag-End max range", Type("0.5"), "DragRangeEndMax"),
        SettingRow("Angular Drag-Start min range", Type("0.5"), "AngDragRangeStartMin"),
        SettingRow("Angular Drag-Start max range", Type("0.5"), "AngDragRangeStartMax"),
        SettingRow("Angular Drag-End min range", Type("0.5"), "AngDragRangeEndMin"),
        SettingRow("Angular Drag-End max range", Type("0.5"), "AngDragRangeEndMax"),
        SettingRow("Emitter Shape", Pick("Circle"), "EmitShapeType"),
        // A shape number outside the table shows as the first shape but is kept until a pick.
        Row(kEmitter, "Emitter Shape", Pick("Point"), {"/mEmitProperties/EmitShapeType"})
            .With(Shape(9))
            .Expect([](IComp& c, PanelRig&) { EXPECT_EQ(SettingsOf(c).EmitShapeType, kEmitPoint); }),
        SettingRow("Rectangle size", Type("4"), "ShapeSize/x").With(Shape(kEmitRectangle)),
        SettingRow("Rectangle offset", Type("2", 1), "ShapeOffset/y").With(Shape(kEmitRectangle)),
        SettingRow("Circle size", Type("4"), "ShapeSize/x").With(Shape(kEmitCircle)),
        SettingRow("Circle offset", Type("2", 1), "ShapeOffset/y").With(Shape(kEmitCircle)),
        SettingRow("Minimum angle", Type("0.5"), "ShapeAngleStart").With(Shape(kEmitCircle)),
        SettingRow("Maximum angle", Type("3"), "ShapeAngleEnd").With(Shape(kEmitCircle)),
        SettingRow("Line start", Type("-5"), "LineStart/x").With(Shape(kEmitLine)),
        SettingRow("Line end", Type("5", 1), "LineEnd/y").With(Shape(kEmitLine)),
        SettingRow("Triangle size", Type("4"), "ShapeSize/x").With(Shape(kEmitTriangle)),
        SettingRow("Triangle offset", Type("2", 1), "ShapeOffset/y").With(Shape(kEmitTriangle)),
        SettingRow("Use SpriteAnimation: ", Click(), "UsingAnim"),
        SettingRow("Frame number", Type("2"), "SpriteAnim").With(OneFrame()),
        SettingRow("Frame 0", Type("smoke.png"), "SpriteAnim/frames/0/name").With(OneFrame()),
        SettingRow("Delay 0", Type("0.3"), "SpriteAnim/delays/0/time").With(OneFrame()),
        SettingRow("Duration", Type("1"), "SpriteAnim/duration").With(OneFrame()),
    };
    return rows;
}
} // namespace

// gtest calls ParticleRows while it registers the tests, before any of them runs, so building a
// row must not need a running engine; that work belongs in the Expect lambdas. The tests are
// numbered by position, so a row put in the middle shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(Particles, Panels, ::testing::ValuesIn(ParticleRows()));
