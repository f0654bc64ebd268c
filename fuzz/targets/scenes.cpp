// Scene files loaded by name as a scene change loads them, then stepped a few frames.
#include "support/FuzzSupport.hpp"

#include "engine/manager/Scene.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Prepare();
    KivFuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KivFuzz::WriteInput("Resources/Scenes/Fuzzed.scene", KivFuzz::AsText(data, size));
    if (Kiv::Scene::Instance()->Load("Fuzzed")) KivFuzz::StepFrames();
    KivFuzz::ResetScene();
    return 0;
}
