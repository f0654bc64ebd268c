#pragma once
// Builders of the engine's JSON documents: game objects with their components and children,
// spaces, scenes with their resource lists, archetype tables and space files. The shipped
// content and the tests describe their scenes with these, so both speak the files' own form.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace SceneGen
{

using json = nlohmann::json;

// {"x","y"} and {"x","y","z"}, as properties store glm vectors.
json Vec2(float x, float y);
json Vec3(float x, float y, float z);
// A Transform3D record {"pos","scale","rot"}.
json Transform3D(float x, float y, float z = 0.0f, float sx = 100.0f, float sy = 100.0f, float rot = 0.0f);
// A Color record {"red","green","blue","alpha"}.
json ColorJson(float r, float g, float b, float a = 1.0f);

// A ParticleEmitter's whole "mEmitProperties" record (the emitter reads every key): the engine's
// defaults, with the keys given in changes replaced.
json EmitterSettings(const json& changes = json::object());

// One sound of an Emitter's list: a file under Resources/Audio, an effect heard when played, looping
// `loops` times more (-1: for good).
json EmitterSound(const std::string& name, const std::string& file, float volume, int loops = 0);

// A component: "__type" and the given properties (only the keys that differ from the defaults).
json Comp(const std::string& typeName, json properties = json::object());
// "Kiv::TransformComp" with "mLocal".
json Transform(float x, float y, float z = 0.0f, float sx = 100.0f, float sy = 100.0f, float rot = 0.0f);

// One game object. Tags, components and children are appended in order.
class Obj
{
public:
    explicit Obj(std::string name);

    Obj& Tag(const std::string& tag);
    Obj& Add(json component);
    Obj& Child(const Obj& child);
    Obj& Child(json child);

    json Json() const;
    operator json() const { return Json(); } // NOLINT: objects drop into JSON arrays directly

private:
    std::string mName;
    std::vector<std::string> mTags;
    json mComps = json::array();
    json mChildren = json::array();
};

// A space root at a layer, with its render state (drawn or hidden) and pause component.
json Space(const std::string& name, int layer, json children = json::array(), bool visible = true);

// A scene resource list in the current form: {"ResourceTypeMap", "ResourceBundles", "Version"}.
// Textures are "Resources/..." paths; ids are given in order from 1.
json ResourceList(const std::vector<std::string>& textures = {});
// A whole scene file.
json Scene(const std::string& name, json spaces, json resources = ResourceList());

} // namespace SceneGen
