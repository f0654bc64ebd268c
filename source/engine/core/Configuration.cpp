/*
 * Reads and writes two JSON files. The project settings live as fields of
 * ProjectConfigurationSystem; the session settings are parsed into a SessionSettings value and
 * applied to the window, the graphics and the sound system. Saving reads them back from those same
 * places, so a change made there needs no second copy. Without a window, gHeadlessWindow stands in
 * for it in both directions. The sound part is skipped while no sound system exists and is not
 * applied later by itself, so that system has to exist before the settings are applied.
 */
#include "engine/core/Configuration.hpp"

#include "engine/audio/SoundSystem.hpp"
#include "engine/core/FileIO.hpp"
#include "engine/core/GameInfo.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/WindowManager.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/serializer/JsonRules.hpp"

#include <algorithm>
#include <cstdio>

namespace Kiv
{
namespace
{
constexpr unsigned kMinWindowWidth = 320;
constexpr unsigned kMinWindowHeight = 180;
// The upper bound for either side while the desktop's size is unknown, as before SDL's video has
// started.
constexpr unsigned kMaxWindowSide = 16384;

// ParseSessionSettings gives the defaults in full when one of these is missing, so a key added
// here makes older files read as defaults, and BuildSessionSettings has to write it too.
const char* const kSessionKeys[] = {"FullscreenEnabled", "Resolution_Width", "Resolution_Height",
                                    "Master_IsMuted",    "Music_IsMuted",    "SFX_IsMuted",
                                    "Master_Volume",     "Music_Volume",     "SFX_Volume"};

// Without a window (headless runs) the window's part of the settings is kept here.
SessionSettings gHeadlessWindow;

float ReadVolume(const json& j)
{
    return std::clamp(JsonRules::ReadFloat(j), 0.0f, 1.0f);
}

Window* TheWindow()
{
    return WindowManager::Exists() ? WindowManager::Instance()->GetWindow() : nullptr;
}

// Keeps a size a screen can show: at least a small window, at most the desktop.
void ClampToDesktop(unsigned& width, unsigned& height)
{
    unsigned maxWidth = kMaxWindowSide;
    unsigned maxHeight = kMaxWindowSide;
    SDL_DisplayMode mode{};
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
    {
        maxWidth = static_cast<unsigned>(mode.w);
        maxHeight = static_cast<unsigned>(mode.h);
    }
    // The lower bound is cut to the desktop first, since std::clamp is undefined when it exceeds
    // the upper one: a desktop 300 wide gives the range 300 to 300, not 320 to 300.
    width = std::clamp(width, std::min(kMinWindowWidth, maxWidth), maxWidth);
    height = std::clamp(height, std::min(kMinWindowHeight, maxHeight), maxHeight);
}

void ApplyWindow(const SessionSettings& settings)
{
    Window* window = TheWindow();
    if (!window || !window->sdlWindow)
    {
        // The size is kept as given, without the clamp, so 0 stays 0 and BuildSessionSettings
        // reports the same values.
        gHeadlessWindow.fullscreen = settings.fullscreen;
        gHeadlessWindow.width = settings.width;
        gHeadlessWindow.height = settings.height;
        return;
    }
    // Leaving fullscreen restores the size the window had before it; the settings' size must come
    // after that, not be replaced by it.
    Graphics* graphics = Graphics::Instance();
    if (!settings.fullscreen) graphics->SetFullscreen(false);
    // Read after fullscreen is left, so a size of 0 takes the restored window size. Each side is
    // chosen alone: 0 by 720 keeps the width and sets the height.
    unsigned width = settings.width ? settings.width : static_cast<unsigned>(window->width);
    unsigned height = settings.height ? settings.height : static_cast<unsigned>(window->height);
    ClampToDesktop(width, height);
    window->width = static_cast<int>(width);
    window->height = static_cast<int>(height);
    SDL_SetWindowSize(window->sdlWindow, window->width, window->height);
    SDL_SetWindowPosition(window->sdlWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    // For a window not yet fullscreen this comes last, so that it already has the size to return
    // to when fullscreen is left.
    if (settings.fullscreen) graphics->SetFullscreen(true);
}

// The master group and the sound system's "music" and "sfx" groups, whose volumes and mutes
// the emitters obey and the menus change.
void ApplySound(const SessionSettings& settings)
{
    if (!SoundSystem::Exists()) return;
    SoundSystem* sound = SoundSystem::Instance();
    sound->SetMasterMuted(settings.masterMuted);
    sound->SetMusicMuted(settings.musicMuted);
    sound->SetEffectsMuted(settings.sfxMuted);
    sound->SetMasterVolume(settings.masterVolume);
    sound->SetMusicVolume(settings.musicVolume);
    sound->SetEffectsVolume(settings.sfxVolume);
}

SessionSettings CurrentSound()
{
    SessionSettings current;
    // Without a running sound system the defaults stand: nothing muted and each volume 1.
    if (!SoundSystem::Exists() || !SoundSystem::Instance()->IsInitialized()) return current;
    const SoundSystem* sound = SoundSystem::Instance();
    // The player's master mute: a focus-loss mute is not a setting.
    current.masterMuted = sound->IsMasterMuted();
    current.musicMuted = sound->IsMusicMuted();
    current.sfxMuted = sound->IsEffectsMuted();
    current.masterVolume = sound->GetMasterVolume();
    current.musicVolume = sound->GetMusicVolume();
    current.sfxVolume = sound->GetEffectsVolume();
    return current;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Project configuration

bool ProjectConfigurationSystem::Initialize()
{
    MakeDirectory(GetDocumentsPath(), kGameFolderName);
    MakeDirectory(GetGameFolderPath(), ".temp");
    Load();
    return true;
}

// The fields are set one by one, so when reading DeveloperMode throws, the DefaultScene from the
// same file has already been taken and stays.
void ProjectConfigurationSystem::Load()
{
    const std::optional<std::string> text = ReadTextFile(kFileName);
    if (!text) return;
    try
    {
        const json document = json::parse(*text);
        const json& scene = JsonRules::Member(document, "DefaultScene");
        if (!scene.is_null()) defaultScene = JsonRules::ReadString(scene);
        const json& developer = JsonRules::Member(document, "DeveloperMode");
        // Set before the value is read, so the key counts as present even when ReadBool throws,
        // and a later Save() writes it with the current mode.
        mbDeveloperModeInFile = !developer.is_null();
        if (mbDeveloperModeInFile) developerMode = JsonRules::ReadBool(developer);
    }
    catch (const json::exception& e)
    {
        std::printf("%s is not valid and was ignored: %s\n", kFileName, e.what());
    }
}

bool ProjectConfigurationSystem::Save() const
{
    json document{{"DefaultScene", defaultScene}};
    if (mbDeveloperModeInFile || developerMode) document["DeveloperMode"] = developerMode;
    return WriteTextFileAtomically(kFileName, document.dump());
}

// False until the configuration system exists, so code that asks earlier finds the developer keys
// off.
bool IsDeveloperMode()
{
    return ProjectConfigurationSystem::Exists() && ProjectConfigurationSystem::Instance()->developerMode;
}

// ---------------------------------------------------------------------------------------------
// Session settings

std::string SessionSettingsPath()
{
    return GetGameFolderPath() + "session_settings.conf";
}

SessionSettings ParseSessionSettings(const json& document)
{
    SessionSettings settings;
    if (!document.is_object()) return settings;
    for (const char* key : kSessionKeys)
        if (!document.contains(key) || document[key].is_null()) return settings;
    try
    {
        // Filled apart and returned only once all nine values are read, so the result is never
        // half file and half defaults: an SFX_Volume that throws discards the resolution read
        // before it too.
        SessionSettings read;
        read.fullscreen = JsonRules::ReadBool(document["FullscreenEnabled"]);
        read.height = JsonRules::ReadUnsigned(document["Resolution_Height"]);
        read.width = JsonRules::ReadUnsigned(document["Resolution_Width"]);
        read.masterMuted = JsonRules::ReadBool(document["Master_IsMuted"]);
        read.musicMuted = JsonRules::ReadBool(document["Music_IsMuted"]);
        read.sfxMuted = JsonRules::ReadBool(document["SFX_IsMuted"]);
        read.masterVolume = ReadVolume(document["Master_Volume"]);
        read.musicVolume = ReadVolume(document["Music_Volume"]);
        read.sfxVolume = ReadVolume(document["SFX_Volume"]);
        return read;
    }
    catch (const json::exception& e)
    {
        std::printf("session_settings.conf holds a value of the wrong type, defaults are used: %s\n",
                    e.what());
        return SessionSettings{};
    }
}

void ApplySessionSettings(const SessionSettings& settings)
{
    ApplyWindow(settings);
    ApplySound(settings);
}

void ApplySessionSettings(const json& document)
{
    ApplySessionSettings(ParseSessionSettings(document));
}

void ReadSessionSettings()
{
    // Stays null when the file is missing, which ParseSessionSettings turns into the defaults.
    // They are applied all the same, so a first run still sets the window and the sound.
    json document;
    if (const std::optional<std::string> text = ReadTextFile(SessionSettingsPath()))
    {
        try
        {
            document = json::parse(*text);
        }
        catch (const json::exception& e)
        {
            std::printf("session_settings.conf is not valid JSON, defaults are used: %s\n", e.what());
            document = nullptr;
        }
    }
    ApplySessionSettings(document);
}

json BuildSessionSettings()
{
    const Window* window = TheWindow();
    const SessionSettings sound = CurrentSound();
    json settings;
    settings["FullscreenEnabled"] = window ? window->fullscreen : gHeadlessWindow.fullscreen;
    glm::ivec2 size = window ? glm::ivec2(window->width, window->height)
                             : glm::ivec2(gHeadlessWindow.width, gHeadlessWindow.height);
    // Fullscreen shows the desktop's size; the player's window size is the one it left.
    if (window && window->fullscreen && Graphics::Exists())
    {
        // A windowed size that is not positive on both sides is passed over, and the window's
        // present size is saved instead.
        const glm::ivec2 windowed = Graphics::Instance()->GetWindowedSize();
        if (windowed.x > 0 && windowed.y > 0) size = windowed;
    }
    settings["Resolution_Width"] = size.x;
    settings["Resolution_Height"] = size.y;
    settings["Master_IsMuted"] = sound.masterMuted;
    settings["Music_IsMuted"] = sound.musicMuted;
    settings["SFX_IsMuted"] = sound.sfxMuted;
    // The widened float is written with its extra digits, 0.1f as 0.10000000149011612, and rounds
    // back to the same float.
    settings["Master_Volume"] = static_cast<double>(sound.masterVolume);
    settings["Music_Volume"] = static_cast<double>(sound.musicVolume);
    settings["SFX_Volume"] = static_cast<double>(sound.sfxVolume);
    return settings;
}

bool WriteSessionSettings()
{
    return WriteTextFileAtomically(SessionSettingsPath(), BuildSessionSettings().dump(4));
}

} // namespace Kiv
