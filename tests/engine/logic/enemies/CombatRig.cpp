/*
 * Builds the rooms, soldiers and Spine callbacks the combat tests share, and the fixture that
 * loads and steps them. Rooms are put together as JSON from the scene generators and handed to the
 * fixture's Load, which needs SetUp to have copied the soldiers' files first. SpineCallbacks makes
 * a small skeleton in memory and sends its events straight to an object, so a test can bring about
 * a blow or an animation's end without waiting for it to play. The lookups by name tolerate an
 * object that is gone, so a test can go on asking after a soldier has died.
 */
#include "CombatRig.hpp"

#include "engine/gfx/components/spine/runtime/Event.hpp"
#include "engine/gfx/components/spine/runtime/SkeletonJson.hpp"
#include "engine/logic/enemies/EnemySM.hpp"
#include "engine/logic/player/Health.hpp"
#include "engine/manager/Archetype.hpp"
#include "engine/manager/GameObject.hpp"
#include "scenegen/Combat.hpp"
#include "scenegen/Content.hpp"

#include <filesystem>

namespace CombatTest
{

json CombatRoom(json objects, float heroX, bool withHud)
{
    json children = json::array({HeroTest::Floor()});
    // The array was passed by value, so its objects can be moved out without touching the
    // caller's.
    for (json& object : objects)
        children.push_back(std::move(object));
    children.push_back(SceneGen::FightingPlayer(heroX, 0.0f));
    json spaces = json::array();
    if (withHud) spaces.push_back(SceneGen::HudSpace(1));
    spaces.push_back(SceneGen::Space("Main", 2, std::move(children)));
    std::vector<std::string> textures = SceneGen::HeroTextures();
    // The HUD's textures are listed whether or not the HUD is there, so a room's resources don't
    // depend on withHud.
    for (const std::string& texture : SceneGen::HudTextures())
        textures.push_back(texture);
    return SceneGen::Scene("room", spaces, SceneGen::ResourceList(textures));
}

json Soldier(float x, int health, const std::string& name, bool mortadelo)
{
    json soldier =
        mortadelo ? SceneGen::Mortadelo(x, 0.0f, name).Json() : SceneGen::Filemon(x, 0.0f, 0, name).Json();
    // Only the health component is overwritten; the rest of the body stays as the generator made
    // it.
    for (json& comp : soldier["comps"])
        if (comp["__type"] == "Kiv::Health") comp["Health_creature"] = health;
    return soldier;
}

json Creature(const std::string& name, const std::string& tag, float x, int health)
{
    json creature = Soldier(x, health, name);
    // The whole tag list is replaced, so the soldier's own tag is gone and not merely joined by
    // the new one.
    creature["tags"] = json::array({{{"tag_name", tag}}});
    return creature;
}

SpineCallbacks::SpineCallbacks(std::vector<std::string> animations, std::vector<std::string> events)
{
    json document = {{"skeleton", {{"spine", "3.8.99"}}}, {"bones", json::array({{{"name", "root"}}})}};
    json eventTable = json::object();
    json keys = json::array();
    // Every event is declared once in the document's table and keyed at 0.5 s; the same keys then
    // go to each animation, so any pairing of the two names is valid.
    for (const std::string& event : events)
    {
        eventTable[event] = json::object();
        keys.push_back({{"time", 0.5}, {"name", event}});
    }
    document["events"] = eventTable;
    json table = json::object();
    for (const std::string& animation : animations)
        table[animation] = keys.empty() ? json::object() : json{{"events", keys}};
    document["animations"] = table;
    // No atlas is needed, as the document has bones, events and animations but no attachments. The
    // cast says which pointer type the null stands for.
    KivSpine::SkeletonJson reader(static_cast<KivSpine::Atlas*>(nullptr));
    mData = reader.readSkeletonData(document.dump());
    // Each object is built over the one before it: the state reads the state data, which reads the
    // skeleton data. The members are declared in the same order, so they are destroyed the other
    // way round.
    mStateData = std::make_unique<KivSpine::AnimationStateData>(mData.get());
    mState = std::make_unique<KivSpine::AnimationState>(mStateData.get());
}

KivSpine::TrackEntry* SpineCallbacks::Entry(const std::string& animation)
{
    return mState->setAnimation(0, animation, false);
}

void SpineCallbacks::Event(Kiv::GameObject& to, const std::string& animation, const std::string& event)
{
    KivSpine::TrackEntry* entry = Entry(animation);
    const KivSpine::EventData* data = mData->findEvent(event);
    // A name not given to the constructor fails here. The assertion leaves only this function, so
    // the calling test runs on without the event having been sent.
    ASSERT_TRUE(entry && data) << animation << " / " << event;
    // The event and its callback live on the stack, so a listener may use them only while Dispatch
    // runs.
    KivSpine::Event fired(0.5f, *data);
    Kiv::Kiv_SpineEvent callback(mState.get(), static_cast<int>(KivSpine::EventType::Event), entry, &fired);
    to.Dispatch(callback);
}

void SpineCallbacks::Complete(Kiv::GameObject& to, const std::string& animation)
{
    KivSpine::TrackEntry* entry = Entry(animation);
    ASSERT_TRUE(entry) << animation;
    Kiv::Kiv_SpineEvent callback(mState.get(), static_cast<int>(KivSpine::EventType::Complete), entry,
                                 nullptr);
    to.Dispatch(callback);
}

SpineCallbacks& HeroCallbacks()
{
    // Built at the first call and shared by later ones, so the JSON is read once per test program.
    static SpineCallbacks callbacks({"2_MC_Combo_A", "3_MC_Combo_AA", "4_MC_Combo_AAA", "13_MC_Air_Attack",
                                     "2.5_MC_Turn_attack", "19_FInal_woof", "26_Up_Air", "22_MC_Combo_A_2",
                                     "5_AB_Combo_no_root_no_charge", "0_MC_Idle"},
                                    {"Hit/Hit", "Hit/up_AB"});
    return callbacks;
}

void CombatFixture::SetUp()
{
    // The base fixture comes first; a test loads its room after all of this, when the files the
    // room names are in place.
    HeroFixture::SetUp();
    CopyGameFile("Resources/Fonts/sources/DejaVuSans-Bold.ttf");
    // The foot soldiers' skeletons, sounds and sparks.
    for (const char* creature : {"Filemon", "Mortadelo"})
    {
        for (const char* extension : {".json", ".atlas", ".png"})
            CopyGameFile(std::string("Resources/Spine/") + creature + extension);
        for (const char* sound : {"_rattle.wav", "_hurt.wav"})
            CopyGameFile(std::string("Resources/Audio/") + creature + sound);
    }
    CopyGameFile("Resources/Sprites/Enemies/hit_spark.png");
    Kiv::Archetype::Instance()->Set("HealthSplat", SceneGen::HealthSplatArchetype());
}

void CombatFixture::CopyGameFile(const std::string& relative)
{
    namespace fs = std::filesystem;
    const fs::path to = engine.WorkPath(relative);
    fs::create_directories(to.parent_path());
    // A missing source file throws here, which fails the test during its set-up.
    fs::copy_file(fs::path(KIV_GAME_DIR) / relative, to, fs::copy_options::overwrite_existing);
}

Kiv::EnemySM* CombatFixture::MachineOf(const std::string& name) const
{
    Kiv::GameObject* object = engine.Find(name);
    return object ? object->GetComponent<Kiv::EnemySM>() : nullptr;
}

int CombatFixture::HealthOf(const std::string& name) const
{
    Kiv::GameObject* object = engine.Find(name);
    Kiv::Health* health = object ? object->GetComponent<Kiv::Health>() : nullptr;
    // -1 tells a missing object or component from a soldier at zero health.
    return health ? health->Health_creature.value : -1;
}

std::string CombatFixture::StateOf(const std::string& name) const
{
    Kiv::EnemySM* machine = MachineOf(name);
    return machine ? machine->CurrentStateName() : std::string();
}

// Checks, queues, clears the timer, then steps, up to maxFrames times. The request is repeated
// since a state may queue another switch in its own update, and the zeroed timer keeps a timed
// state from holding it back.
bool CombatFixture::PutInState(const std::string& name, const char* state, int maxFrames)
{
    for (int frame = 0; frame < maxFrames; ++frame)
    {
        if (StateOf(name) == state) return true;
        Kiv::EnemySM* machine = MachineOf(name);
        // The soldier may be destroyed while stepping, so its machine is looked up anew each
        // frame.
        if (!machine) return false;
        machine->Queue(state);
        if (Kiv::State* current = machine->Machine()->GetCurrentState()) current->SetTimer(0.0f);
        engine.Step();
    }
    // The last step may be the one that makes the switch, so the state is checked once more after
    // the loop.
    return StateOf(name) == state;
}

void CombatFixture::LoadAndSettle(const json& scene)
{
    Load(scene);
    ASSERT_TRUE(StepUntilState("PlayerIdle", 60));
    // A first light attack waits for the combo cooldown.
    engine.Step(50);
}

} // namespace CombatTest
