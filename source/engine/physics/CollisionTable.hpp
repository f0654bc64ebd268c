#pragma once
// The engine-wide list of collision tags and the response of every pair of tags: 0 "No Collision",
// 1 "Ghost" (events only), 2 "Collision" (events and contact resolution). A pair that is not stored
// answers 3. Besides the string-keyed table (the file's form), every tag string a collider uses is
// interned to a small id, and the responses are mirrored in a dense id-by-id matrix for the physics
// step's per-pair look-ups.
#include "engine/core/ISystem.hpp"
#include "engine/serializer/JsonRules.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kiv
{

using CollisionResponse = int;

class CollisionTable : public TSystem<CollisionTable>
{
    KIV_TYPE(CollisionTable, ISystem, "Kiv::CollisionTable")
public:
    static constexpr CollisionResponse kNoCollision = 0;
    static constexpr CollisionResponse kGhost = 1;
    static constexpr CollisionResponse kCollision = 2;
    static constexpr CollisionResponse kNotInTable = 3;

    using Key = std::pair<std::string, std::string>;

    // Appends the tag and sets the pair of it with every listed tag (itself included) to 2. Does not
    // check whether the tag is listed already; callers do.
    void AddTag(const std::string& tag);
    // Erases the pairs of the tag with every listed tag, then its first occurrence in the list.
    void RemoveTag(const std::string& tag);
    bool HasTag(const std::string& tag) const;
    // The stored response of the canonical pair, or 3.
    CollisionResponse GetResponse(const std::string& a, const std::string& b) const;
    // Stores a response under the canonical pair (the editor's table window).
    void SetResponse(const std::string& a, const std::string& b, CollisionResponse response);

    // {"pairs": [{"first","second","value"}] or null, "tags": [...] or null}.
    void ToJson(json& j) const;
    // Reads the whole document into a new table and takes it over only when every member was valid;
    // on an error (a wrongly typed member, a response outside 0-2) the JSON library's exception
    // propagates and this table is left as it was.
    void FromJson(const json& j);

    // Reads the table file; a missing file keeps the table. Returns false with a message on standard
    // output when the file is not valid, leaving the table as it was.
    bool LoadFile(const std::string& path);
    // Writes the table with an indent of 4, through a temporary file; false when it cannot be written.
    bool SaveFile(const std::string& path) const;

    const std::vector<std::string>& GetTags() const { return mTags; }
    const std::map<Key, CollisionResponse>& GetPairs() const { return mPairs; }

    // ---- interned tags ----
    // A dense id for a tag string, stable for the whole run; tags need not be listed.
    int Intern(const std::string& tag);
    const std::string& TagName(int id) const { return mInternedNames[static_cast<std::size_t>(id)]; }
    // The same answer as GetResponse for the two interned tags, from the matrix.
    CollisionResponse ResponseById(int a, int b)
    {
        if (mMatrixDirty) RebuildMatrix();
        return mMatrix[static_cast<std::size_t>(a) * mMatrixStride + static_cast<std::size_t>(b)];
    }

    static Key Canonical(const std::string& a, const std::string& b);

private:
    friend class TSystem<CollisionTable>;
    CollisionTable() = default;

    void RebuildMatrix();

    std::map<Key, CollisionResponse> mPairs;
    std::vector<std::string> mTags;

    std::unordered_map<std::string, int> mInternedIds;
    std::vector<std::string> mInternedNames;
    std::vector<std::uint8_t> mMatrix;
    std::size_t mMatrixStride = 0;
    bool mMatrixDirty = true;
};

} // namespace Kiv
