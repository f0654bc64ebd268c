// The editor's tree widget on plain items: filter, selection, equal labels, strips and drops,
// the context popups, and drops it must not take.
#include "engine/editor/widgets/genericdisplayable/NodeHierarchy.hpp"
#include "support/ImGuiHarness.hpp"

#include <SDL_scancode.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::GenericDisplayable;
using KivTest::ImGuiHarness;

namespace
{
// The children are plain pointers without ownership; TreeRig::items owns every item.
struct Item
{
    std::string name;
    std::vector<Item*> children;
};

// A null target means the drop landed in the empty space below the rows.
struct DropOnNode
{
    Item* dragged;
    Item* target;
};
// A null parent stands for the root level. The index is the place among that parent's children,
// counted from zero.
struct DropBetween
{
    Item* dragged;
    Item* parent;
    std::uint64_t index;
};

// A forest of items, the tree that shows it, and what the tree's hooks saw.
class TreeRig
{
public:
    // Switches on every kind of drop and multiple selection. The hooks only record what they are
    // told and never change the forest, so positions reported by several drops in a row refer to
    // the same layout. They capture this, so a rig must not be copied or moved.
    TreeRig()
    {
        tree.mGetLabel = [](INode& node) { return NodeHierarchy<Item>::Item(node)->name; };
        tree.mbAllowDragDrop = tree.mbShowReorderSlots = tree.mbAllowDropOnNode = tree.mbAllowMultiSelect =
            true;
        tree.mPayloadType = "Test::Item";
        tree.mTreeFlags[kParentFlags] = ImGuiTreeNodeFlags_OpenOnDoubleClick | ImGuiTreeNodeFlags_OpenOnArrow;
        tree.mTreeFlags[kLeafFlags] = ImGuiTreeNodeFlags_Leaf;
        tree.mTreeFlags[kSelectedFlags] = ImGuiTreeNodeFlags_Selected;
        tree.mOnDropOnNode = [this](void* d, void* t) { onNode.push_back({Cast(d), Cast(t)}); };
        tree.mOnDropBetween = [this](void* d, void* p, std::uint64_t i) {
            between.push_back({Cast(d), Cast(p), i});
        };
    }

    Item* Add(const std::string& name, Item* parent = nullptr)
    {
        // Each item has its own allocation, so the pointers handed out stay valid while the vector
        // grows.
        items.push_back(std::make_unique<Item>(Item{name, {}}));
        (parent ? parent->children : roots).push_back(items.back().get());
        return items.back().get();
    }
    NodeKey Key(Item* item) const { return tree.mGetKey(item); }
    // Builds the nodes anew from roots on every frame, so a change to the data shows in the next
    // one. ClearRoots has to follow Draw, or the next frame would add the same roots a second
    // time.
    ImGuiHarness::Draw Draw()
    {
        return [this]
        {
            for (Item* root : roots)
                Fill(root);
            tree.Draw();
            tree.ClearRoots();
        };
    }
    // The middle of the reorder strip right below an item's row.
    ImVec2 StripBelow(const std::string& label, int index = 0)
    {
        // Reads the optional without a check, so the label must have been drawn in the last frame.
        const KivTest::UiRect row = *ui.Find(label, index);
        return ImVec2(row.Center().x, row.max.y + ImGui::GetStyle().ItemSpacing.y + 1.5f);
    }
    ImVec2 StripAbove(const std::string& label)
    {
        const KivTest::UiRect row = *ui.Find(label);
        return ImVec2(row.Center().x, row.min.y - ImGui::GetStyle().ItemSpacing.y - 1.5f);
    }
    void DragTo(const std::string& label, ImVec2 to)
    {
        const std::optional<KivTest::UiRect> from = ui.Find(label);
        // A failed ASSERT here leaves this helper and not the test, so the lines after the call
        // still run.
        ASSERT_TRUE(from) << label << " is not drawn";
        ui.Drag(from->Center(), to, Draw());
    }

    ImGuiHarness ui;
    NodeHierarchy<Item> tree;
    std::vector<std::unique_ptr<Item>> items;
    std::vector<Item*> roots;
    std::vector<DropOnNode> onNode;
    std::vector<DropBetween> between;

private:
    static Item* Cast(void* item) { return static_cast<Item*>(item); }
    // Adds a node, then its children, then closes it. What is added between AddNode and EndNode
    // becomes nested, so each AddNode needs its matching EndNode.
    void Fill(Item* item)
    {
        tree.AddNode(item);
        for (Item* child : item->children)
            Fill(child);
        tree.EndNode();
    }
};

// Whether the tree's scrolling region was begun in the last frame.
bool ChildRegionDrawn()
{
    // ImGui keeps windows it has once created, so the name alone is not enough; Active tells
    // whether this one was begun in the last frame. The name is searched for a part because ImGui
    // puts the parent's name in front and an id behind.
    for (ImGuiWindow* window : GImGui->Windows)
        if (std::string(window->Name).find("/InternalWindow") != std::string::npos && window->Active)
            return true;
    return false;
}

// A: B: C; D; E: F (a leaf everywhere but A, B and E).
struct Forest : TreeRig
{
    // The roots are A, D and E in that order, and every node starts closed. A test that needs C or
    // F has to open their ancestors first.
    Forest()
    {
        a = Add("A");
        b = Add("B", a);
        c = Add("C", b);
        d = Add("D");
        e = Add("E");
        f = Add("F", e);
    }
    // Opens an item's node the way a person does: a double click on its label.
    void Open(const std::string& label) { ASSERT_TRUE(ui.DoubleClick(label, Draw())); }
    Item *a, *b, *c, *d, *e, *f;
};
} // namespace

// Draws the same empty tree twice. With a header neither the caption nor the scrolling region may
// appear, while without one the region is still begun.
TEST(NodeHierarchy, AnEmptyTreeWithAHeaderDrawsNothingAndWithoutOneAnEmptyRegion)
{
    TreeRig rig;
    rig.tree.mbUseHeader = true;
    rig.tree.mName = "Things";
    rig.ui.Frame(rig.Draw());
    EXPECT_FALSE(rig.ui.HasText("Things"));
    EXPECT_FALSE(ChildRegionDrawn());
    rig.tree.mbUseHeader = false;
    rig.ui.Frame(rig.Draw());
    EXPECT_TRUE(ChildRegionDrawn());
}

TEST(NodeHierarchy, TheFilterKeepsEveryAncestorOfAMatchAndDropsTheRest)
{
    Forest rig;
    // A and B are opened first, because C is not drawn under closed nodes. Neither of them matches
    // the filter, so they stay visible solely as ancestors of C.
    rig.Open("A");
    rig.Open("B");
    rig.tree.mFilter = [](INode& node) { return NodeHierarchy<Item>::Item(node)->name == "C"; };
    rig.ui.Frame(rig.Draw());
    for (const char* shown : {"A", "B", "C"})
        EXPECT_TRUE(rig.ui.Find(shown)) << shown;
    for (const char* hidden : {"D", "E", "F"})
        EXPECT_FALSE(rig.ui.Find(hidden)) << hidden;
}

// The selection lists keys in the order of the clicks. A, then Shift with D and E, gives A, D, E;
// Shift with D again leaves A, E; a plain click on D leaves D alone.
TEST(NodeHierarchy, AClickSelectsExactlyThatNodeAndShiftClickTogglesOne)
{
    Forest rig;
    const auto draw = rig.Draw();
    ASSERT_TRUE(rig.ui.Click("A", draw));
    rig.ui.SetModifiers({.shift = true});
    ASSERT_TRUE(rig.ui.Click("D", draw));
    ASSERT_TRUE(rig.ui.Click("E", draw));
    // Modifiers stay set until they are changed, so they are cleared before the next plain click.
    rig.ui.SetModifiers({});
    EXPECT_EQ(rig.tree.mSelection, (std::vector<NodeKey>{rig.Key(rig.a), rig.Key(rig.d), rig.Key(rig.e)}));
    rig.ui.SetModifiers({.shift = true});
    ASSERT_TRUE(rig.ui.Click("D", draw));
    rig.ui.SetModifiers({});
    EXPECT_EQ(rig.tree.mSelection, (std::vector<NodeKey>{rig.Key(rig.a), rig.Key(rig.e)}));
    // A plain click on D, drawn after A had already kept its selection this frame.
    ASSERT_TRUE(rig.ui.Click("D", draw));
    EXPECT_EQ(rig.tree.mSelection, std::vector<NodeKey>{rig.Key(rig.d)});
}

TEST(NodeHierarchy, AnItemThatVanishesLeavesTheSelection)
{
    Forest rig;
    ASSERT_TRUE(rig.ui.Click("D", rig.Draw()));
    // Index 1 is D, as the roots are A, D, E. The item itself lives on in items; it merely is no
    // longer shown, and that must be enough to drop its key.
    rig.roots.erase(rig.roots.begin() + 1); // D is gone from the data
    rig.ui.Frame(rig.Draw());
    EXPECT_TRUE(rig.tree.mSelection.empty());
}

TEST(NodeHierarchy, EqualLabelsInDifferentBranchesKeepTheirOwnOpenStateAndSelection)
{
    TreeRig rig;
    Item* first = rig.Add("Same", rig.Add("Left"));
    rig.Add("Below first", first);
    Item* second = rig.Add("Same", rig.Add("Right"));
    rig.Add("Below second", second);
    for (const char* parent : {"Left", "Right"})
        ASSERT_TRUE(rig.ui.DoubleClick(parent, rig.Draw()));
    // The last argument picks the second "Same" on screen, the one under Right. Opening and
    // selecting it must leave its namesake under Left closed and unselected, so state has to
    // follow the item and not the label.
    ASSERT_TRUE(rig.ui.DoubleClick("Same", rig.Draw(), 1));
    rig.ui.Frame(rig.Draw());
    EXPECT_FALSE(rig.ui.Find("Below first"));
    EXPECT_TRUE(rig.ui.Find("Below second"));
    EXPECT_EQ(rig.tree.mSelection, std::vector<NodeKey>{rig.Key(second)});
    EXPECT_TRUE(rig.ui.DuplicateIds().empty());
}

TEST(NodeHierarchy, StripsReportTheParentAndThePositionOfADrop)
{
    Forest rig;
    // F has to be visible to be dragged, and an open E is what the second drop relies on.
    rig.Open("E");
    rig.ui.Frame(rig.Draw());
    // Above the first root: the first place of the root level.
    rig.DragTo("F", rig.StripAbove("A"));
    // Right under an open node's label: its first child.
    rig.DragTo("D", rig.StripBelow("E"));
    // After the last child of a level: the last place of that level.
    rig.DragTo("A", rig.StripBelow("F"));
    ASSERT_EQ(rig.between.size(), 3u);
    EXPECT_EQ(rig.between[0].dragged, rig.f);
    EXPECT_EQ(rig.between[0].parent, nullptr);
    EXPECT_EQ(rig.between[0].index, 0u);
    EXPECT_EQ(rig.between[1].dragged, rig.d);
    EXPECT_EQ(rig.between[1].parent, rig.e);
    EXPECT_EQ(rig.between[1].index, 0u);
    EXPECT_EQ(rig.between[2].dragged, rig.a);
    EXPECT_EQ(rig.between[2].parent, rig.e);
    // E has one child, F at index 0, so the place after it is 1.
    EXPECT_EQ(rig.between[2].index, 1u);
    EXPECT_TRUE(rig.onNode.empty());
}

TEST(NodeHierarchy, ADropOnANodeNamesItAndADropBelowTheLastRowNamesNoParent)
{
    Forest rig;
    rig.ui.Frame(rig.Draw());
    rig.DragTo("D", rig.ui.Find("A")->Center());
    const KivTest::UiRect last = *rig.ui.Find("E");
    // 60 pixels below the last row is empty space. It counts as a drop on no node, not as one
    // between rows, and so reaches the same hook with a null target.
    rig.DragTo("A", ImVec2(last.Center().x, last.max.y + 60.0f));
    ASSERT_EQ(rig.onNode.size(), 2u);
    EXPECT_EQ(rig.onNode[0].dragged, rig.d);
    EXPECT_EQ(rig.onNode[0].target, rig.a);
    EXPECT_EQ(rig.onNode[1].dragged, rig.a);
    EXPECT_EQ(rig.onNode[1].target, nullptr);
}

TEST(NodeHierarchy, DropsThatCarryNoKeyOfThisTreeAreIgnored)
{
    Forest rig;
    // Three payloads are refused for different reasons: a key that no item has, data of the wrong
    // size, and a valid key under a foreign type name. The ASSERTs around the drops show that the
    // harness carried them out, not that the tree took them.
    const NodeKey stranger = 12345; // no item of this tree has it
    const std::uint32_t tooShort = 7;
    ASSERT_TRUE(rig.ui.Drop("A", "Test::Item", &stranger, sizeof stranger, rig.Draw()));
    ASSERT_TRUE(rig.ui.Drop("A", "Test::Item", &tooShort, sizeof tooShort, rig.Draw()));
    const NodeKey d = rig.Key(rig.d);
    ASSERT_TRUE(rig.ui.Drop("A", "Other::Type", &d, sizeof d, rig.Draw()));
    EXPECT_TRUE(rig.onNode.empty());
    // The counterpart: the same key under the right type is accepted, so the refusals above were
    // due to the payloads.
    ASSERT_TRUE(rig.ui.Drop("A", "Test::Item", &d, sizeof d, rig.Draw()));
    ASSERT_EQ(rig.onNode.size(), 1u);
    EXPECT_EQ(rig.onNode[0].dragged, rig.d);
}

TEST(NodeHierarchy, ANodeContextLastsFromTheRightClickUntilItsPopupIsFinished)
{
    Forest rig;
    std::vector<std::string> calls;
    bool choose = false;
    // The tree calls this for the node that was right-clicked. The inner function returns true
    // when an entry was chosen, which ends the popup and clears the context.
    rig.tree.mNodeContextMenu = [&](INode& node)
    {
        calls.push_back(NodeHierarchy<Item>::Item(node)->name);
        return rig.tree.RunNodePopup("Menu", [&] { return ImGui::MenuItem("Choose") || choose; });
    };
    // The arguments after the draw function are the index among equal labels and the mouse button,
    // where 1 is the right one.
    ASSERT_TRUE(rig.ui.Click("D", rig.Draw(), 0, 1));
    rig.ui.Frames(2, rig.Draw());
    EXPECT_TRUE(rig.ui.Find("Choose"));
    // The context holds the node's key while the popup is open and is empty once it is finished,
    // whether by Escape, a click elsewhere or a choice.
    EXPECT_EQ(rig.tree.mContextData, rig.Key(rig.d));
    // Escape finishes it.
    rig.ui.PressKey(SDL_SCANCODE_ESCAPE, rig.Draw());
    rig.ui.Frame(rig.Draw());
    EXPECT_FALSE(rig.tree.mContextData);
    EXPECT_FALSE(rig.ui.Find("Choose"));
    // So does a click elsewhere, and a choice.
    ASSERT_TRUE(rig.ui.Click("D", rig.Draw(), 0, 1));
    rig.ui.Frame(rig.Draw());
    rig.ui.ClickAway(rig.Draw());
    rig.ui.Frame(rig.Draw());
    EXPECT_FALSE(rig.tree.mContextData);
    ASSERT_TRUE(rig.ui.Click("E", rig.Draw(), 0, 1));
    ASSERT_TRUE(rig.ui.Click("Choose", rig.Draw()));
    EXPECT_FALSE(rig.tree.mContextData);
    // The last call must have been for E, so nothing of the earlier context on D was left over.
    EXPECT_EQ(calls.back(), "E");
}
