#pragma once
// Reverb settings of one reverb instance, and the five named settings the game uses.
namespace KivSound
{

// Number of reverb instances a system holds (0 to 4). Each channel keeps a wet level per instance.
inline constexpr int kReverbInstances = 5;

// The parameters of an EFX (EAX-style) reverb. A reverb whose overall gain is 0 is off: its
// instance gets no effect and channels sending to it add nothing.
struct ReverbProperties
{
    float density;
    float diffusion;
    float gain;
    float gainHF;
    float gainLF;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    float reflectionsGain;
    float reflectionsDelay;
    float reflectionsPan[3];
    float lateReverbGain;
    float lateReverbDelay;
    float lateReverbPan[3];
    float echoTime;
    float echoDepth;
    float modulationTime;
    float modulationDepth;
    float airAbsorptionGainHF;
    float hfReference;
    float lfReference;
    float roomRolloffFactor;
    int decayHFLimit;

    bool isOff() const { return !(gain > 0.0f); }
};

// Named settings: OFF adds nothing; the others are the EFX presets of the same names.
namespace ReverbPresets
{
extern const ReverbProperties OFF;
extern const ReverbProperties GENERIC;
extern const ReverbProperties FOREST;
extern const ReverbProperties STONECORRIDOR;
extern const ReverbProperties CAVE;
} // namespace ReverbPresets

} // namespace KivSound
