#pragma once
// A remembered game object that is never dereferenced after it is gone: it is held by id within
// the scene's current world and looked up again when used, so an object destroyed meanwhile (or
// queued for destruction) reads as none, and so does one kept from an earlier world (ids start
// again on every load). Gameplay code keeps these instead of GameObject pointers for collaborators
// found once (the player, a shadow, a text object); the editor keeps its selection this way.
namespace Kiv
{

class GameObject;

class ObjectRef
{
public:
    ObjectRef() = default;
    explicit ObjectRef(const GameObject* object) { Set(object); }

    void Set(const GameObject* object);
    void Reset() { mbSet = false; }
    // Whether an object was set in the current world (it may have been destroyed since).
    bool IsSet() const;
    int GetId() const { return mId; }
    // Whether this reference names that object (a null object matches an empty reference).
    bool Is(const GameObject* object) const;

    // The object in any space of the scene; null (and the reference forgets it) when it is gone or
    // queued for destruction.
    GameObject* Get() const;
    // The object when it is under root (the object's own space, say): cheaper, and safe while
    // other spaces are being torn down.
    GameObject* GetIn(const GameObject* root) const;

private:
    GameObject* Checked(GameObject* found) const;

    int mId = 0;
    unsigned mGeneration = 0;
    mutable bool mbSet = false;
};

} // namespace Kiv
