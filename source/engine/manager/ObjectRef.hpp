#pragma once
// A remembered game object that is never dereferenced after it is gone: it is held by id and
// looked up again when used, so an object destroyed meanwhile (or queued for destruction) reads as
// none. Gameplay code keeps these instead of GameObject pointers for collaborators found once
// (the player, a shadow, a text object). Ids start again with every scene load, so a reference
// also remembers the scene's world it was set in and reads as none in a later one.
namespace Kiv
{

class GameObject;

class ObjectRef
{
public:
    ObjectRef() = default;
    explicit ObjectRef(const GameObject* object) { Set(object); }

    void Set(const GameObject* object);
    void Reset() { mId = kNone; }
    bool IsSet() const { return mId != kNone; }
    int GetId() const { return mId; }

    // The object in any space of the scene; null when it is gone or queued for destruction.
    GameObject* Get() const;
    // The same, searching only the tree under root (the object's own space, say): cheaper, and
    // safe while other spaces are being torn down.
    GameObject* GetIn(const GameObject* root) const;
    // Whether the reference names that object (set, in the same world, same id).
    bool Refers(const GameObject* object) const;

private:
    bool SameWorld() const;

    static constexpr int kNone = -1;
    int mId = kNone;
    unsigned mGeneration = 0;
};

} // namespace Kiv
