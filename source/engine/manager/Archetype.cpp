/*
 * Keeps a table from name to stored JSON and stamps those documents onto objects. Initialize fills
 * the table from disk, Find and Instantiate read it, and Save writes it back. Initialize and
 * Instantiate turn JSON errors into a printed line and false, while FromJson lets them through to
 * its caller.
 */
#include "engine/manager/Archetype.hpp"

#include "engine/core/FileIO.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/serializer/JsonRules.hpp"

#include <cstdio>

namespace Kiv
{

bool Archetype::Initialize()
{
    const std::optional<std::string> text = ReadTextFile(kFilePath);
    if (!text)
    {
        std::printf("Could not open %s\n", kFilePath);
        return false;
    }
    try
    {
        FromJson(json::parse(*text));
    }
    catch (const json::exception& e)
    {
        std::printf("%s is malformed: %s\n", kFilePath, e.what());
        return false;
    }
    return true;
}

void Archetype::FromJson(const json& document)
{
    const json& archetypes = JsonRules::Member(document, "archetypes");
    if (!archetypes.is_object())
        JsonRules::ThrowTypeError(302, std::string("type must be object, but is ") + archetypes.type_name());
    std::map<std::string, json> table;
    for (auto it = archetypes.begin(); it != archetypes.end(); ++it)
        table.emplace(it.key(), it.value());
    // Swapped in only after every entry was copied, so an error raised above leaves mTable
    // untouched.
    mTable.swap(table);
}

void Archetype::ToJson(json& document) const
{
    JsonRules::MakeObject(document);
    json archetypes = json::object();
    for (const auto& [name, value] : mTable)
        archetypes[name] = value;
    document["archetypes"] = std::move(archetypes);
}

bool Archetype::Save() const
{
    json document;
    ToJson(document);
    return WriteTextFileAtomically(kFilePath, document.dump(4));
}

const json* Archetype::Find(const std::string& name) const
{
    auto it = mTable.find(name);
    return it == mTable.end() ? nullptr : &it->second;
}

bool Archetype::Instantiate(const std::string& name, GameObject* object)
{
    if (!object) return false;
    // Cleared before the look-up, so an unknown name also strips the object of its components; its
    // children stay.
    object->ClearComponents();
    const json* document = Find(name);
    if (!document)
    {
        std::printf("Unknown archetype \"%s\"\n", name.c_str());
        return false;
    }
    try
    {
        object->FromJson(*document);
    }
    catch (const json::exception& e)
    {
        std::printf("Archetype \"%s\" is malformed: %s\n", name.c_str(), e.what());
        object->ClearComponents();
        // A failed read may have attached some children already; they go here, along with those
        // the object had before.
        object->DestroyChildren();
        return false;
    }
    // Reading only builds the parts; they are started here, once the whole tree is in place.
    object->Initialize();
    return true;
}

} // namespace Kiv
