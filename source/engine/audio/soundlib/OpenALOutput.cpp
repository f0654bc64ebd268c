/*
 * Plays voices through OpenAL, on the default device or on a loopback device that mixes into the
 * caller's memory. Each voice borrows a source and plays its sound as a queue of identical
 * buffers, one per pass; poll removes finished passes, queues further ones and reports the
 * position. Changes that a queue cannot take in place, such as a new amplification or fewer loops,
 * go through rebuild, which refills it and continues at a given frame. Sources are pooled and
 * buffers are cached per sound and amplification. Reverb is optional: without a usable EFX
 * extension efx_ stays null and the sends are skipped.
 */
#include "engine/audio/soundlib/OpenALOutput.hpp"

#include <algorithm>
#include <array>
#include <climits>

namespace KivSound::detail
{
namespace
{

// A finite voice has at most this many passes queued ahead; poll tops the queue up.
constexpr int kMaxQueuedPasses = 32;
// Gains beyond OpenAL's limit are reached with buffers amplified by a power of two, up to this.
constexpr int kMaxBoost = 1024;

// Extension functions are looked up at run time, so a library without them still loads. A false
// return tells the caller to do without the extension.
template <class F> bool loadAl(F& function, const char* name)
{
    function = reinterpret_cast<F>(alGetProcAddress(name));
    return function != nullptr;
}

// Takes a null device for functions needed before one is open, such as the one that opens the
// loopback device.
template <class F> F loadAlc(ALCdevice* device, const char* name)
{
    return reinterpret_cast<F>(alcGetProcAddress(device, name));
}

} // namespace

// The functions and objects of the EFX extension, which provides reverb. The output owns this as a
// whole or not at all, so code that finds efx_ set can call any of the pointers.
struct OpenALOutput::Efx
{
    LPALGENEFFECTS genEffects = nullptr;
    LPALDELETEEFFECTS deleteEffects = nullptr;
    LPALEFFECTI effecti = nullptr;
    LPALEFFECTF effectf = nullptr;
    LPALEFFECTFV effectfv = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
    LPALGENFILTERS genFilters = nullptr;
    LPALDELETEFILTERS deleteFilters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;

    // Chosen once in initReverb and valid for all the effects; it decides which of the two write
    // functions fits them.
    bool eaxReverb = false;
    int maxSends = 0;
    // Both arrays are indexed by reverb instance: the effect holds the parameters and the slot is
    // what sources send to.
    std::array<ALuint, kReverbInstances> slots{};
    std::array<ALuint, kReverbInstances> effects{};
    // One low-pass filter serves every send: a source copies the filter's values when it is set.
    ALuint sendFilter = 0;

    // Stops at the first function that is missing, and initReverb then drops the whole object.
    bool load()
    {
        return loadAl(genEffects, "alGenEffects") && loadAl(deleteEffects, "alDeleteEffects") &&
               loadAl(effecti, "alEffecti") && loadAl(effectf, "alEffectf") &&
               loadAl(effectfv, "alEffectfv") && loadAl(genSlots, "alGenAuxiliaryEffectSlots") &&
               loadAl(deleteSlots, "alDeleteAuxiliaryEffectSlots") &&
               loadAl(sloti, "alAuxiliaryEffectSloti") && loadAl(genFilters, "alGenFilters") &&
               loadAl(deleteFilters, "alDeleteFilters") && loadAl(filteri, "alFilteri") &&
               loadAl(filterf, "alFilterf");
    }

    // Writes to the effect object alone. Nothing is heard until setReverb attaches the effect to
    // its slot again.
    void writeEax(ALuint e, const ReverbProperties& p) const
    {
        effectf(e, AL_EAXREVERB_DENSITY, p.density);
        effectf(e, AL_EAXREVERB_DIFFUSION, p.diffusion);
        effectf(e, AL_EAXREVERB_GAIN, p.gain);
        effectf(e, AL_EAXREVERB_GAINHF, p.gainHF);
        effectf(e, AL_EAXREVERB_GAINLF, p.gainLF);
        effectf(e, AL_EAXREVERB_DECAY_TIME, p.decayTime);
        effectf(e, AL_EAXREVERB_DECAY_HFRATIO, p.decayHFRatio);
        effectf(e, AL_EAXREVERB_DECAY_LFRATIO, p.decayLFRatio);
        effectf(e, AL_EAXREVERB_REFLECTIONS_GAIN, p.reflectionsGain);
        effectf(e, AL_EAXREVERB_REFLECTIONS_DELAY, p.reflectionsDelay);
        effectfv(e, AL_EAXREVERB_REFLECTIONS_PAN, p.reflectionsPan);
        effectf(e, AL_EAXREVERB_LATE_REVERB_GAIN, p.lateReverbGain);
        effectf(e, AL_EAXREVERB_LATE_REVERB_DELAY, p.lateReverbDelay);
        effectfv(e, AL_EAXREVERB_LATE_REVERB_PAN, p.lateReverbPan);
        effectf(e, AL_EAXREVERB_ECHO_TIME, p.echoTime);
        effectf(e, AL_EAXREVERB_ECHO_DEPTH, p.echoDepth);
        effectf(e, AL_EAXREVERB_MODULATION_TIME, p.modulationTime);
        effectf(e, AL_EAXREVERB_MODULATION_DEPTH, p.modulationDepth);
        effectf(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.airAbsorptionGainHF);
        effectf(e, AL_EAXREVERB_HFREFERENCE, p.hfReference);
        effectf(e, AL_EAXREVERB_LFREFERENCE, p.lfReference);
        effectf(e, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.roomRolloffFactor);
        effecti(e, AL_EAXREVERB_DECAY_HFLIMIT, p.decayHFLimit);
    }

    // The standard reverb takes the subset of the parameters it knows.
    void writeStandard(ALuint e, const ReverbProperties& p) const
    {
        effectf(e, AL_REVERB_DENSITY, p.density);
        effectf(e, AL_REVERB_DIFFUSION, p.diffusion);
        effectf(e, AL_REVERB_GAIN, p.gain);
        effectf(e, AL_REVERB_GAINHF, p.gainHF);
        effectf(e, AL_REVERB_DECAY_TIME, p.decayTime);
        effectf(e, AL_REVERB_DECAY_HFRATIO, p.decayHFRatio);
        effectf(e, AL_REVERB_REFLECTIONS_GAIN, p.reflectionsGain);
        effectf(e, AL_REVERB_REFLECTIONS_DELAY, p.reflectionsDelay);
        effectf(e, AL_REVERB_LATE_REVERB_GAIN, p.lateReverbGain);
        effectf(e, AL_REVERB_LATE_REVERB_DELAY, p.lateReverbDelay);
        effectf(e, AL_REVERB_AIR_ABSORPTION_GAINHF, p.airAbsorptionGainHF);
        effectf(e, AL_REVERB_ROOM_ROLLOFF_FACTOR, p.roomRolloffFactor);
        effecti(e, AL_REVERB_DECAY_HFLIMIT, p.decayHFLimit);
    }
};

// ---------------------------------------------------------------------------------------------
// Opening and closing

OpenALOutput::OpenALOutput(ALCdevice* device, bool loopback, int maxVoices)
    : device_(device), loopback_(loopback), maxSources_(maxVoices),
      voices_(static_cast<std::size_t>(maxVoices))
{
}

std::unique_ptr<OpenALOutput> OpenALOutput::openDevice(int maxVoices, std::string* why)
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
    {
        *why = "no default output device";
        return nullptr;
    }
    // From here the output owns the device, so a failing return closes it through the destructor.
    std::unique_ptr<OpenALOutput> output(new OpenALOutput(device, false, maxVoices));
    if (!output->createContext(0, why)) return nullptr;
    return output;
}

std::unique_ptr<OpenALOutput> OpenALOutput::openLoopback(int maxVoices, int sampleRate, std::string* why)
{
    // Asked of a null device because no device is open yet: loopback is a feature of the library,
    // not of one device.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
    {
        *why = "the OpenAL library has no loopback device";
        return nullptr;
    }
    auto openLoopbackDevice = loadAlc<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    ALCdevice* device = openLoopbackDevice ? openLoopbackDevice(nullptr) : nullptr;
    if (!device)
    {
        *why = "the loopback device could not be opened";
        return nullptr;
    }
    std::unique_ptr<OpenALOutput> output(new OpenALOutput(device, true, maxVoices));
    auto formatSupported =
        loadAlc<LPALCISRENDERFORMATSUPPORTEDSOFT>(device, "alcIsRenderFormatSupportedSOFT");
    output->renderSamples_ = loadAlc<LPALCRENDERSAMPLESSOFT>(device, "alcRenderSamplesSOFT");
    // The format is checked before the context is made, since the context attributes ask for
    // exactly this rate, channel layout and sample type.
    if (!formatSupported || !output->renderSamples_ ||
        !formatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
    {
        *why = "the loopback device cannot mix stereo float at this rate";
        return nullptr;
    }
    if (!output->createContext(sampleRate, why)) return nullptr;
    return output;
}

bool OpenALOutput::createContext(int sampleRate, std::string* why)
{
    // The sources are split between mono and stereo sounds.
    const int mono = (maxSources_ + 1) / 2;
    // 5 voices are split into 3 mono and 2 stereo; a single voice still asks for 1 of each, so
    // that either type of sound can play.
    const int stereo = std::max(1, maxSources_ - mono);
    // Attributes are name and value pairs ended by a single 0, so additions have to come before
    // that last push.
    std::vector<ALCint> attributes = {ALC_MONO_SOURCES, mono, ALC_STEREO_SOURCES, stereo};
    // Asks for one send fewer than there are instances. The device may grant another number, which
    // initReverb reads back and setSends respects.
    if (alcIsExtensionPresent(device_, "ALC_EXT_EFX"))
        attributes.insert(attributes.end(), {ALC_MAX_AUXILIARY_SENDS, kReverbInstances - 1});
    if (loopback_)
    {
        attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate});
        // Measured output must be plain: no head-related filtering, no compressor on loud mixes.
        if (alcIsExtensionPresent(device_, "ALC_SOFT_HRTF"))
            attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE});
        if (alcIsExtensionPresent(device_, "ALC_SOFT_output_limiter"))
            attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    attributes.push_back(0);

    context_ = alcCreateContext(device_, attributes.data());
    if (!context_)
    {
        *why = "the audio context could not be created";
        return false;
    }
    // The settings and queries below act on the current context, so it has to be this one from
    // here on.
    makeCurrent();
    // Sounds are heard as they are: callers do their own distance attenuation.
    alDistanceModel(AL_NONE);

    ALCint monoSources = 0;
    ALCint stereoSources = 0;
    alcGetIntegerv(device_, ALC_MONO_SOURCES, 1, &monoSources);
    alcGetIntegerv(device_, ALC_STEREO_SOURCES, 1, &stereoSources);
    // The counts asked for are only hints. If 300 voices were wanted and the device reports 255
    // and 1, the limit becomes 256. A device that reports nothing leaves the wish as it is, and
    // acquireSource finds the real limit.
    if (monoSources + stereoSources > 0) maxSources_ = std::min(maxSources_, monoSources + stereoSources);

    // Read before any source exists, because acquireSource copies the limit into each source it
    // makes.
    if (alIsExtensionPresent("AL_SOFT_gain_clamp_ex"))
        gainLimit_ = std::max(1.0f, alGetFloat(AL_GAIN_LIMIT_SOFT));
    floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32");
    directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels");
    initReverb();
    return true;
}

// Leaves efx_ null on each early return, which turns reverb off while the rest of the output works
// on. It is assigned in the last step, when everything is ready.
void OpenALOutput::initReverb()
{
    if (!alcIsExtensionPresent(device_, "ALC_EXT_EFX")) return;
    auto efx = std::make_unique<Efx>();
    if (!efx->load()) return;
    ALCint sends = 0;
    alcGetIntegerv(device_, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    efx->maxSends = sends;
    if (sends <= 0) return;

    // Clears an error left by earlier calls, so that the check below reports on these three calls
    // alone.
    alGetError();
    efx->genEffects(kReverbInstances, efx->effects.data());
    efx->genSlots(kReverbInstances, efx->slots.data());
    efx->genFilters(1, &efx->sendFilter);
    if (alGetError() != AL_NO_ERROR) return; // objects made before the failure go with the context
    efx->filteri(efx->sendFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    efx->filterf(efx->sendFilter, AL_LOWPASS_GAINHF, 1.0f);

    // Tries the fuller EAX reverb on one effect. An error means the library lacks it, and reading
    // that error also clears it for the check after the loop.
    efx->effecti(efx->effects[0], AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    efx->eaxReverb = alGetError() == AL_NO_ERROR;
    for (ALuint effect : efx->effects)
        efx->effecti(effect, AL_EFFECT_TYPE, efx->eaxReverb ? AL_EFFECT_EAXREVERB : AL_EFFECT_REVERB);
    if (alGetError() != AL_NO_ERROR) return;
    efx_ = std::move(efx);
}

// Takes things down from user to used: sources let go of buffers and slots, then buffers, slots
// and effects are deleted, then the context, then the device. OpenAL refuses to delete a buffer
// that a source still holds.
OpenALOutput::~OpenALOutput()
{
    if (context_)
    {
        makeCurrent();
        for (ALuint source : allSources_)
        {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        }
        if (!allSources_.empty())
            alDeleteSources(static_cast<ALsizei>(allSources_.size()), allSources_.data());
        for (auto& entry : sounds_)
            for (auto& buffer : entry.second.byBoost)
                alDeleteBuffers(1, &buffer.second);
        if (efx_)
        {
            efx_->deleteSlots(kReverbInstances, efx_->slots.data());
            efx_->deleteEffects(kReverbInstances, efx_->effects.data());
            efx_->deleteFilters(1, &efx_->sendFilter);
        }
        // A context should not be current while it is destroyed. Another open output makes its own
        // context current again on its next call.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

// Several systems may be open at once (tests do), each with its own context.
void OpenALOutput::makeCurrent() const
{
    // AL calls act on the current context. The entry points come through here before their first
    // AL call; the helpers rebuild, topUp, unqueueProcessed, beginPlayback and currentFrame rely
    // on the caller having done so.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

bool OpenALOutput::deviceConnected() const
{
    // A library that cannot report a lost device is taken to be connected.
    if (!alcIsExtensionPresent(device_, "ALC_EXT_disconnect")) return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

bool OpenALOutput::render(float* stereo, int frames)
{
    // Samples can be fetched from a loopback device alone; a real device mixes on its own and gets
    // false here.
    if (!loopback_ || !renderSamples_) return false;
    makeCurrent();
    renderSamples_(device_, stereo, frames);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sounds and buffers

bool OpenALOutput::addSound(int sound, const PcmData& pcm)
{
    makeCurrent();
    // Keeps a pointer and no copy, so the samples must stay in place until removeSound; amplified
    // buffers are made from them later.
    sounds_[sound].pcm = &pcm;
    // The plain buffer is made right away. That reports a lack of room when the sound loads, and
    // it guarantees the boost of 1 that applyGain falls back to.
    if (bufferFor(sound, 1) == 0)
    {
        sounds_.erase(sound);
        return false;
    }
    return true;
}

// Voices that play this sound must be stopped beforehand, as their queues hold these buffers. An
// unknown index is ignored.
void OpenALOutput::removeSound(int sound)
{
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    makeCurrent();
    for (auto& buffer : it->second.byBoost)
        alDeleteBuffers(1, &buffer.second);
    sounds_.erase(it);
}

// Makes the buffer for a boost on first use and returns the cached one afterwards. Returns 0 on
// failure, which is not cached, so a later call tries again. The sound must have been added,
// otherwise at throws.
ALuint OpenALOutput::bufferFor(int sound, int boost)
{
    SoundBuffers& entry = sounds_.at(sound);
    if (auto found = entry.byBoost.find(boost); found != entry.byBoost.end()) return found->second;

    const PcmData& pcm = *entry.pcm;
    const std::size_t sampleSize = floatBuffers_ ? sizeof(float) : sizeof(std::int16_t);
    // alBufferData takes its size as a signed int, so longer data is refused: with 4-byte floats
    // the limit is 536870911 samples.
    if (pcm.samples.size() > static_cast<std::size_t>(INT_MAX) / sampleSize) return 0;
    const auto scale = static_cast<float>(boost);
    std::vector<float> floats;
    std::vector<std::int16_t> shorts;
    const void* data = pcm.samples.data();
    // Unamplified float samples need no conversion and are uploaded from the original vector.
    if (floatBuffers_ && boost != 1)
    {
        floats.resize(pcm.samples.size());
        std::transform(pcm.samples.begin(), pcm.samples.end(), floats.begin(),
                       [&](float s) { return s * scale; });
        data = floats.data();
    }
    else if (!floatBuffers_)
    {
        shorts.resize(pcm.samples.size());
        // 16-bit samples cannot go beyond full scale: 0.5 with a boost of 4 gives 2.0, is held at
        // 1.0 and becomes 32767. Float buffers keep the 2.0.
        std::transform(pcm.samples.begin(), pcm.samples.end(), shorts.begin(),
                       [&](float s)
                       { return static_cast<std::int16_t>(std::clamp(s * scale, -1.0f, 1.0f) * 32767.0f); });
        data = shorts.data();
    }
    const bool stereo = pcm.channels == 2;
    const ALenum format = floatBuffers_ ? (stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32)
                                        : (stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16);
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    // OpenAL copies the data during this call, so the temporary vectors may go when the function
    // returns.
    alBufferData(buffer, format, data, static_cast<ALsizei>(pcm.samples.size() * sampleSize), pcm.rate);
    if (alGetError() != AL_NO_ERROR)
    {
        // The name was already generated, so it is given back before the failure is reported.
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    entry.byBoost[boost] = buffer;
    return buffer;
}

// ---------------------------------------------------------------------------------------------
// Voices

bool OpenALOutput::acquireSource(ALuint* source)
{
    // A source from the pool was stopped, emptied and cleared of sends by stopVoice, and its fixed
    // settings from creation still hold.
    if (!freeSources_.empty())
    {
        *source = freeSources_.back();
        freeSources_.pop_back();
        return true;
    }
    // False here, or when OpenAL refuses to make another source, means that a voice has to stop
    // before a new one can start.
    if (static_cast<int>(allSources_.size()) >= maxSources_) return false;
    alGetError();
    ALuint made = 0;
    alGenSources(1, &made);
    if (alGetError() != AL_NO_ERROR) return false;
    // Every source plays at the listener, unattenuated, able to reach the full gain range.
    alSourcei(made, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(made, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(made, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(made, AL_MAX_GAIN, gainLimit_);
    // Each source made is listed here for good, whether in use or in the pool, so the destructor
    // finds them all.
    allSources_.push_back(made);
    *source = made;
    return true;
}

// Finds the smallest power of two that brings the gain within the limit. For gain 5 and limit 1 it
// tries 5, 2.5 and 1.25 and settles on 8 with 0.625. Powers of two keep the number of cached
// copies per sound small: at most 11, from 1 to 1024.
int OpenALOutput::boostFor(float gain, float limit)
{
    int boost = 1;
    while (gain / static_cast<float>(boost) > limit && boost < kMaxBoost)
        boost *= 2;
    return boost;
}

// The voice must be idle. Both failures come before it is touched, so after a false return the
// caller can free a source elsewhere and try the same voice again.
bool OpenALOutput::startVoice(int voice, int sound, int loopCount, const VoiceSettings& settings)
{
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return false;
    makeCurrent();
    ALuint source = 0;
    if (!acquireSource(&source)) return false;
    const PcmData& pcm = *it->second.pcm;
    Voice& v = voices_[voice];
    v = Voice{};
    v.source = source;
    v.sound = sound;
    v.length = pcm.frames();
    v.loopCount = loopCount;
    // The first pass is counted too: loopCount 2 means 3 passes. An endless voice does not use
    // this number.
    v.passesLeft = loopCount < 0 ? 0 : loopCount + 1;
    v.paused = settings.paused;
    if (directChannels_) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, pcm.channels == 2 ? AL_TRUE : AL_FALSE);
    // The gain comes before rebuild because it settles the boost, and with it the buffer that gets
    // queued.
    applyGain(v, settings.gain);
    setSends(voice, settings.wet);
    rebuild(v, 0);
    return true;
}

// An idle voice is left alone, so this may be called for a voice that failed to start.
void OpenALOutput::stopVoice(int voice)
{
    Voice& v = voices_[voice];
    if (!v.source) return;
    makeCurrent();
    alSourceStop(v.source);
    // Taking the buffers off the source is what allows removeSound to delete them afterwards.
    alSourcei(v.source, AL_BUFFER, 0);
    alSourcei(v.source, AL_LOOPING, AL_FALSE);
    // Needs the voice to have its source still, so it comes before the reset. It keeps the next
    // user of the source from inheriting this reverb.
    setSends(voice, WetLevels{});
    freeSources_.push_back(v.source);
    v = Voice{};
}

void OpenALOutput::applyGain(Voice& v, float gain)
{
    int boost = boostFor(gain, gainLimit_);
    if (boost != 1 && bufferFor(v.sound, boost) == 0)
        boost = 1; // no room for an amplified copy: the gain stops at the limit
    // The source and the buffer share the work: gain 5 with boost 8 sets 0.625 here and plays
    // samples 8 times as loud.
    alSourcef(v.source, AL_GAIN, gain / static_cast<float>(boost));
    if (boost == v.boost) return;
    // The queue holds the old buffer: refill it with the new one where playback stands.
    if (v.started && v.loopCount >= 0) v.passesLeft -= unqueueProcessed(v);
    // The position is read before rebuild stops the source, and the boost is set before it because
    // topUp picks the buffer by it.
    const std::uint64_t frame = currentFrame(v);
    v.boost = boost;
    if (v.queued > 0) rebuild(v, frame);
}

void OpenALOutput::setGain(int voice, float gain)
{
    Voice& v = voices_[voice];
    if (!v.source) return;
    makeCurrent();
    applyGain(v, gain);
}

void OpenALOutput::setPaused(int voice, bool paused)
{
    Voice& v = voices_[voice];
    // Repeating the present state is ignored: alSourcePlay on a source that is already playing
    // would restart it from the beginning.
    if (!v.source || v.paused == paused) return;
    makeCurrent();
    v.paused = paused;
    // A voice that was filled while paused has not started, so there is nothing to pause, and
    // releasing it has to go through beginPlayback to apply its pending frame.
    if (paused)
    {
        if (v.started) alSourcePause(v.source);
    }
    else if (!v.started)
        beginPlayback(v);
    else
        alSourcePlay(v.source);
}

void OpenALOutput::setSends(int voice, const WetLevels& wet)
{
    Voice& v = voices_[voice];
    // stopVoice calls this as well; without reverb there are no sends to clear.
    if (!efx_ || !v.source) return;
    makeCurrent();
    // Sends go to the instances with a wet level, in instance order, as far as the device has
    // sends; the rest are cleared.
    int send = 0;
    for (int instance = 0; instance < kReverbInstances && send < efx_->maxSends; ++instance)
    {
        // Skipped instances use up no send. With 2 sends and levels on instances 0, 2 and 4, send
        // 0 goes to instance 0, send 1 to instance 2, and 4 is not heard.
        if (!(wet[instance] > 0.0f)) continue;
        // The filter is shared, so its gain has to be set and then copied by the source before the
        // next instance changes it.
        efx_->filterf(efx_->sendFilter, AL_LOWPASS_GAIN, std::min(wet[instance], 1.0f));
        alSource3i(v.source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(efx_->slots[instance]), send,
                   static_cast<ALint>(efx_->sendFilter));
        ++send;
    }
    // Clears sends that an earlier call may have set, so an instance whose level fell to 0 goes
    // quiet.
    for (; send < efx_->maxSends; ++send)
        alSource3i(v.source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, send, AL_FILTER_NULL);
}

void OpenALOutput::setLoopCount(int voice, int loopCount)
{
    Voice& v = voices_[voice];
    if (!v.source) return;
    makeCurrent();
    if (loopCount < 0)
    {
        // The queue loops as a whole; every buffer in it is the same sound.
        v.loopCount = -1;
        alSourcei(v.source, AL_LOOPING, AL_TRUE);
        return;
    }
    alSourcei(v.source, AL_LOOPING, AL_FALSE);
    // The count returned is dropped on purpose: passesLeft is set afresh below, counted from the
    // pass now playing.
    if (v.started) unqueueProcessed(v); // the queue now starts with the pass that is playing
    v.loopCount = loopCount;
    // With 3 passes queued and a new count of 0, one pass is left and the queue is rebuilt at the
    // current frame. With 1 queued and a count of 5, topUp adds 5.
    v.passesLeft = loopCount + 1;
    // Queued passes cannot be taken back one by one: rebuild when too many are queued.
    if (v.queued > v.passesLeft)
        rebuild(v, currentFrame(v));
    else
        topUp(v);
}

// The frame must lie inside the sound; it is not checked here. A voice that has not started just
// remembers it for beginPlayback.
void OpenALOutput::seek(int voice, std::uint64_t frame)
{
    Voice& v = voices_[voice];
    if (!v.source) return;
    if (!v.started)
    {
        v.pendingFrame = frame;
        return;
    }
    makeCurrent();
    // Offsets count from the start of the queue, so finished passes have to leave it first.
    // Otherwise seeking would jump back into a pass that is over and play it again.
    if (v.loopCount >= 0) v.passesLeft -= unqueueProcessed(v);
    alSourcei(v.source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
}

// For a finite voice this also keeps the music going: with loopCount 99, 32 of 100 passes are
// queued, and if 5 have ended, 95 are left, 27 are queued and 5 are added. It needs calling before
// the queue runs dry to avoid a gap.
VoiceProgress OpenALOutput::poll(int voice)
{
    Voice& v = voices_[voice];
    // An idle voice counts as finished, one that waits for its start does not: the latter reports
    // the frame it will start at.
    if (!v.source) return VoiceProgress{true, 0};
    if (!v.started) return VoiceProgress{false, v.pendingFrame};
    makeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (v.loopCount >= 0)
    {
        v.passesLeft -= unqueueProcessed(v);
        if (state == AL_STOPPED)
        {
            // A lost device also stops its sources. Ending the voice then keeps it from being
            // restarted at each poll without ever finishing.
            if (v.passesLeft <= 0 || !deviceConnected()) return VoiceProgress{true, 0};
            // The mixer ran through every queued pass before the next were queued (no update
            // for a long while): go on with the next pass.
            rebuild(v, 0);
            return VoiceProgress{false, 0};
        }
        topUp(v);
    }
    else if (state == AL_STOPPED)
        return VoiceProgress{true, 0}; // an endless voice stops only when the device is lost
    return VoiceProgress{false, currentFrame(v)};
}

void OpenALOutput::setReverb(int instance, const ReverbProperties& properties)
{
    if (!efx_) return;
    makeCurrent();
    const ALuint slot = efx_->slots[instance];
    if (properties.isOff())
    {
        // Sources may stay connected to the slot; with no effect in it nothing is heard from it.
        efx_->sloti(slot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        return;
    }
    const ALuint effect = efx_->effects[instance];
    if (efx_->eaxReverb)
        efx_->writeEax(effect, properties);
    else
        efx_->writeStandard(effect, properties);
    // The slot copies the effect's values when the effect is attached.
    efx_->sloti(slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect));
}

// ---------------------------------------------------------------------------------------------
// Queue handling

void OpenALOutput::rebuild(Voice& v, std::uint64_t frame)
{
    // OpenAL lets the buffer be replaced only on a source that is not playing or paused, so it is
    // stopped first. Setting buffer 0 then drops the whole queue. Callers must have passesLeft up
    // to date, because topUp fills from it.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.queued = 0;
    alSourcei(v.source, AL_LOOPING, v.loopCount < 0 ? AL_TRUE : AL_FALSE);
    topUp(v);
    // Marks the frame as pending: currentFrame and poll report it, and a paused voice keeps it
    // until it is released.
    v.started = false;
    v.pendingFrame = frame;
    if (!v.paused) beginPlayback(v);
}

void OpenALOutput::topUp(Voice& v)
{
    // Offsets are read as a 32-bit sample count from the start of the queue.
    const auto fitting = static_cast<int>(std::min<std::uint64_t>(kMaxQueuedPasses, INT_MAX / v.length));
    // An endless voice needs a single buffer, as the source loops it. A finite one gets what is
    // left, up to what fits: at 100 million frames per pass 21 fit, and at least one is queued
    // however long the sound is. The length must not be 0.
    const int wanted = v.loopCount < 0 ? 1 : std::min(v.passesLeft, std::max(1, fitting));
    // Only ever adds: a queue that is too long has to be handled by rebuild.
    if (v.queued >= wanted) return;
    std::array<ALuint, kMaxQueuedPasses> buffers;
    // Every pass is the same buffer, so one lookup fills the array, and OpenAL accepts a buffer
    // queued many times.
    buffers.fill(bufferFor(v.sound, v.boost));
    alSourceQueueBuffers(v.source, wanted - v.queued, buffers.data());
    v.queued = wanted;
}

// Removes passes that have ended and returns how many. It corrects queued itself but leaves
// passesLeft to the caller, since not every caller counts down.
int OpenALOutput::unqueueProcessed(Voice& v)
{
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    std::array<ALuint, kMaxQueuedPasses> buffers;
    for (ALint left = processed; left > 0;)
    {
        // Taken in portions no larger than the array that receives the buffer names.
        const ALint now = std::min<ALint>(left, kMaxQueuedPasses);
        alSourceUnqueueBuffers(v.source, now, buffers.data());
        left -= now;
    }
    v.queued -= std::max(0, processed);
    return std::max(0, processed);
}

// The offset is set before playing, so the first sound heard is already at the pending frame. The
// voice needs a filled queue and must not be paused.
void OpenALOutput::beginPlayback(Voice& v)
{
    alSourcei(v.source, AL_SAMPLE_OFFSET, static_cast<ALint>(v.pendingFrame));
    alSourcePlay(v.source);
    v.started = true;
}

std::uint64_t OpenALOutput::currentFrame(const Voice& v) const
{
    if (!v.started) return v.pendingFrame;
    ALint offset = 0;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    // The offset runs across the whole queue, so the remainder gives the frame within a pass: with
    // 1000 frames per pass, offset 2300 is frame 300 of the third one.
    return offset > 0 ? static_cast<std::uint64_t>(offset) % v.length : 0;
}

} // namespace KivSound::detail
