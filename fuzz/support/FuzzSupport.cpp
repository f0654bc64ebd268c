/*
 * Sets up one fuzz process: a folder of its own as the current folder, and a headless engine that
 * is started once and then reused. Prepare has to come first, since it sets gWork, which
 * WriteInput builds on, and writes the scene that StartEngine and ResetScene load. Between inputs
 * a target can call ResetScene to replace the scene without restarting the engine.
 */
#include "support/FuzzSupport.hpp"

#include "engine/core/Configuration.hpp"
#include "engine/core/KivEngine.hpp"
#include "engine/core/MessageBox.hpp"
#include "engine/manager/Scene.hpp"
#include "scenegen/SceneBuilder.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace KivFuzz
{
namespace
{
fs::path gWork;

void RemoveWorkFolder()
{
    // The error code overload keeps a failed removal from throwing during exit. std::abort skips
    // exit handlers, so after a crash the folder stays.
    std::error_code ignored;
    if (!gWork.empty()) fs::remove_all(gWork, ignored);
}

void WriteFile(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
} // namespace

void Prepare()
{
    if (!gWork.empty()) return;
    // The process id keeps parallel runs in separate folders.
    gWork = fs::temp_directory_path() / ("kiv-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(gWork);
    std::atexit(RemoveWorkFolder);
    for (const char* folder :
         {"Resources/Scenes", "Resources/Data", "Resources/Fonts/sources", "Resources/Sprites", "home"})
        fs::create_directories(gWork / folder);
    WriteFile(gWork / "Resources/Archetypes/archetypes.archs", R"({"archetypes": {}})");
    WriteFile(gWork / "Resources/Scenes/Fuzz.scene",
              SceneGen::Scene("Fuzz", nlohmann::json::array({SceneGen::Space("Main", 0)})).dump(4));
    fs::current_path(gWork);
    ::setenv("HOME", (gWork / "home").c_str(), 1);
    Kiv::SetMessageBoxHandler([](const std::string&, const std::string&)
                              { return Kiv::MessageBoxChoice::Ignore; });
    const char* verbose = std::getenv("KIV_FUZZ_VERBOSE");
    if (!verbose || std::string(verbose) != "1")
        if (!std::freopen("/dev/null", "w", stdout)) std::perror("silencing standard output");
}

std::string WriteInput(const std::string& relative, std::string_view bytes)
{
    WriteFile(gWork / relative, bytes);
    return relative;
}

std::optional<nlohmann::json> ParseJson(std::string_view text)
{
    // With exceptions off, a syntax error gives a discarded value. The text null is valid JSON and
    // comes back as a document.
    nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    return document;
}

void StartEngine()
{
    static bool started = false;
    if (started) return;
    started = true;
    Kiv::KivEngine::SetOptions({.headless = true});
    Kiv::ProjectConfigurationSystem::Instance()->Initialize();
    Kiv::ProjectConfigurationSystem::Instance()->developerMode = true;
    if (!Kiv::KivEngine::Instance()->Initialize())
    {
        std::fputs("The headless engine did not start\n", stderr);
        std::abort();
    }
    ResetScene();
}

void ResetScene()
{
    Kiv::Scene::Instance()->Load("Fuzz");
}

// The fixed step gives every run of an input the same frame times; zero or fewer frames do
// nothing.
void StepFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        Kiv::KivEngine::Instance()->StepFrame(1.0 / 60.0);
}

} // namespace KivFuzz
