// The foot soldiers: Filemon, the small walking skeleton in five looks, and Mortadelo, the big
// horned one that kicks. Both lie as a heap of bones until woken, pull themselves together, walk,
// strike on an event of their attack animation, recoil when hit and fall apart again.
#include "skeletongen/Creatures.hpp"
#include "skeletongen/Enemies.hpp"

#include <utility>
#include <vector>

namespace SkeletonGen
{
namespace
{
// How a soldier strikes: a weapon is brought down from overhead, bare hands and daggers jab,
// Mortadelo kicks.
enum class Strike
{
    Chop,
    Jab,
    Kick
};

// One look of a soldier: its animation names, how it strikes and what it carries.
struct Look
{
    std::string attack, hurt, collapse, idle, reassembly, walk;
    std::string attackEvent;
    Strike strike = Strike::Jab;
    // What the look shows on each gear slot of its skeleton (empty: nothing).
    std::vector<std::pair<std::string, std::string>> gear;
};

// What a soldier's skeleton is built from.
struct Build
{
    BodyPlan plan;
    Rgba bone;
    Rgba eyes;
    int limb = 9; // thickness of a thigh; the other bones are a little thinner
    int skullWidth = 30, skullHeight = 28;
    int chest = 34; // width of the ribcage
    Gait gait;
    // Every picture a gear slot can show; the slots are "helm" on the head, "cloth" over the hip
    // and "weapon" and "weapon_tip" in the hand. A slot without pictures is left out.
    std::vector<PartSpec> gear;
};

constexpr float kAttackLength = 1.0f, kBlowAt = 0.55f;
constexpr float kHurtLength = 0.5f;
constexpr float kCollapseStart = 0.15f, kCollapseLength = 1.0f;
constexpr float kRiseStart = 0.45f, kRiseEnd = 1.3f, kReassemblyLength = 1.6f;

// Every animation sets its look's gear first, so the looks can share one skeleton.
AnimationSpec& wearing(AnimationSpec& animation, const Look& look)
{
    for (const auto& [slot, picture] : look.gear)
        animation.attachment(slot, {{0.0f, picture}});
    return animation;
}

// From standing to a heap of bones on the floor (or back, when not falling) between two times:
// the hip down, the torso lying forward, the legs folded, the skull rolled off in front.
AnimationSpec& heapKeys(AnimationSpec& a, float hipHeight, float from, float to, bool falling)
{
    auto path = [&](float standing, float heap)
    {
        const float start = falling ? standing : heap, end = falling ? heap : standing;
        return eased({{0, start}, {from, start}, {(from + to) * 0.5f, (start + end) * 0.5f}, {to, end}});
    };
    auto path2 = [&](float standingX, float standingY, float heapX, float heapY)
    {
        std::vector<Key> keys = path(standingX, heapX);
        const std::vector<Key> ys = path(standingY, heapY);
        for (size_t i = 0; i < keys.size(); ++i)
            keys[i].b = ys[i].a;
        return keys;
    };
    return a.translate("hip", path2(0, 0, -8, -(hipHeight - 12)))
        .rotate("torso", path(0, -92))
        .translate("head", path2(0, 0, 14, -18))
        .rotate("head", path(0, 95))
        .rotate("leg_front", path(0, 80))
        .rotate("shin_front", path(0, -165))
        .rotate("leg_back", path(0, 65))
        .rotate("shin_back", path(0, -150))
        .rotate("arm_front", path(0, 20))
        .rotate("arm_back", path(0, -10))
        .rotate("forearm_front", path(0, 30));
}

void addAttack(CharacterSpec& desc, const Look& look)
{
    AnimationSpec& a = wearing(desc.animation(look.attack), look);
    const float t = kAttackLength, hit = kBlowAt;
    switch (look.strike)
    {
    case Strike::Chop:
        // Raised back over the head, then brought down through the front in two quarter turns.
        a.rotate("arm_front", eased({{0, 0}, {0.2f, 100}, {0.42f, 190}, {0.49f, 90}, {hit, -10}, {t, 0}}))
            .rotate("forearm_front", eased({{0, 0}, {0.42f, 30}, {hit, -15}, {t, 0}}))
            .rotate("torso", eased({{0, 0}, {0.42f, 12}, {hit, -16}, {0.75f, -10}, {t, 0}}));
        break;
    case Strike::Jab:
        // Cocked back, then a straight lunge.
        a.rotate("arm_front", eased({{0, 0}, {0.42f, -25}, {hit, 82}, {0.7f, 70}, {t, 0}}))
            .rotate("forearm_front", eased({{0, 0}, {0.42f, -95}, {hit, -5}, {t, 0}}))
            .rotate("torso", eased({{0, 0}, {0.42f, 8}, {hit, -14}, {t, 0}}))
            .translate("hip", eased({{0, 0, 0}, {0.42f, -6, 0}, {hit, 10, -3}, {t, 0, 0}}));
        break;
    case Strike::Kick:
        // The front leg drawn back with the knee bent, then snapped out straight at hip height.
        a.rotate("leg_front", eased({{0, 0}, {0.42f, -35}, {hit, 95}, {0.72f, 80}, {t, 0}}))
            .rotate("shin_front", eased({{0, 0}, {0.42f, -80}, {hit, 0}, {0.72f, -10}, {t, 0}}))
            .rotate("leg_back", eased({{0, 0}, {0.42f, 8}, {hit, -12}, {t, 0}}))
            .rotate("torso", eased({{0, 0}, {0.42f, -6}, {hit, 24}, {0.72f, 18}, {t, 0}}))
            .translate("hip", eased({{0, 0, 0}, {0.42f, -4, -3}, {hit, 8, 2}, {t, 0, 0}}));
        break;
    }
    a.rotate("arm_back", eased({{0, 0}, {0.42f, -30}, {hit, 35}, {t, 0}}))
        .rotate("head", eased({{0, 0}, {0.42f, 10}, {hit, -12}, {t, 0}}))
        .event(hit, look.attackEvent);
}

void addHurt(CharacterSpec& desc, const Look& look)
{
    const float t = kHurtLength;
    wearing(desc.animation(look.hurt), look)
        .rotate("torso", eased({{0, 0}, {0.08f, 18}, {t, 0}}))
        .rotate("head", eased({{0, 0}, {0.08f, 25}, {t, 0}}))
        .translate("hip", eased({{0, 0, 0}, {0.08f, -8, -2}, {t, 0, 0}}))
        .rotate("arm_front", eased({{0, 0}, {0.1f, 40}, {t, 0}}))
        .color("ribcage", {{0, "ffffffff"}, {0.05f, "ff9080ff"}, {0.3f, "ffffffff"}})
        .color("skull", {{0, "ffffffff"}, {0.05f, "ff9080ff"}, {0.3f, "ffffffff"}});
}

void addCollapse(CharacterSpec& desc, const Look& look, const Build& build)
{
    AnimationSpec& a = wearing(desc.animation(look.collapse), look);
    heapKeys(a, build.plan.hipHeight, kCollapseStart, kCollapseLength, true)
        .color("eyes", {{0, "ffffffff"}, {0.5f, "ffffff00"}});
}

void addIdle(CharacterSpec& desc, const Look& look)
{
    addBreath(wearing(desc.animation(look.idle), look), 1.2f, 2, 3);
}

// The heap rattles, rises and stands; the eyes light up last.
void addReassembly(CharacterSpec& desc, const Look& look, const Build& build)
{
    AnimationSpec& a = wearing(desc.animation(look.reassembly), look);
    heapKeys(a, build.plan.hipHeight, kRiseStart, kRiseEnd, false)
        .rotate("arm_back",
                {{0, -10}, {0.12f, -28}, {0.24f, 5}, {0.36f, -20}, {kRiseStart, -10}, {kRiseEnd, 0}})
        .color("eyes", {{0, "ffffff00"}, {kRiseEnd - 0.1f, "ffffff00"}, {kReassemblyLength, "ffffffff"}});
}

void addWalk(CharacterSpec& desc, const Look& look, const Build& build)
{
    addWalk(wearing(desc.animation(look.walk), look), build.gait);
}

// Bones, pictures and slots in drawing order. The gear slots start empty: every animation
// shows its look's gear.
void addSkeleton(CharacterSpec& desc, const Build& b)
{
    const BodyPlan& p = b.plan;
    addBody(desc, p);
    // Held items point forward from the hand.
    desc.bone({.name = "weapon", .parent = "forearm_front", .x = p.forearm, .rotation = 95, .length = 40});
    const Rgba far = shade(b.bone, 0.7f);
    auto foot = [&](const std::string& slot, const std::string& shin, Rgba color)
    {
        return PartSpec{.slot = slot,
                        .bone = shin,
                        .image = "foot",
                        .width = b.limb,
                        .height = 18,
                        .color = color,
                        .x = p.shin + 1,
                        .y = 6};
    };
    // A gear slot shows nothing in the setup pose; its first picture makes the slot.
    auto gearSlot = [&](const std::string& slot)
    {
        bool first = true;
        for (PartSpec picture : b.gear)
        {
            if (picture.slot != slot) continue;
            picture.visible = false;
            if (first)
                desc.part(picture);
            else
                desc.alternative(picture);
            first = false;
        }
    };
    desc.part(alongBone("arm_back", "arm_back", "humerus", p.upperArm / 2, p.upperArm + 4, b.limb - 1, far))
        .part(alongBone("forearm_back", "forearm_back", "radius", p.forearm / 2, p.forearm + 4, b.limb - 2,
                        far))
        .part(alongBone("leg_back", "leg_back", "femur", p.thigh / 2, p.thigh + 4, b.limb, far))
        .part(alongBone("shin_back", "shin_back", "tibia", p.shin / 2, p.shin + 4, b.limb - 1, far))
        .part(foot("foot_back", "shin_back", far))
        .part(upright("pelvis", "torso", "pelvis", 2, b.skullWidth - 2, 12, shade(b.bone, 0.92f)))
        .part(upright("spine", "torso", "spine", p.torso * 0.35f, 5, static_cast<int>(p.torso * 0.6f),
                      shade(b.bone, 0.85f)))
        .part(upright("ribcage", "torso", "ribcage", p.torso * 0.68f, b.chest,
                      static_cast<int>(p.torso * 0.6f), b.bone, Shape::Oval))
        .part(upright("skull", "head", "skull", b.skullHeight * 0.45f, b.skullWidth, b.skullHeight, b.bone,
                      Shape::Oval, 2))
        .part(upright("eyes", "head", "eyes", b.skullHeight * 0.55f, b.skullWidth / 3, 7, b.eyes, Shape::Oval,
                      b.skullWidth * 0.28f));
    gearSlot("helm");
    desc.part(alongBone("leg_front", "leg_front", "femur", p.thigh / 2, p.thigh + 4, b.limb, b.bone))
        .part(alongBone("shin_front", "shin_front", "tibia", p.shin / 2, p.shin + 4, b.limb - 1, b.bone))
        .part(foot("foot_front", "shin_front", b.bone));
    gearSlot("cloth");
    desc.part(alongBone("arm_front", "arm_front", "humerus", p.upperArm / 2, p.upperArm + 4, b.limb - 1,
                        b.bone))
        .part(alongBone("forearm_front", "forearm_front", "radius", p.forearm / 2, p.forearm + 4, b.limb - 2,
                        b.bone));
    gearSlot("weapon");
    gearSlot("weapon_tip");
}

Look filemonLook(const std::string& variant, Strike strike, const std::string& weapon, const std::string& tip,
                 const std::string& helm)
{
    const std::string p = "enemy_" + variant + "_";
    return {.attack = p + "attack_ani",
            .hurt = p + "hurt_ani",
            .collapse = p + "collapse_ani",
            .idle = p + "idle_ani",
            .reassembly = p + "reconstruction_ani",
            .walk = p + "walk_ani",
            .attackEvent = "enemy_filemon_attack",
            .strike = strike,
            .gear = {{"weapon", weapon}, {"weapon_tip", tip}, {"helm", helm}}};
}

} // namespace

CharacterSpec filemon()
{
    CharacterSpec desc("Filemon");
    const Rgba iron{130, 128, 136, 255}, wood{120, 82, 48, 255};
    // The small soldier stands a head taller than the hero.
    const Build build{
        .plan = {.scale = 0.88f},
        .bone = {226, 218, 190, 255},
        .eyes = {255, 96, 40, 255},
        .gait =
            {.period = 0.8f, .legSwing = 28, .kneeBend = 50, .armSwing = 22, .bob = 3, .lean = -8, .drop = 8},
        .gear = {
            {.slot = "helm",
             .bone = "head",
             .image = "shark_fin",
             .width = 22,
             .height = 18,
             .color = {92, 112, 140, 255},
             .x = 20,
             .y = 4,
             .shape = Shape::Wedge},
            alongBone("weapon", "weapon", "bass", 30, 46, 20, {118, 142, 74, 255}, Shape::Oval),
            alongBone("weapon", "weapon", "hammer_handle", 24, 52, 5, wood),
            alongBone("weapon", "weapon", "shark_tooth", 16, 30, 12, {240, 236, 220, 255}, Shape::Wedge),
            alongBone("weapon", "weapon", "rusty_blade", 36, 60, 7, {176, 160, 146, 255}),
            {.slot = "weapon_tip",
             .bone = "weapon",
             .image = "bass_tail",
             .width = 14,
             .height = 18,
             .color = {96, 118, 60, 255},
             .x = 6,
             .rotation = 180,
             .shape = Shape::Wedge},
            alongBone("weapon_tip", "weapon", "hammer_head", 50, 16, 28, iron),
            alongBone("weapon_tip", "weapon", "rusty_hilt", 6, 5, 18, wood),
        }};
    addSkeleton(desc, build);

    // Five looks of six animations each, in the order the soldier's logic numbers them.
    const Look looks[] = {
        filemonLook("filemon1", Strike::Jab, "", "", ""),
        filemonLook("filemon_bass", Strike::Chop, "bass", "bass_tail", ""),
        filemonLook("filemon_hammer", Strike::Chop, "hammer_handle", "hammer_head", ""),
        filemonLook("filemon_shark", Strike::Jab, "shark_tooth", "", "shark_fin"),
        filemonLook("filemon_sword", Strike::Chop, "rusty_blade", "rusty_hilt", ""),
    };
    for (const Look& look : looks)
    {
        addAttack(desc, look);
        addHurt(desc, look);
        addCollapse(desc, look, build);
        addIdle(desc, look);
        addReassembly(desc, look, build);
        addWalk(desc, look, build);
    }
    desc.defineEvent({.name = "enemy_filemon_attack"});
    return desc;
}

CharacterSpec mortadelo()
{
    CharacterSpec desc("Mortadelo");
    const Build build{.plan = {.hipHeight = 80,
                               .thigh = 38,
                               .shin = 40,
                               .stance = 6,
                               .torso = 58,
                               .neck = 2,
                               .upperArm = 34,
                               .forearm = 30,
                               .shoulderDrop = 8,
                               .shoulderWidth = 6},
                      .bone = {204, 188, 150, 255},
                      .eyes = {214, 90, 255, 255},
                      .limb = 11,
                      .skullWidth = 38,
                      .skullHeight = 32,
                      .chest = 52,
                      .gait = {.period = 1.0f,
                               .legSwing = 24,
                               .kneeBend = 40,
                               .armSwing = 16,
                               .bob = 4,
                               .lean = -12,
                               .drop = 7},
                      .gear = {{.slot = "helm",
                                .bone = "head",
                                .image = "horn",
                                .width = 34,
                                .height = 18,
                                .color = {90, 70, 60, 255},
                                .x = 34,
                                .y = -2,
                                .rotation = -35,
                                .shape = Shape::Wedge},
                               // A ragged loincloth over the pelvis, pointing down.
                               {.slot = "cloth",
                                .bone = "torso",
                                .image = "loincloth",
                                .width = 30,
                                .height = 34,
                                .color = {120, 62, 38, 255},
                                .x = -10,
                                .rotation = 180,
                                .shape = Shape::Wedge}}};
    addSkeleton(desc, build);
    const Look look{.attack = "mortadelo_attack",
                    .hurt = "mortadelo_hurt",
                    .collapse = "mortadelo_collapse",
                    .idle = "mortadelo_idle",
                    .reassembly = "mortadelo_bones_generate",
                    .walk = "mortadelo_walk",
                    .attackEvent = "mortadelo_kick",
                    .strike = Strike::Kick,
                    .gear = {{"helm", "horn"}, {"cloth", "loincloth"}}};
    // Number 0 is a still stand; the logic plays 1 to 6.
    wearing(desc.animation("mortadelo_pose"), look).rotate("torso", {{0, 0}, {1.0f, 0}});
    addAttack(desc, look);
    addReassembly(desc, look, build);
    addHurt(desc, look);
    addCollapse(desc, look, build);
    addIdle(desc, look);
    addWalk(desc, look, build);
    desc.defineEvent({.name = "mortadelo_kick"});
    return desc;
}

} // namespace SkeletonGen
