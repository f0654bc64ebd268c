/*
 * Keeps the levers that are on in a JSON file and answers from it whether a list of categories is
 * complete. No parsed copy is held between calls: each count reads, parses and checks the whole
 * file again, so a change written by a lever shows at the next count. ReadLeverRegistry turns a
 * missing, broken or misshapen file into null, and GetRegistryCategory turns null into a usable
 * structure, so callers go through the two in that order.
 */
#include "engine/logic/level/LeverRegistry.hpp"

#include "engine/core/FileIO.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/logic/level/ProgressFiles.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"

#include <cstdio>

namespace Kiv
{
namespace
{
bool IsNumberLike(const json& j)
{
    return j.is_boolean() || j.is_number();
}

// The contains test has to come first, as reading a missing key of a const json object is
// undefined.
bool IsAbsent(const json& record, const char* key)
{
    return !record.contains(key) || record[key].is_null();
}

bool IsLeverEntry(const json& entry)
{
    return entry.is_object() && entry.contains("Scene") && entry["Scene"].is_string() &&
           entry.contains("LeverObjId") && IsNumberLike(entry["LeverObjId"]);
}

// One malformed lever entry fails its category and, through IsRegistry, the whole file.
bool IsCategoryRecord(const json& record)
{
    if (!record.is_object() || !record.contains("Category") || !record["Category"].is_string()) return false;
    if (IsAbsent(record, "Levers")) return true;
    if (!record["Levers"].is_array()) return false;
    for (const json& entry : record["Levers"])
        if (!IsLeverEntry(entry)) return false;
    return true;
}

// The shapes every reader of the registry relies on, checked once where the file is read.
bool IsRegistry(const json& registry)
{
    if (registry.is_null()) return true;
    if (!registry.is_object()) return false;
    if (IsAbsent(registry, "Categories")) return true;
    if (!registry["Categories"].is_array()) return false;
    for (const json& record : registry["Categories"])
        if (!IsCategoryRecord(record)) return false;
    return true;
}

// Doors ask every frame: the same broken text is reported once, not once a frame.
json EmptyRegistry(const std::string& text, const char* why)
{
    static std::string lastReported;
    if (text != lastReported)
        std::printf("Lever registry %s ignored: %s\n", LeverRegistryPath().c_str(), why);
    // Only the latest text is remembered, so a file that changes to other broken text is reported
    // again.
    lastReported = text;
    return nullptr;
}
} // namespace

json ReadLeverRegistry()
{
    const std::optional<std::string> text = ReadTextFile(LeverRegistryPath());
    // No file or an empty one is an ordinary empty registry, so it gives no message.
    if (!text || text->empty()) return nullptr;
    json registry;
    try
    {
        registry = json::parse(*text);
    }
    catch (const json::exception&)
    {
        return EmptyRegistry(*text, "it is not JSON");
    }
    if (!IsRegistry(registry)) return EmptyRegistry(*text, "its records are not categories of levers");
    return registry;
}

bool WriteLeverRegistry(const json& registry)
{
    if (WriteTextFileAtomically(LeverRegistryPath(), registry.dump(4))) return true;
    std::printf("Lever registry could not be written to %s\n", LeverRegistryPath().c_str());
    return false;
}

// Finds the first record of that name or appends an empty one, changing the caller's registry. The
// reference points into that registry, so it must not be used after the registry is gone or
// another category has been added.
json& GetRegistryCategory(json& registry, const std::string& category)
{
    if (!registry.is_object()) registry = json::object();
    json& categories = registry["Categories"];
    if (!categories.is_array()) categories = json::array();
    for (json& record : categories)
        if (record.is_object() && record.value("Category", json()) == category) return record;
    categories.push_back({{"Category", category}, {"Levers", json::array()}});
    return categories.back();
}

bool LeverRegistryEntryMatches(const GameObject& lever, const json& entry)
{
    // The shape test must pass first, since the reads below take the types for granted.
    if (!IsLeverEntry(entry) || !Scene::Exists()) return false;
    if (entry["Scene"].get<std::string>() != Scene::Instance()->GetSceneName()) return false;
    try
    {
        return JsonRules::ReadInt64(entry["LeverObjId"]) == lever.GetId();
    }
    catch (const json::exception&) // a float too large for any id
    {
        return false;
    }
}

int CountLeversOn(const std::string& category)
{
    json registry = ReadLeverRegistry();
    const json& record = GetRegistryCategory(registry, category);
    // The conditional makes a copy of the list, which the const reference keeps alive to the end
    // of the function.
    const json& levers = record.contains("Levers") ? record["Levers"] : json();
    return levers.is_array() ? static_cast<int>(levers.size()) : 0;
}

// ---------------------------------------------------------------------------------------------
// Category lists

bool LeverCategoryVec::IsComplete() const
{
    // A number of 0 or less asks for nothing and skips the file read; an empty list is complete.
    // With number 2 and one lever on, the answer is false.
    for (const LeverCategory& category : categories)
        if (category.number > 0 && CountLeversOn(category.name) < category.number) return false;
    return true;
}

void LeverCategoryVec::ToJson(json& j) const
{
    // push_back turns null into an array, so an empty list is saved as null, which FromJson reads
    // back as empty.
    json list = nullptr;
    for (const LeverCategory& category : categories)
        list.push_back({{"name", category.name}, {"number", category.number}});
    j = {{"categories", std::move(list)}};
}

void LeverCategoryVec::FromJson(const json& j)
{
    std::vector<LeverCategory> read;
    const json& list = JsonRules::Member(j, "categories");
    if (list.is_array())
        for (const json& element : list)
            read.push_back({JsonRules::ReadString(JsonRules::Member(element, "name")),
                            JsonRules::ReadInt(JsonRules::Member(element, "number"))});
    categories = std::move(read);
}

void LeverCategoryVec::Edit()
{
    const unsigned count = EditUnsigned(static_cast<unsigned>(categories.size()), "Number of categories: ");
    // Growing adds new rows at the end; shrinking drops the last ones.
    if (count != categories.size()) categories.resize(count);
    for (std::size_t i = 0; i < categories.size(); ++i)
    {
        const std::string row = "Lever category " + std::to_string(i);
        categories[i].name = EditString(categories[i].name, row + " name: ");
        categories[i].number = EditInt(categories[i].number, row + " number: ");
    }
}

} // namespace Kiv
