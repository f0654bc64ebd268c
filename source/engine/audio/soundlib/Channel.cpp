/*
 * Forwards calls on channel and group handles to the core, which does the work. A handle adds its
 * ref_ to the arguments and returns the core's Result unchanged, so failures reach the caller as
 * codes.
 */
#include "engine/audio/soundlib/Channel.hpp"

#include "engine/audio/soundlib/Core.hpp"

namespace KivSound
{

Result ChannelControl::isPlaying(bool* playing) const
{
    return core().isPlaying(ref_, playing);
}
Result ChannelControl::getVolume(float* volume) const
{
    return core().getVolume(ref_, volume);
}
Result ChannelControl::setVolume(float volume)
{
    return core().setVolume(ref_, volume);
}
Result ChannelControl::getPaused(bool* paused) const
{
    return core().getPaused(ref_, paused);
}
Result ChannelControl::setPaused(bool paused)
{
    return core().setPaused(ref_, paused);
}
Result ChannelControl::getMute(bool* mute) const
{
    return core().getMute(ref_, mute);
}
Result ChannelControl::setMute(bool mute)
{
    return core().setMute(ref_, mute);
}
Result ChannelControl::stop()
{
    return core().stop(ref_);
}

// Addresses one instance per call; moving a send to another instance takes a second call that sets
// the former one to 0.
Result ChannelControl::setReverbProperties(int instance, float wet)
{
    return core().setWet(ref_, instance, wet);
}

Result ChannelControl::getReverbProperties(int instance, float* wet) const
{
    return core().getWet(ref_, instance, wet);
}

Result Channel::getLoopCount(int* loopCount) const
{
    return core().getLoopCount(ref_, loopCount);
}
Result Channel::setLoopCount(int loopCount)
{
    return core().setLoopCount(ref_, loopCount);
}
Result Channel::getPosition(unsigned int* positionMs) const
{
    return core().getPosition(ref_, positionMs);
}
Result Channel::setPosition(unsigned int positionMs)
{
    return core().setPosition(ref_, positionMs);
}

// Only the child's ref_ is passed on, and this core would look it up among its own groups, so a
// child of another system is refused first.
Result ChannelGroup::addGroup(ChannelGroup child)
{
    // Both groups must belong to the same system.
    if (child.core_ != core_) return ERR_INVALID_HANDLE;
    return core().addGroup(ref_, child.ref_);
}

} // namespace KivSound
