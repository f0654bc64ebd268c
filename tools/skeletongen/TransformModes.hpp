#pragma once
// A test character for the bone transform modes: every mode under a turned, stretched and
// sheared parent and under a mirrored one, each with a child, a picture and a mesh, and an
// animation that turns, scales (through a mirror) and shears parents and limbs alike.
#include "skeletongen/SkeletonBuilder.hpp"

#include <string>
#include <vector>

namespace SkeletonGen
{

// The five transform modes, as the skeleton file names them.
const std::vector<std::string>& transformModeNames();

// Bones "hip" (turned 30 degrees, scaled (1.5, 0.8), sheared) and "hip_mirrored" (scale x
// -1.2) under "root"; under each hip, for every mode M, a bone "<hip>_<M>" in that mode
// with a normal child "<hip>_<M>_toe" and a picture on each. A mesh weighted from the
// "hip_noRotationOrReflection" bone to its toe. One animation, "sway" (1 s), keys every hip
// and limb (rotate, translate, scale through a mirror image, shear) at 0, 0.25, 0.5, 0.75, 1.
CharacterSpec transformModeRig();

} // namespace SkeletonGen
