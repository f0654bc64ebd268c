// The collision table file, then every tag pair it knows looked up.
#include "support/FuzzSupport.hpp"

#include "engine/physics/CollisionTable.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Kiv::CollisionTable* table = Kiv::CollisionTable::Instance();
    if (table->LoadFile(
            KivFuzz::WriteInput("Resources/Data/CollisionTable.json", KivFuzz::AsText(data, size))))
    {
        const auto tags = table->GetTags();
        // Both orders of a pair are asked for, and each tag with itself: 3 tags make 9 lookups.
        for (const std::string& a : tags)
            for (const std::string& b : tags)
                table->GetResponse(a, b);
    }
    // The table outlives this call, so it is handed an empty object whether or not the load
    // succeeded.
    table->FromJson(nlohmann::json::object());
    return 0;
}
