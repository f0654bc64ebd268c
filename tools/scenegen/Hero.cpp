// The hero's builders (Hero.hpp) and its movement course, the scene "hero_course": a start floor
// with a checkpoint and a shrine, a water pit with its water checkpoint, a step, a ledge whose face
// is a wall to slide on and jump off, and the far end on top of the ledge. One screen wide, seen
// through a fixed camera.
#include "scenegen/Hero.hpp"

#include "scenegen/Content.hpp"

namespace SceneGen
{
namespace
{
// Builds the hero, the blocks, walls and triggers it plays on, and the scene "hero_course" made
// from them. Small helpers turn a few numbers into component JSON, the public builders chain those
// onto an Obj, and the course functions place the results in three spaces: HUD, Main and
// Background. AddHeroContent joins the spaces into the scene, lists the pictures they use and sets
// how the three collision tags respond to each other. Block positions are centres, while the
// hero's position is its feet, so heights have to be worked out differently for the two.
constexpr float kGroundTop = -500.0f;
constexpr float kScreenBottom = -740.0f;

// Scenery passes 0 for both values: by the usual physics convention an inverse mass of 0 is a body
// too heavy to be pushed, and without gravity it stays where it is placed. The hero passes 1 and a
// strong downward pull.
json Body(float inverseMass, float gravityY)
{
    return Comp("Kiv::RigidBody", {{"mGravity", Vec3(0, gravityY, 0)},
                                   {"mInvMass", inverseMass},
                                   {"mRestitution", 0.0f},
                                   {"mDrag", 0.99f}});
}

// The local transform is in fractions of the object's own size, so the default of 1 x 1 at offset
// 0 covers the object exactly.
json Collider(const std::string& tag, bool ghost, json local = Transform3D(0, 0, 0, 1, 1))
{
    return Comp("Kiv::AABBCollision", {{"collision_type", tag},
                                       {"mGhost", ghost},
                                       {"transform", std::move(local)},
                                       {"IsMain_phys_collider", true}});
}

// The repeats say how often the picture is laid across and up the object, so 4 and 1 on the 300
// wide water make each copy 75 wide.
json Picture(const std::string& file, float repeatX = 1.0f, float repeatY = 1.0f,
             json colour = ColorJson(1, 1, 1))
{
    return Comp(
        "Kiv::Renderable",
        {{"filename", file}, {"mRowsCols", Vec2(repeatX, repeatY)}, {"m_modul_col", std::move(colour)}});
}

// One sound of the hero's list: a file under Resources/Audio, heard when played.
json HeroSound(const std::string& name, const std::string& file, float volume, int loops = 0)
{
    // Only the name, file, volume and loop count differ between the hero's sounds. The loop count
    // is 0 except for "prayer" and "wall_slide", which pass -1.
    return {{"sound_val",
             {{"name", name},
              {"filename", "Resources/Audio/" + file},
              {"volume", volume},
              {"paused", false},
              {"playAtStart", false},
              {"looping", loops},
              {"reverb", 0},
              {"wet", 1.0f},
              {"sfx", true},
              {"positions", nullptr}}}};
}
} // namespace

json PlayerSMComp()
{
    // The JSON library stores floats as doubles, so 0.18f is saved as roughly 0.1800000072 and not
    // 0.18. Changing a literal from float to double therefore changes the saved file even when the
    // tuning is meant to stay the same.
    return Comp("Kiv::PlayerSM", {{"DashTimer", 0.18f},
                                  {"DashDistToWall", 80.0f},
                                  {"DashDistance", 2200.0f},
                                  {"C1A1PET", 0.25f},
                                  {"C1A1XImpulse", 20000.0f},
                                  {"C1A1DistEnemy", 300.0f},
                                  {"C1A1DistDropeable", 300.0f},
                                  {"C1A1AnimTimer", 1.0f},
                                  {"C1A2PET", 0.3f},
                                  {"C1A2XImpulse", 25000.0f},
                                  {"C1A2AnimTimer", 1.0f},
                                  {"C1A3PET", 0.4f},
                                  {"C1A3XImpulse", 30000.0f},
                                  {"C1A3AnimTimer", 1.0f},
                                  {"PJYForce", 2100.0f},
                                  {"PJMinSpeed", 100.0f},
                                  {"PJXDrag", 200.0f},
                                  {"PJDownSpeed", 3000.0f},
                                  {"SJYForce", 1900.0f},
                                  {"SJMaxSpeed", 900.0f},
                                  {"SJSpeedOnAir", 480.0f},
                                  {"SJMinSpeed", 100.0f},
                                  {"SJXDrag", 200.0f},
                                  {"SJDownSpeed", 3000.0f},
                                  {"WJDragEffect", 0.9f},
                                  {"WJXOutOfWall", 45000.0f},
                                  {"WJYOutOfWall", 110000.0f},
                                  {"WJOutOfWallImpulse", 30000.0f},
                                  {"WJTimer", 0.25f},
                                  {"PMXMinVel", 100.0f},
                                  {"PMXVel", 480.0f},
                                  {"PMMinSpeed", 200.0f},
                                  {"PMXDrag", 240.0f},
                                  {"Invincibility_goes_until_this_time", 2.0f},
                                  {"transparency_period", 0.25}});
}

json HeroEmitterComp()
{
    // A braced list becomes a JSON object only when each element is a two-part array starting with
    // a string. These elements are objects, so the result is the array that "sounds" holds.
    const json sounds = {HeroSound("breath", "sfx_hero_breath.wav", 0.3f),
                         HeroSound("step", "sfx_hero_step.wav", 0.35f),
                         HeroSound("hit", "sfx_hero_hit.wav", 0.6f),
                         HeroSound("swing_a", "sfx_hero_swing_a.wav", 0.5f),
                         HeroSound("swing_b", "sfx_hero_swing_b.wav", 0.5f),
                         HeroSound("jump", "sfx_hero_jump.wav", 0.4f),
                         HeroSound("dash", "sfx_hero_dash.wav", 0.3f),
                         HeroSound("prayer", "hero_prayer.wav", 0.5f, -1),
                         HeroSound("prayer_chime", "sfx_hero_prayer_chime.wav", 0.5f),
                         HeroSound("hit_2", "sfx_hero_hit_2.wav", 0.6f),
                         HeroSound("hit_3", "sfx_hero_hit_3.wav", 0.7f),
                         HeroSound("wall_slide", "sfx_hero_wall_slide.wav", 0.4f, -1),
                         HeroSound("wall_jump", "sfx_hero_wall_jump.wav", 0.4f),
                         HeroSound("swing_c", "sfx_hero_swing_c.wav", 0.5f),
                         HeroSound("swing_d", "sfx_hero_swing_d.wav", 0.5f),
                         HeroSound("charged_impact", "sfx_hero_charged_impact.wav", 0.8f)};
    return Comp("Kiv::Emitter", {{"Music", false}, {"maxDistance", 4000.0f}, {"data", {{"sounds", sounds}}}});
}

json PlayerShadowComp()
{
    return Comp("Kiv::PlayerShadow",
                {{"shadowcolour", ColorJson(0, 0, 0, 0.5f)}, {"filename", "Resources/Sprites/light2.png"}});
}

std::vector<std::string> HeroTextures()
{
    return {"Resources/Sprites/light2.png"};
}

Obj PlayerObject(float x, float y, float z)
{
    // The skeleton is drawn with the object's scale applied twice (the skeleton's own scale is the
    // transform's times this ratio): 1.25 world units per skeleton unit.
    const float unit = 1.25f;
    Obj hero("Player");
    // The collider's offset and height belong together: 0.4 - 0.8 / 2 = 0, which puts its lower
    // edge exactly at the object's y. Changing one without the other makes the feet sink into the
    // floor or hover above it.
    hero.Tag("Player")
        .Add(Transform(x, y, z, kHeroScaleX, kHeroScaleY))
        .Add(Body(1.0f, -5500.0f))
        .Add(Collider(kHeroTag, false, Transform3D(0, 0.4f, 0, 0.5f, 0.8f)))
        .Add(Comp("Kiv::SpineSkeletonComp", {{"m_filename", "hero"},
                                             {"mScaleRatio", Vec2(unit / (kHeroScaleX * kHeroScaleX),
                                                                  unit / (kHeroScaleY * kHeroScaleY))},
                                             {"curr_animation", 0},
                                             {"curr_track", 0}}))
        .Add(HeroEmitterComp())
        .Add(Comp("Kiv::Health", {{"Health_creature", 200}}))
        .Add(PlayerSMComp())
        .Add(PlayerShadowComp());
    return hero;
}

// Dividing the size by the tile length keeps the stones equally large on every block: the 950 x
// 240 start floor gets 9.5 x 2.4 repeats at the default of 100. The tile length must not be 0.
Obj SolidBlock(const std::string& name, float x, float y, float w, float h, std::vector<std::string> tags,
               const std::string& picture, float tile)
{
    Obj block(name);
    for (const std::string& tag : tags)
        block.Tag(tag);
    block.Add(Transform(x, y, 0.0f, w, h))
        .Add(Picture(picture, w / tile, h / tile))
        .Add(Body(0.0f, 0.0f))
        .Add(Collider(kTerrainTag, false));
    return block;
}

Obj WallBlock(const std::string& name, float x, float y, float w, float h)
{
    // The list replaces the default tags, so a wall is neither "Floor" nor "Ground".
    return SolidBlock(name, x, y, w, h, {"Wall"});
}

// The lift is given in world units but the collider wants a fraction of the height, hence the
// division: a lift of 100 on a height of 200 becomes 0.5. The height must not be 0, even when
// there is no lift.
Obj Trigger(const std::string& name, float x, float y, float w, float h, float lift, float z)
{
    Obj trigger(name);
    trigger.Add(Transform(x, y, z, w, h)).Add(Collider(kTriggerTag, true, Transform3D(0, lift / h, 0, 1, 1)));
    return trigger;
}

namespace
{
json CourseMain()
{
    // The floors meet edge to edge along x: the start floor runs from -1300 to -350, the pit from
    // -350 to -50 and the far floor from -50 to 1300. Both upper floors are 240 high around y =
    // -620, which is halfway between the ground top and the bottom. Moving or resizing one means
    // moving its neighbour.
    const float g = kGroundTop;
    json objects = json::array();
    // The view is 16:9 around the origin and shows x from -1300 to 1300 and y from -731.25 to
    // 731.25. The bottom constant of -740 lies just below that, so no gap shows under the floors.
    objects.push_back(Obj("main_cam")
                          .Add(Transform(0, 0, 10, 1, 1))
                          .Add(Comp("Kiv::Camera", {{"mViewRect", Vec2(2600, 1462.5f)}}))
                          .Add(Comp("Kiv::Listener")));
    // The start: floor, checkpoint banner, shrine and the water checkpoint before the pit.
    objects.push_back(SolidBlock("start_floor", -825, (g + kScreenBottom) / 2, 950, g - kScreenBottom));
    // Triggers are centred like blocks, so half the height is added to stand the banner on the
    // floor: 200 / 2 = 100.
    objects.push_back(Trigger("checkpoint", -950, g + 100, 80, 200)
                          .Add(Picture("Resources/Sprites/Hero/banner.png"))
                          .Add(Comp("Kiv::RespawnLogic")));
    objects.push_back(Trigger("shrine", -700, g + 80, 100, 160)
                          .Tag("PrayPlace")
                          .Add(Picture("Resources/Sprites/Hero/shrine.png")));
    // Unlike the banner, this object sits at floor height itself, and only its collider is lifted
    // by 100 to cover the 200 units above the floor. It ends at x = -420, 70 short of the pit.
    objects.push_back(
        Trigger("water_checkpoint", -450, g, 60, 200, 100, 1.5f).Add(Comp("Kiv::WaterCheckpoint")));
    // The pit: water over a floor at the bottom of the screen.
    objects.push_back(SolidBlock("pit_floor", -200, kScreenBottom + 15, 300, 30, {"Floor"}));
    // The water reaches from -710, the top of the pit floor, up to -610, which is 110 below the
    // ground. It is as wide as the pit, so a fall can't miss it.
    objects.push_back(Trigger("water", -200, -660, 300, 100)
                          .Add(Picture("Resources/Sprites/Hero/water.png", 4, 1))
                          .Add(Comp("Kiv::WaterRespawn")));
    // Across the pit: the ground, a step, and the ledge behind its wall.
    objects.push_back(SolidBlock("far_floor", 625, (g + kScreenBottom) / 2, 1350, g - kScreenBottom));
    // The top of the step is at -250, half way up to the ledge at 0. It ends at x = 550, leaving
    // 200 units of ground before the wall.
    objects.push_back(SolidBlock("step", 400, g + 125, 300, 250));
    // The wall covers y from -500 to -100 and the lip continues it to 0 at the same x, so together
    // they form one flat face at x = 750.
    objects.push_back(WallBlock("ledge_wall", 770, -300, 40, 400));
    // The lip keeps the default floor tags, so the top 100 units of the face do not count as
    // "Wall".
    objects.push_back(SolidBlock("ledge_lip", 770, -50, 40, 100));
    objects.push_back(SolidBlock("ledge", 1045, -250, 510, 500));
    // The goal is only a picture with no collider. Its centre at 60 is half its height, so it
    // stands on the ledge's top at 0.
    objects.push_back(Obj("goal")
                          .Add(Transform(1200, 60, 0.5f, 48, 120))
                          .Add(Picture("Resources/Sprites/Hero/banner.png")));
    // The edges of the screen.
    objects.push_back(WallBlock("left_edge", -1320, 0, 40, 1480));
    // The inner faces of both edge walls lie at -1300 and 1300, exactly at the sides of the view.
    objects.push_back(WallBlock("right_edge", 1320, 0, 40, 1480));
    // The hero starts on the floor, left of the checkpoint, which begins at x = -990.
    objects.push_back(PlayerObject(-1150, g));
    return Space("Main", 2, std::move(objects));
}

json CourseBackground()
{
    json objects = json::array();
    // This camera has the same view as the main one, so the sky's 2600 x 1462.5 fills the screen
    // exactly.
    objects.push_back(Obj("bg_cam")
                          .Add(Transform(0, 0, 10, 1, 1))
                          .Add(Comp("Kiv::Camera", {{"mViewRect", Vec2(2600, 1462.5f)}})));
    objects.push_back(
        Obj("sky").Add(Transform(0, 0, -10, 2600, 1462.5f)).Add(Picture("Resources/Sprites/Demo/sky.png")));
    // The hills stand at z -5, in front of the sky at -10. Two repeats over 2600 units make each
    // copy 1300 wide.
    objects.push_back(Obj("hills")
                          .Add(Transform(0, -300, -5, 2600, 500))
                          .Add(Picture("Resources/Sprites/Demo/hills.png", 2, 1)));
    return Space("Background", 3, std::move(objects));
}

// The meter's stage, top left, on the object PlayerSM looks for.
json CourseHud()
{
    json objects = json::array();
    objects.push_back(Obj("hud_cam").Add(Transform(0, 0, 10, 1, 1)).Add(Comp("Kiv::Camera")));
    // The object starts with the Stage4 picture. Its name has to stay as it is, because it is how
    // the object is found.
    objects.push_back(Obj("ComboCounter")
                          .Add(Transform(-640, 390, 1, 204, 48))
                          .Add(Comp("Kiv::Sprite", {{"filename", "Resources/Sprites/HUD/Stage4.png"}})));
    return Space("HUD", 1, std::move(objects));
}
} // namespace

void AddHeroContent(Content& content)
{
    // This list has to cover the pictures used in all three spaces, including the stone that
    // SolidBlock uses by default. A new picture in a space needs an entry here too.
    std::vector<std::string> textures = {
        "Resources/Sprites/Demo/stone.png",  "Resources/Sprites/Demo/sky.png",
        "Resources/Sprites/Demo/hills.png",  "Resources/Sprites/Hero/banner.png",
        "Resources/Sprites/Hero/shrine.png", "Resources/Sprites/Hero/water.png"};
    for (const std::string& texture : HeroTextures())
        textures.push_back(texture);
    // All five stages, 0 to 4, are listed although the HUD names only one, because the picture is
    // changed during play.
    for (int stage = 0; stage <= 4; ++stage)
        textures.push_back("Resources/Sprites/HUD/Stage" + std::to_string(stage) + ".png");
    content.scenes["hero_course"] =
        Scene("hero_course", {CourseHud(), CourseMain(), CourseBackground()}, ResourceList(textures));
    // These six calls cover every pairing of the three tags, each with itself included. Only the
    // hero against terrain is solid.
    SetCollisionResponse(content, kHeroTag, kTerrainTag, kCollision);
    SetCollisionResponse(content, kHeroTag, kTriggerTag, kGhost);
    SetCollisionResponse(content, kHeroTag, kHeroTag, kNoCollision);
    SetCollisionResponse(content, kTerrainTag, kTerrainTag, kNoCollision);
    SetCollisionResponse(content, kTerrainTag, kTriggerTag, kNoCollision);
    SetCollisionResponse(content, kTriggerTag, kTriggerTag, kNoCollision);
}

} // namespace SceneGen
