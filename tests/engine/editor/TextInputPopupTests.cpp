// The editor's shared text-input popup: one at a time, Escape cancels, Enter confirms once, and the
// field takes no blanks.
#include "engine/editor/TextInputPopup.hpp"
#include "support/ImGuiHarness.hpp"

#include <SDL_scancode.h>
#include <gtest/gtest.h>
#include <vector>

using namespace Kiv;
using KivTest::ImGuiHarness;

namespace
{
// A widget that opens the popup from a button, as a menu item would, and records what each frame's
// DrawTextInputPopup gave.
struct Opener
{
    std::vector<int> states;
    std::vector<std::string> results;
    std::string initial = "Start";

    void Draw()
    {
        if (ImGui::Button("Rename")) OpenTextInputPopup("Rename object", initial, "New name:", "No spaces");
        const int state = DrawTextInputPopup();
        states.push_back(state);
        if (state == kTextInputConfirmed) results.push_back(TakeTextInputResult());
    }
    ImGuiHarness::Draw Panel()
    {
        return [this] { Draw(); };
    }
};
} // namespace

TEST(TextInputPopup, ConfirmedTextIsReportedOnceAndTakesNoBlanks)
{
    ImGuiHarness ui;
    Opener opener;
    ASSERT_TRUE(ui.Click("Rename", opener.Panel()));
    ui.Frames(2, opener.Panel());
    EXPECT_EQ(GetTextInputState(), kTextInputOpen);
    EXPECT_TRUE(ui.HasText("New name:"));
    EXPECT_TRUE(ui.HasText("Start")) << "the field starts with the initial text";

    ASSERT_TRUE(ui.Type("TextInputPopupField", "new name", opener.Panel()));
    ui.Frames(2, opener.Panel());
    ASSERT_EQ(opener.results.size(), 1u) << "a confirmation is reported by one call";
    EXPECT_EQ(opener.results[0], "newname") << "blanks are refused";
    EXPECT_EQ(GetTextInputState(), kTextInputClosed);
    ui.Frame(opener.Panel());
    EXPECT_FALSE(ui.HasText("New name:")) << "the popup is closed";
}

TEST(TextInputPopup, EscapeCancelsThenTheNextCallCloses)
{
    ImGuiHarness ui;
    Opener opener;
    ASSERT_TRUE(ui.Click("Rename", opener.Panel()));
    ui.Frames(2, opener.Panel());
    opener.states.clear();
    ui.Key(SDL_SCANCODE_ESCAPE, true);
    ui.Frame(opener.Panel());
    ui.Key(SDL_SCANCODE_ESCAPE, false);
    ui.Frames(2, opener.Panel());
    ASSERT_GE(opener.states.size(), 3u);
    EXPECT_EQ(opener.states[0], kTextInputCancelled);
    EXPECT_EQ(opener.states[1], kTextInputClosed);
    EXPECT_EQ(opener.states[2], kTextInputClosed);
    EXPECT_TRUE(opener.results.empty());
    EXPECT_FALSE(ui.HasText("New name:"));

    // The typed text survives closing; the next open starts from its own initial text again.
    EXPECT_EQ(TakeTextInputResult(), "Start");
    opener.initial = "Again";
    ASSERT_TRUE(ui.Click("Rename", opener.Panel()));
    ui.Frames(2, opener.Panel());
    EXPECT_TRUE(ui.HasText("Again"));
}

TEST(TextInputPopup, ASecondOpenWhileOneIsInUseDoesNothing)
{
    ImGuiHarness ui;
    Opener opener;
    ASSERT_TRUE(ui.Click("Rename", opener.Panel()));
    ui.Frames(2, opener.Panel());
    ui.Frame(
        [&]
        {
            OpenTextInputPopup("Other popup", "other", "Other label:", "");
            opener.Draw();
        });
    ui.Frames(2, opener.Panel());
    EXPECT_TRUE(ui.HasText("New name:"));
    EXPECT_FALSE(ui.HasText("Other label:"));
    EXPECT_TRUE(ui.HasText("Start"));
}

TEST(TextInputPopup, ClosingItLeavesThePopupItIsDrawnInOpen)
{
    // A widget drawing the text popup from inside a popup of its own: the text popup's cancel
    // must not close the outer one.
    ImGuiHarness ui;
    bool outerOpen = false;
    auto panel = [&]
    {
        if (ImGui::Button("Menu")) ImGui::OpenPopup("Outer");
        outerOpen = ImGui::BeginPopup("Outer");
        if (!outerOpen) return;
        ImGui::TextUnformatted("outer contents");
        if (ImGui::Button("Ask")) OpenTextInputPopup("Ask name", "x", "Name:", "");
        DrawTextInputPopup();
        ImGui::EndPopup();
    };
    ASSERT_TRUE(ui.Click("Menu", panel));
    ui.Frame(panel);
    ASSERT_TRUE(outerOpen);
    ASSERT_TRUE(ui.Click("Ask", panel));
    ui.Frames(2, panel);
    ASSERT_TRUE(ui.HasText("Name:"));
    ui.PressKey(SDL_SCANCODE_ESCAPE, panel);
    ui.Frames(2, panel);
    EXPECT_FALSE(ui.HasText("Name:"));
    EXPECT_TRUE(outerOpen) << "the popup around it stays open";
}
