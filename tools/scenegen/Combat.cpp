// The fights' builders (Combat.hpp), the foot soldiers' archetypes and the dummy-combat scene
// "combat_dummy": one screen of floor where the hero walks into a trigger that wakes a Filemon
// 400 units ahead and a Mortadelo 800 ahead; a second trigger further on wakes a sword-wielding
// Filemon that the first one leaves asleep (it lies 1300 beyond it); spikes line the far end.
#include "scenegen/Combat.hpp"

#include "scenegen/Content.hpp"
#include "scenegen/Hero.hpp"

#include <algorithm>

namespace SceneGen
{
namespace
{
// The walking surface of the dummy scene; soldiers, triggers, spikes and the hero are all placed
// with this as their y.
constexpr float kGroundTop = -500.0f;
constexpr const char* kSparkPicture = "Resources/Sprites/Enemies/hit_spark.png";
constexpr const char* kShadowPicture = "Resources/Sprites/light2.png";
constexpr const char* kSplatSheet = "Resources/Sprites/HUD/health_splat.png";

// Sparks thrown when the creature is struck: none until Health sets how many, flying toward the
// hero's side (Health turns the x ranges that way) from the creature's chest.
json HitSparks(float chestHeight)
{
    // Minimum and maximum colours are set equal below, so all sparks look alike: gold at birth,
    // then orange with alpha 0, which fades them out instead of cutting them off.
    const json gold = ColorJson(1.0f, 0.9f, 0.55f, 1.0f);
    const json faded = ColorJson(1.0f, 0.55f, 0.2f, 0.0f);
    // The velocity ranges start fast and upward and end slow and downward, so a spark arcs over
    // and falls while it shrinks from 22-34 units to 6-10.
    const json settings = EmitterSettings({{"MaxActiveCount", 0},
                                           {"LifeRangeStart", 0.15},
                                           {"LifeRangeEnd", 0.4},
                                           {"ColorRangeStartMin", gold},
                                           {"ColorRangeStartMax", gold},
                                           {"ColorRangeEndMin", faded},
                                           {"ColorRangeEndMax", faded},
                                           {"VelRangeStartMin", Vec2(250, 60)},
                                           {"VelRangeStartMax", Vec2(650, 380)},
                                           {"VelRangeEndMin", Vec2(40, -260)},
                                           {"VelRangeEndMax", Vec2(120, -120)},
                                           {"AngVelRangeStartMin", -6.0},
                                           {"AngVelRangeStartMax", 6.0},
                                           {"ScaleRangeStartMin", Vec2(22, 22)},
                                           {"ScaleRangeStartMax", Vec2(34, 34)},
                                           {"ScaleRangeEndMin", Vec2(6, 6)},
                                           {"ScaleRangeEndMax", Vec2(10, 10)},
                                           {"RotRangeStartMax", 6.28},
                                           {"EmitShapeType", 1},
                                           {"ShapeSize", Vec2(30, 40)},
                                           {"ShapeOffset", Vec2(0, chestHeight)}});
    return Comp("Kiv::ParticleEmitter",
                {{"filename", kSparkPicture}, {"m_my_blending", 1}, {"mEmitProperties", settings}});
}

// Filled by position in Filemon and Mortadelo, so the order of the fields matters: two swapped
// floats would still compile.
struct SoldierTuning
{
    int health;
    float speed;
    float reach; // "DistanceToPlayer": starts the attack, reach of a blow
    // Kept above reach, by 40 units for both soldiers, so that an attack begun at the edge of
    // reach is not given up at the first small step away.
    float letGo; // "DistanceToHit": the attack gives up this far away
    int damage;
    float heroPush; // "PlayerKnockback"
    float selfPush; // "EnemyKnockback"
};

// A foot soldier: a skeleton of the given height (one skeleton unit is one world unit at scale 100)
// over a collider raised by half its height.
Obj FootSoldier(const std::string& name, float x, float y, const std::string& skeleton, float width,
                float height, unsigned collapseAnimation, unsigned look, const SoldierTuning& tuning,
                const std::string& soundPrefix)
{
    // y is the ground under the feet. For a height of 130 the collider is 1.3 tall and raised
    // 0.65, which at scale 100 spans 0 to 130 above y. The sounds go in as rattle, then hurt, the
    // order addEnemyClips uses, and soundPrefix must match the file names written there, such as
    // "Filemon" for Filemon_rattle.wav.
    Obj soldier(name);
    soldier.Tag("Enemy")
        .Add(Transform(x, y, 1.2f))
        .Add(Comp(
            "Kiv::RigidBody",
            {{"mGravity", Vec3(0, -5500, 0)}, {"mInvMass", 1.0f}, {"mRestitution", 0.0f}, {"mDrag", 0.99f}}))
        .Add(Comp("Kiv::AABBCollision",
                  {{"collision_type", kCreatureTag},
                   {"mGhost", false},
                   {"transform", Transform3D(0, height / 200.0f, 0, width / 100.0f, height / 100.0f)},
                   {"IsMain_phys_collider", true}}))
        .Add(Comp("Kiv::Health", {{"Health_creature", tuning.health}}))
        .Add(Comp("Kiv::SpineSkeletonComp",
                  {{"m_filename", skeleton}, {"curr_animation", collapseAnimation}, {"curr_track", 0}}))
        .Add(HitSparks(height * 0.55f))
        .Add(Comp("Kiv::Emitter", {{"Music", false},
                                   {"maxDistance", 4000.0f},
                                   {"data",
                                    {{"sounds",
                                      {EmitterSound("rattle", soundPrefix + "_rattle.wav", 0.3f),
                                       EmitterSound("hurt", soundPrefix + "_hurt.wav", 0.6f)}}}}}))
        .Add(Comp("Kiv::PlayerShadow",
                  {{"shadowcolour", ColorJson(0, 0, 0, 0.5f)}, {"filename", kShadowPicture}}))
        .Add(Comp("Kiv::EnemySM", {{"PlayerKnockback", tuning.heroPush},
                                   {"EnemyKnockback", tuning.selfPush},
                                   {"DistanceToHit", tuning.letGo},
                                   {"TimerAttack", 1.0f},
                                   {"Speed", tuning.speed},
                                   {"DistanceToPlayer", tuning.reach},
                                   {"Damage", tuning.damage},
                                   {"anim_num", look}}));
    return soldier;
}

// The combo count, top right: a baked font of the digits.
Obj CounterText()
{
    // Characters 32 to 58 take in the space and the digits (48 to 57), which is what the text " 0"
    // needs. The bitmap and font sizes repeat those in the font's file name, so they must change
    // together with it.
    return Obj("CounterText")
        .Add(Transform(660, 370, 1, 84, 64))
        .Add(Comp("Kiv::Text", {{"filename", "Resources/Fonts/DejaVuSans-Bold_s64_b512x512.png"},
                                {"m_bitmap_height", 512},
                                {"m_bitmap_width", 512},
                                {"m_start_char", 32},
                                {"m_end_char", 58},
                                {"m_font_size", 64.0},
                                {"m_font_using", "DejaVuSans-Bold"},
                                {"m_modul_col", ColorJson(1.0f, 0.86f, 0.45f)},
                                {"m_text_to_display", " 0"}}));
}
} // namespace

json HudSpace(int layer)
{
    // Plate and bar share this centre. The plate is 425 by 48 against the bar's 400 by 26, so it
    // shows as a rim of 12.5 units at the sides and 11 above and below; its lower z keeps it
    // behind.
    const float barX = -560.0f, barY = 390.0f;
    json objects = json::array();
    objects.push_back(Obj("hud_cam").Add(Transform(0, 0, 10, 1, 1)).Add(Comp("Kiv::Camera")));
    objects.push_back(
        Obj("HealthPlate")
            .Add(Transform(barX, barY, 0.5f, 425, 48))
            .Add(Comp("Kiv::Sprite", {{"filename", "Resources/Sprites/HUD/health_plate.png"}})));
    objects.push_back(Obj("HealthBar")
                          .Add(Transform(barX, barY, 1, 400, 26))
                          .Add(Comp("Kiv::Sprite", {{"filename", "Resources/Sprites/HUD/health_bar.png"}}))
                          .Add(Comp("Kiv::HealthLogic")));
    // At 204 wide and centred on -658 its left edge is at -760, in line with the health bar's
    // (-560 less half of 400). Moving or resizing one calls for the same on the other.
    objects.push_back(Obj("ComboCounter")
                          .Add(Transform(-658, 340, 1, 204, 48))
                          .Add(Comp("Kiv::Sprite", {{"filename", "Resources/Sprites/HUD/Stage4.png"}})));
    objects.push_back(CounterText());
    return Space("HUD", layer, std::move(objects));
}

std::vector<std::string> HudTextures()
{
    // The splat sheet belongs to no object in HudSpace; HealthSplatArchetype uses it, so a scene
    // that spawns splats needs it loaded as well.
    std::vector<std::string> textures = {"Resources/Sprites/HUD/health_bar.png",
                                         "Resources/Sprites/HUD/health_plate.png", kSplatSheet};
    // HudSpace names only Stage4, but all five stage pictures, 0 to 4, are listed.
    for (int stage = 0; stage <= 4; ++stage)
        textures.push_back("Resources/Sprites/HUD/Stage" + std::to_string(stage) + ".png");
    return textures;
}

json HealthSplatArchetype()
{
    // One delay per frame: six of 0.05 s add up to the sheet's duration of 0.3 s, and one row of
    // six columns gives its frame count. A change to the number of frames has to reach all of
    // these.
    json delays = json::array();
    for (int frame = 0; frame < 6; ++frame)
        delays.push_back({{"time", 0.05f}});
    const json sheet = {{"name", "splat"}, {"texture", kSplatSheet}, {"duration", 0.3f}, {"framecount", 6},
                        {"rows", 1},       {"columns", 6},           {"delays", delays}};
    return Obj("HealthSplat")
        .Add(Transform(0, 0, 1.5f, 72, 72))
        .Add(Comp("Kiv::Sprite", {{"filename", kSplatSheet},
                                  {"mbAnimLoop", false},
                                  {"mbUsingSpritesheet", true},
                                  {"mpSpritesheet", sheet}}))
        .Add(Comp("Kiv::HealthAnim"))
        .Json();
}

json ComboCounterComp()
{
    return Comp("Kiv::ComboCounter", {{"loss_time", 1.0}});
}

// Adds the combo counter on top of PlayerObject, so changes to the hero there carry over to the
// fights.
Obj FightingPlayer(float x, float y)
{
    return PlayerObject(x, y).Add(ComboCounterComp());
}

// Each look shifts the collapse animation by six: look 0 starts in animation 2, look 4 in 26. The
// name labels only the object; skeleton and sounds stay "Filemon", so "FilemonSword" rattles like
// the others.
Obj Filemon(float x, float y, unsigned look, const std::string& name)
{
    const SoldierTuning tuning{40, 150.0f, 130.0f, 170.0f, 10, 25000.0f, 15000.0f};
    return FootSoldier(name, x, y, "Filemon", 64, 130, 6 * look + 2, look, tuning, "Filemon");
}

Obj Mortadelo(float x, float y, const std::string& name)
{
    // Next to Filemon he is slower (125 against 150) but tougher (70 health against 40). He hits
    // harder, throws the hero further and is pushed back less himself.
    const SoldierTuning tuning{70, 125.0f, 150.0f, 190.0f, 15, 35000.0f, 10000.0f};
    return FootSoldier(name, x, y, "Mortadelo", 80, 170, 4, 0, tuning, "Mortadelo").Tag("Mortadelo");
}

// The pictures FootSoldier's components name; any scene with soldiers adds them to its resource
// list. The skeletons are not among them.
std::vector<std::string> CreatureTextures()
{
    return {kSparkPicture, kShadowPicture};
}

Obj WakeTrigger(const std::string& name, float x, float y, float w, float h)
{
    // Half the height goes in as the offset, so y is the ground line here too: a trigger 300 high
    // is centred 150 above it.
    return Trigger(name, x, y, w, h, h / 2.0f).Add(Comp("Kiv::AwakeEnemies"));
}

Obj Spikes(const std::string& name, float x, float y, float w, int dmg)
{
    const float h = 50.0f;
    // The picture repeats once per 100 units of width, so 300 wide shows three; a width that is no
    // multiple of 100 gives a fractional count.
    return Trigger(name, x, y, w, h, h / 2.0f)
        .Add(Comp("Kiv::Sprite", {{"filename", "Resources/Sprites/Combat/spikes.png"},
                                  {"mRowsCols", Vec2(w / 100.0f, 1.0f)}}))
        .Add(Comp("Kiv::SpikeLogic", {{"dmg", dmg}}));
}

// Applies to everything carrying kCreatureTag, the collision type FootSoldier sets. Terrain stops
// the soldiers, while they pass through one another and ignore triggers, so one walking across a
// wake area or spikes should not set them off.
void SetCreatureCollisions(Content& content)
{
    SetCollisionResponse(content, kCreatureTag, kTerrainTag, kCollision);
    SetCollisionResponse(content, kCreatureTag, kHeroTag, kGhost);
    SetCollisionResponse(content, kCreatureTag, kCreatureTag, kNoCollision);
    SetCollisionResponse(content, kCreatureTag, kTriggerTag, kNoCollision);
}

namespace
{
json DummyMain()
{
    const float g = kGroundTop;
    json objects = json::array();
    objects.push_back(Obj("reset_health").Add(Comp("Kiv::ResetHealth")));
    // The view is 2600 wide, the same as the floor, and 16:9, so the whole arena fits on screen
    // without the camera moving.
    objects.push_back(Obj("main_cam")
                          .Add(Transform(0, 0, 10, 1, 1))
                          .Add(Comp("Kiv::Camera", {{"mViewRect", Vec2(2600, 1462.5f)}}))
                          .Add(Comp("Kiv::Listener")));
    // Centred 120 below the ground line and 240 high, so its top lies exactly on kGroundTop.
    objects.push_back(SolidBlock("floor", 0, g - 120, 2600, 240));
    // The walls' inner faces stand at -1300 and 1300, flush with the ends of the floor.
    objects.push_back(WallBlock("left_edge", -1320, 0, 40, 1480));
    objects.push_back(WallBlock("right_edge", 1320, 0, 40, 1480));
    // Its near edge is at -850, 150 units ahead of the hero's start at -1000, so nothing wakes
    // until the player moves.
    objects.push_back(WakeTrigger("wake_near", -800, g, 100, 300));
    objects.push_back(Filemon(-600, g));
    objects.push_back(Mortadelo(-200, g));
    objects.push_back(WakeTrigger("wake_far", 0, g, 100, 300));
    // The distance from wake_near is what keeps this one asleep at first; moving either closer may
    // wake all three at once.
    objects.push_back(Filemon(500, g, 4, "FilemonSword"));
    objects.push_back(Spikes("spikes", 1000, g, 300, 20));
    objects.push_back(FightingPlayer(-1000, g));
    return Space("Main", 2, std::move(objects));
}

} // namespace

void AddCombatContent(Content& content)
{
    // Archetypes are built at the origin with the default look and name; the sword-wielding
    // variant exists only as an object in the dummy scene.
    content.archetypes["Filemon"] = Filemon(0, 0).Json();
    content.archetypes["Mortadelo"] = Mortadelo(0, 0).Json();
    content.archetypes["HealthSplat"] = HealthSplatArchetype();

    std::vector<std::string> textures = {"Resources/Sprites/Demo/stone.png", "Resources/Sprites/Demo/sky.png",
                                         "Resources/Sprites/Demo/hills.png",
                                         "Resources/Sprites/Combat/spikes.png"};
    // The lists may share pictures, so each texture is added only if it is not there yet, and the
    // order of first appearance is kept.
    for (const auto& list : {HudTextures(), CreatureTextures(), HeroTextures()})
        for (const std::string& texture : list)
            if (std::find(textures.begin(), textures.end(), texture) == textures.end())
                textures.push_back(texture);
    content.scenes["combat_dummy"] =
        Scene("combat_dummy", {HudSpace(), DummyMain(), ScenerySpace()}, ResourceList(textures));
    // Written to the content as a whole, not to this one scene.
    SetCreatureCollisions(content);
}

} // namespace SceneGen
