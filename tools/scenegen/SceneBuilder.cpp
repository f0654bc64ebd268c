/*
 * Assembles nlohmann JSON values from the bottom up and touches no files. Number records go into
 * components, components, tags and child objects go into an Obj, and Space and Scene wrap the
 * results into larger records. The free functions keep no state between calls; an Obj collects its
 * content through chained calls, and Json() copies it out without changing it.
 */
#include "scenegen/SceneBuilder.hpp"

namespace SceneGen
{

json Vec2(float x, float y)
{
    // nlohmann reads a braced list as an object when every entry is a pair starting with a string;
    // the other builders rely on this too.
    return {{"x", x}, {"y", y}};
}

json Vec3(float x, float y, float z)
{
    return {{"x", x}, {"y", y}, {"z", z}};
}

json Transform3D(float x, float y, float z, float sx, float sy, float rot)
{
    return {{"pos", Vec3(x, y, z)}, {"rot", rot}, {"scale", Vec3(sx, sy, 1.0f)}};
}

json ColorJson(float r, float g, float b, float a)
{
    return {{"red", r}, {"green", g}, {"blue", b}, {"alpha", a}};
}

json EmitterSettings(const json& changes)
{
    const json white = ColorJson(1, 1, 1, 1);
    json settings = {{"MaxActiveCount", 100},
                     {"EmitRate", -1},
                     {"UsePhysics", true},
                     {"AnimateProps", true},
                     {"AnimatePhxProps", true},
                     {"LockRot", false},
                     {"LifeRangeStart", 0.0},
                     {"LifeRangeEnd", 2.0},
                     {"ColorRangeStartMin", white},
                     {"ColorRangeStartMax", white},
                     {"ColorRangeEndMin", white},
                     {"ColorRangeEndMax", white},
                     {"EmitShapeType", 0},
                     {"ShapeFill", true},
                     {"UsingAnim", false},
                     {"SpriteAnim",
                      {{"name", ""},
                       {"duration", 0.0},
                       {"framecount", 0},
                       {"frames", json::array()},
                       {"delays", json::array()}}}};
    for (const char* key : {"VelRangeStartMin", "VelRangeStartMax", "VelRangeEndMin", "VelRangeEndMax",
                            "ShapeOffset", "LineStart", "LineEnd"})
        settings[key] = Vec2(0, 0);
    for (const char* key : {"ScaleRangeStartMin", "ScaleRangeStartMax"})
        settings[key] = Vec2(3, 3);
    for (const char* key : {"ScaleRangeEndMin", "ScaleRangeEndMax"})
        settings[key] = Vec2(30, 30);
    settings["ShapeSize"] = Vec2(1, 1);
    for (const char* key :
         {"AngVelRangeStartMin", "AngVelRangeStartMax", "AngVelRangeEndMin", "AngVelRangeEndMax",
          "AngDragRangeStartMin", "AngDragRangeStartMax", "AngDragRangeEndMin", "AngDragRangeEndMax",
          "RotRangeStartMin", "RotRangeStartMax", "RotRangeEndMin", "RotRangeEndMax", "ShapeAngleStart",
          "ShapeAngleEnd"})
        settings[key] = 0.0;
    for (const char* key : {"DragRangeStartMin", "DragRangeStartMax", "DragRangeEndMin", "DragRangeEndMax"})
        settings[key] = 1.0;
    // Runs after the defaults and replaces whole top-level values, merging nothing inside them: a
    // "SpriteAnim" that holds just a name loses the default duration, frames and delays. A key
    // unknown to the defaults is added beside them.
    for (const auto& [key, value] : changes.items())
        settings[key] = value;
    return settings;
}

json EmitterSound(const std::string& name, const std::string& file, float volume, int loops)
{
    return {{"sound_val",
             {{"name", name},
              {"filename", "Resources/Audio/" + file},
              {"volume", volume},
              {"paused", false},
              {"playAtStart", false},
              {"looping", loops},
              {"reverb", 0},
              {"wet", 1.0f},
              {"sfx", true},
              {"positions", nullptr}}}};
}

json Comp(const std::string& typeName, json properties)
{
    // Anything but an object, null included, becomes an empty object, since a string key cannot be
    // set on an array or a number. The type is written last, so it wins over a "__type" among the
    // properties.
    json component = properties.is_object() ? std::move(properties) : json::object();
    component["__type"] = typeName;
    return component;
}

json Transform(float x, float y, float z, float sx, float sy, float rot)
{
    return Comp("Kiv::TransformComp", {{"mLocal", Transform3D(x, y, z, sx, sy, rot)}});
}

Obj::Obj(std::string name) : mName(std::move(name)) {}

Obj& Obj::Tag(const std::string& tag)
{
    mTags.push_back(tag);
    return *this;
}

Obj& Obj::Add(json component)
{
    mComps.push_back(std::move(component));
    return *this;
}

Obj& Obj::Child(const Obj& child)
{
    // The child is written out at this moment; what is added to it later does not reach this
    // parent.
    mChildren.push_back(child.Json());
    return *this;
}

Obj& Obj::Child(json child)
{
    mChildren.push_back(std::move(child));
    return *this;
}

json Obj::Json() const
{
    // Turns from null into an array at the first push_back, so an object without tags keeps null.
    json tags = nullptr;
    for (const std::string& tag : mTags)
        tags.push_back({{"tag_name", tag}});
    return {{"name", mName},
            {"spaceid", -1},
            {"id", 0},
            {"tags", tags},
            {"comps", mComps.empty() ? json(nullptr) : mComps},
            {"children", mChildren.empty() ? json(nullptr) : mChildren}};
}

json Space(const std::string& name, int layer, json children, bool visible)
{
    Obj space(name);
    space.Add(Comp("Kiv::SpaceRenderComp", {{"mbDefaultRenderState", visible}}));
    space.Add(Comp("Kiv::IComp"));
    json root = space.Json();
    root["spaceid"] = layer;
    // Json() wrote null here, as the Obj got no children. Only a filled array replaces it: a game
    // object passed bare is not an array and gives null.
    root["children"] = (children.is_array() && !children.empty()) ? std::move(children) : json(nullptr);
    return root;
}

json ResourceList(const std::vector<std::string>& textures)
{
    json typeMap = json::array();
    if (!textures.empty())
    {
        json entries = json::array();
        int id = 1;
        // A repeated path gets an entry and id of its own. "Resources/a/b.png" is named "b.png";
        // without a slash find_last_of returns npos, npos + 1 wraps to 0 and the whole path
        // becomes the name.
        for (const std::string& path : textures)
            entries.push_back({{"mFilePath", path},
                               {"mResourceID", id++},
                               {"mResourceName", path.substr(path.find_last_of('/') + 1)}});
        typeMap.push_back({{"Type", "Kiv::Texture"}, {"Resources", std::move(entries)}});
    }
    return {{"ResourceBundles", json::array()}, {"ResourceTypeMap", std::move(typeMap)}, {"Version", 1}};
}

json Scene(const std::string& name, json spaces, json resources)
{
    return {{"resources", std::move(resources)}, {"sceneName", name}, {"spaces", std::move(spaces)}};
}

} // namespace SceneGen
