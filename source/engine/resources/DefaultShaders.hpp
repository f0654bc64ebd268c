#pragma once
// The engine's start-up step for the three default shader programs: the six stage files are
// loaded through the resource manager and each pair is built into a program registered as
// "Resources/Shaders/basic.shader", "Resources/Shaders/lines.shader" and
// "Resources/Shaders/text.shader".
#include <memory>
#include <string>
#include <vector>

namespace Kiv
{

class IResourceBundle;

// Loads the stages, then builds each program that is not registered yet. False when a stage does
// not load or a program cannot be built (the remaining programs are still built).
bool LoadDefaultShaderPrograms();

// A shader-program bundle registered under the name (used as its path), filled with the
// registered stages of the paths; empty when a stage is not registered.
std::shared_ptr<IResourceBundle> CreateShaderProgramBundle(const std::string& name,
                                                           const std::vector<std::string>& stagePaths);

} // namespace Kiv
