// TrueType files as the text component reads them: the check, the font library, the baked atlas
// and the laid-out text.
#include "support/FuzzSupport.hpp"

#include "engine/gfx/resources/Font.hpp"
#include "engine/gfx/resources/Model.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path =
        KivFuzz::WriteInput("Resources/Fonts/sources/Fuzzed.ttf", KivFuzz::AsText(data, size));
    Kiv::FontInfo info;
    Kiv::LoadFont(path, 32, 128, 128, 128, 24.0f, &info, "Resources/Fonts/Fuzzed_s24_b128x128.png");
    Kiv::CreateTextMesh(&info, "Hello, world!\nAVATAR Wo");
    return 0;
}
