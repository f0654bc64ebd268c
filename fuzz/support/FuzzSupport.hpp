#pragma once
// What the fuzz targets share: a private working folder and HOME made once per process, developer
// boxes answered without a window, standard output silenced (KIV_FUZZ_VERBOSE=1 keeps it), and a
// headless engine with a small scene for the readers that build game objects.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace KivFuzz
{

// Once per process, from LLVMFuzzerInitialize: the working folder (with the engine's content
// folders and an empty archetypes file) becomes the current folder and HOME points into it.
void Prepare();

// Writes the input to a file of the working folder (making its folders) and returns the path.
std::string WriteInput(const std::string& relative, std::string_view bytes);
inline std::string_view AsText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The input as JSON, or nothing when it does not parse.
std::optional<nlohmann::json> ParseJson(std::string_view text);

// Starts the headless engine on first use.
void StartEngine();
// Loads the small scene "Fuzz" (one space "Main" at layer 0): every object and registration an
// input made before is gone afterwards.
void ResetScene();
// Steps the engine a few frames.
void StepFrames(int frames = 2);

} // namespace KivFuzz
