/*
 * Converts the respawn point to JSON and back, with Vec3ToJson and Vec3FromJson handling the
 * position in the two directions. A read ends in one of three ways: the stored values, the reset
 * point, or the caller's values left alone.
 */
#include "engine/logic/level/RespawnPoint.hpp"

#include "engine/core/FileIO.hpp"
#include "engine/core/Paths.hpp"
#include "engine/logic/level/ProgressFiles.hpp"
#include "engine/serializer/JsonRules.hpp"

#include <iostream>
#include <nlohmann/json.hpp>

namespace Kiv
{
namespace
{
void ReadReset(std::string& scene, glm::vec3& position)
{
    scene = kResetRespawnScene;
    position = glm::vec3(0.0f);
}
} // namespace

void ReadRespawnPoint(std::string& scene, glm::vec3& position)
{
    const std::optional<std::string> text = ReadTextFile(RespawnPointPath());
    if (!text)
    {
        ReadReset(scene, position);
        return;
    }
    try
    {
        const nlohmann::json document = nlohmann::json::parse(*text);
        // The order matters: a key is looked up only once the document is known to be an object
        // that contains it, because looking up a missing key in a const document is undefined in
        // this library. A document that is an array or a number also leaves the outputs alone.
        if (document.is_null() || !document.is_object() || !document.contains("position") ||
            document["position"].is_null())
            return;
        // Both values are read into locals and assigned together at the end, so an exception
        // between them cannot pair a new position with an old scene.
        glm::vec3 read(0.0f);
        Vec3FromJson(document["position"], read);
        // A missing "scene" gives the default, while one that is not text throws and ends in the
        // catch below.
        const std::string name = document.value("scene", std::string());
        if (!IsPlainName(name))
        {
            std::cout << "Respawn point: \"" << name << "\" is not a scene name; respawning in "
                      << kResetRespawnScene << std::endl;
            ReadReset(scene, position);
            return;
        }
        scene = name;
        position = read;
    }
    catch (const nlohmann::json::exception& error)
    {
        std::cout << "Respawn point: " << RespawnPointPath() << " cannot be read (" << error.what()
                  << "); respawning in " << kResetRespawnScene << std::endl;
        ReadReset(scene, position);
    }
}

bool WriteRespawnPoint(const std::string& scene, const glm::vec3& position)
{
    nlohmann::json document = nlohmann::json::object();
    Vec3ToJson(document["position"], position);
    document["scene"] = scene;
    return WriteTextFileAtomically(RespawnPointPath(), document.dump());
}

} // namespace Kiv
