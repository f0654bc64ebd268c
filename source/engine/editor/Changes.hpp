#pragma once
// The five kinds of undoable edit. A record keeps ids, positions and JSON, never addresses, so it
// outlives the destruction and re-creation of what it describes; whatever an operation needs and
// no longer finds makes that operation do nothing.
#include "engine/editor/UndoController.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace Kiv
{

class GameObject;
class IComp;

// An object and the place it held: its parent (0 for a space) and its position among the
// parent's children.
struct ObjectPlace
{
    nlohmann::json object; // null until the object is first taken out
    int id = 0;
    int parentId = 0;
    int position = -1; // -1: last
};

// A component and the place it held among its owner's components. Two components of one type are
// told apart by that position.
struct ComponentPlace
{
    nlohmann::json state;
    std::string name;
    std::string typeName;
    int ownerId = 0;
    int position = -1;
};

ComponentPlace PlaceOf(const IComp& component);

class CreateObject : public IChange
{
public:
    explicit CreateObject(const GameObject& created);
    void Undo() override { TakeOut(); }
    void Redo() override { PutBack(); }
    const ObjectPlace& Place() const { return mPlace; }

protected:
    CreateObject() = default;
    // Stores the object's JSON and place, then destroys it at once.
    void TakeOut();
    // Builds the object again from its JSON with its own id and puts it back in its place.
    void PutBack();

    ObjectPlace mPlace;
};

class DestroyObject : public CreateObject
{
public:
    // Reads the object as it is before it goes.
    explicit DestroyObject(const GameObject& doomed);
    void Undo() override { PutBack(); }
    void Redo() override { TakeOut(); }
};

class CreateComponent : public IChange
{
public:
    explicit CreateComponent(const IComp& created) : mPlace(PlaceOf(created)) {}
    void Undo() override { TakeOut(); }
    void Redo() override { PutBack(); }

protected:
    void TakeOut();
    void PutBack();

    ComponentPlace mPlace;
};

class DestroyComponent : public CreateComponent
{
public:
    explicit DestroyComponent(const IComp& doomed) : CreateComponent(doomed) {}
    void Undo() override { PutBack(); }
    void Redo() override { TakeOut(); }
};

class ChangeComponent : public IChange
{
public:
    ChangeComponent(const IComp& changed, nlohmann::json before);
    // Keeps the state the component has now as the redo state, then reads the old one.
    void Undo() override;
    void Redo() override;
    // Whether this record and another describe the same component.
    bool SameComponent(const ChangeComponent& other) const;

private:
    ComponentPlace mPlace; // its state is the state before the change
    nlohmann::json mAfter;
};

// The component a place describes: the one at its position when the type name (and, when asked,
// the name) matches there, else the first that matches; null when the owner or the component is
// gone.
IComp* FindPlacedComponent(const ComponentPlace& place, bool matchName);

} // namespace Kiv
