#pragma once
// A uniform hash grid over axis-aligned bounds, the broad phase of the collision pass, the contact
// resolution and the ray casts. Entries are small integers (collider slots); an entry covering too
// many cells is kept in a short list that every query visits instead. Queries may report an entry
// more than once and report entries whose bounds only share a cell with the query: callers dedupe
// and test the bounds themselves.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace Kiv
{

struct Bounds
{
    glm::vec2 min{0.0f, 0.0f};
    glm::vec2 max{0.0f, 0.0f};

    bool Overlaps(const Bounds& o) const
    {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
};

class SpatialGrid
{
public:
    // Empties the grid and sets the cell edge length.
    void Reset(float cellSize);
    float CellSize() const { return mCellSize; }
    std::size_t Size() const { return mCount; }

    // Adds the entry, or moves it when its cells changed.
    void Place(std::uint32_t entry, const Bounds& bounds);
    void Remove(std::uint32_t entry);
    bool Contains(std::uint32_t entry) const { return entry < mPlaced.size() && mPlaced[entry].placed; }

    template <class Visit>
    void Query(const Bounds& bounds, Visit&& visit) const;

    // The entries of every cell the ray (a half-line in the x-y plane) crosses, nearest cells first,
    // and the large entries. A ray without x-y extent visits the cell of its origin.
    template <class Visit>
    void QueryRay(glm::vec2 origin, glm::vec2 direction, Visit&& visit) const;

private:
    struct CellRange
    {
        std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool operator==(const CellRange&) const = default;
    };
    struct Placement
    {
        CellRange range;
        bool placed = false;
        bool large = false;
    };
    static constexpr std::int64_t kMaxCellsPerEntry = 64;

    CellRange RangeOf(const Bounds& bounds) const;
    static std::uint64_t Key(std::int32_t x, std::int32_t y)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    }
    std::int32_t CellOf(float v) const;
    void Insert(std::uint32_t entry, const Placement& placement);
    void Erase(std::uint32_t entry, const Placement& placement);
    template <class Visit>
    void VisitCell(std::int32_t x, std::int32_t y, Visit& visit) const;

    float mCellSize = 256.0f;
    float mInvCellSize = 1.0f / 256.0f;
    std::size_t mCount = 0;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> mCells;
    std::vector<std::uint32_t> mLarge;
    std::vector<Placement> mPlaced;
    // The cells that ever held an entry; a ray outside them meets nothing more.
    CellRange mExtent;
};

// ---------------------------------------------------------------------------------------------

template <class Visit>
void SpatialGrid::VisitCell(std::int32_t x, std::int32_t y, Visit& visit) const
{
    auto it = mCells.find(Key(x, y));
    if (it == mCells.end())
        return;
    for (std::uint32_t entry : it->second)
        visit(entry);
}

template <class Visit>
void SpatialGrid::Query(const Bounds& bounds, Visit&& visit) const
{
    for (std::uint32_t entry : mLarge)
        visit(entry);
    if (mCount == mLarge.size())
        return;
    CellRange r = RangeOf(bounds);
    r.x0 = std::max(r.x0, mExtent.x0);
    r.y0 = std::max(r.y0, mExtent.y0);
    r.x1 = std::min(r.x1, mExtent.x1);
    r.y1 = std::min(r.y1, mExtent.y1);
    if (r.x1 < r.x0 || r.y1 < r.y0)
        return;
    // A query wider than the occupied cells walks those instead of its own empty ones.
    const std::int64_t area = (static_cast<std::int64_t>(r.x1) - r.x0 + 1) * (static_cast<std::int64_t>(r.y1) - r.y0 + 1);
    if (area > static_cast<std::int64_t>(mCells.size()))
    {
        for (const auto& [key, entries] : mCells)
        {
            const auto x = static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32));
            const auto y = static_cast<std::int32_t>(static_cast<std::uint32_t>(key));
            if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1)
                for (std::uint32_t entry : entries)
                    visit(entry);
        }
        return;
    }
    for (std::int32_t x = r.x0; x <= r.x1; ++x)
        for (std::int32_t y = r.y0; y <= r.y1; ++y)
            VisitCell(x, y, visit);
}

template <class Visit>
void SpatialGrid::QueryRay(glm::vec2 origin, glm::vec2 direction, Visit&& visit) const
{
    for (std::uint32_t entry : mLarge)
        visit(entry);
    if (mCount == mLarge.size() || mExtent.x1 < mExtent.x0)
        return;
    if (direction.x == 0.0f && direction.y == 0.0f)
    {
        VisitCell(CellOf(origin.x), CellOf(origin.y), visit);
        return;
    }
    // Clip the ray to the box of occupied cells, then walk cell by cell.
    const float lo[2] = {mExtent.x0 * mCellSize, mExtent.y0 * mCellSize};
    const float hi[2] = {(mExtent.x1 + 1) * mCellSize, (mExtent.y1 + 1) * mCellSize};
    const float o[2] = {origin.x, origin.y};
    const float d[2] = {direction.x, direction.y};
    float tEnter = 0.0f;
    float tExit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 2; ++axis)
    {
        if (d[axis] == 0.0f)
        {
            if (o[axis] < lo[axis] || o[axis] > hi[axis])
                return;
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis];
        float t1 = (hi[axis] - o[axis]) / d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        tEnter = std::max(tEnter, t0);
        tExit = std::min(tExit, t1);
    }
    if (!(tEnter <= tExit))
        return;
    const float start[2] = {o[0] + d[0] * tEnter, o[1] + d[1] * tEnter};
    std::int32_t cell[2] = {std::clamp(CellOf(start[0]), mExtent.x0, mExtent.x1),
                            std::clamp(CellOf(start[1]), mExtent.y0, mExtent.y1)};
    {
        // A ray crossing more cells than are occupied visits every occupied one instead.
        const std::int64_t endX = std::clamp(CellOf(o[0] + d[0] * tExit), mExtent.x0, mExtent.x1);
        const std::int64_t endY = std::clamp(CellOf(o[1] + d[1] * tExit), mExtent.y0, mExtent.y1);
        const std::int64_t span = std::abs(endX - cell[0]) + std::abs(endY - cell[1]) + 1;
        if (span > static_cast<std::int64_t>(mCells.size()))
        {
            for (const auto& [key, entries] : mCells)
                for (std::uint32_t entry : entries)
                    visit(entry);
            return;
        }
    }
    std::int32_t step[2];
    float tMax[2];
    float tDelta[2];
    for (int axis = 0; axis < 2; ++axis)
    {
        if (d[axis] > 0.0f)
        {
            step[axis] = 1;
            tMax[axis] = ((cell[axis] + 1) * mCellSize - o[axis]) / d[axis];
            tDelta[axis] = mCellSize / d[axis];
        }
        else if (d[axis] < 0.0f)
        {
            step[axis] = -1;
            tMax[axis] = (cell[axis] * mCellSize - o[axis]) / d[axis];
            tDelta[axis] = -mCellSize / d[axis];
        }
        else
        {
            step[axis] = 0;
            tMax[axis] = std::numeric_limits<float>::infinity();
            tDelta[axis] = std::numeric_limits<float>::infinity();
        }
    }
    const std::int32_t lowCell[2] = {mExtent.x0, mExtent.y0};
    const std::int32_t highCell[2] = {mExtent.x1, mExtent.y1};
    for (;;)
    {
        VisitCell(cell[0], cell[1], visit);
        const int axis = tMax[0] < tMax[1] ? 0 : 1;
        if (tMax[axis] > tExit)
            return;
        cell[axis] += step[axis];
        if (cell[axis] < lowCell[axis] || cell[axis] > highCell[axis])
            return;
        tMax[axis] += tDelta[axis];
    }
}

} // namespace Kiv
