// The player's session settings file, read and applied as at start-up, then written back.
#include "support/FuzzSupport.hpp"

#include "engine/core/Configuration.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Prepare();
    KivFuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KivFuzz::WriteInput(Kiv::SessionSettingsPath(), KivFuzz::AsText(data, size));
    Kiv::ReadSessionSettings();
    Kiv::WriteSessionSettings();
    return 0;
}
