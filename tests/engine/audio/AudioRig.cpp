/*
 * Runs the headless engine and hands the sound system a clock that moves only when the test calls
 * Step or Wait. The options are set before the engine starts and go back to the defaults after it
 * ends; their clock and log callbacks hold a pointer to the rig, so they must not outlive it. Tone
 * files go under the engine's working folder, where the scene JSON built by the helpers refers to
 * them by relative path.
 */
#include "AudioRig.hpp"

#include "engine/audio/soundlib/WavWriter.hpp"
#include "engine/manager/GameObject.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace KivAudioTest
{
using nlohmann::json;

float VolumeOf(const KivSound::Channel& channel)
{
    float volume = 0.0f;
    channel.getVolume(&volume);
    return volume;
}

bool PausedOf(const KivSound::Channel& channel)
{
    bool paused = false;
    channel.getPaused(&paused);
    return paused;
}

bool Playing(const KivSound::Channel& channel)
{
    bool playing = false;
    // A channel that waits paused still counts as playing here; a failed call on a dead handle
    // counts as not playing.
    return channel.isPlaying(&playing) == KivSound::OK && playing;
}

unsigned PositionOf(const KivSound::Channel& channel)
{
    unsigned position = 0;
    channel.getPosition(&position);
    return position;
}

float WetOf(const KivSound::Channel& channel, int instance)
{
    float wet = 0.0f;
    channel.getReverbProperties(instance, &wet);
    return wet;
}

json SoundJson(const std::string& file, float volume, bool paused, int looping, bool sfx)
{
    return {{"sound_val",
             {{"name", "s"},
              {"filename", file},
              {"volume", volume},
              {"paused", paused},
              {"looping", looping},
              {"sfx", sfx}}}};
}

json EmitterJson(json sounds, bool music, float maxDistance)
{
    return {{"__type", "Kiv::Emitter"},
            {"Music", music},
            {"maxDistance", maxDistance},
            {"data", {{"sounds", sounds}}}};
}

json ListenerJson()
{
    return {{"__type", "Kiv::Listener"}};
}

AudioRig::OptionsScope::OptionsScope(AudioRig* rig, Kiv::SoundOptions::Device device)
{
    Kiv::SoundOptions options;
    options.device = device;
    options.clock = [rig] { return rig->mClock; };
    options.log = [rig](const std::string& line) { rig->mLog.push_back(line); };
    Kiv::SoundSystem::SetOptions(options);
}

AudioRig::OptionsScope::~OptionsScope()
{
    Kiv::SoundSystem::SetOptions({});
}

// mOptions is declared before mEngine, so the options are in place when the harness starts the
// sound system.
AudioRig::AudioRig(KivTest::HarnessOptions options, Kiv::SoundOptions::Device device)
    : mOptions(this, device), mEngine(std::make_unique<KivTest::EngineHarness>(std::move(options)))
{
    EXPECT_TRUE(mEngine->Started());
}

AudioRig::~AudioRig()
{
    // The engine goes first, while the clock, the log and the options it may still use are alive.
    mEngine.reset();
}

void AudioRig::Step(int frames, double frameTime)
{
    for (int i = 0; i < frames; ++i)
    {
        // The clock moves before the frame, so the sound update in that frame already sees the new
        // time.
        mClock += frameTime;
        mEngine->Step(1, frameTime);
    }
}

void AudioRig::WriteTone(const std::string& relativePath, double seconds)
{
    constexpr int kRate = 8000;
    // The length is cut to whole samples: 0.5 s at 8000 Hz gives 4000.
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.2f * static_cast<float>(
                                std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / kRate));
    const std::string path = mEngine->WorkPath(relativePath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(KivSound::writeWavFile(path, {kRate, 1, 16}, samples)) << path;
}

void AudioRig::WriteMusic(double seconds)
{
    for (const char* name : {"TOLM-COMBAT", "catacombsbg", "Awintro", "Awointro", "Finalwintro"})
        WriteTone(std::string("Resources/Audio/") + name + ".wav", seconds);
}

void AudioRig::RestartSound()
{
    // The options stay set, so the new instance gets the same device and clock. Music emitters and
    // sounds fetched before this call belong to the old instance and must be fetched again.
    Kiv::SoundSystem::DestroyInstance();
    ASSERT_TRUE(Kiv::SoundSystem::Instance()->Initialize());
}

bool AudioRig::LoadScene(const json& spaces)
{
    return mEngine->LoadScene("sounds", KivTest::SceneJson::Scene("sounds", spaces));
}

Kiv::Emitter* AudioRig::EmitterOf(const std::string& objectName) const
{
    Kiv::GameObject* object = mEngine->Find(objectName);
    return object ? object->GetComponent<Kiv::Emitter>() : nullptr;
}

} // namespace KivAudioTest
