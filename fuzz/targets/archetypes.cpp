// The archetypes file, as the game spawns from it: every archetype is made in one space, the
// engine steps a few frames, and the scene is loaded afresh for the next input.
#include "support/FuzzSupport.hpp"

#include "engine/manager/Archetype.hpp"
#include "engine/manager/Scene.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Prepare();
    KivFuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto document = KivFuzz::ParseJson(KivFuzz::AsText(data, size));
    if (!document) return 0;
    Kiv::Archetype* archetypes = Kiv::Archetype::Instance();
    try
    {
        archetypes->FromJson(*document);
    }
    catch (const nlohmann::json::exception&)
    {
        return 0; // the table stays as it was: the reader's refusal
    }
    for (int copy = 0; copy < 2; ++copy)
        for (const auto& entry : archetypes->Table())
            Kiv::Scene::Instance()->CreateFromArchetype("Main", entry.first);
    KivFuzz::StepFrames();
    archetypes->FromJson(nlohmann::json{{"archetypes", nlohmann::json::object()}});
    KivFuzz::ResetScene();
    return 0;
}
