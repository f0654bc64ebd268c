/*
 * Builds the named reverb settings at compile time from the preset macros of the EFX header. Each
 * macro first fills an EFX structure, which is then converted field by field into the library's
 * own type; the off setting also has its gains cleared. The finished constants are visible to
 * other files through the extern declarations in the header.
 */
#include "engine/audio/soundlib/Reverb.hpp"

#include <AL/efx-presets.h>

namespace KivSound
{
namespace
{

// The initialiser is positional, so its order must match the members of ReverbProperties. Swapping
// two floats would still compile and give a wrong reverb. The pan arrays are copied by element
// because an array member cannot be initialised from another array.
constexpr ReverbProperties fromEfx(const EFXEAXREVERBPROPERTIES& e)
{
    return ReverbProperties{e.flDensity,
                            e.flDiffusion,
                            e.flGain,
                            e.flGainHF,
                            e.flGainLF,
                            e.flDecayTime,
                            e.flDecayHFRatio,
                            e.flDecayLFRatio,
                            e.flReflectionsGain,
                            e.flReflectionsDelay,
                            {e.flReflectionsPan[0], e.flReflectionsPan[1], e.flReflectionsPan[2]},
                            e.flLateReverbGain,
                            e.flLateReverbDelay,
                            {e.flLateReverbPan[0], e.flLateReverbPan[1], e.flLateReverbPan[2]},
                            e.flEchoTime,
                            e.flEchoDepth,
                            e.flModulationTime,
                            e.flModulationDepth,
                            e.flAirAbsorptionGainHF,
                            e.flHFReference,
                            e.flLFReference,
                            e.flRoomRolloffFactor,
                            e.iDecayHFLimit};
}

// The macros expand to brace initialisers, so each needs a named object.
constexpr EFXEAXREVERBPROPERTIES kGeneric = EFX_REVERB_PRESET_GENERIC;
constexpr EFXEAXREVERBPROPERTIES kForest = EFX_REVERB_PRESET_FOREST;
constexpr EFXEAXREVERBPROPERTIES kStoneCorridor = EFX_REVERB_PRESET_STONECORRIDOR;
constexpr EFXEAXREVERBPROPERTIES kCave = EFX_REVERB_PRESET_CAVE;

// "Off" keeps the generic shape with no output, so an instance set to it is valid but silent.
constexpr ReverbProperties silenced(ReverbProperties p)
{
    // Zero overall gain is what makes isOff() true.
    p.gain = 0.0f;
    p.reflectionsGain = 0.0f;
    p.lateReverbGain = 0.0f;
    return p;
}

} // namespace

namespace ReverbPresets
{
constexpr ReverbProperties OFF = silenced(fromEfx(kGeneric));
constexpr ReverbProperties GENERIC = fromEfx(kGeneric);
constexpr ReverbProperties FOREST = fromEfx(kForest);
constexpr ReverbProperties STONECORRIDOR = fromEfx(kStoneCorridor);
constexpr ReverbProperties CAVE = fromEfx(kCave);
} // namespace ReverbPresets

} // namespace KivSound
