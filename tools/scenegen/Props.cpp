// The level props' and the story's content: the ending's stages ("credits", "ATKAnim",
// "FinalAnim"), the items props spawn or drop, the intro scene, the map overlay space and the
// space the props scene shows when its lever category completes.
#include "scenegen/Content.hpp"
#include "scenegen/Hero.hpp"

namespace SceneGen
{
namespace
{
// Turns a name relative to the sprite folder into the full path, so "Props/lever.png" becomes
// "Resources/Sprites/Props/lever.png". Components and the props scene's resource list both build
// their paths here, which keeps the two spellings identical. Pass the subfolder and the extension,
// and don't pass a path that already has the prefix, or it is added twice.
std::string Sprite(const std::string& name)
{
    return "Resources/Sprites/" + name;
}

// Shows a still image through Kiv::Renderable. The breakable door, the chest and the combo meter
// don't use this helper: they build a Kiv::Sprite instead, so swapping one for the other changes
// the component type on the object.
json Picture(const std::string& name)
{
    return Comp("Kiv::Renderable", {{"filename", Sprite(name)}});
}

// A skeleton scaled so that its 400 x 225 stage fills the 1600 x 900 view.
json Skeleton(const std::string& name, float ratio = 4.0f)
{
    // One ratio serves both axes, so the stage keeps its proportions: 4 gives 400 * 4 = 1600 by
    // 225 * 4 = 900.
    return Comp("Kiv::SpineSkeletonComp", {{"m_filename", name}, {"mScaleRatio", Vec2(ratio, ratio)}});
}

// The plain camera for the intro and the lever's show. It stands at z = 10, while the objects
// placed with it lie at z = 1 and 2.
json Camera()
{
    return Obj("camera").Add(Transform(0, 0, 10, 1, 1)).Add(Comp("Kiv::Camera")).Json();
}

// The ending's attack: eight frames of 0.1 s, played once.
json AttackSheet()
{
    // One delay per frame. The count, the grid and the total must agree: 8 delays of 0.1 s make
    // the 0.8 s duration, and 2 rows by 4 columns make the 8 frames. Change them together.
    json delays = json::array();
    for (int frame = 0; frame < 8; ++frame)
        delays.push_back({{"time", 0.1}});
    // The same path goes into the component's file name and the sheet's texture, so both name one
    // image.
    const std::string texture = Sprite("Props/atk_sheet.png");
    return Comp("Kiv::Sprite", {{"filename", texture},
                                {"mbUsingSpritesheet", true},
                                {"mbAnimLoop", false},
                                {"mpSpritesheet",
                                 {{"name", "attack"},
                                  {"texture", texture},
                                  {"duration", 0.8},
                                  {"framecount", 8},
                                  {"rows", 2},
                                  {"columns", 4},
                                  {"delays", delays}}}});
}

void AddStoryArchetypes(Content& content)
{
    // A ratio of 3 instead of the default 4 makes a 400 x 225 stage 1200 x 675, which leaves a
    // border inside a 1600 x 900 view.
    content.archetypes["credits"] = Obj("credits")
                                        .Add(Transform(0, 0, 5, 100, 100))
                                        .Add(Skeleton("credits", 3.0f))
                                        .Add(Comp("Kiv::CreditsLogic"));
    content.archetypes["ATKAnim"] =
        Obj("ATKAnim").Add(Transform(0, 0, 5, 900, 900)).Add(AttackSheet()).Add(Comp("Kiv::ATKAnimLogic"));
    content.archetypes["FinalAnim"] = Obj("FinalAnim")
                                          .Add(Transform(0, 0, 5, 100, 100))
                                          .Add(Skeleton("final_anim"))
                                          .Add(Comp("Kiv::FinalAnimLogic"));
}

// The keys are looked up by string from the props scene: "Potion" is what the chest's
// Kiv::DropeableComp names, and "DoorGlow" is what the gate lamp's Kiv::DoorSpriteChild names.
// Renaming one here means changing it there too.
void AddItemArchetypes(Content& content)
{
    content.archetypes["Potion"] =
        Obj("Potion").Add(Transform(0, 0, 2, 48, 64)).Add(Picture("Props/potion.png"));
    content.archetypes["DoorGlow"] =
        Obj("DoorGlow").Add(Transform(0, 0, 3, 160, 160)).Add(Picture("Demo/spark.png"));
}

json IntroScene()
{
    json stage = Obj("intro_anim")
                     .Add(Transform(0, 0, 1, 100, 100))
                     .Add(Skeleton("intro"))
                     .Add(Comp("Kiv::StartAnimMgr"))
                     .Json();
    return Scene("intro", json::array({Space("Intro", 1, json::array({Camera(), stage}))}));
}

// The map overlay: its camera's viewport starts below the window and slides up on the map key.
json MapSpace()
{
    // This camera carries Kiv::MapLogic itself, so the map picture stays a plain object at the
    // origin and needs no logic of its own. The camera has mbClearBG set, unlike the one from
    // Camera(), which passes no settings.
    json camera = Obj("map_cam")
                      .Add(Transform(0, 0, 10, 1, 1))
                      .Add(Comp("Kiv::Camera", {{"mbClearBG", true}}))
                      .Add(Comp("Kiv::MapLogic"))
                      .Json();
    json map = Obj("Map").Add(Transform(0, 0, 1)).Add(Picture("Props/map.png")).Json();
    return Space("Map", 2, json::array({camera, map}));
}
// ---------------------------------------------------------------------------------------------
// The props scene: a walk from left to right past every prop. The floor's top lies at y = -300.

constexpr float kFloorTop = -300.0f;

// A solid collider the hero is stopped by, or (ghost) a trigger it only touches.
json Collider(bool ghost = false)
{
    // The flag sets two things that belong together: a solid box gets kTerrainTag with mGhost
    // false, a ghost gets kTriggerTag with mGhost true. In the props scene the solid ones are
    // paired with StaticBody(), while the chest and the door switch are ghosts without a body.
    return Comp("Kiv::AABBCollision",
                {{"collision_type", ghost ? kTriggerTag : kTerrainTag}, {"mGhost", ghost}});
}

// An inverse mass of 0 stands for infinite mass, so forces and impulses leave the object where it
// is. A door given this can stop the hero without being pushed away.
json StaticBody()
{
    return Comp("Kiv::RigidBody", {{"mInvMass", 0.0}});
}

// Something standing on the floor: its centre half its height above it.
Obj Standing(const std::string& name, float x, float width, float height, float z = 1.0f)
{
    // For a height of 192 the centre is -300 + 96 = -204, so the object spans y = -300 to -108.
    // Changing a height therefore keeps the foot on the floor.
    return Obj(name).Add(Transform(x, kFloorTop + height / 2.0f, z, width, height));
}

// A text panel 420 above the floor, at y = 120. Both wordings are passed because diff_text_keyb is
// set for each hint: a hint that reads the same on pad and keyboard must repeat its text rather
// than leave the second one empty.
json Hint(const std::string& name, float x, const std::string& pad, const std::string& keyboard)
{
    return Obj(name)
        .Add(Transform(x, kFloorTop + 420.0f, 4))
        .Add(Comp("Kiv::TextLogic", {{"scale", Vec2(460, 70)},
                                     {"fontsize", 0.9},
                                     {"colour", ColorJson(0.05f, 0.05f, 0.1f, 0.7f)},
                                     {"textcol", ColorJson(1, 1, 1, 1)},
                                     {"text", pad},
                                     {"diff_text_keyb", true},
                                     {"diff_text", keyboard}}))
        .Json();
}

// The gate, its lamp and its show share this one value, so they answer to the same category. The
// name must equal the lever's mLeverCategory, "gate". The result is itself an object with a
// "categories" key, and callers store it under "categories", so the key appears twice, one inside
// the other.
json GateCategories()
{
    return {{"categories", json::array({{{"name", "gate"}, {"number", 1}}})}};
}

// Splinters that start flying when the door cracks: the emitter starts with none.
json Splinters()
{
    // Start and end colours differ in alpha alone, so a splinter keeps its brown and fades out
    // instead of vanishing at the end of its life.
    const json colour = ColorJson(0.6f, 0.42f, 0.25f, 1.0f);
    const json faded = ColorJson(0.6f, 0.42f, 0.25f, 0.0f);
    // Where a Min and Max pair is equal, the value doesn't vary between particles. The velocity
    // starts sideways and up (y from 20 to 160) and ends downward (y from -120 to -60), which
    // gives an arc, while the size shrinks from 8 to 14 down to 4 to 6. The 90 x 190 shape is just
    // smaller than the 96 x 192 door. SpriteAnim stays blank because UsingAnim is false.
    json settings = {{"MaxActiveCount", 0},
                     {"EmitRate", 2},
                     {"UsePhysics", true},
                     {"AnimateProps", true},
                     {"AnimatePhxProps", true},
                     {"LockRot", false},
                     {"LifeRangeStart", 0.4},
                     {"LifeRangeEnd", 1.0},
                     {"ColorRangeStartMin", colour},
                     {"ColorRangeStartMax", colour},
                     {"ColorRangeEndMin", faded},
                     {"ColorRangeEndMax", faded},
                     {"VelRangeStartMin", Vec2(-80, 20)},
                     {"VelRangeStartMax", Vec2(80, 160)},
                     {"VelRangeEndMin", Vec2(-20, -120)},
                     {"VelRangeEndMax", Vec2(20, -60)},
                     {"AngVelRangeStartMin", 0.0},
                     {"AngVelRangeStartMax", 0.0},
                     {"AngVelRangeEndMin", 0.0},
                     {"AngVelRangeEndMax", 0.0},
                     {"DragRangeStartMin", 1.0},
                     {"DragRangeStartMax", 1.0},
                     {"DragRangeEndMin", 1.0},
                     {"DragRangeEndMax", 1.0},
                     {"AngDragRangeStartMin", 0.0},
                     {"AngDragRangeStartMax", 0.0},
                     {"AngDragRangeEndMin", 0.0},
                     {"AngDragRangeEndMax", 0.0},
                     {"ScaleRangeStartMin", Vec2(8, 8)},
                     {"ScaleRangeStartMax", Vec2(14, 14)},
                     {"ScaleRangeEndMin", Vec2(4, 4)},
                     {"ScaleRangeEndMax", Vec2(6, 6)},
                     {"RotRangeStartMin", 0.0},
                     {"RotRangeStartMax", 0.0},
                     {"RotRangeEndMin", 0.0},
                     {"RotRangeEndMax", 0.0},
                     {"EmitShapeType", 1},
                     {"ShapeSize", Vec2(90, 190)},
                     {"ShapeOffset", Vec2(0, 0)},
                     {"ShapeFill", true},
                     {"ShapeAngleStart", 0.0},
                     {"ShapeAngleEnd", 0.0},
                     {"LineStart", Vec2(0, 0)},
                     {"LineEnd", Vec2(0, 0)},
                     {"UsingAnim", false},
                     {"SpriteAnim",
                      {{"name", ""},
                       {"duration", 0.0},
                       {"framecount", 0},
                       {"frames", json::array()},
                       {"delays", json::array()}}}};
    return Comp("Kiv::ParticleEmitter",
                {{"filename", Sprite("Demo/spark.png")}, {"mModColor", true}, {"mEmitProperties", settings}});
}

// The lever and the door it opens, the door's lamp above it and the show of the opening.
void AddGate(json& level)
{
    level.push_back(Standing("lever_base", 600, 64, 24).Add(Picture("Props/lever_base.png")).Json());
    // The lever shares the base's x and foot but lies at z = 1.5 against the base's 1, so the two
    // don't compete for the same depth.
    level.push_back(Standing("lever", 600, 24, 96, 1.5f)
                        .Add(Picture("Props/lever.png"))
                        .Add(Comp("Kiv::LeverComp", {{"mLeverCategory", "gate"}, {"mbFlipOnlyOnce", false}}))
                        .Json());
    // The move offset of 260 is more than the gate's height of 192, so the two positions it
    // separates don't overlap.
    level.push_back(Standing("gate", 1200, 96, 192)
                        .Add(Picture("Props/door_closed.png"))
                        .Add(Collider())
                        .Add(StaticBody())
                        .Add(Comp("Kiv::DoorComp", {{"shakeTime", 0.6},
                                                    {"shakeNum", 3},
                                                    {"moveTime", 1.2},
                                                    {"shakeOffset", Vec3(6, 3, 0)},
                                                    {"moveOffset", Vec3(0, 260, 0)},
                                                    {"categories", GateCategories()},
                                                    {"start_open", true}}))
                        .Json());
    // Its depth of 0.5 puts it behind the gate at 1. That matters because they overlap: the gate's
    // top is at y = -108, and the lamp, centred at y = -60, reaches down to -156. The picture it
    // starts with is the same as filename1.
    level.push_back(Obj("gate_lamp")
                        .Add(Transform(1200, kFloorTop + 240.0f, 0.5f, 96, 192))
                        .Add(Picture("Props/door_closed.png"))
                        .Add(Comp("Kiv::DoorSpriteChild", {{"filename1", Sprite("Props/door_closed.png")},
                                                           {"filename2", Sprite("Props/door_open.png")},
                                                           {"categories", GateCategories()},
                                                           {"spawn_archetype", true},
                                                           {"archetype", "DoorGlow"}}))
                        .Json());
    // An object without a picture that only carries the component. "LeverVision" must match the
    // key under which AddPropsContent registers that space.
    level.push_back(Obj("gate_show")
                        .Add(Transform(1200, 0))
                        .Add(Comp("Kiv::CreateSpaceAnimComp", {{"categories", GateCategories()},
                                                               {"space_name", "LeverVision"},
                                                               {"timer", 3.0},
                                                               {"in_space_fade_times", 0.5},
                                                               {"fade_in_out_times", 0.4}}))
                        .Json());
}

// The breakable door is the level's first "Door", so breaking it hides its own picture; then the
// container with its potion, and the switch of the key door behind.
void AddBreakables(json& level)
{
    level.push_back(Standing("Door", 2200, 96, 192)
                        .Tag("Door")
                        .Add(Comp("Kiv::Sprite", {{"filename", Sprite("Props/breakable_door.png")}}))
                        .Add(Collider())
                        .Add(StaticBody())
                        .Add(Splinters())
                        .Add(Comp("Kiv::BreakableDoor"))
                        .Json());
    level.push_back(Standing("DropeableContainer", 2600, 64, 48)
                        .Add(Comp("Kiv::Sprite", {{"filename", Sprite("Props/chest.png")}}))
                        .Add(Collider(true))
                        .Add(Comp("Kiv::DropeableComp", {{"Dropeable", "Potion"}}))
                        .Json());
    // Decoration without a collider. It starts at 40 x 40, inside the pulse range of 36 to 56.
    level.push_back(
        Standing("gem", 2750, 40, 40)
            .Add(Picture("Demo/gem.png"))
            .Add(Comp("Kiv::PulsateComp",
                      {{"max_scale", Vec3(56, 56, 1)}, {"min_scale", Vec3(36, 36, 1)}, {"time", 0.8}}))
            .Json());
    // A ghost collider lets the hero stand in the switch and walk on. The stone door it belongs to
    // is in the "Secondary" space at x = 3300, 300 further right.
    level.push_back(Standing("door_switch", 3000, 40, 80)
                        .Add(Picture("Props/lever_base.png"))
                        .Add(Collider(true))
                        .Add(Comp("Kiv::DoorLogic"))
                        .Json());
}

void AddScenery(json& level)
{
    // The centre lies 100 below kFloorTop and the block is 200 high, so its top is exactly at
    // -300. It runs from x = -1000 to 4600, past both edge walls at -900 and 4500, so there is no
    // gap to fall through at either end.
    level.push_back(SolidBlock("floor", 1800, kFloorTop - 100.0f, 5600, 200).Json());
    level.push_back(WallBlock("left_edge", -900, 0, 40, 1200).Json());
    level.push_back(WallBlock("right_edge", 4500, 0, 40, 1200).Json());
    // The loop below has its count written out, so a new cloud needs a new row and a higher limit.
    // The depth of -2 keeps clouds behind the props.
    const float clouds[][2] = {{300, 260}, {1500, 330}, {2900, 280}};
    for (int i = 0; i < 3; ++i)
        level.push_back(Obj("cloud" + std::to_string(i))
                            .Add(Transform(clouds[i][0], clouds[i][1], -2, 384, 192))
                            .Add(Picture("Props/cloud.png"))
                            .Add(Comp("Kiv::SpiraLogic", {{"cloud", true}}))
                            .Json());
    // Two steps between the gate at 1200 and the breakable door at 2200. With a height of 32 their
    // tops lie at y = -104 and -4, so the second is 100 above the first. Clouds and platforms
    // share Kiv::SpiraLogic, and the flag passed tells it which one it drives.
    const float platforms[][2] = {{1650, -120}, {1900, -20}};
    for (int i = 0; i < 2; ++i)
        level.push_back(SolidBlock("platform" + std::to_string(i), platforms[i][0], platforms[i][1], 192, 32,
                                   {"Floor", "Ground"}, Sprite("Props/platform.png"), 192)
                            .Add(Comp("Kiv::SpiraLogic",
                                      {{"platform", true}, {"step", 90}, {"minspeed", 3}, {"maxspeed", 6}}))
                            .Json());
    // The hints for the lever, the planks and the switch use the x of their prop (600, 2200 and
    // 3000). Move a prop and its hint has to move with it.
    level.push_back(
        Hint("hint_lever", 600, "Press X by the lever to pull it", "Press J by the lever to pull it"));
    level.push_back(Hint("hint_door", 2200, "Strike the planks twice", "Strike the planks twice"));
    level.push_back(Hint("hint_map", 150, "Press Back to see the map", "Press M or Tab to see the map"));
    level.push_back(
        Hint("hint_key", 3000, "Hold E here to raise the stone door", "Hold E here to raise the stone door"));
    // A bare marker that Kiv::DayNightLogic's darkening is aimed at. It stands 300 before the
    // right wall, so the hero can reach it.
    level.push_back(Obj("EndDN").Add(Transform(4200, 0)).Json());
}

// The level's camera follows the hero and darkens toward "EndDN"; the hero starts at the left.
json PropsLevel()
{
    json level = json::array();
    // The view of 2000 x 1125 is wider than 1600 x 900 but has the same 16:9 shape, so the picture
    // isn't stretched.
    level.push_back(Obj("main_cam")
                        .Add(Transform(0, 0, 10, 1, 1))
                        .Add(Comp("Kiv::Camera", {{"mbClearBG", true}, {"mViewRect", Vec2(2000, 1125)}}))
                        .Add(Comp("Kiv::Listener"))
                        .Add(Comp("Kiv::CameraLogic"))
                        .Add(Comp("Kiv::DayNightLogic"))
                        .Json());
    level.push_back(PlayerObject(0, kFloorTop).Json());
    AddScenery(level);
    AddGate(level);
    AddBreakables(level);
    return Space("Level", 3, std::move(level));
}

// The hero's meter, top left, on the object the hero looks for.
json PropsHud()
{
    // In a 1600 x 900 view centred on the origin, the 204 x 48 meter spans x = -742 to -538 and
    // reaches up to y = 414, which leaves margins of 58 and 36. The name "ComboCounter" is the
    // lookup key, so it must stay as it is.
    json objects = json::array({Obj("hud_cam").Add(Transform(0, 0, 10, 1, 1)).Add(Comp("Kiv::Camera")).Json(),
                                Obj("ComboCounter")
                                    .Add(Transform(-640, 390, 1, 204, 48))
                                    .Add(Comp("Kiv::Sprite", {{"filename", Sprite("HUD/Stage4.png")}}))
                                    .Json()});
    return Space("HUD", 1, std::move(objects));
}

json PropsScene()
{
    // The stone door is also called "Door". Its own space keeps it from being mixed up with the
    // breakable "Door" in "Level", whose lookup depends on being the first of that name.
    json secondary = Space("Secondary", 4,
                           json::array({Standing("Door", 3300, 96, 192, 0.5f)
                                            .Add(Picture("Props/key_door.png"))
                                            .Add(Collider())
                                            .Add(StaticBody())
                                            .Json()}));
    // Kept by hand, relative to the sprite folder. It also names pictures that appear later, such
    // as the potion, the open door and the glow used by "LeverVision". A picture added to a prop
    // has to be added here as well.
    std::vector<std::string> pictures = {
        "Props/lever.png",     "Props/lever_base.png", "Props/door_closed.png",
        "Props/door_open.png", "Props/key_door.png",   "Props/breakable_door.png",
        "Props/chest.png",     "Props/potion.png",     "Props/cloud.png",
        "Props/platform.png",  "Props/map.png",        "Demo/stone.png",
        "Demo/spark.png",      "Demo/gem.png"};
    // The HUD object names Stage4 alone, but the loop lists all five meter pictures, 0 to 4
    // inclusive.
    for (int stage = 0; stage <= 4; ++stage)
        pictures.push_back("HUD/Stage" + std::to_string(stage) + ".png");
    // The hero's paths already carry the full prefix, so they go in unchanged and only the names
    // above pass through Sprite().
    std::vector<std::string> textures = HeroTextures();
    for (const std::string& picture : pictures)
        textures.push_back(Sprite(picture));
    return Scene("props", json::array({PropsHud(), MapSpace(), PropsLevel(), secondary}),
                 ResourceList(textures));
}

// Shown when the gate's lever is pulled: the door from close by, glowing.
json LeverVision()
{
    // The door is 300 x 600, the same 1:2 shape as the 96 x 192 gate, so the picture isn't
    // distorted. The glow at z = 2 lies in front of it.
    json objects = json::array(
        {Camera(), Obj("door").Add(Transform(0, 0, 1, 300, 600)).Add(Picture("Props/door_open.png")).Json(),
         Obj("glow").Add(Transform(0, 0, 2, 500, 500)).Add(Picture("Demo/spark.png")).Json()});
    return Space("LeverVision", 7, std::move(objects));
}
} // namespace

// Fills the shared content by key, so an entry already stored under one of these names is
// replaced. The spaces and archetypes added here are referred to by name from the props scene,
// which makes the keys part of its contract.
void AddPropsContent(Content& content)
{
    AddStoryArchetypes(content);
    AddItemArchetypes(content);
    content.scenes["intro"] = IntroScene();
    // The map is built by MapSpace() both here and inside the props scene, so an edit there
    // reaches the two copies. SpaceName repeats the key and has to change with it.
    content.spaces["Map"] = {{"SpaceName", "Map"}, {"SpaceData", MapSpace()}};
    content.spaces["LeverVision"] = {{"SpaceName", "LeverVision"}, {"SpaceData", LeverVision()}};
    content.scenes["props"] = PropsScene();
}

} // namespace SceneGen
