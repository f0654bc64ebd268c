// Two connected test rooms, "room_west" and "room_east": the west room's right door leads to the
// east room's left door and back. They show the follow camera (fix, release, lock and zoom
// triggers, clamp boxes, three parallax layer cameras and a lighting layer), the doors with their
// scripted entries, the east room's name, and a cinematic that shows the east room's statue.
#include "scenegen/Content.hpp"
#include "scenegen/Hero.hpp"

namespace SceneGen
{
namespace
{
constexpr const char* kWest = "room_west";
constexpr const char* kEast = "room_east";
// Each room is this wide; the level camera sees kViewWidth of it.
constexpr float kRoomWidth = 4000.0f;
constexpr float kViewWidth = 2129.0f;
constexpr float kViewHeight = 1197.0f;
// The top of the floor, where the hero's feet stand.
constexpr float kFloorTop = -350.0f;

json Sprite(const std::string& picture, float r = 1, float g = 1, float b = 1, float a = 1, float tilesX = 1,
            float tilesY = 1)
{
    return Comp("Kiv::Renderable", {{"filename", "Resources/Sprites/Demo/" + picture},
                                    {"m_modul_col", ColorJson(r, g, b, a)},
                                    {"mRowsCols", Vec2(tilesX, tilesY)}});
}

json Camera(float width, float height, bool clears, float red = 0, float green = 0, float blue = 0,
            bool lighting = false)
{
    return Comp("Kiv::Camera", {{"mViewRect", Vec2(width, height)},
                                {"mbClearBG", clears},
                                {"mbUseFrameBuff", lighting},
                                {"mViewport",
                                 {{"position", Vec2(0, 0)},
                                  {"dimensions", Vec2(1, 1)},
                                  {"colourR", red},
                                  {"colourG", green},
                                  {"colourB", blue},
                                  {"colourA", 1.0f},
                                  {"name", ""}}}});
}

// A camera marker the level camera reacts to when it lies up to 200 units ahead of the player's
// feet: a ghost box standing on the floor and reaching below it, so the ray from the feet meets it.
json Marker(const std::string& name, float x, float width = 60.0f)
{
    return Trigger(name, x, kFloorTop, width, 400);
}

json Door(const std::string& name, float x, json props)
{
    // Placed on the floor: the arriving hero's feet go where the door stands.
    return Trigger(name, x, kFloorTop, 140, 220, 110, 1)
        .Tag("Door")
        .Add(Sprite("stone.png", 0.45f, 0.35f, 0.3f))
        .Add(Comp("Kiv::ChangeLevelComp", std::move(props)));
}

// Floor and the two end walls of a room, and the box the camera centre stays in.
void AddShell(json& level)
{
    const float half = kRoomWidth / 2.0f;
    level.push_back(SolidBlock("Floor", 0, kFloorTop - 50.0f, kRoomWidth, 100));
    for (const float x : {-half - 50.0f, half + 50.0f})
        level.push_back(WallBlock("Wall", x, 0, 100, 1200));
    level.push_back(Obj("Clamp1").Add(Transform(0, 100, 0, kRoomWidth - kViewWidth, 500)));
}

json LevelCamera()
{
    return Obj("main_cam")
        .Add(Transform(0, 0, 5, 1, 1))
        .Add(Camera(kViewWidth, kViewHeight, false))
        .Add(Comp("Kiv::Listener"))
        .Add(Comp("Kiv::CameraLogic", {{"offsetY", 300.0f}, {"zoom_timer_duration", 2.0f}}));
}

// The parallax layers behind and in front of the level, their cameras named as the follow camera's
// zoom looks them up, a lighting layer over everything, and the HUD.
json Spaces(json level, json front, json middle, json back)
{
    auto layerCamera = [](const std::string& name, float coefficient, bool clears)
    {
        return Obj(name)
            .Add(Transform(0, 0, 10, 1, 1))
            .Add(Camera(1920, 1080, clears, 0.05f, 0.05f, 0.1f))
            .Add(Comp("Kiv::Parallax", {{"m_coefficent", coefficient}, {"m_follow_cam_name", "main_cam"}}));
    };
    front.insert(front.begin(), layerCamera("CamFront", 1.2f, false));
    middle.insert(middle.begin(), layerCamera("CamMiddle", 0.6f, false));
    back.insert(back.begin(), layerCamera("CamBack", 0.25f, true));
    json lights =
        json::array({Obj("CamLightFront")
                         .Add(Transform(0, 0, 10, 1, 1))
                         .Add(Camera(kViewWidth, kViewHeight, true, 0.55f, 0.55f, 0.7f, true))
                         .Add(Comp("Kiv::CameraSync", {{"m_follow_cam_name", "main_cam"}})),
                     Obj("torch")
                         .Add(Transform(0, -100, 0, 1400, 1400))
                         .Add(Comp("Kiv::Light", {{"filename", "Resources/Sprites/Light2.png"},
                                                  {"m_modul_col", ColorJson(1.0f, 0.8f, 0.5f, 0.9f)}}))});
    // The hero's meter, which the cinematic hides with the rest of the HUD.
    json hud =
        json::array({Obj("hud_cam").Add(Transform(0, 0, 10, 1, 1)).Add(Camera(1600, 900, false)),
                     Obj("ComboCounter")
                         .Add(Transform(-640, 390, 1, 204, 48))
                         .Add(Comp("Kiv::Sprite", {{"filename", "Resources/Sprites/HUD/Stage4.png"}}))});
    return json::array({Space("HUD", 1, hud), Space("LightFront", 2, lights), Space("Front", 3, front),
                        Space("Level", 4, level), Space("Middle", 5, middle), Space("Back", 6, back)});
}

json Back()
{
    return json::array({Obj("sky").Add(Transform(0, 0, -10, 6000, 1400)).Add(Sprite("sky.png")),
                        Obj("moon").Add(Transform(500, 300, -5, 160, 160)).Add(Sprite("moon.png"))});
}

json Middle(float tint)
{
    return json::array({Obj("hills")
                            .Add(Transform(0, -250, 0, 6000, 500))
                            .Add(Sprite("hills.png", tint, tint, tint, 1, 3, 1))});
}

json Front()
{
    json front = json::array();
    for (const float x : {-1400.0f, 300.0f, 1700.0f})
        front.push_back(
            Obj("pillar").Add(Transform(x, -300, 0, 120, 700)).Add(Sprite("stone.png", 0.3f, 0.3f, 0.35f)));
    return front;
}

json ResourcesOfRooms()
{
    std::vector<std::string> textures = {
        "Resources/Sprites/Demo/sky.png",   "Resources/Sprites/Demo/moon.png",
        "Resources/Sprites/Demo/hills.png", "Resources/Sprites/Demo/stone.png",
        "Resources/Sprites/Demo/gem.png",   "Resources/Sprites/Light2.png"};
    for (const std::string& texture : HeroTextures())
        textures.push_back(texture);
    for (int stage = 0; stage <= 4; ++stage)
        textures.push_back("Resources/Sprites/HUD/Stage" + std::to_string(stage) + ".png");
    return ResourceList(textures);
}

json WestRoom()
{
    json level = json::array({LevelCamera(), PlayerObject(-1500.0f, kFloorTop)});
    AddShell(level);
    // Left part: the camera holds on a fixed point until the player walks past "relCam".
    level.push_back(Marker("FixCam", -900.0f));
    level.push_back(Marker("relCam", -500.0f));
    // Middle: a raised step, the vertical lock while crossing it, and a wider view for the run up.
    level.push_back(SolidBlock("step", 200, kFloorTop + 50.0f, 600, 100));
    level.push_back(Marker("LockY", -150.0f));
    level.push_back(Marker("UnlockY", 600.0f));
    level.push_back(Marker("ZoomOut", 900.0f));
    level.push_back(Marker("ZoomIn", 1500.0f));
    level.push_back(Door("RDoor", 1850.0f,
                         {{"nextlevel", kEast},
                          {"nextdoor", "LDoor"},
                          {"spawnpos", Vec3(-300, 0, 0)},
                          {"spawnflip", true},
                          {"animTime", 1.0}}));
    level.push_back(Obj("RoomManager").Add(Comp("Kiv::MoveMgr")));
    return Scene(kWest, Spaces(level, Front(), Middle(0.8f), Back()), ResourcesOfRooms());
}

json EastRoom()
{
    json level = json::array({LevelCamera(), PlayerObject(-1500.0f, kFloorTop)});
    AddShell(level);
    level.push_back(Door("LDoor", -1850.0f,
                         {{"nextlevel", kWest},
                          {"nextdoor", "RDoor"},
                          {"spawnpos", Vec3(300, 0, 0)},
                          {"animTime", 1.0},
                          {"display_text", true},
                          {"text", "The East Hall"},
                          {"text_height", 250.0f},
                          {"text_x_scale", 700.0f},
                          {"text_start_time", 0.5f},
                          {"text_fade_time", 0.75f},
                          {"text_time", 2.0f}}));
    // Walking in shows the statue at the far end, once per visit.
    level.push_back(Trigger("CinematicTrigger", -600, kFloorTop, 200, 500, 250)
                        .Add(Comp("Kiv::CinematicSM", {{"ObjName", "Statue"}, {"StayInObjectTime", 1.5f}})));
    level.push_back(Obj("Statue")
                        .Add(Transform(1400, kFloorTop + 250, 1, 300, 500))
                        .Add(Sprite("gem.png", 0.7f, 0.9f, 1.0f)));
    // A second box keeps the camera low while the player is near the statue.
    level.push_back(Obj("Clamp2").Add(Transform(1200, 0, 0, 400, 100)));
    level.push_back(Obj("RoomManager").Add(Comp("Kiv::MoveMgr")));
    return Scene(kEast, Spaces(level, Front(), Middle(0.6f), Back()), ResourcesOfRooms());
}
} // namespace

void AddRoomsContent(Content& content)
{
    content.scenes[kWest] = WestRoom();
    content.scenes[kEast] = EastRoom();
}

} // namespace SceneGen
