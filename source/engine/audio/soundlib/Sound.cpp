/*
 * Passes each call to the core with the handle's reference; release() then empties the handle even
 * on failure.
 */
#include "engine/audio/soundlib/Sound.hpp"

#include "engine/audio/soundlib/Core.hpp"

namespace KivSound
{

Result Sound::setLoopCount(int loopCount)
{
    return core().setSoundLoopCount(ref_, loopCount);
}

Result Sound::release()
{
    const Result result = core().releaseSound(ref_);
    reset();
    return result;
}

} // namespace KivSound
