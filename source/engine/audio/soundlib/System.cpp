/*
 * Forwards the public calls to one shared core, which is held only from a successful init() until
 * close(). core() picks the target of each forwarded call: the running core, or Core::none()
 * outside that span, so the methods need no null check of their own.
 */
#include "engine/audio/soundlib/System.hpp"

#include "engine/audio/soundlib/Core.hpp"

#include <new>

namespace KivSound
{

System::~System()
{
    close();
}

Result System::init(int maxChannels, InitFlags flags, const InitOptions* options)
{
    if (core_) return ERR_INITIALIZED;
    auto core = std::make_shared<detail::Core>();
    const Result result = core->open(maxChannels, flags, options);
    // A core that failed to open is dropped on return, so core_ stays null and init() can be tried
    // again.
    if (result == OK) core_ = std::move(core);
    return result;
}

Result System::close()
{
    if (!core_) return ERR_UNINITIALIZED;
    // Handles keep the closed core alive; it refuses every operation from now on.
    core_->close();
    core_.reset();
    return OK;
}

Result System::release()
{
    // The result is ignored: a system that was not initialised is deleted all the same. The
    // destructor's own close() then finds core_ null and returns at once.
    close();
    delete this;
    return OK;
}

detail::Core& System::core() const
{
    return core_ ? *core_ : detail::Core::none();
}

Result System::update()
{
    return core().update();
}
Result System::getMasterChannelGroup(ChannelGroup* group)
{
    return core().masterGroup(group);
}

Result System::createChannelGroup(const char* name, ChannelGroup* group)
{
    return core().createGroup(name, group);
}

Result System::setReverbProperties(int instance, const ReverbProperties* properties)
{
    return core().setReverb(instance, properties);
}

Result System::createSound(const char* path, Mode mode, Sound* sound)
{
    return core().createSound(path, mode, sound);
}

Result System::playSound(Sound sound, ChannelGroup* group, bool paused, Channel* channel)
{
    return core().playSound(sound, group, paused, channel);
}

Result System::renderLoopback(float* stereoSamples, int frameCount)
{
    return core().render(stereoSamples, frameCount);
}

Result System_Create(System** system)
{
    if (!system) return ERR_INVALID_PARAM;
    *system = new (std::nothrow) System();
    return *system ? OK : ERR_MEMORY;
}

} // namespace KivSound
