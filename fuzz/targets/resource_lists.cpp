// Resource lists (the default one and a scene's "resources" section) read from a file and loaded
// on the loader threads, then released as a scene change releases them.
#include "support/FuzzSupport.hpp"

#include "engine/resources/ResourceManager.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Prepare();
    KivFuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Kiv::ResourceManager* resources = Kiv::ResourceManager::Instance();
    resources->LoadFromFile(KivFuzz::WriteInput("Resources/Data/Fuzzed.json", KivFuzz::AsText(data, size)));
    resources->Clear();
    resources->ReleaseKeepAlive();
    return 0;
}
