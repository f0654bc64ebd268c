/*
 * Builds a test character whose limbs each inherit their parent's transform in a different way.
 * The list of mode names drives the rig: for both hips, one plain and one mirrored, a loop turns
 * every name into a limb with a toe, their pictures and their keys in the single animation. Hips
 * are added before the limbs that name them as parent, and the mesh comes last because it refers
 * to two bones by the names the loop has built.
 */
#include "skeletongen/TransformModes.hpp"

namespace SkeletonGen
{

const std::vector<std::string>& transformModeNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Each string is both a bone's transform value and part of its name, and its position
    // sets the limb's angle.
    static const std::vector<std::string> names = {"normal", "onlyTranslation", "noRotationOrReflection",
                                                   "noScale", "noScaleOrReflection"};
    return names;
}

CharacterSpec transformModeRig()
{
    CharacterSpec rig("transform_modes");
    rig.bone({.name = "root"})
        .bone({.name = "hip",
               .parent = "root",
               .x = 6,
               .y = 40,
               .rotation = 30,
               .scaleX = 1.5f,
               .scaleY = 0.8f,
               .shearX = 10,
               .shearY = -5})
        .bone({.name = "hip_mirrored",
               .parent = "root",
               .x = -20,
               .y = 35,
               .rotation = -20,
               .scaleX = -1.2f,
               .scaleY = 0.9f});

    const Rgba foot{200, 120, 60, 255}, toe{120, 200, 60, 255};
    AnimationSpec& sway = rig.animation("sway");
    // The x scale of "hip" changes sign on the way to 0.5 s and back, while "hip_mirrored" flips
    // in y around 0.75 s. Every track ends on its starting values, so the loop closes without a
    // jump.
    sway.rotate("hip", {{0, 0}, {0.25f, 40}, {0.5f, -30}, {0.75f, 10}, {1, 0}})
        .scale("hip", {{0, 1, 1}, {0.5f, -0.7f, 1.3f}, {1, 1, 1}})
        .shear("hip", {{0, 0, 0}, {0.5f, 15, -10}, {1, 0, 0}})
        .translate("hip_mirrored", {{0, 0, 0}, {0.5f, 5, -3}, {1, 0, 0}})
        .rotate("hip_mirrored", {{0, 0}, {0.5f, -45}, {1, 0}})
        .scale("hip_mirrored", {{0, 1, 1}, {0.75f, 1.3f, -0.9f}, {1, 1, 1}});

    for (const char* hip : {"hip", "hip_mirrored"})
    {
        // Restarts for each hip, so a mode has the same angle under both: 20, 5, -10, -25, -40.
        float turn = 20;
        for (const std::string& mode : transformModeNames())
        {
            const std::string limb = std::string(hip) + "_" + mode;
            rig.bone({.name = limb,
                      .parent = hip,
                      .x = 10,
                      .y = 4,
                      .rotation = turn,
                      .scaleX = 1.2f,
                      .scaleY = 0.7f,
                      .shearX = 5,
                      .shearY = -8,
                      .length = 12,
                      .transform = mode})
                .bone({.name = limb + "_toe",
                       .parent = limb,
                       .x = 12,
                       .rotation = -40,
                       .scaleX = 0.9f,
                       .length = 6});
            rig.part({.slot = limb,
                      .bone = limb,
                      .image = "foot",
                      .width = 12,
                      .height = 6,
                      .color = foot,
                      .x = 6})
                .part({.slot = limb + "_toe",
                       .bone = limb + "_toe",
                       .image = "toe",
                       .width = 6,
                       .height = 4,
                       .color = toe,
                       .x = 3});
            sway.rotate(limb, {{0, 0}, {0.5f, 60}, {1, 0}})
                .shear(limb, {{0, 0, 0}, {0.75f, 20, 5}, {1, 0, 0}})
                .scale(limb + "_toe", {{0, 1, 1}, {0.25f, 1.4f, 0.6f}, {1, 1, 1}});
            turn -= 15;
        }
    }
    // Both bone names must match what the loop composes from hip and mode. The width of 18 is the
    // limb's length of 12 plus the toe's 6.
    rig.mesh({.slot = "sole",
              .bone = "hip_noRotationOrReflection",
              .secondBone = "hip_noRotationOrReflection_toe",
              .image = "sole",
              .width = 18,
              .height = 4,
              .color = {90, 90, 90, 255},
              .columns = 2,
              .rows = 1,
              .x = 9});
    return rig;
}

} // namespace SkeletonGen
