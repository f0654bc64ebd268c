// Space files, as a temporary space shows one: read, built into a space of its own, added to the
// scene and initialised, then stepped; and read into an existing space, as the menus keep theirs.
#include "support/FuzzSupport.hpp"

#include "engine/logic/level/SpaceFile.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Prepare();
    KivFuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KivFuzz::WriteInput(Kiv::SpaceFilePath("Fuzzed"), KivFuzz::AsText(data, size));
    Kiv::Scene* scene = Kiv::Scene::Instance();
    if (const std::optional<Kiv::SpaceFile> file = Kiv::ReadSpaceFile("Fuzzed"))
        if (Kiv::GameObject* shown = Kiv::BuildSpace(*file))
        {
            scene->AddSpace(shown, shown->GetName().empty() ? "Shown" : shown->GetName(), 40);
            shown->Initialize();
        }
    if (Kiv::GameObject* main = scene->GetSpace("Main"))
        if (Kiv::ReadSpaceFileInto("Fuzzed", *main)) main->Initialize();
    KivFuzz::StepFrames();
    KivFuzz::ResetScene();
    return 0;
}
