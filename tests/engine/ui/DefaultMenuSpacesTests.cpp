// Putting the menu spaces into a scene from their files.
#include "MenuRig.hpp"

#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/ui/DefaultMenuSpaces.hpp"

#include <SDL.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace MenuTest
{
namespace
{
std::vector<std::string> SpaceOrder()
{
    std::vector<std::string> names;
    for (Kiv::GameObject* space : Kiv::Scene::Instance()->GetSpaces())
        names.push_back(space->GetName());
    return names;
}

// Uses a scene that already has a MenuSpace between two ordinary spaces, and adds the menus twice
// to show that the second call replaces rather than duplicates.
TEST(DefaultMenuSpaces, FreshHiddenCopiesAtTheFrontAndAMissingFileSaidAndLeftEmpty)
{
    // The shipped space files, less one.
    MenuRig rig(false, {"Resources/Sprites", "Resources/Spaces", "Resources/Fonts"});
    // Removed from the rig's working copy before the menus are added, so reading this one space
    // fails.
    std::filesystem::remove(rig.Engine().WorkPath("Resources/Spaces/Menu_Backdrop.space"));
    ASSERT_TRUE(rig.Load(
        SceneOf({SceneGen::Space("Level", 3), SceneGen::Space("MenuSpace", 5), SceneGen::Space("Hud", 8)})));
    testing::internal::CaptureStdout();
    Kiv::UI::AddDefaultMenuSpaces();
    Kiv::UI::AddDefaultMenuSpaces();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Menu_Backdrop"), std::string::npos) << printed;

    std::vector<std::string> expected(SceneGen::MenuSpaceNames().begin(), SceneGen::MenuSpaceNames().end());
    // Level and Hud keep their order behind the menu spaces, and the old MenuSpace no longer
    // stands between them.
    expected.insert(expected.end(), {"Level", "Hud"});
    EXPECT_EQ(SpaceOrder(), expected);
    // Starting at -1 lets the first space have ID 0; from there each ID must be strictly larger.
    int previous = -1;
    for (Kiv::GameObject* space : Kiv::Scene::Instance()->GetSpaces())
    {
        EXPECT_GT(space->GetSpaceId(), previous) << "layers stay distinct and in order";
        previous = space->GetSpaceId();
    }
    for (const std::string& name : SceneGen::MenuSpaceNames())
        EXPECT_FALSE(
            Kiv::Scene::Instance()->GetSpace(name)->GetComponent<Kiv::SpaceRenderComp>()->IsVisible());
    // The space whose file is missing still exists, but without children, while Menu_Options below
    // has its content.
    EXPECT_TRUE(Kiv::Scene::Instance()->GetSpace("Menu_Backdrop")->GetChildren().empty());
    EXPECT_NE(Kiv::Scene::Instance()->FindObjectInSpace("Menu_Options", "MasterButton"), nullptr);

    // The pause menu read from its file works.
    rig.Step();
    rig.TapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(
        Kiv::Scene::Instance()->GetSpace("Menu_Main")->GetComponent<Kiv::SpaceRenderComp>()->IsVisible());
}

} // namespace
} // namespace MenuTest
