// Emitters, their sounds and the listener: distance attenuation, linking in either order, the
// default sound, sound selection and the JSON form of the sound records.
#include "AudioRig.hpp"

#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"

#include <gtest/gtest.h>

using namespace Kiv;
using namespace KivAudioTest;
using KivTest::SceneJson::Object;
using KivTest::SceneJson::Space;
using KivTest::SceneJson::Transform;
using nlohmann::json;

namespace
{

json Beep(float volume = 0.08f, bool paused = false)
{
    // The loop count of -1 keeps the one-second tone going however many frames a test steps.
    return json::array({SoundJson("Resources/Audio/beep.wav", volume, paused, -1)});
}

class Emitters : public ::testing::Test
{
protected:
    // The file has to be there before a scene that names it is loaded.
    void SetUp() override { rig.WriteTone("Resources/Audio/beep.wav", 1.0); }

    // Main space: the listener at the origin (unless left out) and a positional emitter "source",
    // a child of "holder" at holderX with the given local x, so its world x is
    // holderX + localX * 100.
    void LoadPositional(float holderX, float localX, bool withListener = true)
    {
        json objects = json::array();
        if (withListener) objects.push_back(Object("ears", json::array({Transform(0, 0), ListenerJson()})));
        objects.push_back(Object("holder", json::array({Transform(holderX, 0)}),
                                 json::array({Object("source", json::array({Transform(localX, 0, 0, 1, 1),
                                                                            EmitterJson(Beep())}))})));
        ASSERT_TRUE(rig.LoadScene(json::array({Space("Main", 1, objects)})));
        // Each load builds new objects, so the pointer from an earlier load must not be used
        // again.
        source = rig.EmitterOf("source");
        ASSERT_NE(source, nullptr);
    }

    // Reads the volume that reached the library's channel. Emitter::GetVolume gives the emitter's
    // own result, so the tests compare both to see that the value was worked out and also passed
    // on.
    float ChannelVolume() const { return VolumeOf(rig.Sound()->GetChannel(source->GetCurrentSound())); }

    AudioRig rig;
    Emitter* source = nullptr;
};

} // namespace

// The volume falls in a straight line from the sound's own volume at the listener to zero at the
// maximum distance, here 1000. At 250 that is 0.08 * (1 - 250 / 1000) = 0.06. At 1000 it reaches
// zero, and at 1200 (600 + 6 * 100) it stays there instead of turning negative.
TEST_F(Emitters, PositionalVolumeFadesWithTheWorldDistance)
{
    struct Case
    {
        float holderX;
        float localX;
        float expected;
    };
    // World distance 250 is local 1.5 under a holder at 100: only the world distance counts.
    for (const Case c : {Case{0, 0, 0.08f}, Case{100, 1.5f, 0.06f}, Case{0, 10, 0.0f}, Case{600, 6, 0.0f}})
    {
        SCOPED_TRACE(c.holderX + c.localX * 100);
        LoadPositional(c.holderX, c.localX);
        // Starts a fresh channel, whose volume is read before any frame has run.
        rig.Sound()->PlayEmitter(source);
        // From its first moment, not one frame later.
        EXPECT_NEAR(ChannelVolume(), c.expected, 1e-6);
        // The frame works the volume out again and must arrive at the same value.
        rig.Step();
        EXPECT_NEAR(source->GetVolume(), c.expected, 1e-6);
        EXPECT_NEAR(ChannelVolume(), c.expected, 1e-6);
    }
}

TEST_F(Emitters, NonPositionalIgnoresDistanceAndNoListenerMeansSilence)
{
    LoadPositional(5000, 0);
    // The second argument makes the emitter non-positional. At 5000 a positional one would be
    // silent, being far past the maximum distance of 1000.
    source->SelectSound(0, true);
    rig.Step();
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.08f);

    for (bool positional : {true, false})
    {
        SCOPED_TRACE(positional);
        LoadPositional(0, 0, false);
        // Without a listener both modes have to give zero, so the sound's own volume of 0.08 must
        // not get through even when distance plays no part.
        source->SelectSound(0, !positional);
        rig.Sound()->PlayEmitter(source);
        EXPECT_EQ(ChannelVolume(), 0.0f);
        rig.Step(3);
        EXPECT_EQ(source->GetVolume(), 0.0f);
        EXPECT_EQ(ChannelVolume(), 0.0f);
    }
}

TEST_F(Emitters, EmitterAndListenerFindEachOtherInEitherOrder)
{
    for (bool listenerFirst : {true, false})
    {
        SCOPED_TRACE(listenerFirst);
        json ears = Object("ears", json::array({Transform(0, 0), ListenerJson()}));
        json source = Object("source", json::array({Transform(0, 0), EmitterJson(Beep())}));
        // This emitter sits in a space without a listener. It must stay unlinked, because a
        // listener serves the emitters of its own space and no others.
        json other = Object("elsewhere", json::array({Transform(0, 0), EmitterJson(Beep())}));
        // The order in the array decides which of the two components comes up first, so both
        // directions of the link are covered.
        json main = listenerFirst ? json::array({ears, source}) : json::array({source, ears});
        ASSERT_TRUE(
            rig.LoadScene(json::array({Space("Main", 1, main), Space("Other", 2, json::array({other}))})));
        auto* listener = rig.Engine().Find("ears")->GetComponent<Listener>();
        Emitter* emitter = rig.EmitterOf("source");
        EXPECT_EQ(emitter->GetListener(), listener);
        // The list is compared as a whole: the emitter appears once, even though either side could
        // have made the link.
        EXPECT_EQ(listener->GetEmitters(), std::vector<Emitter*>{emitter});
        EXPECT_EQ(rig.EmitterOf("elsewhere")->GetListener(), nullptr);
        EXPECT_EQ(rig.Sound()->GetSpaceListener(Scene::Instance()->GetSpace("Main")), listener);
    }
}

TEST_F(Emitters, ALaterListenerTakesOverAndEitherSideMayGoFirst)
{
    LoadPositional(0, 0);
    GameObject* ears = rig.Engine().Find("ears");
    auto* first = ears->GetComponent<Listener>();
    auto* second = ears->AddComponent(new Listener());
    // A component added by hand is initialized by hand; after this call the emitter has moved to
    // the new listener.
    second->Initialize();
    EXPECT_EQ(source->GetListener(), second);
    EXPECT_TRUE(first->GetEmitters().empty());
    ears->RemoveComponent(first); // the replaced listener leaves without taking the emitter along
    EXPECT_EQ(source->GetListener(), second);

    ears->RemoveComponent(second);
    EXPECT_EQ(source->GetListener(), nullptr);
    // The root of an object is its space, the key under which the sound system keeps listeners and
    // emitters.
    EXPECT_EQ(rig.Sound()->GetSpaceListener(ears->GetRoot()), nullptr);
    rig.Step(); // no listener: nothing is worked out, nothing dangles

    auto* third = ears->AddComponent(new Listener());
    third->Initialize();
    EXPECT_EQ(source->GetListener(), third);
    // The emitter goes before its listener this time, so the listener's list and the space's list
    // both have to drop it.
    rig.Engine().Find("source")->RemoveComponent(source);
    EXPECT_TRUE(third->GetEmitters().empty());
    EXPECT_TRUE(rig.Sound()->GetSpaceEmitters(ears->GetRoot()).empty());
}

TEST_F(Emitters, MissingTransformsAreReportedAndLeaveTheVolume)
{
    LoadPositional(0, 0);
    // One frame with both transforms present works out the full volume at distance 0, which the
    // check after the removal relies on.
    rig.Step();
    GameObject* sourceObject = rig.Engine().Find("source");
    sourceObject->RemoveComponent(sourceObject->GetComponent<TransformComp>());
    // The capture begins after the removal, so it holds what the frame itself prints.
    testing::internal::CaptureStdout();
    rig.Step();
    // The text is compared whole, so one frame with one such emitter prints the line exactly once.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The emitter should have a transform\n");
    // The emitter keeps the last volume it worked out instead of dropping to zero.
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.08f);

    // The emitter gets its transform back so that the listener's is the only one missing in the
    // next frame.
    sourceObject->AddComponent(new TransformComp())->Initialize();
    GameObject* ears = rig.Engine().Find("ears");
    ears->RemoveComponent(ears->GetComponent<TransformComp>());
    testing::internal::CaptureStdout();
    rig.Step();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The listener should have a transform\n");
}

TEST_F(Emitters, AnEmptyListGetsTheDefaultSoundAndSelectingPastTheEndChangesNothing)
{
    ASSERT_TRUE(rig.LoadScene(json::array(
        {Space("Main", 1,
               json::array({Object(
                   "source", json::array({Transform(0, 0), json{{"__type", "Kiv::Emitter"},
                                                                {"data", {{"sounds", nullptr}}}}}))}))})));
    Emitter* emitter = rig.EmitterOf("source");
    // A null list is filled with one default sound, so an emitter loaded from a scene has a
    // current sound to point to.
    ASSERT_EQ(emitter->Sounds().Size(), 1u);
    const Sound* fallback = emitter->GetCurrentSound();
    EXPECT_EQ(fallback->GetName(), "empty");
    EXPECT_FLOAT_EQ(fallback->volume, 0.08f);
    EXPECT_EQ(fallback->wet, 0.0f);
    EXPECT_TRUE(fallback->paused);
    EXPECT_TRUE(fallback->sfx);
    EXPECT_EQ(fallback->loopCount, 0);
    // No file name means no library sound was loaded, so the handle is empty.
    EXPECT_FALSE(fallback->sound);
    rig.Sound()->PlayEmitter(emitter); // no file: nothing plays, nothing fails
    EXPECT_TRUE(rig.Sound()->GetChannels(fallback).empty());

    // With one sound in the list, index 1 is just past the end. The call is refused as a whole:
    // the non-positional flag passed with it is not taken over either.
    emitter->SelectSound(1, true);
    EXPECT_EQ(emitter->GetCurrentSound(), fallback);
    EXPECT_FALSE(emitter->IsNonPositional());
    // The scene left this key out, so the property keeps its default.
    EXPECT_EQ(emitter->mMaxDistance.value, 1000.0f);
}

TEST(SoundJson, WritesEveryKeyAndReadsItBack)
{
    Sound sound;
    sound.SetName("hit");
    sound.fileName = "Resources/Audio/sfx_hit.wav";
    sound.volume = 0.5f;
    sound.reverb = 2;
    sound.wet = 0.25f;
    sound.paused = false;
    sound.playAtStart = true;
    sound.loopCount = -1;
    sound.sfx = false;
    json j;
    sound.ToJson(j);
    EXPECT_EQ(j.size(), 10u);
    // The key is written even for an empty list, with null as its value; reading accepts null
    // there too.
    EXPECT_TRUE(j["positions"].is_null());

    sound.positions = {1200, 5300};
    sound.ToJson(j);
    // Each position is wrapped in an object of its own with a "value" key, not written as a bare
    // number.
    EXPECT_EQ(j["positions"], json::parse(R"([{"value":1200},{"value":5300}])"));
    Sound read;
    read.FromJson(j);
    EXPECT_TRUE(read.SameSettings(sound));
    EXPECT_EQ(read.GetName(), "hit");
    EXPECT_EQ(read.reverb, 2);
    EXPECT_FLOAT_EQ(read.wet, 0.25f);
    EXPECT_TRUE(read.playAtStart);
    EXPECT_EQ(read.positions, (std::vector<std::uint32_t>{1200, 5300}));
}

TEST(SoundJson, RequiredKeysOptionalKeysAndNumberRules)
{
    // Holds the five required keys and nothing else. The values of volume and looping have other
    // types than the fields, to show the conversion: true becomes 1.0 and 2.9 becomes 2.
    const json minimal = {
        {"name", "n"}, {"filename", "f.wav"}, {"volume", true}, {"paused", true}, {"looping", 2.9}};
    Sound read;
    read.FromJson(minimal);
    EXPECT_FLOAT_EQ(read.volume, 1.0f); // numbers from booleans
    EXPECT_EQ(read.loopCount, 2);       // and from floats, truncated
    EXPECT_EQ(read.reverb, 0);          // optional keys keep the defaults
    EXPECT_FLOAT_EQ(read.wet, 1.0f);
    EXPECT_TRUE(read.sfx);
    // An optional key may be present and null, which reads like a key that was left out.
    json nulls = minimal;
    nulls["sfx"] = nullptr;
    nulls["positions"] = nullptr;
    EXPECT_NO_THROW(read.FromJson(nulls));

    struct Case
    {
        const char* key;
        json value; // null: the key is left out
        const char* error;
    };
    // A missing required key gives the same error as a null one. The conversion goes one way: a
    // boolean is taken as a number, but a number is not taken as a boolean.
    const Case cases[] = {{"paused", nullptr, "type must be boolean, but is null"},
                          {"paused", 1, "type must be boolean, but is number"},
                          {"looping", "x", "type must be number, but is string"},
                          {"volume", nullptr, "type must be number, but is null"},
                          {"filename", nullptr, "type must be string, but is null"},
                          {"name", 3, "type must be string, but is number"},
                          {"sfx", "yes", "type must be boolean, but is string"},
                          {"positions", json::object(), "type must be array, but is object"}};
    for (const Case& c : cases)
    {
        json broken = minimal;
        if (c.value.is_null())
            broken.erase(c.key);
        else
            broken[c.key] = c.value;
        // The broken JSON still names f.wav in most cases, so a record filled before the error was
        // found would show that name instead of kept.wav.
        Sound kept;
        kept.fileName = "kept.wav";
        try
        {
            kept.FromJson(broken);
            ADD_FAILURE() << c.key << " was accepted";
        }
        catch (const json::exception& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.key << ": " << e.what();
        }
        EXPECT_EQ(kept.fileName, "kept.wav") << c.key; // a failed read leaves the record whole
    }
}

TEST(SoundJson, TheListReadsWholeOrNotAtAll)
{
    Emitter emitter;
    SoundVec& list = emitter.Sounds();
    json j;
    list.ToJson(j);
    // An empty list is written as null, not as an empty array.
    EXPECT_EQ(j, json::parse(R"({"sounds":null})"));

    const json two = {{"sounds",
                       {SoundJson("a.wav", 0.1f, true, 0),
                        {{"sound_val",
                          {{"name", "b"},
                           {"filename", "b.wav"},
                           {"volume", 0.2},
                           {"paused", false},
                           {"looping", 1},
                           {"positions", {{{"value", 1200}}, {{"value", 5300}}}}}}}}}};
    emitter.FromJson(json{{"data", two}});
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.At(1)->positions, (std::vector<std::uint32_t>{1200, 5300}));
    // Reading the list also ties each sound to the emitter that holds it.
    EXPECT_EQ(list.At(1)->owner, &emitter);

    json broken = two;
    // The two good entries come first and the third lacks required keys, so a reader that appended
    // as it went would already have changed the list when it threw.
    broken["sounds"].push_back({{"sound_val", {{"name", "c"}}}});
    EXPECT_THROW(emitter.FromJson(json{{"data", broken}}), json::exception);
    EXPECT_EQ(list.Size(), 2u);

    // Equality looks at the settings that matter for playing.
    Emitter copy;
    copy.FromJson(emitter.GetJson());
    EXPECT_TRUE(copy.GetProperties().Find("data")->Equals(*emitter.GetProperties().Find("data")));
    copy.Sounds().At(0)->volume = 0.9f;
    EXPECT_FALSE(copy.GetProperties().Find("data")->Equals(*emitter.GetProperties().Find("data")));
    // The volume goes back to its old value so that the reverb number is the only difference left.
    copy.Sounds().At(0)->volume = 0.1f;
    copy.Sounds().At(0)->reverb = 4; // not compared
    EXPECT_TRUE(copy.GetProperties().Find("data")->Equals(*emitter.GetProperties().Find("data")));
}
