#pragma once
// A uniform grid over axis-aligned bounds: the colliders' neighbour look-ups and the ray casts.
// Entries are small integers (collider slots); an entry covering too many cells is kept in a short
// list that every query visits instead. Queries may report an entry more than once and report
// entries whose bounds only share a cell with the query: callers dedupe and test the bounds
// themselves. The cells are an array over the occupied area while that is compact (a ray walks
// them at one cache line each) and a hash map once it is not.
#include <algorithm>
#include <cmath>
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

    template <class Visit> void Query(const Bounds& bounds, Visit&& visit) const;

    // The entries of every cell within a margin of a ray (a half-line in the x-y plane, here also
    // extended backwards by the base margin), and the large entries, in no particular order. The
    // margin grows along the ray: base + slope * the distance from the origin along the ray's main
    // axis. The direction must not be zero.
    template <class Visit>
    void QueryBand(glm::vec2 origin, glm::vec2 direction, float base, float slope, Visit&& visit) const;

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
    static constexpr std::uint32_t kInCell = 9;
    // The entries of one cell, in no order: a few in place, in one cache line with the count.
    struct alignas(64) Cell
    {
        std::uint32_t size = 0;
        std::uint32_t items[kInCell] = {};
        std::vector<std::uint32_t> more; // the entries past kInCell

        void Add(std::uint32_t entry);
        void Drop(std::uint32_t entry);
        template <class Visit> void ForEach(Visit& visit) const
        {
            const std::uint32_t inPlace = std::min(size, kInCell);
            for (std::uint32_t i = 0; i < inPlace; ++i)
                visit(items[i]);
            for (std::uint32_t entry : more)
                visit(entry);
        }
    };

    CellRange RangeOf(const Bounds& bounds) const;
    static std::uint64_t Key(std::int32_t x, std::int32_t y)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
               static_cast<std::uint32_t>(y);
    }
    std::int32_t CellOf(float v) const
    {
        // Far-away coordinates share the outermost cells instead of overflowing.
        const float cell = std::floor(v * mInvCellSize);
        return static_cast<std::int32_t>(std::clamp(cell, -1.0e9f, 1.0e9f));
    }
    void Insert(std::uint32_t entry, const Placement& placement);
    void Erase(std::uint32_t entry, const Placement& placement);
    const Cell* FindCell(std::int32_t x, std::int32_t y) const;
    Cell* FindCell(std::int32_t x, std::int32_t y)
    {
        return const_cast<Cell*>(static_cast<const SpatialGrid*>(this)->FindCell(x, y));
    }
    Cell& CellAt(std::int32_t x, std::int32_t y);
    // Makes the cell array cover the range, or moves the cells into the hash map when the array
    // would grow too sparse.
    void Cover(const CellRange& range);
    template <class Visit> void VisitCell(std::int32_t x, std::int32_t y, Visit& visit) const;
    template <class Visit> void VisitAll(Visit& visit) const;

    float mCellSize = 256.0f;
    float mInvCellSize = 1.0f / 256.0f;
    std::size_t mCount = 0;
    std::size_t mOccupied = 0; // cells holding an entry
    bool mDense = true;
    std::vector<Cell> mArray; // while dense: the cells of mArrayRange, column by column
    CellRange mArrayRange;
    std::unordered_map<std::uint64_t, Cell> mCells; // once not
    std::vector<std::uint32_t> mLarge;
    std::vector<Placement> mPlaced;
    // The cells that ever held an entry; a ray outside them meets nothing more.
    CellRange mExtent;
};

// ---------------------------------------------------------------------------------------------

inline const SpatialGrid::Cell* SpatialGrid::FindCell(std::int32_t x, std::int32_t y) const
{
    if (mDense)
    {
        const CellRange& r = mArrayRange;
        if (x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1) return nullptr;
        const auto height = static_cast<std::size_t>(r.y1 - r.y0 + 1);
        return &mArray[static_cast<std::size_t>(x - r.x0) * height + static_cast<std::size_t>(y - r.y0)];
    }
    auto it = mCells.find(Key(x, y));
    return it == mCells.end() ? nullptr : &it->second;
}

template <class Visit> void SpatialGrid::VisitCell(std::int32_t x, std::int32_t y, Visit& visit) const
{

    if (const Cell* cell = FindCell(x, y)) cell->ForEach(visit);
}

template <class Visit> void SpatialGrid::Query(const Bounds& bounds, Visit&& visit) const
{
    for (std::uint32_t entry : mLarge)
        visit(entry);
    if (mCount == mLarge.size()) return;
    CellRange r = RangeOf(bounds);
    r.x0 = std::max(r.x0, mExtent.x0);
    r.y0 = std::max(r.y0, mExtent.y0);
    r.x1 = std::min(r.x1, mExtent.x1);
    r.y1 = std::min(r.y1, mExtent.y1);
    if (r.x1 < r.x0 || r.y1 < r.y0) return;
    // A hash-map query wider than the occupied cells walks those instead of its own empty ones.
    const std::int64_t area =
        (static_cast<std::int64_t>(r.x1) - r.x0 + 1) * (static_cast<std::int64_t>(r.y1) - r.y0 + 1);
    if (!mDense && area > static_cast<std::int64_t>(mOccupied))
    {
        for (const auto& [key, cell] : mCells)
        {
            const auto x = static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32));
            const auto y = static_cast<std::int32_t>(static_cast<std::uint32_t>(key));
            if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) cell.ForEach(visit);
        }
        return;
    }
    for (std::int32_t x = r.x0; x <= r.x1; ++x)
        for (std::int32_t y = r.y0; y <= r.y1; ++y)
            VisitCell(x, y, visit);
}

template <class Visit> void SpatialGrid::VisitAll(Visit& visit) const
{
    for (const Cell& cell : mArray)
        cell.ForEach(visit);
    for (const auto& [key, cell] : mCells)
        cell.ForEach(visit);
}

template <class Visit>
void SpatialGrid::QueryBand(glm::vec2 origin, glm::vec2 direction, float base, float slope,
                            Visit&& visit) const
{
    for (std::uint32_t entry : mLarge)
        visit(entry);
    if (mCount == mLarge.size() || mExtent.x1 < mExtent.x0) return;
    // Column by column along the ray's main axis, from the origin's column to the end of the
    // occupied cells; each column visits the rows the band covers within it.
    const int major = std::fabs(direction.x) >= std::fabs(direction.y) ? 0 : 1;
    const int minor = 1 - major;
    const float rate = direction[minor] / direction[major]; // at most 1 in size
    const std::int32_t lo[2] = {mExtent.x0, mExtent.y0};
    const std::int32_t hi[2] = {mExtent.x1, mExtent.y1};
    const std::int32_t step = direction[major] > 0.0f ? 1 : -1;
    const std::int32_t last = step > 0 ? hi[major] : lo[major];
    std::int32_t first = CellOf(origin[major] - static_cast<float>(step) * base);
    first = step > 0 ? std::max(first, lo[major]) : std::min(first, hi[major]);
    if ((static_cast<std::int64_t>(last) - first) * step < 0) return;
    {
        // A band covering more cells than are occupied visits every occupied one instead.
        const std::int64_t columns = (static_cast<std::int64_t>(last) - first) * step + 1;
        const float reach = std::max(step > 0 ? static_cast<float>(hi[major] + 1) * mCellSize - origin[major]
                                              : origin[major] - static_cast<float>(lo[major]) * mCellSize,
                                     0.0f);
        const float width = mCellSize * std::fabs(rate) + 2.0f * (base + slope * reach);
        const std::int64_t rows = std::min(static_cast<std::int64_t>(hi[minor]) - lo[minor] + 1,
                                           static_cast<std::int64_t>(width * mInvCellSize) + 2);
        if (columns * rows > static_cast<std::int64_t>(mOccupied))
        {
            VisitAll(visit);
            return;
        }
    }
    for (std::int32_t column = first;; column += step)
    {
        // The stretch of the ray inside the column, measured from the origin along the main axis.
        float u0 = static_cast<float>(column) * mCellSize - origin[major];
        float u1 = u0 + mCellSize;
        if (step > 0)
            u0 = std::max(u0, -base);
        else
            u1 = std::min(u1, base);
        if (u0 <= u1)
        {
            const float margin = base + slope * std::max(std::fabs(u0), std::fabs(u1));
            const float m0 = origin[minor] + u0 * rate;
            const float m1 = origin[minor] + u1 * rate;
            const std::int32_t r0 = std::max(CellOf(std::min(m0, m1) - margin), lo[minor]);
            const std::int32_t r1 = std::min(CellOf(std::max(m0, m1) + margin), hi[minor]);
            for (std::int32_t row = r0; row <= r1; ++row)
            {
                if (major == 0)
                    VisitCell(column, row, visit);
                else
                    VisitCell(row, column, visit);
            }
        }
        if (column == last) return;
    }
}

} // namespace Kiv
