// The level props' and the story's content: the ending's stages ("credits", "ATKAnim",
// "FinalAnim"), the items props spawn or drop, the intro scene, the map overlay space and the
// space the props scene shows when its lever category completes.
#include "scenegen/Content.hpp"

namespace SceneGen
{
namespace
{
std::string Sprite(const std::string& name)
{
    return "Resources/Sprites/" + name;
}

json Picture(const std::string& name)
{
    return Comp("Kiv::Renderable", {{"filename", Sprite(name)}});
}

// A skeleton scaled so that its 400 x 225 stage fills the 1600 x 900 view.
json Skeleton(const std::string& name, float ratio = 4.0f)
{
    return Comp("Kiv::SpineSkeletonComp", {{"m_filename", name}, {"mScaleRatio", Vec2(ratio, ratio)}});
}

json Camera()
{
    return Obj("camera").Add(Transform(0, 0, 10, 1, 1)).Add(Comp("Kiv::Camera")).Json();
}

// The ending's attack: eight frames of 0.1 s, played once.
json AttackSheet()
{
    json delays = json::array();
    for (int frame = 0; frame < 8; ++frame)
        delays.push_back({{"time", 0.1}});
    const std::string texture = Sprite("Props/atk_sheet.png");
    return Comp("Kiv::Sprite", {{"filename", texture},
                                {"mbUsingSpritesheet", true},
                                {"mbAnimLoop", false},
                                {"mpSpritesheet",
                                 {{"name", "attack"},
                                  {"texture", texture},
                                  {"duration", 0.8},
                                  {"framecount", 8},
                                  {"rows", 2},
                                  {"columns", 4},
                                  {"delays", delays}}}});
}

void AddStoryArchetypes(Content& content)
{
    content.archetypes["credits"] = Obj("credits")
                                        .Add(Transform(0, 0, 5, 100, 100))
                                        .Add(Skeleton("credits", 3.0f))
                                        .Add(Comp("Kiv::CreditsLogic"));
    content.archetypes["ATKAnim"] =
        Obj("ATKAnim").Add(Transform(0, 0, 5, 900, 900)).Add(AttackSheet()).Add(Comp("Kiv::ATKAnimLogic"));
    content.archetypes["FinalAnim"] = Obj("FinalAnim")
                                          .Add(Transform(0, 0, 5, 100, 100))
                                          .Add(Skeleton("final_anim"))
                                          .Add(Comp("Kiv::FinalAnimLogic"));
}

void AddItemArchetypes(Content& content)
{
    content.archetypes["Potion"] =
        Obj("Potion").Add(Transform(0, 0, 2, 48, 64)).Add(Picture("Props/potion.png"));
    content.archetypes["DoorGlow"] =
        Obj("DoorGlow").Add(Transform(0, 0, 3, 160, 160)).Add(Picture("Demo/spark.png"));
}

json IntroScene()
{
    json stage = Obj("intro_anim")
                     .Add(Transform(0, 0, 1, 100, 100))
                     .Add(Skeleton("intro"))
                     .Add(Comp("Kiv::StartAnimMgr"))
                     .Json();
    return Scene("intro", json::array({Space("Intro", 1, json::array({Camera(), stage}))}));
}

// The map overlay: its camera's viewport starts below the window and slides up on the map key.
json MapSpace()
{
    json camera = Obj("map_cam")
                      .Add(Transform(0, 0, 10, 1, 1))
                      .Add(Comp("Kiv::Camera", {{"mbClearBG", true}}))
                      .Add(Comp("Kiv::MapLogic"))
                      .Json();
    json map = Obj("Map").Add(Transform(0, 0, 1)).Add(Picture("Props/map.png")).Json();
    return Space("Map", 1, json::array({camera, map}));
}
} // namespace

void AddPropsContent(Content& content)
{
    AddStoryArchetypes(content);
    AddItemArchetypes(content);
    content.scenes["intro"] = IntroScene();
    content.spaces["Map"] = {{"SpaceName", "Map"}, {"SpaceData", MapSpace()}};
}

} // namespace SceneGen
