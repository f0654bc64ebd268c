#pragma once
// The world: an ordered list of spaces (root objects with a layer number each), the scene's name,
// and the loading and saving of scene files.
#include "engine/core/ISystem.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/events/SystemEventDispatcher.hpp"

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kiv
{

class GameObject;

class Scene : public TSystem<Scene>
{
    KIV_TYPE(Scene, ISystem, "Kiv::Scene")
public:
    static constexpr const char* kScenesFolder = "Resources/Scenes/";
    static constexpr const char* kCollisionTablePath = "Resources/Data/table.table";
    static constexpr const char* kDefaultResourcesPath = "DefaultEngineResources.json";

    // The highest layer handed out or accepted by AddSpace.
    static inline int LayerCounter = 0;
    // Whether FromJson loads the document's "resources" section.
    static inline bool LoadResourcesFlag = true;

    ~Scene() override;
    bool Initialize() override;
    // GameObject::Update on every space that is not paused (the frame loop does not call it).
    void Update() override;
    void SpacesHook();
    void Shutdown();

    // ---- spaces ----
    GameObject* AddSpace(GameObject* space, const std::string& name, int layer);
    void RemoveSpace(GameObject* space);
    void MoveSpace(GameObject* space, std::size_t position);
    void UnloadAll();
    GameObject* GetSpace(const std::string& name) const;
    GameObject* GetSpaceByLayer(int layer) const;
    const std::vector<GameObject*>& GetSpaces() const { return mSpaces; }

    // ---- look-ups (spaces in layer order, depth first) ----
    GameObject* FindObject(const std::string& name) const;
    GameObject* FindObjectInSpace(const std::string& spaceName, const std::string& objectName) const;
    GameObject* FindObjectById(int id) const;

    // ---- creating objects ----
    GameObject* CreateObject(const std::string& spaceName, const std::string& objectName);
    GameObject* CreateFromArchetype(const std::string& spaceName, const std::string& archetypeName);
    GameObject* SpawnDestroyPart(const std::string& spaceName, const glm::vec3& position);

    // ---- names and files ----
    std::string GetScenePath() const;
    std::string SetSceneName(const std::string& text);
    const std::string& GetSceneName() const { return mSceneName; }
    // Counts the worlds the scene has held: raised whenever a load, a reload or New puts new
    // spaces in place. Object ids start again with every loaded world, so whoever keeps an object
    // by id keeps this number with it and drops the id once the number has moved on.
    unsigned GetGeneration() const { return mGeneration; }

    // Loads a scene by name. The file is read and every space is built before the running world
    // is touched: a file that is missing, not JSON or malformed leaves the old world as it was.
    bool Load(const std::string& name);
    bool Reload();
    bool New(const std::string& name);
    bool Save();
    bool SaveAs(const std::string& name);
    void ToJson(nlohmann::json& document) const;
    // Builds the spaces of a document and installs them; raises the JSON library's errors (before
    // anything is installed) for a malformed document.
    void FromJson(const nlohmann::json& document);

    void OnLoadScene(Kiv_LoadSceneEvent& event);
    void OnCreateNewScene(Kiv_CreateNewSceneEvent& event);

private:
    friend class TSystem<Scene>;
    Scene();

    // A scene document read into detached spaces, not yet part of the world.
    struct Prepared
    {
        std::string name;
        nlohmann::json resources;
        std::vector<GameObject*> spaces;
    };
    Prepared Prepare(const nlohmann::json& document) const;
    static void Discard(Prepared& prepared);
    void Install(Prepared& prepared);
    // The whole load or reload once the file is read: false (old world kept) on a bad document.
    bool Replace(const std::string& text, bool loadDefaultResources);
    void OnRootDestroyed(GameObject* root);
    static void SendLoaded(bool success);

    SysEventListener<Kiv_LoadSceneEvent> mLoadListener;
    SysEventListener<Kiv_CreateNewSceneEvent> mNewListener;
    std::vector<GameObject*> mSpaces;
    std::string mSceneName;
    unsigned mGeneration = 0;
};

} // namespace Kiv
