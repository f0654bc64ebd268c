/*
 * Builds and draws a tree of items known by key. A caller nests AddNode and EndNode, calls Draw,
 * and may then drop the nodes with ClearRoots; selection, context node and dragged item are kept
 * as keys, so they carry over to a newly built tree. Draw filters the nodes, moves the kept
 * selection onto them and lets each drawn row put its key back. Labels, menus and the effects of
 * drops come from hooks, which run while the nodes are being walked and so must not free them.
 */
#include "engine/editor/widgets/genericdisplayable/NodeHierarchy.hpp"

#include "engine/editor/ImGuiCompat.hpp"
#include <SDL_scancode.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Kiv::GenericDisplayable
{
namespace
{
constexpr float kStripHeight = 3.0f;

const void* KeyId(NodeKey key)
{
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(key));
}

void VisitChildrenFirst(std::vector<std::unique_ptr<INode>>& nodes, const std::function<void(INode&)>& visit)
{
    for (std::size_t i = 0; i < nodes.size(); ++i)
    {
        VisitChildrenFirst(nodes[i]->mChildren, visit);
        visit(*nodes[i]);
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// One node

void INode::Draw()
{
    INodeHierarchy& tree = *mHierarchy;
    const int* flags = tree.mTreeFlags;
    const int itemFlags = flags[kBaseFlags] | (mbExpanded ? flags[kExpandedFlags] : flags[kCollapsedFlags]) |
                          (mChildren.empty() ? flags[kLeafFlags] : flags[kParentFlags]) |
                          (mbSelected ? flags[kSelectedFlags] : flags[kUnselectedFlags]);
    ImGui::PushID(KeyId(mKey));
    const std::string label = tree.mGetLabel(*this);
    // The tree level is pushed by the hierarchy, under the node's key.
    mbExpanded = ImGui::TreeNodeEx(label.c_str(), itemFlags | ImGuiTreeNodeFlags_NoTreePushOnOpen);
    mClicks = 0;
    if (ImGui::IsItemHovered())
    {
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) mClicks |= kLeftClick;
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) mClicks |= kRightClick;
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) tree.mOnDoubleClick(*this);
        tree.mOnHover(*this);
    }
    if (mClicks & kLeftClick)
    {
        if (ImGui::GetIO().KeyShift && tree.mbAllowMultiSelect)
            mbSelected = !mbSelected;
        else
        {
            // Rows above this one have already put their keys in the list, so it is emptied along
            // with the marks. With 1 and 2 selected, a plain click on 2 leaves only 2; a Shift
            // click on 2 leaves only 1.
            tree.ForEachNode([](INode& node) { node.mbSelected = false; });
            tree.mSelection.clear();
            mbSelected = true;
        }
    }
    if (mbSelected) tree.mSelection.push_back(mKey);
    if (tree.mbAllowDragDrop)
    {
        if (ImGui::BeginDragDropSource())
        {
            char text[512];
            std::snprintf(text, sizeof text, "Moving \"%s\"...", label.c_str());
            ImGui::TextUnformatted(text);
            // The key travels, not the item's address, so a drop that lands after the tree was
            // rebuilt is still looked up among the present nodes.
            ImGui::SetDragDropPayload(tree.mPayloadType.c_str(), &mKey, sizeof mKey);
            ImGui::EndDragDropSource();
            tree.mDraggedData = mKey;
        }
        else if (tree.mDraggedData == mKey)
            tree.mDraggedData.reset();
        if (tree.mbAllowDropOnNode)
            if (void* dragged = tree.AcceptDrop(0)) tree.mOnDropOnNode(dragged, mData);
    }
    // Comes last, because items drawn by the hook would take the row's place as the item that the
    // hover and drag checks refer to.
    if (mbExpanded) tree.mAfterLabel(*this);
    ImGui::PopID();
}

// ---------------------------------------------------------------------------------------------
// Building

INode* INodeHierarchy::AddNode(void* item)
{
    auto node = std::make_unique<INode>(this, item, mGetKey(item), mCurrentNode);
    INode* added = node.get();
    (mCurrentNode ? mCurrentNode->mChildren : mRootNodes).push_back(std::move(node));
    // The new node is the parent of the next one until EndNode: A, B, EndNode, C puts B and C
    // under A. Each AddNode needs its EndNode, or later siblings end up as children.
    mCurrentNode = added;
    return added;
}

void INodeHierarchy::EndNode()
{
    if (mCurrentNode) mCurrentNode = mCurrentNode->mParent;
}

void INodeHierarchy::ForEachNode(const std::function<void(INode&)>& visit)
{
    VisitChildrenFirst(mRootNodes, visit);
}

INode* INodeHierarchy::FindNode(NodeKey key)
{
    INode* found = nullptr;
    ForEachNode(
        [&](INode& node)
        {
            if (!found && node.mKey == key) found = &node;
        });
    return found;
}

void INodeHierarchy::ClearRoots()
{
    mRootNodes.clear();
    mCurrentNode = nullptr;
}

void INodeHierarchy::ClearState()
{
    mSelection.clear();
    mContextData.reset();
    mbHierarchyContext = false;
    mDraggedData.reset();
    mbNodePopupShown = mbBackgroundPopupShown = false;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void INodeHierarchy::Draw()
{
    // A drag is otherwise cleared by its own row, and an empty tree has no row to do it.
    if (mRootNodes.empty()) mDraggedData.reset();
    if (mbUseHeader)
    {
        if (mRootNodes.empty()) return;
        if (!ImGui::CollapsingHeader(mName.c_str())) return;
    }
    if (ImGui::BeginChild("InternalWindow", ImVec2(0.0f, 0.0f), false,
                          ImGuiWindowFlags_AlwaysVerticalScrollbar))
    {
        mSiblingIndex.assign(1, 0);
        if (mbAllowDragDrop && mbShowReorderSlots) DrawReorderStrip(nullptr, 0);
        // Filtered before the selection is restored, so an item hidden by the filter also leaves
        // the selection.
        Filter(mRootNodes);
        RestoreSelection();
        for (const std::unique_ptr<INode>& root : mRootNodes)
        {
            ImGui::PushID(KeyId(root->mKey));
            DrawNode(*root);
            ImGui::PopID();
        }
        // The rest of the region takes drops below the last row: no parent.
        const ImVec2 rest = ImGui::GetContentRegionAvail();
        ImGui::Dummy(ImVec2(std::max(rest.x, 1.0f), std::max(rest.y, ImGui::GetFrameHeight())));
        if (void* dragged = AcceptDrop(ImGuiDragDropFlags_AcceptNoDrawDefaultRect))
            mOnDropOnNode(dragged, nullptr);
        BackgroundContext();
    }
    ImGui::EndChild();
}

void INodeHierarchy::DrawNode(INode& node)
{
    node.Draw();
    if (node.mbExpanded)
    {
        ImGui::TreePush(KeyId(node.mKey));
        // One counter per open level, the current level last. With children A, B and C the strips
        // carry 0 above A, then 1, 2 and 3 below each child; only rows left by the filter are
        // counted.
        mSiblingIndex.push_back(0);
        if (mbAllowDragDrop && mbShowReorderSlots && !node.mChildren.empty()) DrawReorderStrip(node.mData, 0);
        for (std::size_t i = 0; i < node.mChildren.size(); ++i)
            DrawNode(*node.mChildren[i]);
        mSiblingIndex.pop_back();
        ImGui::TreePop();
    }
    if (mbAllowDragDrop && mbShowReorderSlots)
        DrawReorderStrip(node.mParent ? node.mParent->mData : nullptr, mSiblingIndex.back() + 1);
    // The menu runs before this frame's click is recorded, so a new popup opens in the next frame.
    // A click on another node clears the shown flag, which makes RunPopup open the popup anew for
    // it.
    if (mContextData == node.mKey && mNodeContextMenu(node)) mContextData.reset();
    if (node.mClicks & INode::kRightClick)
    {
        if (mContextData != node.mKey) mbNodePopupShown = false;
        mContextData = node.mKey;
    }
    ++mSiblingIndex.back();
}

void INodeHierarchy::DrawReorderStrip(void* parent, std::uint64_t index)
{
    ImGui::Dummy(ImVec2(std::max(ImGui::GetContentRegionAvail().x, 1.0f), kStripHeight));
    if (void* dragged = AcceptDrop(0)) mOnDropBetween(dragged, parent, index);
}

void* INodeHierarchy::AcceptDrop(int flags)
{
    if (!ImGui::BeginDragDropTarget()) return nullptr;
    void* item = nullptr;
    // Without the flag for accepting before delivery, ImGui gives the payload only on release, so
    // hovering with a dragged item yields null.
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(mPayloadType.c_str(), flags))
    {
        // Only a key of an item of this tree, as drawn this frame, is taken.
        if (payload->DataSize == static_cast<int>(sizeof(NodeKey)))
        {
            NodeKey key = 0;
            std::memcpy(&key, payload->Data, sizeof key);
            if (INode* node = FindNode(key)) item = node->mData;
        }
    }
    ImGui::EndDragDropTarget();
    return item;
}

void INodeHierarchy::Filter(std::vector<std::unique_ptr<INode>>& nodes)
{
    for (const std::unique_ptr<INode>& node : nodes)
        Filter(node->mChildren);
    // The children were filtered first, so a node stays when it matches or when something below it
    // does: a search that matches only Hand also keeps its parent Arm and Arm's parent Body.
    // Erasing destroys the nodes, so pointers to them must not be held across this call.
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [this](const std::unique_ptr<INode>& node)
                               { return node->mChildren.empty() && !mFilter(*node); }),
                nodes.end());
}

void INodeHierarchy::RestoreSelection()
{
    ForEachNode(
        [this](INode& node)
        {
            auto it = std::find(mSelection.begin(), mSelection.end(), node.mKey);
            if (it == mSelection.end()) return;
            node.mbSelected = true;
            // A kept key marks at most one node. Keys left over after the walk have no node in the
            // filtered tree and are dropped; the rows refill the list as they draw.
            mSelection.erase(it);
        });
    mSelection.clear();
}

void INodeHierarchy::BackgroundContext()
{
    if (ImGui::IsWindowHovered() && !ImGui::IsAnyItemHovered() &&
        ImGui::IsMouseClicked(ImGuiMouseButton_Right))
    {
        ImGui::SetWindowFocus();
        mbHierarchyContext = true;
        mbBackgroundPopupShown = false;
    }
    else if (mbHierarchyContext && mHierarchyContextMenu(*this))
        mbHierarchyContext = false;
}

// ---------------------------------------------------------------------------------------------
// Context popups

bool INodeHierarchy::RunNodePopup(const char* id, const std::function<bool()>& items)
{
    return RunPopup(id, mbNodePopupShown, items);
}

bool INodeHierarchy::RunBackgroundPopup(const char* id, const std::function<bool()>& items)
{
    return RunPopup(id, mbBackgroundPopupShown, items);
}

// Called every frame while the menu is wanted; returns true once it is over. If BeginPopup fails
// while shown is false, the result is false and the next call tries to open again; if it fails
// after the popup was shown, the popup was closed and the result is true.
bool INodeHierarchy::RunPopup(const char* id, bool& shown, const std::function<bool()>& items)
{
    if (!shown) ImGui::OpenPopup(id);
    if (!ImGui::BeginPopup(id))
    {
        // Shown before and gone now: closed by a click elsewhere.
        const bool closed = shown;
        shown = false;
        return closed;
    }
    shown = true;
    bool done = items();
    if (ImGuiCompat::IsScancodeTriggered(SDL_SCANCODE_ESCAPE)) done = true;
    if (done) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    if (done) shown = false;
    return done;
}

} // namespace Kiv::GenericDisplayable
