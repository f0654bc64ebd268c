#pragma once
// The lever registry: which levers are on, by category, kept for one run of the program in
// "LeverRegistry.json" in the ".temp" folder so that it outlasts scene changes, and the list of
// categories a door, a door sprite or a temporary space waits for.
//
// File: {"Categories": [{"Category": name, "Levers": [{"Scene": scene name, "LeverObjId": id}]}]},
// written with an indent of 4; an empty file is an empty registry. The file lies in the user's
// folder, so a file that does not parse, or whose records are not of the kinds above, reads as the
// empty registry with a printed line.
#include "engine/serializer/Serializable.hpp"

#include <string>
#include <vector>

namespace Kiv
{

class GameObject;

// The registry as read (null for an empty registry), or null with a printed line when the file
// does not parse or is not shaped as above. A missing file is an empty registry.
json ReadLeverRegistry();
// Writes through a temporary file; false, with a printed line, when it cannot be written (the old
// file is then left as it was).
bool WriteLeverRegistry(const json& registry);
// The record of the category in registry["Categories"], made (in memory only) when missing.
json& GetRegistryCategory(json& registry, const std::string& category);
// Whether a "Levers" entry names this lever: the current scene's name and the lever object's id.
bool LeverRegistryEntryMatches(const GameObject& lever, const json& entry);
// How many levers of a category are on.
int CountLeversOn(const std::string& category);

struct LeverCategory
{
    std::string name;
    int number = 0; // levers needed; 0 or less is always satisfied

    bool operator==(const LeverCategory&) const = default;
};

// The categories something waits for. Always held in a property under the key "categories", whose
// value is {"categories": [{"name", "number"}, ...]} ({"categories": null} when empty).
struct LeverCategoryVec
{
    std::vector<LeverCategory> categories;

    // Every category has at least its number of levers on, in any scene; the registry is read
    // afresh for each category, so every flip made before the query counts. Empty: complete.
    bool IsComplete() const;
    void ToJson(json& j) const;
    // Replaces the list; a missing or null "categories" gives the empty list.
    void FromJson(const json& j);
    // The inspector rows: the count (new categories are unnamed and need 0), then a name and a
    // number per category.
    void Edit();

    bool operator==(const LeverCategoryVec&) const = default;
};

template <> struct JsonTraits<LeverCategoryVec>
{
    static void Write(json& j, const LeverCategoryVec& v) { v.ToJson(j); }
    static void Read(const json& j, LeverCategoryVec& v) { v.FromJson(j); }
    static bool Equal(const LeverCategoryVec& a, const LeverCategoryVec& b) { return a == b; }
};

} // namespace Kiv
