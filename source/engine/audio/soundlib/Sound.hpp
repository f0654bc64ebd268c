#pragma once
// A sound: audio decoded from a file, held in memory, played by channels.
#include "engine/audio/soundlib/Handle.hpp"
#include "engine/audio/soundlib/Result.hpp"

namespace KivSound
{

// Flags of System::createSound.
using Mode = unsigned int;
inline constexpr Mode MODE_DEFAULT = 0x0;
inline constexpr Mode MODE_LOOP_OFF = 0x1;      // the sound's loop count starts at 0: plays once
inline constexpr Mode MODE_LOOP_NORMAL = 0x2;   // the sound's loop count starts at -1: loops for ever
inline constexpr Mode MODE_CREATESTREAM = 0x80; // accepted; the file is decoded whole all the same

class Sound : public Handle
{
public:
    Sound() = default;

    // Loop count given to channels started from now on: 0 plays once, n plays n + 1 passes,
    // -1 loops for ever. Channels already playing keep theirs.
    Result setLoopCount(int loopCount);

    // Stops every channel playing the sound, frees its audio and empties this handle.
    Result release();
};

} // namespace KivSound
