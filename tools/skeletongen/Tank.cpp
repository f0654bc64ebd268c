// The tank: Bogatyr, an armoured giant with a mace, 300 units tall and 150 wide (the size of the
// collider it gets once it has risen). It stands as a stone statue or climbs out of the ground,
// walks, clubs, winds up and charges, stands exhausted with its chest runes recharging, and falls.
#include "skeletongen/Creatures.hpp"
#include "skeletongen/Enemies.hpp"

namespace SkeletonGen
{
namespace
{
const BodyPlan kPlan{.hipHeight = 118,
                     .thigh = 56,
                     .shin = 56,
                     .stance = 12,
                     .torso = 104,
                     .neck = 6,
                     .upperArm = 50,
                     .forearm = 44,
                     .shoulderDrop = 16,
                     .shoulderWidth = 10,
                     .frontArm = -160,
                     .frontElbow = 60};

constexpr const char* kStone = "8c8a84ff";
constexpr const char* kFlesh = "ffffffff";

void addSkeleton(CharacterSpec& desc)
{
    addBody(desc, kPlan);
    // The mace rests on the shoulder, its head up behind the helmet.
    desc.bone({.name = "club", .parent = "forearm_front", .x = kPlan.forearm, .rotation = 150, .length = 90});

    const Rgba mail{118, 128, 146, 255}, steel{160, 168, 184, 255}, bronze{196, 150, 76, 255};
    const Rgba trousers{52, 70, 120, 255}, boot{112, 62, 40, 255}, skin{228, 186, 150, 255};
    const Rgba beard{196, 138, 58, 255}, wood{104, 70, 42, 255}, iron{78, 80, 92, 255};
    const Rgba runeGlow{120, 220, 255, 255};
    const float t = kPlan.torso;
    auto boot_ = [&](const std::string& slot, const std::string& shin, Rgba color)
    {
        return PartSpec{.slot = slot,
                        .bone = shin,
                        .image = "boot",
                        .width = 20,
                        .height = 40,
                        .color = color,
                        .x = kPlan.shin + 4,
                        .y = 10};
    };
    auto rune = [&](const std::string& slot, float along, float forward)
    {
        PartSpec part = upright(slot, "torso", "rune", along, 18, 18, runeGlow, Shape::Oval, forward);
        part.blend = "additive";
        part.visible = false;
        return part;
    };
    desc.part(alongBone("arm_back", "arm_back", "sleeve", kPlan.upperArm / 2, 60, 30, shade(mail, 0.7f)))
        .part(alongBone("forearm_back", "forearm_back", "bracer", kPlan.forearm / 2, 50, 24,
                        shade(steel, 0.7f)))
        .part(alongBone("leg_back", "leg_back", "thigh", kPlan.thigh / 2, 64, 36, shade(trousers, 0.7f)))
        .part(alongBone("shin_back", "shin_back", "greave", kPlan.shin / 2, 60, 30, shade(steel, 0.7f)))
        .part(boot_("foot_back", "shin_back", shade(boot, 0.7f)))
        .part(upright("hauberk", "torso", "hauberk", t * 0.45f, 96, static_cast<int>(t * 1.15f), mail))
        .part(upright("belt", "torso", "belt", t * 0.08f, 100, 16, boot))
        .part(upright("plate", "torso", "plate", t * 0.62f, 50, 50, bronze, Shape::Oval, 18))
        .part(upright("face", "head", "face", 20, 40, 38, skin, Shape::Box, 4))
        .part({.slot = "beard",
               .bone = "head",
               .image = "beard",
               .width = 40,
               .height = 40,
               .color = beard,
               .x = 6,
               .y = -14,
               .rotation = 180,
               .shape = Shape::Wedge})
        .part(upright("eyes", "head", "eyes", 26, 16, 6, {255, 200, 60, 255}, Shape::Oval, 14))
        .part({.slot = "helmet",
               .bone = "head",
               .image = "helmet",
               .width = 58,
               .height = 52,
               .color = steel,
               .x = 56,
               .shape = Shape::Wedge})
        .part(alongBone("leg_front", "leg_front", "thigh", kPlan.thigh / 2, 64, 36, trousers))
        .part(alongBone("shin_front", "shin_front", "greave", kPlan.shin / 2, 60, 30, steel))
        .part(boot_("foot_front", "shin_front", boot))
        .part(alongBone("arm_front", "arm_front", "sleeve", kPlan.upperArm / 2, 60, 30, mail))
        .part(alongBone("forearm_front", "forearm_front", "bracer", kPlan.forearm / 2, 50, 24, steel))
        .part(alongBone("club_handle", "club", "club_handle", 40, 96, 14, wood))
        .part(alongBone("club_head", "club", "club_head", 92, 50, 44, iron, Shape::Oval))
        .part(rune("rune_1", t * 0.62f, 18))
        .part(rune("rune_2", t * 0.86f, 6));
    desc.defineEvent({.name = "HIT"}).defineEvent({.name = "Bogatyr_Move"});
}

// The hunched, heaving pose of exhaustion that "11_Bogatyr_Up" stands up out of: bent over,
// the mace dragging on the ground.
struct Pose
{
    float torso, hipX, hipY, head, armFront, forearmFront, club, legFront, shinFront, legBack, shinBack;
};
constexpr Pose kTired{-28, 6, -26, 18, 30, -40, -170, 30, -50, -10, -30};
// Leaning into the charge, the mace held forward like a ram.
constexpr Pose kRam{-34, 10, -20, 22, -10, -40, -40, 25, -40, -30, -20};

// Eased keys through the poses, each at its time.
AnimationSpec& posed(AnimationSpec& a, std::initializer_list<std::pair<float, Pose>> poses)
{
    auto keys = [&](float Pose::*angle)
    {
        std::vector<Key> out;
        for (const auto& [time, pose] : poses)
            out.push_back({time, pose.*angle});
        return eased(std::move(out));
    };
    std::vector<Key> hip;
    for (const auto& [time, pose] : poses)
        hip.push_back({time, pose.hipX, pose.hipY});
    return a.rotate("torso", keys(&Pose::torso))
        .translate("hip", eased(std::move(hip)))
        .rotate("head", keys(&Pose::head))
        .rotate("arm_front", keys(&Pose::armFront))
        .rotate("forearm_front", keys(&Pose::forearmFront))
        .rotate("club", keys(&Pose::club))
        .rotate("leg_front", keys(&Pose::legFront))
        .rotate("shin_front", keys(&Pose::shinFront))
        .rotate("leg_back", keys(&Pose::legBack))
        .rotate("shin_back", keys(&Pose::shinBack));
}

constexpr Pose kStand{};
constexpr float kSwingHit = 0.8f, kRushStarts = 0.25f;

void addAnimations(CharacterSpec& desc)
{
    addWalk(desc.animation("1_Bogatyr_Walk"),
            {.period = 1.2f, .legSwing = 22, .kneeBend = 36, .armSwing = 8, .bob = 6, .lean = -4, .drop = 8});

    addBreath(desc.animation("2_Bogatyr_Idle"), 1.6f, 3, 2);

    // Struck down: knees give, the body topples forward and crumbles away.
    const Pose kneeling{6, 0, -45, -10, 20, -20, -40, 50, -95, 35, -105};
    const Pose fallen{-70, 30, -84, -20, 50, -10, -90, 80, -150, 60, -140};
    AnimationSpec& dead = desc.animation("3_Bogatyr_Dead");
    posed(
        dead,
        {{0, kStand}, {0.2f, {14, -8, 0, 20, 20, 10, 20}}, {0.6f, kneeling}, {1.0f, fallen}, {1.4f, fallen}});
    tintBody(dead, desc, kFlesh, "ffffff00", 1.0f, 1.4f);

    // Up over the head, then two quarter turns down to the ground: the blow lands on "HIT".
    desc.animation("4_Bogatyr_Attack2")
        .rotate(
            "arm_front",
            eased({{0, 0}, {0.35f, 80}, {0.6f, 150}, {0.72f, 60}, {kSwingHit, -20}, {1.1f, -20}, {1.4f, 0}}))
        .rotate("forearm_front", eased({{0, 0}, {0.6f, 40}, {kSwingHit, -40}, {1.1f, -40}, {1.4f, 0}}))
        .rotate("club", eased({{0, 0}, {0.6f, 20}, {0.72f, -40}, {kSwingHit, -110}, {1.1f, -110}, {1.4f, 0}}))
        .rotate("torso", eased({{0, 0}, {0.6f, 10}, {kSwingHit, -18}, {1.1f, -14}, {1.4f, 0}}))
        .translate("hip",
                   eased({{0, 0, 0}, {0.6f, -6, 4}, {kSwingHit, 12, -14}, {1.1f, 10, -12}, {1.4f, 0, 0}}))
        .rotate("leg_front", eased({{0, 0}, {kSwingHit, 20}, {1.1f, 20}, {1.4f, 0}}))
        .rotate("shin_front", eased({{0, 0}, {kSwingHit, -24}, {1.1f, -24}, {1.4f, 0}}))
        .rotate("head", eased({{0, 0}, {0.6f, 8}, {kSwingHit, -10}, {1.4f, 0}}))
        .event(kSwingHit, "HIT");

    desc.animation("5_Bogatyr_Stagger")
        .rotate("torso", eased({{0, 0}, {0.1f, 14}, {0.5f, 0}}))
        .rotate("head", eased({{0, 0}, {0.1f, 18}, {0.5f, 0}}))
        .translate("hip", eased({{0, 0, 0}, {0.1f, -10, -4}, {0.5f, 0, 0}}));

    // Crouching into the charge, the back foot scraping the ground.
    AnimationSpec& prepare = desc.animation("6_Bogatyr_preparing_charge2");
    posed(prepare, {{0, kStand}, {0.4f, kRam}, {0.8f, kRam}});
    prepare.rotate("leg_back", eased({{0, 0}, {0.4f, -30}, {0.55f, -16}, {0.7f, -32}, {0.8f, -30}}));

    AnimationSpec& charge = desc.animation("7_Bogatyr_Charge");
    posed(charge, {{0, kRam}, {0.5f, {-40, 22, -16, 26, -10, -40, -40, 40, -30, -45, -40}}});
    charge.event(kRushStarts, "Bogatyr_Move");

    addWalk(desc.animation("8_Bogatyr_Charge_Buckle2"), {.period = 0.45f,
                                                         .legSwing = 38,
                                                         .kneeBend = 60,
                                                         .armSwing = 0,
                                                         .bob = 8,
                                                         .lean = kRam.torso,
                                                         .drop = 16})
        .rotate("arm_front", {{0, kRam.armFront}})
        .rotate("forearm_front", {{0, kRam.forearmFront}})
        .rotate("club", {{0, kRam.club}})
        .rotate("head", {{0, kRam.head}});

    // Digging the heels in and leaning back to stop.
    AnimationSpec& stop = desc.animation("9_Bogatyr_Charge_End");
    const Pose braced{16, -4, -24, -6, 20, 0, -30, 42, 0, -22, -60};
    posed(stop, {{0, {-10, 10, -22, 10, 0, -30, -40, 30, -20, -20, -40}}, {0.3f, braced}, {0.8f, braced}});
    stop.translate("hip", {{0, 10, -22}, {0.3f, -4, -24}, {0.4f, -2, -24}, {0.5f, -4, -24}, {0.8f, -4, -24}});

    // Exhausted: bent double and heaving.
    AnimationSpec& still = desc.animation("10_A_Bogatyr_Recharge_Still");
    posed(still, {{0, kTired}});
    still.rotate("torso", even(1.2f, {kTired.torso, kTired.torso + 5, kTired.torso}))
        .translate("hip", even(1.2f, {{kTired.hipX, kTired.hipY},
                                      {kTired.hipX, kTired.hipY + 4},
                                      {kTired.hipX, kTired.hipY}}));

    // The chest runes pulse while the strength comes back (played on its own track over the
    // still: it keys the rune slots only).
    desc.animation("10_B_Bogatyr_Recharge_Lights")
        .attachment("rune_1", {{0, "rune"}})
        .attachment("rune_2", {{0, "rune"}})
        .color("rune_1", {{0, "ffffff00"}, {0.3f, "ffffffff"}, {0.6f, "ffffff00"}})
        .color("rune_2", {{0, "ffffffc0"}, {0.15f, "ffffff00"}, {0.45f, "ffffffff"}, {0.6f, "ffffffc0"}});

    // A flinch on a third track over the still: it keys the torso and head around the still's
    // own angles, so it moves them from where the still holds them.
    desc.animation("10_C_Bogatyr_Recharge_Stagger")
        .rotate("torso", eased({{0, kTired.torso}, {0.08f, kTired.torso + 14}, {0.35f, kTired.torso}}))
        .rotate("head", eased({{0, kTired.head}, {0.08f, kTired.head + 20}, {0.35f, kTired.head}}));

    posed(desc.animation("11_Bogatyr_Up"), {{0, kTired}, {0.9f, kStand}});

    // The stone falls away: arms flexed, head thrown back, the colour comes back.
    AnimationSpec& up = desc.animation("12_Bogatyr_Statue_Up");
    up.rotate("arm_front", eased({{0, 0}, {0.4f, 40}, {1.0f, 0}}))
        .rotate("arm_back", eased({{0, 0}, {0.4f, -40}, {1.0f, 0}}))
        .rotate("torso", eased({{0, 0}, {0.4f, 8}, {1.0f, 0}}))
        .rotate("head", eased({{0, 0}, {0.4f, 16}, {1.0f, 0}}))
        .translate("hip", {{0, 0, 0}, {0.1f, 2, 0}, {0.2f, -2, 0}, {0.3f, 2, 0}, {0.4f, 0, 0}});
    tintBody(up, desc, kStone, kFlesh, 0, 0.5f).color("eyes", {{0, kFlesh}});

    // Still stone, its eyes light up and it looks down at the one who woke it. Its first frame
    // is the statue.
    AnimationSpec& detect = desc.animation("13_Bogatyr_Statue_Detect");
    tintBody(detect, desc, kStone, kStone, 0, 1.5f);
    detect.color("eyes", {{0, "ffffff00"}, {0.8f, "ffffffff"}})
        .rotate("head", eased({{0, 0}, {0.5f, 0}, {1.0f, -10}, {1.5f, -8}}))
        .translate(
            "hip",
            {{0, 0, 0}, {1.0f, 0, 0}, {1.1f, 1.5f, 0}, {1.2f, -1.5f, 0}, {1.3f, 1.5f, 0}, {1.5f, 0, 0}});
}

} // namespace

CharacterSpec tank()
{
    // Named after the archetype that carries it.
    CharacterSpec desc("Tank");
    addSkeleton(desc);
    addAnimations(desc);
    return desc;
}

} // namespace SkeletonGen
