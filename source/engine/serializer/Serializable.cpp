/*
 * Writes an owner's registered properties into one JSON object and reads them back by key. Each
 * property converts its own value. An exception from one ends the read, and those read before it
 * keep their new values.
 */
#include "engine/serializer/Serializable.hpp"

#include "engine/core/MessageBox.hpp"

namespace Kiv
{

std::ostream& PROP_MAP::ToString(std::ostream& out) const
{
    json j;
    ToJson(j);
    return out << j;
}

json& PROP_MAP::ToJson(json& j) const
{
    for (const auto& [key, property] : mProps)
    {
        // Called inside the loop, so a map without properties leaves j as it was.
        JsonRules::MakeObject(j);
        property->ToJson(j[key]);
    }
    return j;
}

void PROP_MAP::FromJson(const json& j)
{
    ReadPropMap(j, *this);
}

void ReadPropMap(const json& j, PROP_MAP& map)
{
    for (const auto& [key, property] : map.Entries())
    {
        if (j.is_null()) return; // a null document reads as an empty object
        const json& member = JsonRules::Member(j, key.c_str());
        // An absent or null member leaves the property at its current value.
        if (!member.is_null()) property->FromJson(member);
    }
}

void PROP_MAP::Register(const char* key, ISerializable* property)
{
    for (auto& entry : mProps)
    {
        if (entry.first == key)
        {
            KIV_ASSERT(false, "prop_map._props_.find(name) == prop_map._props_.end()");
            entry.second = property;
            return;
        }
    }
    mProps.emplace_back(key, property);
}

ISerializable* PROP_MAP::Find(const std::string& key) const
{
    for (const auto& entry : mProps)
        if (entry.first == key) return entry.second;
    return nullptr;
}

} // namespace Kiv
