// The headless ImGui harness itself: windows of their own, menus, trees and double clicks are found
// by their captions, keys come with their modifiers.
#include "support/ImGuiHarness.hpp"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

using KivTest::ImGuiHarness;

TEST(ImGuiHarness, FindsMenusTreesAndSelectablesInWindowsOfTheirOwn)
{
    ImGuiHarness ui;
    // The test opens a menu bar and a window itself, so nothing may be wrapped around them.
    ui.DrawInPanel(false);
    bool saved = false;
    int doubleClicks = 0;
    bool ctrlS = false;
    auto windows = [&]
    {
        if (ImGui::BeginMainMenuBar())
        {
            if (ImGui::BeginMenu("File"))
            {
                if (ImGui::MenuItem("Save")) saved = true;
                ImGui::EndMenu();
            }
            ImGui::EndMainMenuBar();
        }
        ImGui::SetNextWindowPos(ImVec2(50.0f, 100.0f), ImGuiCond_Once);
        ImGui::Begin("Hierarchy", nullptr, ImGuiWindowFlags_NoSavedSettings);
        if (ImGui::TreeNode("Space"))
        {
            // The pushed id becomes part of the object's id, so the harness can find it below only
            // by its caption.
            ImGui::PushID(7);
            // With this flag the selectable answers both clicks of the pair. The second condition
            // lets just the double click through, which is why the count ends at 1.
            if (ImGui::Selectable("Object", false, ImGuiSelectableFlags_AllowDoubleClick) &&
                ImGui::IsMouseDoubleClicked(0))
                ++doubleClicks;
            ImGui::PopID();
            ImGui::TreePop();
        }
        if (ImGui::IsWindowFocused() && ImGui::GetIO().KeyCtrl && ImGui::IsKeyPressed(SDL_SCANCODE_S, false))
            ctrlS = true;
        ImGui::End();
    };
    ui.RawFrame(windows);
    EXPECT_FALSE(ui.Find("Object")) << "inside a closed tree";
    ASSERT_TRUE(ui.Click("Space", windows));
    ASSERT_TRUE(ui.DoubleClick("Object", windows));
    EXPECT_EQ(doubleClicks, 1);
    // The shortcut needs the Hierarchy window focused, which the double click has just done. It
    // therefore comes before the File menu is opened.
    ui.PressKey(SDL_SCANCODE_S, windows, {.ctrl = true});
    EXPECT_TRUE(ctrlS);

    ASSERT_TRUE(ui.Click("File", windows));
    // Gives the opened menu a frame to appear before its entry is clicked.
    ui.Frame(windows);
    ASSERT_TRUE(ui.Click("Save", windows));
    EXPECT_TRUE(saved);
    EXPECT_TRUE(ui.DuplicateIds().empty());
}
