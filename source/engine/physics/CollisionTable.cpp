/*
 * Keeps the responses in an ordered map keyed by tag pairs and copies them into a square matrix
 * for tags that have been interned. Edits touch only the map and the tag list and mark the matrix
 * dirty; the next look-up by id rebuilds it from the string look-up, so the map decides and the
 * matrix merely follows. Reading a document fills local containers first and replaces the members
 * at the end, while interned ids survive every edit and load.
 */
#include "engine/physics/CollisionTable.hpp"

#include "engine/core/FileIO.hpp"

#include <algorithm>
#include <iostream>

namespace Kiv
{

CollisionTable::Key CollisionTable::Canonical(const std::string& a, const std::string& b)
{
    // ("Wall", "Ball") and ("Ball", "Wall") both become ("Ball", "Wall"), so a pair has one entry
    // whichever way it is asked for.
    return a < b ? Key{a, b} : Key{b, a};
}

void CollisionTable::AddTag(const std::string& tag)
{
    mTags.push_back(tag);
    // The new tag is already in the list here, which is what gives it a pair with itself: adding C
    // to A and B writes (A, C), (B, C) and (C, C).
    for (const std::string& listed : mTags)
        mPairs[Canonical(listed, tag)] = kCollision;
    mMatrixDirty = true;
}

void CollisionTable::RemoveTag(const std::string& tag)
{
    auto it = std::find(mTags.begin(), mTags.end(), tag);
    if (it == mTags.end()) return;
    // The pairs go first, while the tag is still listed, so that its pair with itself is erased
    // too.
    for (const std::string& listed : mTags)
        mPairs.erase(Canonical(listed, tag));
    mTags.erase(std::find(mTags.begin(), mTags.end(), tag));
    mMatrixDirty = true;
}

bool CollisionTable::HasTag(const std::string& tag) const
{
    return std::find(mTags.begin(), mTags.end(), tag) != mTags.end();
}

CollisionResponse CollisionTable::GetResponse(const std::string& a, const std::string& b) const
{
    auto it = mPairs.find(Canonical(a, b));
    return it == mPairs.end() ? kNotInTable : it->second;
}

void CollisionTable::SetResponse(const std::string& a, const std::string& b, CollisionResponse response)
{
    mPairs[Canonical(a, b)] = response;
    mMatrixDirty = true;
}

void CollisionTable::ToJson(json& j) const
{
    JsonRules::MakeObject(j);
    // Both members exist even when empty, and then stay null.
    json& tags = j["tags"];
    for (const std::string& tag : mTags)
        tags.push_back(tag);
    json& pairs = j["pairs"];
    // The map is sorted by key, so the same table is written in the same pair order each time.
    for (const auto& [key, value] : mPairs)
        pairs.push_back(
            json{{"first", key.first}, {"second", key.second}, {"value", static_cast<unsigned>(value)}});
}

void CollisionTable::FromJson(const json& j)
{
    std::vector<std::string> tags;
    std::map<Key, CollisionResponse> pairs;
    // A document that is not an object raises no error here: it reads as an empty table and
    // replaces the old one.
    if (j.is_object())
    {
        const json& tagList = JsonRules::Member(j, "tags");
        if (!tagList.is_null())
            for (const json& tag : JsonRules::RequireArray(tagList))
                tags.push_back(JsonRules::ReadString(tag));
        const json& pairList = JsonRules::Member(j, "pairs");
        if (!pairList.is_null())
            for (const json& pair : JsonRules::RequireArray(pairList))
            {
                std::string second = JsonRules::ReadString(JsonRules::Member(pair, "second"));
                std::string first = JsonRules::ReadString(JsonRules::Member(pair, "first"));
                const int value = JsonRules::ReadInt(JsonRules::Member(pair, "value"));
                // 3 is refused as well, because it is the answer for a pair that is not stored.
                if (value < kNoCollision || value > kCollision)
                    throw json::out_of_range::create(406,
                                                     "collision table: the pair (\"" + first + "\", \"" +
                                                         second + "\") has the response " +
                                                         std::to_string(value) + "; a response is 0, 1 or 2",
                                                     nullptr);
                // Stored as written: a pair out of canonical order is kept but never found.
                pairs[Key{std::move(first), std::move(second)}] = value;
            }
    }
    mTags = std::move(tags);
    mPairs = std::move(pairs);
    mMatrixDirty = true;
}

bool CollisionTable::LoadFile(const std::string& path)
{
    const std::optional<std::string> text = ReadTextFile(path);
    if (!text) return true; // no file: the table stays
    try
    {
        FromJson(json::parse(*text));
        return true;
    }
    catch (const json::exception& error)
    {
        // Both malformed text and the range error thrown by FromJson arrive here, since they
        // derive from the same exception class.
        std::cout << "Collision table " << path << " not read: " << error.what() << std::endl;
        return false;
    }
}

bool CollisionTable::SaveFile(const std::string& path) const
{
    json document = json::object();
    ToJson(document);
    return WriteTextFileAtomically(path, document.dump(4));
}

int CollisionTable::Intern(const std::string& tag)
{
    // The id is the tag's index in mInternedNames, so the third distinct tag gets 2. A known tag
    // leaves both containers alone.
    auto [it, added] = mInternedIds.try_emplace(tag, static_cast<int>(mInternedNames.size()));
    if (added)
    {
        mInternedNames.push_back(tag);
        // The present matrix has no row or column for the new id and must be rebuilt before it is
        // indexed with it.
        mMatrixDirty = true;
    }
    return it->second;
}

void CollisionTable::RebuildMatrix()
{
    // Every interned pair answers exactly what the string look-up answers, so a pair the file
    // stores out of canonical order still reads 3 here.
    const std::size_t count = mInternedNames.size();
    mMatrixStride = count;
    mMatrix.assign(count * count, static_cast<std::uint8_t>(kNotInTable));
    for (std::size_t a = 0; a < count; ++a)
        for (std::size_t b = a; b < count; ++b)
        {
            const auto response =
                static_cast<std::uint8_t>(GetResponse(mInternedNames[a], mInternedNames[b]));
            // Canonical makes the look-up symmetric, so one answer fills both cells: with 3 tags,
            // 6 look-ups fill 9 cells, and the pair (0, 2) goes to indices 2 and 6.
            mMatrix[a * count + b] = response;
            mMatrix[b * count + a] = response;
        }
    mMatrixDirty = false;
}

} // namespace Kiv
