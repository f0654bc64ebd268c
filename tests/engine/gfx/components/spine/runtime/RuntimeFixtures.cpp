/*
 * Supplies the runtime tests with skeletons loaded entirely from memory and with a log of
 * animation notifications. Both loaders take the same route: atlas text becomes an Atlas, a reader
 * resolves regions against it, and data and message come back side by side, so a test checks the
 * data first and prints the message when it is null. The recorder copies names and times out of
 * each callback, so its log does not depend on the entry or event living on.
 */
#include "RuntimeFixtures.hpp"

#include "engine/gfx/components/spine/runtime/Animation.hpp"
#include "engine/gfx/components/spine/runtime/Event.hpp"

namespace KivSpineTest
{
using namespace KivSpine;

Loaded loadCharacter(const SkeletonGen::CharacterSpec& desc)
{
    Loaded loaded;
    const SkeletonGen::AtlasLayout layout = desc.layoutAtlas();
    loaded.atlas = Atlas::fromText(desc.atlasText(layout), "mem", nullptr, false, &loaded.error);
    // Without an atlas there are no regions to read against, so the atlas message is returned and
    // data stays null.
    if (!loaded.atlas) return loaded;
    SkeletonJson json(loaded.atlas.get());
    json.setPrintWarnings(false);
    loaded.data = json.readSkeletonData(desc.skeletonJson().dump());
    // The reader is local to this function, so its message has to be copied out before returning.
    loaded.error = json.getError();
    return loaded;
}

const char* const kTinyAtlas = R"(
tiny.png
size: 64,64
format: RGBA8888
filter: Nearest,Nearest
repeat: none
a
  rotate: false
  xy: 0, 0
  size: 32, 32
  orig: 32, 32
  offset: 0, 0
  index: -1
b
  rotate: false
  xy: 32, 0
  size: 32, 32
  orig: 32, 32
  offset: 0, 0
  index: -1
c
  rotate: true
  xy: 0, 32
  size: 32, 32
  orig: 32, 32
  offset: 0, 0
  index: -1
)";

Loaded loadJson(const std::string& text)
{
    Loaded loaded;
    loaded.atlas = Atlas::fromText(kTinyAtlas, "mem", nullptr, false, &loaded.error);
    SkeletonJson json(loaded.atlas.get());
    json.setPrintWarnings(false);
    loaded.data = json.readSkeletonData(text);
    loaded.error = json.getError();
    return loaded;
}

std::string skeletonDocument(const std::string& bones, const std::string& slots, const std::string& skins,
                             const std::string& animations, const std::string& events)
{
    std::string doc = R"({"skeleton": {"spine": "3.8.99"}, "bones": [)" + bones + "]";
    // An empty section leaves its key out of the document instead of writing an empty list.
    if (!slots.empty()) doc += R"(, "slots": [)" + slots + "]";
    if (!skins.empty()) doc += R"(, "skins": [)" + skins + "]";
    if (!events.empty()) doc += R"(, "events": {)" + events + "}";
    if (!animations.empty()) doc += R"(, "animations": {)" + animations + "}";
    return doc + "}";
}

void Recorder::callback(AnimationState*, EventType type, TrackEntry* entry, Event* event)
{
    // Notifications without a user event arrive with a null event and are stored with an empty
    // event name.
    heard.push_back({type, entry->getAnimation()->getName(), event ? event->getData().getName() : "",
                     entry->getTrackTime()});
}

const char* typeName(EventType type)
{
    switch (type)
    {
    case EventType::Start:
        return "start";
    case EventType::Interrupt:
        return "interrupt";
    case EventType::End:
        return "end";
    case EventType::Complete:
        return "complete";
    case EventType::Dispose:
        return "dispose";
    case EventType::Event:
        return "event";
    }
    return "?";
}

std::string Recorder::summary() const
{
    std::string out;
    for (const Heard& h : heard)
    {
        if (!out.empty()) out += ", ";
        // A user event is shown by its own name, as in "event Hit"; the other kinds show the
        // animation's name.
        out += std::string(typeName(h.type)) + " " + (h.type == EventType::Event ? h.event : h.animation);
    }
    return out;
}

} // namespace KivSpineTest
