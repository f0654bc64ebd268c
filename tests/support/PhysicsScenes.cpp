/*
 * Builds physics spaces from seeded random draws, lets collision handlers change them while a step
 * runs, and turns the outcome into text that can be compared exactly. The scene's object list is
 * the shared state: the Add functions append to it, handlers pick targets from it, and Describe()
 * walks it in creation order. Handler output and mid-step ray results go into one common log, so
 * the order of events is compared too. Draws are consumed in sequence, so adding or moving one
 * changes everything built after it from the same seed. The collision table lives outside the
 * scene and has its own set-up call.
 */
#include "support/PhysicsScenes.hpp"

#include "engine/manager/TransformComp.hpp"
#include "engine/physics/CollisionMgr.hpp"
#include "engine/physics/CollisionTable.hpp"
#include "engine/physics/PhysicsManager.hpp"

#include <cstdio>
#include <cstring>
#include <memory>

using namespace Kiv;

namespace KivTest
{
namespace
{
// Copies the float's bytes into an integer and prints eight hex digits, so 1.0f reads 3f800000. A
// difference in the last bit shows, 0.0f and -0.0f read differently, and a NaN can be compared as
// text although it never equals itself as a number.
std::string Bits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[16];
    std::snprintf(text, sizeof text, "%08x", bits);
    return text;
}

std::string Bits(const glm::vec3& v)
{
    return Bits(v.x) + "," + Bits(v.y) + "," + Bits(v.z);
}

// The order and the count both matter: RandomTag() picks by index, so reordering the names changes
// what a seed builds, and its divisor has to follow the length.
const char* const kTags[] = {"default", "Player", "Enemy", "Floor", "Trigger"};

ECollisionShape RandomShape(std::mt19937& rng)
{
    static const ECollisionShape shapes[] = {ECollisionShape::AABB, ECollisionShape::Circle,
                                             ECollisionShape::OBB};
    return shapes[rng() % 3];
}

// The distribution is made afresh for each call, so no state carries over between draws except the
// generator's own.
float Uniform(std::mt19937& rng, float low, float high)
{
    return std::uniform_real_distribution<float>(low, high)(rng);
}

// Built by appending: GCC 12 warns falsely about "literal" + std::to_string(...).
std::string Named(const char* prefix, std::size_t number)
{
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

// The remainder is 0 to 99, so 30 succeeds on 0 to 29, 0 never succeeds and 100 always does. One
// draw is used whatever the outcome.
bool Chance(std::mt19937& rng, int percent)
{
    return static_cast<int>(rng() % 100) < percent;
}
} // namespace

// The names are read and logged before the action runs, because the action may destroy either
// object.
void CollisionRecorder::OnCollision(Kiv_CollisionEvent& event)
{
    ++count;
    if (mLog) mLog->push_back(event.object->GetName() + ">" + event.other->GetName());
    if (action) action(event);
}

PhysicsScene::PhysicsScene() : mSpace(new GameObject("space")) {}

PhysicsScene::~PhysicsScene()
{
    // Both roots go before either space's entries: a collider may be registered in one space while
    // its object sits in the other.
    const std::vector<GameObject*> spaces = Spaces();
    for (GameObject* space : spaces)
        GameObject::DestroyNow(space);
    for (GameObject* space : spaces)
        PhysicsManager::Instance()->RemoveSpace(space); // the key only; the root is gone
}

// Made on the first call only, so a scene whose handlers never change space keeps a single root.
GameObject* PhysicsScene::Elsewhere()
{
    if (!mElsewhere) mElsewhere = new GameObject("elsewhere");
    return mElsewhere;
}

std::vector<GameObject*> PhysicsScene::Spaces() const
{
    std::vector<GameObject*> spaces{mSpace};
    if (mElsewhere) spaces.push_back(mElsewhere);
    return spaces;
}

// The position and scale are local values, so under a parent they count in the parent's units. The
// list entry is only an observer: the object is destroyed through Destroy() or with its root.
GameObject* PhysicsScene::AddObject(const std::string& name, glm::vec3 position, glm::vec3 scale,
                                    float rotation, GameObject* parent)
{
    auto* object = new GameObject(name);
    auto* transform = object->AddComponent(new TransformComp());
    // The placement and the parent are set before Initialize(), so the transform starts from its
    // final place in the tree.
    transform->Local() = {position, scale, rotation};
    (parent ? parent : mSpace)->AddChild(object);
    transform->Initialize();
    mObjects.push_back(object);
    return object;
}

CollisionComp* PhysicsScene::AddCollider(GameObject* object, ECollisionShape shape, const std::string& tag,
                                         bool ghost, bool main)
{
    // The conditional needs one common pointer type, which the cast on the OBB branch supplies. A
    // shape other than Circle or OBB becomes a box.
    CollisionComp* collider = shape == ECollisionShape::Circle ? new CircleCollision()
                              : shape == ECollisionShape::OBB
                                  ? static_cast<CollisionComp*>(new OBBCollision())
                                  : new AABBCollision();
    // The tag, ghost and main flags are set before the collider is attached and initialised, so it
    // never takes part with default values.
    collider->SetTag(tag);
    collider->SetGhost(ghost);
    collider->mbIsMainCollider.value = main;
    object->AddComponent(collider);
    collider->Initialize();
    return collider;
}

// The mass is given as its inverse: 0 stands for an immovable body, and larger values for lighter
// ones.
RigidBody* PhysicsScene::AddBody(GameObject* object, float invMass, glm::vec3 gravity)
{
    auto* body = object->AddComponent(new RigidBody());
    body->mInvMass.value = invMass;
    body->mGravity.value = gravity;
    body->Initialize();
    return body;
}

// All recorders made here share the scene's log by pointer, so their entries interleave in the
// order the handlers ran, and the scene has to outlive them.
CollisionRecorder* PhysicsScene::AddRecorder(GameObject* object)
{
    auto* recorder = object->AddComponent(new CollisionRecorder(&mLog));
    recorder->Initialize();
    return recorder;
}

void PhysicsScene::Destroy(GameObject* object)
{
    // The entries are cleared before the destruction, while the subtree can still be walked. They
    // are set to null rather than erased, so indices stay stable and the list never shrinks, which
    // the spawn names and the line order of Describe() rely on.
    for (GameObject* gone : object->FindAll([](GameObject*) { return true; }))
        for (GameObject*& listed : mObjects)
            if (listed == gone) listed = nullptr;
    GameObject::DestroyNow(object);
}

// Writes one line per list entry. An object "o3" at (1, 0, 0) with an active "Enemy" collider
// reads "o3 p3f800000,00000000,00000000 c1Enemy". Components appear in the order the object holds
// them, so a change of order shows as well.
std::string PhysicsScene::Describe() const
{
    std::string text;
    for (const GameObject* object : mObjects)
    {
        if (!object)
        {
            // A destroyed object keeps its line, so two descriptions still match up line by line
            // after it.
            text += "-\n";
            continue;
        }
        text += object->GetName();
        const GameObject* root = object;
        while (root->GetParent())
            root = root->GetParent();
        // Only an object outside the main space gets a word here; a topmost ancestor that is
        // neither root means the object hangs in no space.
        if (root != mSpace) text += root == mElsewhere ? " elsewhere" : " detached";
        if (const TransformComp* transform = object->GetTransform())
            text += " p" + Bits(transform->Local().position);
        for (const IComp* component : object->GetComponents())
        {
            if (const auto* body = dynamic_cast<const RigidBody*>(component))
                text += " v" + Bits(body->mVelocity.value);
            if (const auto* collider = dynamic_cast<const CollisionComp*>(component))
                text += std::string(" c") + (collider->IsActive() ? "1" : "0") + collider->GetTag();
        }
        text += "\n";
    }
    return text;
}

// Changes the one shared table, so the effect reaches every scene in the process and lasts until
// the table is set again.
void SetSceneCollisionTable()
{
    CollisionTable* table = CollisionTable::Instance();
    table->FromJson(json::object());
    for (const char* tag : kTags)
        table->AddTag(tag);
    table->SetResponse("Trigger", "Trigger", CollisionTable::kNoCollision);
    table->SetResponse("Trigger", "Enemy", CollisionTable::kGhost);
    table->SetResponse("Trigger", "Player", CollisionTable::kGhost);
    table->SetResponse("Floor", "Floor", CollisionTable::kNoCollision);
    table->SetResponse("Trigger", "Floor", CollisionTable::kNoCollision);
    // Stored out of order: the canonical ("Enemy", "Player") pair is missing, so it answers 3.
    json document;
    table->ToJson(document);
    // Iterating by reference edits the document itself; the table only sees the swap once the
    // document is loaded back below.
    for (json& pair : document["pairs"])
        if (pair["first"] == "Enemy" && pair["second"] == "Player")
        {
            pair["first"] = "Player";
            pair["second"] = "Enemy";
        }
    table->FromJson(document);
}

void BuildLevel(PhysicsScene& scene, int colliders, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    // Each room makes ten colliders: five solids, four triggers and one enemy. The request is
    // rounded down to whole rooms but never below one, so 25 gives 20 colliders and 5 gives 10.
    const int rooms = std::max(1, colliders / 10);
    // Keeps the level roughly square: 20 rooms give 4 columns and so 5 rows.
    const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(rooms))));
    int made = 0;
    // These recorders have no log and no action, so a collision costs them little more than a
    // count and string building stays out of the measurements.
    auto listen = [&](GameObject* object)
    {
        if (Chance(rng, 50)) object->AddComponent(new CollisionRecorder(nullptr))->Initialize();
    };
    // An unrotated solid gets the axis-aligned box. The exact comparison with zero works because
    // the callers pass literals.
    auto solid = [&](const std::string& name, glm::vec3 at, glm::vec3 size, float rotation)
    {
        GameObject* object = scene.AddObject(name, at, size, rotation);
        scene.AddCollider(object, rotation != 0.0f ? ECollisionShape::OBB : ECollisionShape::AABB, "Floor");
        scene.AddBody(object, 0.0f);
        listen(object);
        ++made;
    };
    for (int room = 0; room < rooms; ++room)
    {
        // Rooms fill row by row: with 4 columns, room 5 lands in column 1, row 1, at (1400, 1000).
        // The right wall at 600 and the next room's left wall at 800 are each 40 wide, leaving 160
        // between rooms.
        const glm::vec3 origin(static_cast<float>(room % columns) * 1400.0f,
                               static_cast<float>(room / columns) * 1000.0f, 0.0f);
        const std::string id = std::to_string(room);
        solid("floor" + id, origin, {1200.0f, 40.0f, 1.0f}, 0.0f);
        solid("wallL" + id, origin + glm::vec3(-600.0f, 200.0f, 0.0f), {40.0f, 400.0f, 1.0f}, 0.0f);
        solid("wallR" + id, origin + glm::vec3(600.0f, 200.0f, 0.0f), {40.0f, 400.0f, 1.0f}, 0.0f);
        solid("ledge" + id, origin + glm::vec3(Uniform(rng, -400.0f, 0.0f), 220.0f, 0.0f),
              {200.0f, 20.0f, 1.0f}, 0.0f);
        solid("ramp" + id, origin + glm::vec3(Uniform(rng, 100.0f, 400.0f), 120.0f, 0.0f),
              {200.0f, 20.0f, 1.0f}, 0.2f);
        for (int t = 0; t < 4; ++t)
        {
            const float size = Uniform(rng, 60.0f, 150.0f);
            GameObject* trigger = scene.AddObject(
                "trigger" + id + "_" + std::to_string(t),
                origin + glm::vec3(Uniform(rng, -500.0f, 500.0f), Uniform(rng, 30.0f, 300.0f), 0.0f),
                {size, size, 1.0f});
            scene.AddCollider(trigger, Chance(rng, 50) ? ECollisionShape::Circle : ECollisionShape::AABB,
                              "Trigger", true);
            listen(trigger);
            ++made;
        }
        GameObject* enemy = scene.AddObject(
            "enemy" + id,
            origin + glm::vec3(Uniform(rng, -450.0f, 450.0f), Uniform(rng, 60.0f, 300.0f), 0.0f),
            {40.0f, 60.0f, 1.0f});
        scene.AddCollider(enemy, Chance(rng, 70) ? ECollisionShape::AABB : ECollisionShape::Circle, "Enemy");
        // The room's only body with a non-zero inverse mass, and so the only one that falls.
        RigidBody* body = scene.AddBody(enemy, 1.0f, {0.0f, -980.0f, 0.0f});
        body->mVelocity.value = {Uniform(rng, -150.0f, 150.0f), 0.0f, 0.0f};
        listen(enemy);
        ++made;
    }
    (void)made;
}

namespace
{
// What a chaotic handler does to a picked object (or to its own).
enum class Act
{
    Nothing,
    ToggleGhost,
    ChangeShape,
    ChangeOffset,
    ToggleMass,
    WriteProperty,
    ToggleMain,
    Nudge,
    Teleport,
    ToggleActive,
    RemoveCollider,
    Destroy,
    Spawn,
    Retag,
    Reparent,
    CastRay,
    Reverse,
    RemoveRecorder,
    AddRecorder,
    RemoveBody,
    ChangeSpace,
    AddCollider,
};

// The percentage is the width of a band of rolls, not a threshold.
struct Weighted
{
    Act act;
    int percent;
};

// Each mix sums to 100; a roll of 0..99 walks it.
const std::vector<Weighted>& WeightsOf(Mischief mix)
{
    static const std::vector<Weighted> anything = {
        {Act::Nothing, 30},   {Act::ToggleGhost, 2},    {Act::ChangeShape, 2},    {Act::ChangeOffset, 2},
        {Act::ToggleMass, 2}, {Act::WriteProperty, 1},  {Act::ToggleMain, 1},     {Act::Nudge, 10},
        {Act::Teleport, 8},   {Act::ToggleActive, 6},   {Act::RemoveCollider, 5}, {Act::Destroy, 4},
        {Act::Spawn, 5},      {Act::Retag, 4},          {Act::Reparent, 3},       {Act::CastRay, 5},
        {Act::Reverse, 5},    {Act::RemoveRecorder, 3}, {Act::AddRecorder, 2},
    };
    // Most of the space goes within a few steps: the lists are compacted between steps.
    static const std::vector<Weighted> removal = {
        {Act::Nothing, 20}, {Act::Destroy, 25}, {Act::RemoveCollider, 15}, {Act::RemoveBody, 15},
        {Act::Spawn, 10},   {Act::Teleport, 5}, {Act::ToggleActive, 5},    {Act::CastRay, 5},
    };
    // Objects move between the two spaces with their colliders and bodies still registered where
    // they were; colliders added on the way register where their object is then.
    static const std::vector<Weighted> spaces = {
        {Act::Nothing, 25}, {Act::ChangeSpace, 25}, {Act::AddCollider, 10},   {Act::Nudge, 10},
        {Act::Teleport, 5}, {Act::Destroy, 5},      {Act::RemoveCollider, 5}, {Act::Spawn, 5},
        {Act::CastRay, 5},  {Act::ToggleMain, 5},
    };
    return mix == Mischief::Removal ? removal : mix == Mischief::SpaceChanges ? spaces : anything;
}

// Subtracts each band from the roll until it fits. In the removal mix a roll of 50 becomes 30
// after Nothing, then 5 after Destroy, which is below 15 and selects RemoveCollider. The final
// return is reached only if a mix sums to less than 100.
Act ActOf(Mischief mix, int roll)
{
    for (const Weighted& weighted : WeightsOf(mix))
    {
        if (roll < weighted.percent) return weighted.act;
        roll -= weighted.percent;
    }
    return Act::Nothing;
}

std::string RandomTag(std::mt19937& rng)
{
    return kTags[rng() % 5];
}

// Runs inside a collision handler, so each change lands in the middle of a step. The act is rolled
// before the target is picked, and the pick uses draws even when the act is Nothing. The target
// may be one of the colliding objects themselves.
void Misbehave(PhysicsScene& scene, Mischief mix, std::mt19937& r, Kiv_CollisionEvent& event)
{
    auto& objects = scene.Objects();
    auto pick = [&]() -> GameObject*
    {
        // The tries are bounded because destroyed entries stay in the list as null; once most are
        // gone, eight misses make the handler do nothing.
        for (int tries = 0; tries < 8; ++tries)
            if (GameObject* o = objects[r() % objects.size()]) return o;
        return nullptr;
    };
    const Act act = ActOf(mix, static_cast<int>(r() % 100));
    GameObject* target = pick();
    if (act == Act::Nothing || !target) return;
    // Looks up by base class because the component is one of several collider types. It is null
    // when the object has no collider left.
    auto* collider = static_cast<CollisionComp*>(target->GetComponentDerivedFrom<CollisionComp>());
    switch (act)
    {
    case Act::Nothing:
        break;
    case Act::ToggleGhost:
        if (collider) collider->SetGhost(!collider->IsGhost());
        break;
    case Act::ChangeShape:
        if (collider) collider->SetShape(RandomShape(r));
        break;
    case Act::ChangeOffset:
        if (collider)
            collider->Local() = {
                {Uniform(r, -0.5f, 0.5f), 0.0f, 0.0f}, {Uniform(r, 0.3f, 1.5f), 1.0f, 1.0f}, 0.0f};
        break;
    // The original mass is not remembered: an inverse mass of 0.4 goes to 0 and then comes back as
    // 1.
    case Act::ToggleMass:
        if (auto* body = target->GetComponent<RigidBody>())
            body->mInvMass.value = body->mInvMass.value == 0.0f ? 1.0f : 0.0f;
        break;
    // Writes the position as JSON through the property found by name, instead of through the
    // Local() reference that the other moves use.
    case Act::WriteProperty:
        target->GetTransform()->GetProperties().Find("mLocal")->FromJson(
            json{{"pos", {{"x", Uniform(r, 0.0f, 800.0f)}, {"y", Uniform(r, 0.0f, 800.0f)}, {"z", 0.0}}}});
        break;
    case Act::ToggleMain:
        target->SetMainCollider(target->GetMainCollider() ? nullptr : collider);
        break;
    // Moves the object whose handler is running, not the picked target.
    case Act::Nudge:
        event.object->GetTransform()->Local().position +=
            glm::vec3(Uniform(r, -30.0f, 30.0f), Uniform(r, -30.0f, 30.0f), 0.0f);
        break;
    case Act::Teleport:
        target->GetTransform()->Local().position = {Uniform(r, 0.0f, 800.0f), Uniform(r, 0.0f, 800.0f), 0.0f};
        break;
    case Act::ToggleActive:
        if (collider) collider->SetActive(!collider->IsActive());
        break;
    case Act::RemoveCollider:
        target->RemoveComponent(collider);
        break;
    // Goes through the scene so that the list holds no dangling pointers. The event's own object
    // may be the one destroyed, so nothing after this reads the target or the event.
    case Act::Destroy:
        scene.Destroy(target);
        break;
    case Act::Spawn:
    {
        // The list never shrinks, so its size gives each spawn a new number: with 80 entries the
        // name is "spawn80".
        GameObject* spawned =
            scene.AddObject(Named("spawn", objects.size()), event.object->GetTransform()->Local().position,
                            {50.0f, 50.0f, 1.0f});
        scene.AddCollider(spawned, ECollisionShape::AABB, "Enemy");
        if (Chance(r, 50)) scene.AddBody(spawned, 1.0f, {0.0f, -400.0f, 0.0f});
        // This recorder gets no action, so spawned objects log collisions but do not misbehave in
        // turn.
        scene.AddRecorder(spawned);
        break;
    }
    case Act::Retag:
        if (collider) collider->SetTag(RandomTag(r));
        break;
    case Act::Reparent:
        if (GameObject* other = pick()) other->AddChild(target);
        break;
    // Queries the space in mid-step and logs the result among the collisions, with the distance
    // bit for bit, so a query that sees different state shows up in the comparison.
    case Act::CastRay:
    {
        const RayHit hit = CollisionMgr::Instance()->RayCastIgnoringName(
            event.object->GetTransform()->Local().position, {1.0f, 0.0f, 0.0f}, scene.Space(),
            event.object->GetName());
        scene.Log().push_back("ray:" + (hit.object ? hit.object->GetName() : std::string("none")) + "@" +
                              Bits(hit.distance));
        break;
    }
    case Act::Reverse:
        if (auto* body = target->GetComponent<RigidBody>()) body->mVelocity.value = -body->mVelocity.value;
        break;
    case Act::RemoveRecorder:
        if (IComp* recorder = target->GetComponent<CollisionRecorder>()) target->RemoveComponent(recorder);
        break;
    case Act::AddRecorder:
        scene.AddRecorder(target);
        break;
    case Act::RemoveBody:
        target->RemoveComponent(target->GetComponent<RigidBody>());
        break;
    // An object in the main space goes to the second one, which is made if needed; any other goes
    // to the main space. It hangs directly under the root, even if it was nested before.
    case Act::ChangeSpace:
        (target->GetRoot() == scene.Space() ? scene.Elsewhere() : scene.Space())->AddChild(target);
        break;
    case Act::AddCollider:
        scene.AddCollider(target, RandomShape(r), RandomTag(r));
        if (!target->GetComponent<RigidBody>() && Chance(r, 50))
            scene.AddBody(target, 1.0f, {0.0f, -400.0f, 0.0f});
        break;
    }
}
} // namespace

void BuildChaos(PhysicsScene& scene, std::uint32_t seed, Mischief mix)
{
    std::mt19937 rng(seed);
    // Gives 60 to 119 objects, before the two special ones added at the end.
    const int count = 60 + static_cast<int>(rng() % 60);
    for (int i = 0; i < count; ++i)
    {
        // Some objects hang below earlier ones, measured in their parent's units.
        GameObject* parent = nullptr;
        // The index test comes first, so the first five objects use no draw here and there are
        // always earlier objects to choose from.
        if (i > 4 && Chance(rng, 10)) parent = scene.Objects()[rng() % scene.Objects().size()];
        const float size = Uniform(rng, 20.0f, 120.0f);
        glm::vec3 at(Uniform(rng, 0.0f, 800.0f), Uniform(rng, 0.0f, 800.0f),
                     Chance(rng, 10) ? Uniform(rng, -50.0f, 50.0f) : 0.0f);
        glm::vec3 scale(size, Chance(rng, 50) ? size : Uniform(rng, 20.0f, 120.0f), 1.0f);
        if (parent)
        {
            at = {Uniform(rng, -1.0f, 1.0f), Uniform(rng, -1.0f, 1.0f), 0.0f};
            scale = {Uniform(rng, 0.3f, 1.2f), Uniform(rng, 0.3f, 1.2f), 1.0f};
        }
        // Holds for i = 3, 20, 37 and so on, so at least three earlier objects exist to copy from.
        // The offset is either zero, which coincides, or this object's own width along x.
        if (i % 17 == 3) // exactly touching or coinciding neighbours
            at = scene.Objects()[rng() % scene.Objects().size()]->GetTransform()->Local().position +
                 glm::vec3(Chance(rng, 50) ? 0.0f : size, 0.0f, 0.0f);
        const float rotation = Chance(rng, 30) ? Uniform(rng, -3.2f, 3.2f) : 0.0f;
        GameObject* object =
            scene.AddObject(Named("o", static_cast<std::size_t>(i)), at, scale, rotation, parent);
        CollisionComp* collider =
            scene.AddCollider(object, RandomShape(rng), RandomTag(rng), Chance(rng, 15), !Chance(rng, 10));
        if (Chance(rng, 5)) collider->SetActive(false);
        if (Chance(rng, 10))
        {
            // A second, non-main collider on the same object, shifted and at half size, so that
            // one object takes part with several shapes.
            CollisionComp* extra = scene.AddCollider(object, RandomShape(rng), RandomTag(rng), false, false);
            extra->Local() = {
                {Uniform(rng, -0.5f, 0.5f), Uniform(rng, -0.5f, 0.5f), 0.0f}, {0.5f, 0.5f, 1.0f}, 0.3f};
        }
        if (Chance(rng, 45))
        {
            const bool dynamic = Chance(rng, 65);
            RigidBody* body =
                scene.AddBody(object, dynamic ? Uniform(rng, 0.2f, 2.0f) : 0.0f, {0.0f, -400.0f, 0.0f});
            body->mVelocity.value = {Uniform(rng, -200.0f, 200.0f), Uniform(rng, -200.0f, 200.0f), 0.0f};
            body->mRestitution.value = Uniform(rng, 0.2f, 1.0f);
        }
        if (Chance(rng, 50))
        {
            CollisionRecorder* recorder = scene.AddRecorder(object);
            // Each recorder has its own generator, so an extra collision on one object does not
            // shift the rolls of another. The shared pointer keeps that state common to all copies
            // of the action.
            auto own = std::make_shared<std::mt19937>(rng());
            recorder->action = [&scene, own, mix](Kiv_CollisionEvent& event)
            { Misbehave(scene, mix, *own, event); };
        }
    }
    // One object far off the scale of the rest and one that is not a number at all.
    scene.AddCollider(scene.AddObject("far", {1.0e30f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f}),
                      ECollisionShape::AABB, "default");
    // Ordered comparisons with NaN are all false, so sorting or rejecting by bounds gets no usable
    // answer for this object.
    scene.AddCollider(scene.AddObject("nan", {std::nanf(""), 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f}),
                      ECollisionShape::OBB, "default");
}

std::vector<std::string> CastProbeRays(PhysicsScene& scene, std::uint32_t seed, int rays)
{
    std::mt19937 rng(seed);
    std::vector<std::string> results;
    CollisionMgr* collisions = CollisionMgr::Instance();
    for (int i = 0; i < rays; ++i)
    {
        const glm::vec3 origin(Uniform(rng, -100.0f, 900.0f), Uniform(rng, -100.0f, 900.0f), 0.0f);
        // The range of 6.4 radians slightly exceeds a full turn, so every direction can occur.
        const float angle = Uniform(rng, -3.2f, 3.2f);
        glm::vec3 direction(std::cos(angle), std::sin(angle), 0.0f);
        // The overrides come after the draws, so they do not shift later rays. They also stack:
        // ray 0 meets all three and ends as (0, 0, 0.5), ray 13 runs along x, ray 29 has no
        // direction, and ray 31 leaves the plane with a length above 1.
        if (i % 13 == 0) direction = {1.0f, 0.0f, 0.0f};
        if (i % 29 == 0) direction = {0.0f, 0.0f, 0.0f};
        if (i % 31 == 0) direction.z = 0.5f;
        std::string line;
        for (const RayHit& hit : collisions->RayCastAll(origin, direction, scene.Space()))
            line += hit.object->GetName() + "@" + Bits(hit.distance) + "/" + Bits(hit.point) + " ";
        // Asks a second query about the same ray, so each line covers both the full hit list, in
        // the order returned, and the tag filter.
        const RayHit tagged = collisions->RayCastFirstWithTag(origin, direction, scene.Space(), "Enemy");
        line += "| " + (tagged.object ? tagged.object->GetName() : std::string("none"));
        results.push_back(line);
    }
    return results;
}

} // namespace KivTest
