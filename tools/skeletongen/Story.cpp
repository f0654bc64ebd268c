// The story's skeletons: the intro's four scenes, the credits roll and the closing picture.
// Their animation numbers are what the story components play: the intro's "Escena1" to "Escena4"
// are 0 to 3 (the skeleton starts 0 itself), the credits roll is 0, the closing scene is 5.
#include "skeletongen/Characters.hpp"

namespace SkeletonGen
{
namespace
{
const Curve kEase = Curve::bezier(0.25f, 0, 0.75f, 1);

// A small landscape with a wanderer: sky, sun, hills and the hero as a figure.
void AddLandscape(CharacterSpec& character)
{
    character.bone({.name = "root"})
        .bone({.name = "sky", .parent = "root"})
        .bone({.name = "sun", .parent = "root", .x = -120, .y = 40})
        .bone({.name = "hills", .parent = "root", .y = -60})
        .bone({.name = "walker", .parent = "root", .x = -150, .y = -40})
        .bone({.name = "walker_head", .parent = "walker", .y = 34});
    character.part({.slot = "sky",
               .bone = "sky",
               .image = "sky",
               .width = 400,
               .height = 225,
               .color = {40, 60, 110, 255}})
        .part({.slot = "sun",
               .bone = "sun",
               .image = "sun",
               .width = 40,
               .height = 40,
               .color = {250, 210, 90, 255}})
        .part({.slot = "hills",
               .bone = "hills",
               .image = "hills",
               .width = 400,
               .height = 100,
               .color = {40, 90, 50, 255}})
        .part({.slot = "walker",
               .bone = "walker",
               .image = "walker",
               .width = 14,
               .height = 40,
               .color = {200, 190, 170, 255},
               .y = 10})
        .part({.slot = "walker_head",
               .bone = "walker_head",
               .image = "walker_head",
               .width = 12,
               .height = 12,
               .color = {230, 200, 160, 255}});
}
} // namespace

CharacterSpec intro()
{
    CharacterSpec character("intro");
    AddLandscape(character);
    // Dawn: the sun rises over the hills.
    character.animation("Escena1")
        .translate("sun", {{0, 0, -80, kEase}, {3.0f, 0, 0}})
        .color("sky", {{0, "303040ff"}, {3.0f, "ffffffff"}});
    // The wanderer sets out.
    character.animation("Escena2")
        .translate("walker", {{0, 0, 0}, {3.0f, 150, 0}})
        .translate("walker_head",
                   {{0, 0, 0}, {0.5f, 0, 2}, {1.0f, 0, 0}, {1.5f, 0, 2}, {2.0f, 0, 0}, {3.0f, 0, 0}});
    // Storm clouds: the sky darkens, the wanderer stops and looks back.
    character.animation("Escena3")
        .translate("walker", {{0, 150, 0}})
        .rotate("walker_head", {{0, 0}, {1.0f, 20, 0, kEase}, {2.0f, -10}, {3.0f, 0}})
        .color("sky", {{0, "ffffffff"}, {3.0f, "606080ff"}});
    // On toward the mountains, fading into the night.
    character.animation("Escena4")
        .translate("walker", {{0, 150, 0}, {3.0f, 300, 10}})
        .color("walker", {{2.0f, "ffffffff"}, {3.0f, "ffffff00"}})
        .color("walker_head", {{2.0f, "ffffffff"}, {3.0f, "ffffff00"}})
        .color("sky", {{0, "606080ff"}, {3.0f, "101020ff"}});
    return character;
}

CharacterSpec credits()
{
    CharacterSpec character("credits");
    character.bone({.name = "root"}).bone({.name = "roll", .parent = "root", .y = -300});
    // A roll of title and name bars, read from the bottom up as it scrolls.
    const char* lines[] = {"title", "line1", "line2", "line3", "line4", "line5"};
    for (int i = 0; i < 6; ++i)
        character.part({.slot = lines[i],
                   .bone = "roll",
                   .image = lines[i],
                   .width = i == 0 ? 220 : 160,
                   .height = i == 0 ? 36 : 18,
                   .color = i == 0 ? Rgba{240, 220, 160, 255} : Rgba{220, 220, 230, 255},
                   .y = -60.0f * static_cast<float>(i)});
    character.animation("Credits").translate("roll", {{0, 0, 0}, {20.0f, 0, 900}});
    return character;
}

CharacterSpec finalAnim()
{
    CharacterSpec character("final_anim");
    AddLandscape(character);
    character.animation("Stand").translate("walker", {{0, 150, 0}, {1.0f, 150, 0}});
    character.animation("Look").rotate("walker_head", {{0, 0}, {0.5f, 15}, {1.0f, 0}});
    character.animation("Walk").translate("walker", {{0, 0, 0}, {1.0f, 60, 0}});
    character.animation("Kneel").translate("walker", {{0, 150, 0}, {0.5f, 150, -10}, {1.0f, 150, 0}});
    character.animation("Rise").translate("walker", {{0, 150, -10}, {1.0f, 150, 0}});
    // The closing scene: the sun sets behind the hills and the wanderer walks into it.
    character.animation("Final")
        .translate("sun", {{0, 0, 0, kEase}, {4.0f, 0, -90}})
        .translate("walker", {{0, 150, 0}, {4.0f, 260, 20}})
        .color("sky", {{0, "ffffffff"}, {4.0f, "202030ff"}});
    return character;
}

} // namespace SkeletonGen
