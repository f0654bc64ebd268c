#pragma once
// The editor's one tree widget: an ImGui tree of nodes that each point at an item of the owner's
// data, with selection, drag and drop, reordering strips, per-node and background context popups
// and a filter, all decided by hooks the owner sets. The owner fills the tree from its data every
// frame, draws it and empties it again.
// What survives from frame to frame (the selection, the active context popup, the dragged item)
// is kept as item keys, never as addresses: an item that has gone simply no longer has a node, and
// drops from it are ignored. A node's ImGui id scope is its key, so equal labels of different
// items never clash and an item rebuilt with the same key keeps its open state.
#include "engine/manager/GameObject.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::GenericDisplayable
{

using NodeKey = std::uint64_t;

class INodeHierarchy;

class INode
{
public:
    INode(INodeHierarchy* hierarchy, void* data, NodeKey key, INode* parent)
        : mHierarchy(hierarchy), mData(data), mKey(key), mParent(parent)
    {
    }
    virtual ~INode() = default;

    INodeHierarchy* mHierarchy;
    void* mData; // not owned
    NodeKey mKey;
    bool mbExpanded = false;
    bool mbSelected = false;
    // Clicks on the node this frame.
    static constexpr unsigned kLeftClick = 1;
    static constexpr unsigned kRightClick = 2;
    unsigned mClicks = 0;
    INode* mParent;
    std::vector<std::unique_ptr<INode>> mChildren;

    // The node's own tree item (not its children).
    void Draw();
};

// The slots of INodeHierarchy::mTreeFlags.
enum eTreeFlagSlot
{
    kBaseFlags,
    kLeafFlags,
    kParentFlags,
    kExpandedFlags,
    kCollapsedFlags,
    kUnselectedFlags,
    kSelectedFlags,
    kTreeFlagSlots
};

class INodeHierarchy
{
public:
    virtual ~INodeHierarchy() = default;

    // Draws the tree into the current ImGui window.
    virtual void Draw();
    // Appends a node for the item under the current node and makes it current; the item's
    // children follow, then EndNode.
    virtual INode* AddNode(void* item);
    void EndNode();
    // Every node, each node's children before the node itself.
    void ForEachNode(const std::function<void(INode&)>& visit);
    INode* FindNode(NodeKey key);
    void ClearRoots();
    // Forgets the selection, the context popups and the dragged item (a new scene).
    void ClearState();

    bool mbAllowDragDrop = false;
    bool mbShowReorderSlots = false;
    bool mbAllowDropOnNode = false;
    bool mbAllowMultiSelect = false;
    bool mbUseHeader = false;
    std::string mName;

    std::function<std::string(INode&)> mGetLabel = [](INode&) { return std::string("NULL"); };
    std::function<bool(INode&)> mFilter = [](INode&) { return true; };
    std::function<bool(INode&)> mOnHover = [](INode&) { return true; };
    std::function<void(INode&)> mAfterLabel = [](INode&) {};
    std::function<void(INode&)> mOnDoubleClick = [](INode&) {};
    // A drop onto a node; a null target means no parent (below the last row).
    std::function<void(void* dragged, void* target)> mOnDropOnNode = [](void*, void*) {};
    // A drop onto a reorder strip; a null parent means the root level.
    std::function<void(void* dragged, void* parent, std::uint64_t index)> mOnDropBetween =
        [](void*, void*, std::uint64_t) {};
    std::string mPayloadType;
    // Context hooks draw their popup and answer true once it is finished.
    std::function<bool(INode&)> mNodeContextMenu = [](INode&) { return true; };
    std::function<bool(INodeHierarchy&)> mHierarchyContextMenu = [](INodeHierarchy&) { return true; };
    // The item's key: what identifies it across frames (by default its address).
    std::function<NodeKey(void*)> mGetKey = [](void* item) { return reinterpret_cast<NodeKey>(item); };

    int mTreeFlags[kTreeFlagSlots] = {};
    std::vector<std::unique_ptr<INode>> mRootNodes;
    std::optional<NodeKey> mContextData;
    bool mbHierarchyContext = false;
    std::optional<NodeKey> mDraggedData;
    std::vector<std::uint64_t> mSiblingIndex;
    INode* mCurrentNode = nullptr;
    // Keys of the selected items, kept across frames.
    std::vector<NodeKey> mSelection;

    // The pattern of the context hooks: opens the popup on the first call, keeps it open while
    // items() returns false, and answers true (closing it) once an item was chosen, Escape went
    // down, or the popup, having been shown, was closed by a click elsewhere.
    bool RunNodePopup(const char* id, const std::function<bool()>& items);
    bool RunBackgroundPopup(const char* id, const std::function<bool()>& items);

private:
    friend class INode;
    static bool RunPopup(const char* id, bool& shown, const std::function<bool()>& items);
    void DrawNode(INode& node);
    void DrawReorderStrip(void* parent, std::uint64_t index);
    // The item of the node whose key a drop payload carries, or null.
    void* AcceptDrop(int flags);
    void Filter(std::vector<std::unique_ptr<INode>>& nodes);
    void RestoreSelection();
    void BackgroundContext();

    bool mbNodePopupShown = false;
    bool mbBackgroundPopupShown = false;
};

// An INodeHierarchy bound to one item type.
template <class T> class NodeHierarchy : public INodeHierarchy
{
public:
    NodeHierarchy();
    INode* AddNode(T* item) { return INodeHierarchy::AddNode(item); }
    static T* Item(const INode& node) { return static_cast<T*>(node.mData); }
};

template <class T> NodeHierarchy<T>::NodeHierarchy() = default;

// Objects are keyed by their object id and dragged as "Kiv::GameObject".
template <> inline NodeHierarchy<GameObject>::NodeHierarchy()
{
    mPayloadType = GetTypeName<GameObject>();
    mGetKey = [](void* item) { return static_cast<NodeKey>(static_cast<GameObject*>(item)->GetId()); };
}
} // namespace Kiv::GenericDisplayable
