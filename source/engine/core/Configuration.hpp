#pragma once
// The project configuration ("project_settings.conf" in the working folder: the scene the game
// starts with and whether the developer keys work) and the player's session settings ("session_settings.conf" in the game folder:
// window size, fullscreen, three volumes and three mutes).
#include "engine/core/ISystem.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace Kiv
{

class ProjectConfigurationSystem : public TSystem<ProjectConfigurationSystem>
{
    KIV_TYPE(ProjectConfigurationSystem, ISystem, "Kiv::ProjectConfigurationSystem")
public:
    static constexpr const char* kFileName = "project_settings.conf";

    // Creates the game folder and its ".temp" folder, then reads the project file.
    bool Initialize() override;
    // A missing file or key leaves the name as it was; a file that is not valid JSON, or a name
    // that is not text, is reported and ignored.
    void Load();
    // Writes {"DefaultScene": name} compactly (through a temporary file), with "DeveloperMode"
    // when the file had that key or the mode is on.
    bool Save() const;

    std::string defaultScene;
    // Developer keys and shortcuts work only while this is on: off in the shipped settings, on in
    // the tests and in editor runs. Read from "DeveloperMode" (a missing key leaves it off).
    bool developerMode = false;

private:
    friend class TSystem<ProjectConfigurationSystem>;
    ProjectConfigurationSystem() = default;

    bool mbDeveloperModeInFile = false;
};

// Whether developer keys and shortcuts work in this run.
bool IsDeveloperMode();

// An empty system object; the settings themselves go through the functions below.
class SessionConfig : public TSystem<SessionConfig>
{
    KIV_TYPE(SessionConfig, ISystem, "Kiv::SessionConfig")
private:
    friend class TSystem<SessionConfig>;
    SessionConfig() = default;
};

struct SessionSettings
{
    bool fullscreen = true;
    unsigned width = 1920;
    unsigned height = 1080;
    bool masterMuted = false;
    bool musicMuted = false;
    bool sfxMuted = false;
    float masterVolume = 1.0f;
    float musicVolume = 1.0f;
    float sfxVolume = 1.0f;
};

std::string SessionSettingsPath();

// The settings a document gives. A null document, or one that lacks any of the nine keys, gives
// the defaults in full. A document with values of the wrong type also gives the defaults and a
// printed line. Volumes are clamped to [0, 1].
SessionSettings ParseSessionSettings(const nlohmann::json& document);

// Applies to the window, the fullscreen switch and the sound groups. Sizes of 0 keep the window's
// current size; other sizes are clamped to what the desktop can show.
void ApplySessionSettings(const SessionSettings& settings);
void ApplySessionSettings(const nlohmann::json& document);
// Reads the file (defaults when it is missing or broken) and applies it.
void ReadSessionSettings();
// The nine keys as they stand now.
nlohmann::json BuildSessionSettings();
// Writes BuildSessionSettings() with an indent of 4, through a temporary file.
bool WriteSessionSettings();

} // namespace Kiv
