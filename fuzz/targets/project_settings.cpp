// The project settings file of the working folder, read as at start-up, then written back.
#include "support/FuzzSupport.hpp"

#include "engine/core/Configuration.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KivFuzz::WriteInput(Kiv::ProjectConfigurationSystem::kFileName, KivFuzz::AsText(data, size));
    Kiv::ProjectConfigurationSystem* project = Kiv::ProjectConfigurationSystem::Instance();
    project->Load();
    project->Save();
    return 0;
}
