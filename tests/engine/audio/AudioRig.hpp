#pragma once
// The sound system's test rig: the headless engine on the silent device, whose clock moves with
// the frames the test steps, WAV fixtures written into the engine's working folder, and small
// builders for emitter and listener components.
#include "engine/audio/Emitter.hpp"
#include "engine/audio/Listener.hpp"
#include "engine/audio/SoundSystem.hpp"
#include "support/EngineHarness.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace KivAudioTest
{

// The library's channel state, read through the getters (which give 0 / false on a dead handle).
float VolumeOf(const KivSound::Channel& channel);
bool PausedOf(const KivSound::Channel& channel);
bool Playing(const KivSound::Channel& channel);
unsigned PositionOf(const KivSound::Channel& channel);
float WetOf(const KivSound::Channel& channel, int instance);

// Emitter JSON as a scene file holds it: one sound per entry of sounds.
nlohmann::json SoundJson(const std::string& file, float volume, bool paused, int looping, bool sfx = true);
nlohmann::json EmitterJson(nlohmann::json sounds, bool music = false, float maxDistance = 1000.0f);
nlohmann::json ListenerJson();

class AudioRig
{
public:
    explicit AudioRig(KivTest::HarnessOptions options = {},
                      Kiv::SoundOptions::Device device = Kiv::SoundOptions::Device::Silent);
    ~AudioRig();
    AudioRig(const AudioRig&) = delete;
    AudioRig& operator=(const AudioRig&) = delete;

    Kiv::SoundSystem* Sound() const { return Kiv::SoundSystem::Instance(); }
    KivTest::EngineHarness& Engine() { return *mEngine; }

    // Lets frameTime pass on the sound clock, then runs one frame pass with it, frames times.
    void Step(int frames = 1, double frameTime = 1.0 / 60.0);
    // Moves the sound clock without a frame.
    void Wait(double seconds) { mClock += seconds; }

    // A mono tone of the given length under the working folder (e.g. "Resources/Audio/a.wav").
    void WriteTone(const std::string& relativePath, double seconds);
    // The five music files, each of the given length.
    void WriteMusic(double seconds);
    // Starts the sound system again, so the music emitters load what the working folder holds now.
    void RestartSound();

    bool LoadScene(const nlohmann::json& spaces);
    Kiv::Emitter* EmitterOf(const std::string& objectName) const;
    const std::vector<std::string>& LibraryLog() const { return mLog; }

private:
    // Set before the engine starts, restored after it ends.
    struct OptionsScope
    {
        OptionsScope(AudioRig* rig, Kiv::SoundOptions::Device device);
        ~OptionsScope();
    };

    double mClock = 0.0;
    std::vector<std::string> mLog;
    OptionsScope mOptions;
    std::unique_ptr<KivTest::EngineHarness> mEngine;
};

} // namespace KivAudioTest
