#pragma once
// Shared helpers of the runtime's tests: loading builder characters in memory, small
// hand-written skeletons, and a listener that records what the animation state reports.
#include "engine/gfx/components/spine/runtime/AnimationState.hpp"
#include "engine/gfx/components/spine/runtime/Atlas.hpp"
#include "engine/gfx/components/spine/runtime/SkeletonData.hpp"
#include "engine/gfx/components/spine/runtime/SkeletonJson.hpp"

#include "skeletongen/SkeletonBuilder.hpp"

#include <memory>
#include <string>
#include <vector>

namespace KivSpineTest
{

// Atlas and data kept together: attachments point into the atlas.
struct Loaded
{
    std::unique_ptr<KivSpine::Atlas> atlas;
    std::unique_ptr<KivSpine::SkeletonData> data;
    std::string error;
};

// A character from the builder, read through the text atlas and skeleton JSON readers.
Loaded loadCharacter(const SkeletonGen::CharacterSpec& desc);

// One 64 x 64 page with 32 x 32 regions "a", "b" and "c".
extern const char* const kTinyAtlas;

// Reads JSON text against kTinyAtlas (warnings not printed).
Loaded loadJson(const std::string& json);

// A skeleton document around the given bones, slots, skins and animations (JSON text of
// each section, empty for none).
std::string skeletonDocument(const std::string& bones, const std::string& slots = "",
                             const std::string& skins = "", const std::string& animations = "",
                             const std::string& events = "");

struct Heard
{
    KivSpine::EventType type;
    std::string animation;
    std::string event; // user events only
    float trackTime;
    bool operator==(const Heard&) const = default;
};

// Records every notification as (type, animation name, event name, track time).
class Recorder : public KivSpine::AnimationStateListenerObject
{
public:
    void callback(KivSpine::AnimationState*, KivSpine::EventType type, KivSpine::TrackEntry* entry,
                  KivSpine::Event* event) override;
    // Compact text of what was heard, e.g. "start idle, complete idle".
    std::string summary() const;
    void clear() { heard.clear(); }

    std::vector<Heard> heard;
};

const char* typeName(KivSpine::EventType type);

} // namespace KivSpineTest
