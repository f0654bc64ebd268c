// The rows of the emitter and position-at-point panels.
#include "PanelRig.hpp"

#include "engine/audio/Emitter.hpp"
#include "engine/audio/SoundSystem.hpp"

using namespace Kiv;
using namespace PanelTest;

namespace
{
const std::string kEmitter = "Kiv::Emitter";
// JSON pointer prefix of the first sound's record. SoundRow appends a bare key to it, so the
// closing slash must stay: "name" becomes "/data/sounds/0/sound_val/name".
const std::string kFirstSound = "/data/sounds/0/sound_val/";

// One sound's record. It starts paused and not looping, so one click on either check box is a
// visible change. Without a positions argument the key is still written, holding null.
json SoundJson(const std::string& name, const std::string& file, json positions = nullptr)
{
    json sound{{"name", name}, {"filename", file}, {"volume", 0.5}, {"paused", true}, {"looping", 0}};
    sound["positions"] = std::move(positions);
    return sound;
}

json Sounds(std::vector<json> sounds, bool music = false)
{
    // Made as an array at once, so an empty vector gives [] and not null.
    json list = json::array();
    for (json& sound : sounds)
        list.push_back(json{{"sound_val", std::move(sound)}});
    return {{"data", {{"sounds", std::move(list)}}}, {"Music", music}};
}

// The one position holds 5, a value that can be recognised when the list is made longer or its
// first entry is overwritten.
json OneSound(bool music = false)
{
    return Sounds({SoundJson("hit", "Resources/Audio/sfx_hit.wav", json::array({{{"value", 5}}}))}, music);
}

json TwoSounds()
{
    return Sounds(
        {SoundJson("hit", "Resources/Audio/sfx_hit.wav"), SoundJson("jump", "Resources/Audio/sfx_jump.wav")});
}

// A loop count of -1 is the endless case. The record is otherwise the usual one, so the click on
// "Sound looping" has to go from -1 to 0, where a sound starting at 0 goes to 1.
json LoopingForEver()
{
    json sound = SoundJson("loop", "Resources/Audio/sfx_hit.wav");
    sound["looping"] = -1;
    return Sounds({sound});
}

// A row on the first sound's record.
RowCase SoundRow(std::string label, PanelAction action, const std::string& key)
{
    return Row(kEmitter, std::move(label), std::move(action), {kFirstSound + key}).With(OneSound());
}

// Meant for the Expect callbacks of rows built with kEmitter, whose component is an Emitter.
Emitter& EmitterOf(IComp& c)
{
    return As<Emitter>(c);
}

// With sets the record a row starts from, the braces list the JSON pointers it writes, and Expect
// looks at the live emitter. A label may come back with another start or input to cover an edge:
// "CurrentSound" given 7 with two sounds must settle on index 1, and "Position 0" given -4 must
// end at 0, as the positions are unsigned and an unclamped -4 would wrap to 4294967292.
std::vector<RowCase> EmitterRows()
{
    return {
        Row(kEmitter, "Is non-positional", Click(), {"/Music"}).With(OneSound()),
        Row(kEmitter, "Maximum hearing distance", Type("500"), {"/maxDistance"}).With(OneSound()),
        Row(kEmitter, "Remove last sound", Click(), {"/data/sounds"})
            .With(TwoSounds())
            .Expect(
                [](IComp& c, PanelRig&)
                {
                    // Two sounds less the last leaves one, and the current sound must point at
                    // that survivor, not at the removed one.
                    EXPECT_EQ(EmitterOf(c).Sounds().Size(), 1u);
                    EXPECT_EQ(EmitterOf(c).GetCurrentSound(), EmitterOf(c).Sounds().At(0));
                }),
        // The new sound is the one shown, and the current one.
        Row(kEmitter, "Add new sound", Click(), {"/data/sounds"})
            .With(OneSound())
            .Expect(
                [](IComp& c, PanelRig&)
                {
                    // Asserted, not just expected, because the next line dereferences the second
                    // sound.
                    ASSERT_EQ(EmitterOf(c).Sounds().Size(), 2u);
                    const Sound& added = *EmitterOf(c).Sounds().At(1);
                    EXPECT_EQ(EmitterOf(c).GetCurrentSound(), &added);
                    EXPECT_EQ(added.wet, 1.0f);
                    // The sound needs its link back to the emitter even though it was made by the
                    // panel and not read from JSON.
                    EXPECT_EQ(added.owner, &EmitterOf(c));
                }),
        Row(kEmitter, "CurrentSound", Type("1"))
            .With(TwoSounds())
            .Expect([](IComp& c, PanelRig&)
                    { EXPECT_EQ(EmitterOf(c).GetCurrentSound(), EmitterOf(c).Sounds().At(1)); }),
        Row(kEmitter, "CurrentSound", Type("7"))
            .With(TwoSounds())
            .Expect(
                [](IComp& c, PanelRig&)
                { EXPECT_EQ(EmitterOf(c).GetCurrentSound(), EmitterOf(c).Sounds().At(1)) << "the last"; }),
        SoundRow("Name", Type("boom"), "name"),
        SoundRow("Sound paused", Click(), "paused"),
        SoundRow("Is Sound a sound effect: ", Click(), "sfx"),
        SoundRow("Reverb type used", Type("2"), "reverb"),
        SoundRow("Wet/Dry Effect Mix", Type("0.5"), "wet"),
        SoundRow("Sound looping", Click(), "looping")
            .Expect([](IComp& c, PanelRig&) { EXPECT_EQ(EmitterOf(c).Sounds().At(0)->loopCount, 1); }),
        // A sound that loops for ever keeps doing so while shown, and stops looping when switched off.
        Row(kEmitter, "Sound looping", Click(), {kFirstSound + "looping"})
            .With(LoopingForEver())
            .Expect([](IComp& c, PanelRig&) { EXPECT_EQ(EmitterOf(c).Sounds().At(0)->loopCount, 0); }),
        // A positional emitter's volume row sets its factor, which the distance fade multiplies in.
        Row(kEmitter, "Sound volume", Type("0.5"))
            .With(OneSound())
            .Expect(
                [](IComp& c, PanelRig&)
                {
                    // OneSound() leaves Music false, which makes this emitter positional. The row
                    // after this one passes true, and there the same label writes the sound's own
                    // volume, from 0.5 to 0.25.
                    EXPECT_EQ(EmitterOf(c).volumeFactor, 0.5f);
                    EXPECT_EQ(EmitterOf(c).Sounds().At(0)->volume, 0.5f) << "the sound's own volume stays";
                }),
        Row(kEmitter, "Sound volume", Type("0.25"), {kFirstSound + "volume"}).With(OneSound(true)),
        // A new file is loaded and played once the name is entered.
        SoundRow("Sound file name", Type("Resources/Audio/sfx_jump.wav"), "filename")
            .Expect(
                [](IComp& c, PanelRig&)
                {
                    const Sound* sound = EmitterOf(c).Sounds().At(0);
                    EXPECT_EQ(sound->fileName, "Resources/Audio/sfx_jump.wav");
                    // Starts false, so a channel that gives no answer fails the check.
                    bool playing = false;
                    SoundSystem::Instance()->GetChannel(sound).isPlaying(&playing);
                    EXPECT_TRUE(playing);
                }),
        SoundRow("Number of positions", Type("3"), "positions")
            .Expect(
                [](IComp& c, PanelRig&) {
                    // Growing from one position to three keeps the 5 and fills the new places with
                    // zeros.
                    EXPECT_EQ(EmitterOf(c).Sounds().At(0)->positions, (std::vector<std::uint32_t>{5, 0, 0}));
                }),
        SoundRow("Position 0", Type("1200"), "positions/0/value"),
        SoundRow("Position 0", Type("-4"), "positions/0/value")
            .Expect([](IComp& c, PanelRig&) { EXPECT_EQ(EmitterOf(c).Sounds().At(0)->positions[0], 0u); }),
    };
}

// Three plain text rows, each writing one top-level name. The two object rows differ only in their
// key, so a mix-up between "/object" and "/object2" would show here.
std::vector<RowCase> PositionAtPointRows()
{
    const std::string sync = "Kiv::PositionAtPoint";
    return {
        Row(sync, "Space name", Type("Main"), {"/space"}),
        Row(sync, "First sound object name", Type("Drums"), {"/object"}),
        Row(sync, "Second sound object name", Type("Bass"), {"/object2"}),
    };
}
} // namespace

// Both lists feed the same parameterised suite, Panels, so the prefixes must differ. GoogleTest
// builds the rows before any test runs, which is why they hold only data and callbacks and reach
// the engine through the rig they are given later.
INSTANTIATE_TEST_SUITE_P(Emitters, Panels, ::testing::ValuesIn(EmitterRows()));
INSTANTIATE_TEST_SUITE_P(SoundSync, Panels, ::testing::ValuesIn(PositionAtPointRows()));
