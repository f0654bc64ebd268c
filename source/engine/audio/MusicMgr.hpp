#pragma once
// The music of the boss level on the sound system's music emitters: the introduction (2) hands
// over to its continuation (3) at a fixed point, and once the boss is dead the continuation fades
// out and, after a pause, the final piece (4) fades in.
#include "engine/manager/Logic.hpp"

namespace Kiv
{

class Sound;

class MusicMgr : public LogicComp
{
    KIV_TYPE(MusicMgr, LogicComp, "Kiv::MusicMgr")
public:
    static constexpr int kHandOverMs = 34800;
    static constexpr float kFullVolume = 50.0f;
    // Seconds between the end of the fade-out and the start of the fade-in.
    static constexpr float kSilence = 4.0f;
    // How much shorter the fade-in is than the fade-out.
    static constexpr float kFadeInShortening = 2.0f;

    void LogicInitialize() override;
    void LogicUpdate() override;

    // Seconds since the boss was found dead; seconds the final piece has been fading in.
    float fadeOutClock = 0.0f;
    float fadeInClock = 0.0f;
    float crossfadeDuration = 7.0f;

private:
    bool BossIsDead() const;
};

} // namespace Kiv
