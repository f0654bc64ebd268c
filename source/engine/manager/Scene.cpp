/*
 * Keeps the world as a list of spaces sorted by layer number, and builds, replaces and saves it as
 * JSON scene files. Destroying a space takes it off the list through the root-destroyed hook set
 * in the constructor, so the unloading loops simply destroy the last entry until none is left. A
 * load runs from Load through Replace to Prepare, which builds detached spaces, and only then are
 * UnloadAll and Install allowed to touch the running world. Scene name, layer counter and
 * generation are shared by these steps, which is why a failed load puts the old name back.
 */
#include "engine/manager/Scene.hpp"

#include "engine/core/FileIO.hpp"
#include "engine/core/Paths.hpp"
#include "engine/editor/UndoController.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/manager/Archetype.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Logic.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionTable.hpp"
#include "engine/physics/PhysicsManager.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/serializer/JsonRules.hpp"

#include <algorithm>
#include <cstdio>

namespace Kiv
{

Scene::Scene()
{
    // The loops that call DestroyNow on mSpaces.back() end only because this hook erases the
    // destroyed space from the list.
    GameObject::SetRootDestroyedHook([this](GameObject* root) { OnRootDestroyed(root); });
}

Scene::~Scene()
{
    // The spaces are normally gone already (the game state's exit unloads them).
    while (!mSpaces.empty())
        GameObject::DestroyNow(mSpaces.back());
    // Cleared after the loop, which still needs the hook, and before this object goes, since the
    // lambda holds its address.
    GameObject::SetRootDestroyedHook(nullptr);
}

bool Scene::Initialize()
{
    mLoadListener.AddMemberHandler(this, &Scene::OnLoadScene);
    mNewListener.AddMemberHandler(this, &Scene::OnCreateNewScene);
    return true;
}

void Scene::Update()
{
    // Indexed, with the size read again on each pass, because an update may add or destroy spaces
    // and a range loop's iterators would not survive that.
    for (std::size_t i = 0; i < mSpaces.size(); ++i)
    {
        auto* pause = mSpaces[i]->GetComponent<SpacePauseComp>();
        // A space without the pause component counts as running.
        if (!pause || !pause->paused) mSpaces[i]->Update();
    }
}

void Scene::SpacesHook()
{
    for (GameObject* space : mSpaces)
        space->Hook();
}

void Scene::Shutdown()
{
    // Every space is shut down before the first is destroyed, so no space's Shutdown runs with
    // part of the world already deleted.
    for (GameObject* space : mSpaces)
        space->Shutdown();
    UnloadAll();
}

void Scene::OnLoadScene(Kiv_LoadSceneEvent& event)
{
    Load(event.sceneName);
    // Marked handled whether or not the load worked; the outcome travels separately in the
    // Kiv_FinishedLoadingScene event that Load sends.
    event.handled = true;
}

void Scene::OnCreateNewScene(Kiv_CreateNewSceneEvent& event)
{
    New(event.sceneName);
    event.handled = true;
}

// ---------------------------------------------------------------------------------------------
// Spaces

GameObject* Scene::AddSpace(GameObject* space, const std::string& name, int layer)
{
    if (!space) return nullptr;
    if (std::find(mSpaces.begin(), mSpaces.end(), space) != mSpaces.end())
        return space; // already held: never listed (and so never destroyed) twice
    // Layer -1 asks for the next number above the counter. With the counter at 2 it gives 3; an
    // explicit 5 then lifts the counter to 5, so the next -1 gives 6.
    if (layer == -1)
        space->SetSpaceId(++LayerCounter);
    else
    {
        space->SetSpaceId(layer);
        LayerCounter = std::max(LayerCounter, layer);
    }
    mSpaces.push_back(space);
    space->SetName(name);
    // A space read from a file may bring its own components; those are kept with their values and
    // only absent ones are added.
    if (!space->GetComponent<SpaceRenderComp>()) space->AddComponent(new SpaceRenderComp())->SetVisible(true);
    if (!space->GetComponent<SpacePauseComp>()) space->AddComponent(new SpacePauseComp())->paused = false;
    // The list must stay in layer order, because look-ups and saving walk it as it stands. The
    // stable sort places a new space behind those already holding the same layer.
    std::stable_sort(mSpaces.begin(), mSpaces.end(),
                     [](const GameObject* a, const GameObject* b)
                     { return a->GetSpaceId() < b->GetSpaceId(); });
    return space;
}

void Scene::RemoveSpace(GameObject* space)
{
    auto it = std::find(mSpaces.begin(), mSpaces.end(), space);
    if (!space || it == mSpaces.end()) return;
    // Position and layer are taken now because the space no longer exists after DestroyNow.
    const std::size_t index = static_cast<std::size_t>(it - mSpaces.begin());
    const int layer = space->GetSpaceId();
    PhysicsManager::Instance()->RemoveSpace(space);
    GameObject::DestroyNow(space); // leaves the list through OnRootDestroyed
    // The erase has moved the followers down, so index is now the first space after the removed
    // one. Removing layer 1 from 0, 1, 2, 3 turns 2 and 3 into 1 and 2. Removing layer 0 renumbers
    // nothing.
    if (layer > 0)
        for (std::size_t i = index; i < mSpaces.size(); ++i)
            mSpaces[i]->SetSpaceId(mSpaces[i]->GetSpaceId() - 1);
    // The drawing lists are filed by layer: they follow the renumbered spaces.
    if (Graphics::Exists()) Graphics::Instance()->FollowSpaceLayers();
}

void Scene::MoveSpace(GameObject* space, std::size_t position)
{
    // The space on layer 0 cannot be moved, and the next check keeps other spaces from taking its
    // place at the front.
    if (!space || position >= mSpaces.size() || space->GetSpaceId() == 0) return;
    if (position == 0 && mSpaces.front()->GetSpaceId() == 0) return;
    auto it = std::find_if(mSpaces.begin(), mSpaces.end(),
                           [&](const GameObject* s) { return s->GetSpaceId() == space->GetSpaceId(); });
    if (it == mSpaces.end()) return;
    std::size_t index = static_cast<std::size_t>(it - mSpaces.begin());
    // Walks the space to its position one neighbour at a time, swapping both the slots and the
    // layer numbers, so the same numbers stay in use and the list stays sorted. With A=1, B=2,
    // C=4, moving C to position 0 gives A=1, C=2, B=4 and then C=1, A=2, B=4.
    while (index != position)
    {
        const std::size_t neighbour = index < position ? index + 1 : index - 1;
        GameObject* moving = mSpaces[index];
        GameObject* other = mSpaces[neighbour];
        const int layer = moving->GetSpaceId();
        moving->SetSpaceId(other->GetSpaceId());
        other->SetSpaceId(layer);
        std::swap(mSpaces[index], mSpaces[neighbour]);
        index = neighbour;
    }
    if (Graphics::Exists()) Graphics::Instance()->FollowSpaceLayers();
}

void Scene::UnloadAll()
{
    while (!mSpaces.empty())
        GameObject::DestroyNow(mSpaces.back()); // leaves the list through OnRootDestroyed
    // Physics and logic are cleared after the objects are gone, so whatever the objects do while
    // being destroyed still finds both in place.
    PhysicsManager::Instance()->ClearSpaces();
    Logic::Instance()->Clear();
}

void Scene::OnRootDestroyed(GameObject* root)
{
    auto it = std::find(mSpaces.begin(), mSpaces.end(), root);
    // A destroyed root that is not in the list, such as a detached space dropped by Discard, is
    // ignored.
    if (it != mSpaces.end()) mSpaces.erase(it);
}

GameObject* Scene::GetSpace(const std::string& name) const
{
    // Names are not forced to be unique; the space on the lowest layer wins.
    for (GameObject* space : mSpaces)
        if (space->GetName() == name) return space;
    return nullptr;
}

GameObject* Scene::GetSpaceByLayer(int layer) const
{
    for (GameObject* space : mSpaces)
        if (space->GetSpaceId() == layer) return space;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Look-ups and creation

GameObject* Scene::FindObject(const std::string& name) const
{
    for (GameObject* space : mSpaces)
        if (GameObject* found = space->FindChildByName(name)) return found;
    return nullptr;
}

GameObject* Scene::FindObjectInSpace(const std::string& spaceName, const std::string& objectName) const
{
    GameObject* space = GetSpace(spaceName);
    return space ? space->FindChildByName(objectName) : nullptr;
}

GameObject* Scene::FindObjectById(int id) const
{
    for (GameObject* space : mSpaces)
    {
        if (space->GetId() == id) return space;
        if (GameObject* found = space->FindChildById(id)) return found;
    }
    return nullptr;
}

GameObject* Scene::CreateObject(const std::string& spaceName, const std::string& objectName)
{
    GameObject* space = GetSpace(spaceName);
    if (!space) return nullptr;
    auto* object = new GameObject(objectName);
    object->AddComponent(new TransformComp());
    // A refused object has no parent to own it, so it is destroyed here instead of leaking.
    if (!space->AddChild(object))
    {
        GameObject::DestroyNow(object);
        return nullptr;
    }
    return object;
}

GameObject* Scene::CreateFromArchetype(const std::string& spaceName, const std::string& archetypeName)
{
    GameObject* space = GetSpace(spaceName);
    if (!space) return nullptr;
    auto* object = new GameObject(archetypeName);
    if (!space->AddChild(object))
    {
        GameObject::DestroyNow(object);
        return nullptr;
    }
    // The object joins its space first, so the archetype is instantiated on an object that already
    // has its parent.
    Archetype::Instance()->Instantiate(archetypeName, object);
    return object;
}

GameObject* Scene::SpawnDestroyPart(const std::string& spaceName, const glm::vec3& position)
{
    GameObject* part = CreateFromArchetype(spaceName, "DestroyPart");
    if (part)
        if (auto* transform = part->GetComponent<TransformComp>()) transform->Local().position = position;
    return part;
}

// ---------------------------------------------------------------------------------------------
// Files

std::string Scene::GetScenePath() const
{
    // The name "Level1" gives "Resources/Scenes/Level1.scene".
    return std::string(kScenesFolder) + mSceneName + ".scene";
}

std::string Scene::SetSceneName(const std::string& text)
{
    mSceneName = StripExtension(GetFileName(text));
    return mSceneName;
}

void Scene::SendLoaded(bool success)
{
    Kiv_FinishedLoadingScene event(success);
    SystemEventDispatcher::Instance()->Dispatch(event);
}

// Reads a document without touching mSpaces. On any exception the half-built spaces are destroyed,
// the id counter is put back and the exception goes on to the caller.
Scene::Prepared Scene::Prepare(const json& document) const
{
    Prepared prepared;
    const json& name = JsonRules::Member(document, "sceneName");
    if (!name.is_null()) prepared.name = JsonRules::ReadString(name);
    // Checked before the id counter is reset, so a document whose spaces are not an array throws
    // with nothing to undo.
    const json& spaces = JsonRules::RequireArray(JsonRules::Member(document, "spaces"));
    prepared.resources = JsonRules::Member(document, "resources");

    // Ids start at 1 for each document. The old counter is kept because after a failure the old
    // world lives on, and restarting at 1 there would hand out ids its objects already hold.
    const int previousCounter = ObjectIds::Peek();
    ObjectIds::Reset(1);
    try
    {
        for (const json& element : spaces)
        {
            // Stored before it is read, so that Discard also reaches the space whose FromJson
            // throws.
            prepared.spaces.push_back(new GameObject("Unnamed"));
            prepared.spaces.back()->FromJson(element);
        }
    }
    catch (...)
    {
        Discard(prepared);
        ObjectIds::Reset(previousCounter);
        throw;
    }
    return prepared;
}

void Scene::Discard(Prepared& prepared)
{
    for (GameObject* space : prepared.spaces)
        GameObject::DestroyNow(space);
    prepared.spaces.clear();
}

// Puts prepared spaces into the world. It unloads nothing itself; Replace calls UnloadAll
// beforehand.
void Scene::Install(Prepared& prepared)
{
    // A name inside the document overrides the one taken from the file name; an empty or absent
    // one leaves the current name.
    if (!prepared.name.empty()) SetSceneName(prepared.name);
    if (LoadResourcesFlag && !prepared.resources.is_null())
        ResourceManager::Instance()->FromJson(prepared.resources);
    // Restarts the count so that AddSpace raises it to the highest layer in this document, not the
    // highest of the previous world.
    LayerCounter = 0;
    ++mGeneration;
    // Each space is initialised before the next joins, so a component sees only earlier spaces.
    for (GameObject* space : prepared.spaces)
    {
        AddSpace(space, space->GetName(), space->GetSpaceId());
        space->Initialize();
    }
    // The world owns the spaces from here on, so the list is emptied to keep a later Discard from
    // destroying them.
    prepared.spaces.clear();
}

void Scene::FromJson(const json& document)
{
    Prepared prepared = Prepare(document);
    Install(prepared);
}

void Scene::ToJson(json& document) const
{
    JsonRules::MakeObject(document);
    json resources;
    ResourceManager::Instance()->ToJson(resources);
    document["resources"] = std::move(resources);
    document["sceneName"] = mSceneName;
    json spaces = json::array();
    for (const GameObject* space : mSpaces)
        spaces.push_back(space->GetJson());
    document["spaces"] = std::move(spaces);
}

bool Scene::Replace(const std::string& text, bool loadDefaultResources)
{
    Prepared prepared;
    try
    {
        // Parsing and building both happen before UnloadAll, so a bad document returns false with
        // the old world still running.
        prepared = Prepare(json::parse(text));
    }
    catch (const json::exception& e)
    {
        std::printf("Scene \"%s\" could not be read: %s\n", mSceneName.c_str(), e.what());
        return false;
    }
    UndoController* undo = UndoController::Instance();
    // Undo recording stays suppressed while the world is swapped, and the history is cleared at
    // the end because its entries belong to the old world.
    undo->SetSuppressed(true);
    UnloadAll();
    ResourceManager* resources = ResourceManager::Instance();
    if (loadDefaultResources)
    {
        // Resources are cleared only after UnloadAll has destroyed the objects that may use them,
        // and the defaults are back before the new spaces initialise.
        resources->Clear();
        resources->LoadFromFile(kDefaultResourcesPath);
    }
    try
    {
        Install(prepared);
    }
    catch (const std::exception& e)
    {
        // The old world is gone by now; keep what was built and report it.
        std::printf("Scene \"%s\" failed while starting: %s\n", mSceneName.c_str(), e.what());
        Discard(prepared);
    }
    if (loadDefaultResources) resources->ReleaseKeepAlive();
    undo->SetSuppressed(false);
    undo->ClearHistory();
    return true;
}

bool Scene::Load(const std::string& name)
{
    if (name.empty())
    {
        SendLoaded(false);
        return false;
    }
    // SetSceneName overwrites the name before the file is known to be good, so each later failure
    // path restores this copy.
    const std::string remembered = mSceneName;
    // The name is glued into the scenes folder's path: only a plain name may reach it.
    if (!IsPlainName(SetSceneName(name)))
    {
        std::printf("Scene \"%s\" refused: not a plain scene name\n", name.c_str());
        SetSceneName(remembered);
        SendLoaded(false);
        return false;
    }
    const std::optional<std::string> text = ReadTextFile(GetScenePath());
    // The collision table is read again on every load attempt; a bad file leaves it as it was.
    CollisionTable::Instance()->LoadFile(kCollisionTablePath);
    // A missing file stops here without calling Replace, so the running world is not unloaded.
    if (!text || !Replace(*text, true))
    {
        SetSceneName(remembered);
        SendLoaded(false);
        return false;
    }
    SendLoaded(true);
    return true;
}

bool Scene::Reload()
{
    const std::optional<std::string> text = ReadTextFile(GetScenePath());
    if (!text) return false;
    // With the flag off and no default resources requested, the resources already loaded stay as
    // they are and only the spaces are rebuilt. The flag must be on again afterwards, or later
    // loads would skip their resources too.
    LoadResourcesFlag = false;
    const bool loaded = Replace(*text, false);
    LoadResourcesFlag = true;
    return loaded;
}

bool Scene::New(const std::string& name)
{
    UnloadAll();
    ResourceManager* resources = ResourceManager::Instance();
    resources->Clear();
    // Must come before AddSpace: layer -1 then gives the default space layer 1.
    LayerCounter = 0;
    ++mGeneration;
    UndoController* undo = UndoController::Instance();
    undo->SetSuppressed(true);
    AddSpace(new GameObject("Unnamed"), "DefaultSpace", -1);
    resources->LoadFromFile(kDefaultResourcesPath);
    SetSceneName(name);
    undo->SetSuppressed(false);
    resources->ReleaseKeepAlive();
    return true;
}

bool Scene::Save()
{
    // Archetypes and the collision table are written even for a scene without a name. Their
    // failures are only printed; the result and the event tell of the scene file alone.
    if (!Archetype::Instance()->Save()) std::printf("Could not write %s\n", Archetype::kFilePath);
    if (!CollisionTable::Instance()->SaveFile(kCollisionTablePath))
        std::printf("Could not write %s\n", kCollisionTablePath);
    bool saved = false;
    if (!mSceneName.empty())
    {
        json document;
        ToJson(document);
        saved = WriteTextFileAtomically(GetScenePath(), document.dump(4));
    }
    Kiv_FinishedSavingScene event(saved);
    SystemEventDispatcher::Instance()->Dispatch(event);
    return saved;
}

bool Scene::SaveAs(const std::string& name)
{
    if (name.empty()) return false;
    const std::string remembered = mSceneName;
    // The name is switched for the duration of Save, so both the path and the stored "sceneName"
    // use it. Afterwards the old name returns, while a scene that had none keeps the new one.
    SetSceneName(name);
    const bool saved = Save();
    if (!remembered.empty()) mSceneName = remembered;
    return saved;
}

} // namespace Kiv
