/*
 * Supplies the fixed JSON type key and the extension by which importers are looked up.
 */
#include "engine/resources/IResource.hpp"

namespace Kiv
{

std::string TypeNameOf<JsonDocument>::Get()
{
    return "nlohmann::basic_json<std::map,std::vector,std::string,bool,std::int64_t,std::uint64_t,double,"
           "std::allocator,nlohmann::adl_serializer,std::vector<std::uint8_t>>";
}

std::string ResourceExtension(const std::string& path)
{
    // The last dot decides: "a.b.frag" gives "frag", and "a." gives an empty text.
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

} // namespace Kiv
