#pragma once
// The per-layer lists the graphics system keeps of its renderables and cameras. Every entry
// remembers the layer it is filed under, so it leaves the right list however its object moved in
// the meantime, and entries can follow their spaces when the scene renumbers them.
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace Kiv
{

// The registration record a registered component carries; written only by its LayerRegistry.
class LayerSlot
{
public:
    bool IsRegistered() const { return mLayer.has_value(); }
    // The layer the component is filed under (meaningful only while registered).
    int Layer() const { return mLayer.value_or(0); }

private:
    template <class T> friend class LayerRegistry;
    std::optional<int> mLayer;
};

// T must have a public `LayerSlot graphicsSlot`.
template <class T> class LayerRegistry
{
public:
    using List = std::vector<T*>;

    // Files the entry under the layer. An entry already filed leaves its old place first, so it is
    // never listed twice (initialising a component again moves it to the end of its layer).
    void Add(T* entry, int layer)
    {
        Remove(entry);
        mLists[layer].push_back(entry);
        entry->graphicsSlot.mLayer = layer;
    }

    // Takes the entry out of the list it was filed under; false when it was not registered.
    bool Remove(T* entry)
    {
        if (!entry->graphicsSlot.mLayer) return false;
        List& list = mLists[*entry->graphicsSlot.mLayer];
        auto it = std::find(list.begin(), list.end(), entry);
        if (it != list.end()) list.erase(it);
        entry->graphicsSlot.mLayer.reset();
        return true;
    }

    // Moves every entry whose layer has changed (the function gives the layer it belongs to now, or
    // nothing to leave it where it is) to the end of that layer's list, keeping the order of the
    // entries that move together.
    template <class F> void Refile(F&& currentLayer)
    {
        std::vector<std::pair<T*, int>> moving;
        for (auto& [layer, list] : mLists)
        {
            for (T* entry : list)
            {
                const std::optional<int> now = currentLayer(entry);
                if (now && *now != layer) moving.emplace_back(entry, *now);
            }
        }
        for (const auto& [entry, layer] : moving)
            Add(entry, layer);
    }

    // Copies a layer's list into `out` (empty for a layer with no list), so the caller may walk it
    // while entries come and go; `out` keeps its storage from frame to frame.
    void CopyInto(int layer, List& out) const
    {
        const auto it = mLists.find(layer);
        if (it == mLists.end())
            out.clear();
        else
            out.assign(it->second.begin(), it->second.end());
    }
    const std::map<int, List>& Lists() const { return mLists; }
    // The layers in drawing order: highest first, so layer 0 is drawn last and lies on top.
    void LayersHighestFirst(std::vector<int>& out) const
    {
        out.clear();
        for (auto it = mLists.rbegin(); it != mLists.rend(); ++it)
            out.push_back(it->first);
    }
    template <class F> void ForEach(F&& visit) const
    {
        for (const auto& [layer, list] : mLists)
            for (T* entry : list)
                visit(entry);
    }

    // Forgets every entry (the entries are told they are no longer registered).
    void Clear()
    {
        ForEach([](T* entry) { entry->graphicsSlot.mLayer.reset(); });
        mLists.clear();
    }

private:
    std::map<int, List> mLists;
};

} // namespace Kiv
