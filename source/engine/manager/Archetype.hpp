#pragma once
// Named object templates, read from "Resources/Archetypes/archetypes.archs" at start-up and written
// back whenever a scene is saved.
#include "engine/core/ISystem.hpp"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace Kiv
{

class GameObject;

class Archetype : public TSystem<Archetype>
{
    KIV_TYPE(Archetype, ISystem, "Kiv::Archetype")
public:
    static constexpr const char* kFilePath = "Resources/Archetypes/archetypes.archs";

    // False when the file does not open, is not JSON or is malformed (start-up fails).
    bool Initialize() override;
    // Replaces the table with the document's "archetypes" object; a malformed document raises the
    // JSON library's error and leaves the table as it was.
    void FromJson(const nlohmann::json& document);
    void ToJson(nlohmann::json& document) const;
    // Writes the table with an indent of 4, through a temporary file.
    bool Save() const;

    // Gives the object the archetype's components and children and initialises it. An unknown
    // name is reported; the table is not changed and the object keeps no components.
    bool Instantiate(const std::string& name, GameObject* object);

    bool Has(const std::string& name) const { return mTable.count(name) != 0; }
    // The stored document, or null for an unknown name (never inserts).
    const nlohmann::json* Find(const std::string& name) const;
    void Set(const std::string& name, nlohmann::json document) { mTable[name] = std::move(document); }
    const std::map<std::string, nlohmann::json>& Table() const { return mTable; }

private:
    friend class TSystem<Archetype>;
    Archetype() = default;

    std::map<std::string, nlohmann::json> mTable;
};

} // namespace Kiv
