#pragma once
// Plays animations on a skeleton over time: numbered tracks (higher tracks layer over
// lower ones), each with a current entry, a queue of entries to follow and the entries
// it is still mixing out. Listeners hear when entries start, are interrupted, end,
// complete a loop, are disposed, and when user events fire.
//
// Notifications are queued while the state changes and delivered at the end of the
// call that raised them (update, apply, setAnimation, addAnimation on an empty track,
// clearTrack(s)). A listener may call back into the state, e.g. to set another
// animation: what that raises is delivered in the same pass, after what was pending.
// A TrackEntry stays valid until its dispose notification has been delivered and the
// pass has finished; entries are pooled, so a kept pointer must be dropped on dispose.
#include "Timeline.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace KivSpine
{

class Animation;
class AnimationState;
class Event;
class Skeleton;
class SkeletonData;
class TrackEntry;

// Mix durations between pairs of animations.
class AnimationStateData
{
public:
    explicit AnimationStateData(SkeletonData* skeletonData);

    SkeletonData* getSkeletonData() const { return skeletonData; }
    // Mix used when no pair is set (seconds, 0 at first).
    float getDefaultMix() const { return defaultMix; }
    void setDefaultMix(float seconds) { defaultMix = seconds; }

    // By name; false (nothing set) when either animation is unknown.
    bool setMix(std::string_view fromName, std::string_view toName, float seconds);
    void setMix(const Animation* from, const Animation* to, float seconds);
    float getMix(const Animation* from, const Animation* to) const;

private:
    SkeletonData* skeletonData;
    float defaultMix = 0;
    std::map<std::pair<const Animation*, const Animation*>, float> mixes;
};

// Numbers as the engine passes them on: start 0, interrupt 1, end 2, complete 3,
// dispose 4, user event 5.
enum class EventType : int
{
    Start = 0,
    Interrupt = 1,
    End = 2,
    Complete = 3,
    Dispose = 4,
    Event = 5
};

// Listener interface; `event` is non-null for EventType::Event only.
class AnimationStateListenerObject
{
public:
    virtual ~AnimationStateListenerObject() = default;
    virtual void callback(AnimationState* state, EventType type, TrackEntry* entry, Event* event) = 0;
};

using AnimationStateListener = std::function<void(AnimationState*, EventType, TrackEntry*, Event*)>;

class TrackEntry
{
public:
    Animation* getAnimation() const { return animation; }
    size_t getTrackIndex() const { return trackIndex; }

    bool getLoop() const { return loop; }
    void setLoop(bool value) { loop = value; }
    // Keep the previous entry at full strength while this one mixes in.
    bool getHoldPrevious() const { return holdPrevious; }
    void setHoldPrevious(bool value) { holdPrevious = value; }

    // Queued: the previous entry's track time at which this one takes over. Current:
    // seconds to wait before track time starts to advance.
    float getDelay() const { return delay; }
    void setDelay(float seconds) { delay = seconds; }
    // Seconds this entry has been current, scaled by its time scale.
    float getTrackTime() const { return trackTime; }
    void setTrackTime(float seconds) { trackTime = seconds; }
    // Track time at which the entry is removed when nothing follows it (infinite by default).
    float getTrackEnd() const { return trackEnd; }
    void setTrackEnd(float seconds) { trackEnd = seconds; }
    // Part of the animation that plays: loops wrap at the end, a single play holds there.
    float getAnimationStart() const { return animationStart; }
    void setAnimationStart(float seconds) { animationStart = seconds; }
    float getAnimationEnd() const { return animationEnd; }
    void setAnimationEnd(float seconds) { animationEnd = seconds; }
    // Animation time applied last (-1 before the first apply); events after it fire next.
    float getAnimationLast() const { return animationLast; }
    void setAnimationLast(float seconds) { animationLast = nextAnimationLast = seconds; }
    // Animation time for the current track time.
    float getAnimationTime() const;

    float getTimeScale() const { return timeScale; }
    void setTimeScale(float scale) { timeScale = scale; }
    // Strength of this entry over lower tracks (1: covers them).
    float getAlpha() const { return alpha; }
    void setAlpha(float value) { alpha = value; }
    // While mixed out, events, attachment keys and draw-order keys still apply while the
    // mix is below these shares (0: never).
    float getEventThreshold() const { return eventThreshold; }
    void setEventThreshold(float share) { eventThreshold = share; }
    float getAttachmentThreshold() const { return attachmentThreshold; }
    void setAttachmentThreshold(float share) { attachmentThreshold = share; }
    float getDrawOrderThreshold() const { return drawOrderThreshold; }
    void setDrawOrderThreshold(float share) { drawOrderThreshold = share; }

    // Seconds into the mix from the previous entry, and the mix's length (set it before
    // the next update to change it; 0 still gives the previous entry one frame to restore
    // the setup values it keyed).
    float getMixTime() const { return mixTime; }
    void setMixTime(float seconds) { mixTime = seconds; }
    float getMixDuration() const { return mixDuration; }
    void setMixDuration(float seconds) { mixDuration = seconds; }
    // How tracks above 0 combine with lower tracks (track 0 always uses First).
    MixBlend getMixBlend() const { return mixBlend; }
    void setMixBlend(MixBlend blend) { mixBlend = blend; }

    TrackEntry* getNext() const { return next; }
    TrackEntry* getMixingFrom() const { return mixingFrom; }
    TrackEntry* getMixingTo() const { return mixingTo; }
    // Whether one whole play of the animation has been reached.
    bool isComplete() const { return trackTime >= animationEnd - animationStart; }
    // Forget the way round chosen for rotation crossfades.
    void resetRotationDirections() { rotationMemory.clear(); }

    // Listeners of this entry alone, called before the state's listeners (not owned).
    void setListener(AnimationStateListenerObject* listener) { listenerObject = listener; }
    void setListener(AnimationStateListener listener) { listenerFunction = std::move(listener); }

private:
    friend class AnimationState;

    // What each timeline does when mixed, worked out whenever entries change.
    enum class Mode : uint8_t
    {
        Subsequent,     // someone before keys it: blend from the current value
        First,          // first to key it: blend from setup, so it returns there
        Hold,           // the next entry keys it too: stay at full strength
        HoldSubsequent, // holdPrevious on a property keyed before
        HoldMix         // hold until the entry in holdMix has mixed in
    };

    void reset();

    Animation* animation = nullptr;
    TrackEntry* next = nullptr;
    TrackEntry* mixingFrom = nullptr;
    TrackEntry* mixingTo = nullptr;
    size_t trackIndex = 0;
    bool loop = false;
    bool holdPrevious = false;
    bool retired = false; // disposed, back to the pool after the current delivery pass
    float eventThreshold = 0, attachmentThreshold = 0, drawOrderThreshold = 0;
    float animationStart = 0, animationEnd = 0, animationLast = -1, nextAnimationLast = -1;
    float delay = 0, trackTime = 0, trackLast = -1, nextTrackLast = -1, trackEnd = 0;
    float timeScale = 1, alpha = 1, mixTime = 0, mixDuration = 0, interruptAlpha = 1, totalAlpha = 0;
    MixBlend mixBlend = MixBlend::Replace;
    std::vector<Mode> modes;
    std::vector<TrackEntry*> holdMix;
    std::vector<float> rotationMemory; // per timeline: last turn of a rotation crossfade
    AnimationStateListenerObject* listenerObject = nullptr;
    AnimationStateListener listenerFunction;
};

class AnimationState
{
public:
    // The data (and its skeleton data) must outlive the state.
    explicit AnimationState(AnimationStateData* data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Advances every track by `delta` seconds (times the state's time scale): delays,
    // queued entries taking over, mixes, track ends.
    void update(float delta);
    // Poses the skeleton's local values from every track; true when any entry applied.
    // A skeleton of other skeleton data than the state's is left alone (false).
    bool apply(Skeleton& skeleton);

    // Plays `animation` on `track` now, replacing what is queued there. The track list
    // grows to reach `track`. Null (no effect) for a null or unknown animation.
    TrackEntry* setAnimation(size_t track, Animation* animation, bool loop);
    TrackEntry* setAnimation(size_t track, std::string_view animationName, bool loop);
    // Queues `animation` after the last entry of `track`. A delay <= 0 counts from the end
    // of the previous entry (its next loop end when looping), minus the mix duration.
    TrackEntry* addAnimation(size_t track, Animation* animation, bool loop, float delay);
    TrackEntry* addAnimation(size_t track, std::string_view animationName, bool loop, float delay);
    // Mixes the track out to the setup pose over `mixDuration`, then clears it.
    TrackEntry* setEmptyAnimation(size_t track, float mixDuration);
    TrackEntry* addEmptyAnimation(size_t track, float mixDuration, float delay);
    void setEmptyAnimations(float mixDuration);

    // Removes a track's entries at once; the skeleton keeps its pose.
    void clearTrack(size_t track);
    // Removes every track and empties the track list.
    void clearTracks();

    // Current entry of a track, or null (also for a track past the end of the list).
    TrackEntry* getCurrent(size_t track) const;
    // One element per track number; null for empty tracks.
    const std::vector<TrackEntry*>& getTracks() const { return tracks; }
    AnimationStateData* getData() const { return data; }

    float getTimeScale() const { return timeScale; }
    void setTimeScale(float scale) { timeScale = scale; }

    // The state's listeners (the object is not owned), called after the entry's own.
    void setListener(AnimationStateListenerObject* listener) { listenerObject = listener; }
    void setListener(AnimationStateListener listener) { listenerFunction = std::move(listener); }

    // The animation with no timelines used by the empty-animation calls.
    static Animation* getEmptyAnimation();

private:
    struct Notification
    {
        EventType type;
        TrackEntry* entry;
        Event* event;
    };

    TrackEntry* obtainEntry(size_t track, Animation* animation, bool loop, TrackEntry* last);
    TrackEntry* trackSlot(size_t track);
    void setCurrent(size_t track, TrackEntry* entry, bool interrupt);
    void disposeNext(TrackEntry* entry);
    bool updateMixingFrom(TrackEntry* to, float delta);
    float applyMixingFrom(TrackEntry* to, Skeleton& skeleton, MixBlend blend);
    void applyRotation(const Timeline& timeline, Skeleton& skeleton, float time, float alpha, MixBlend blend,
                       float& memory, bool firstFrame) const;
    void queueEvents(TrackEntry* entry, float animationTime);
    void computeHoldModes();
    void computeHold(TrackEntry* entry, bool claim);
    bool markProperty(int propertyId);
    bool isMarked(int propertyId) const;
    TrackEntry* enqueue(size_t track, Animation* animation, bool loop, float delay, const float* mixDuration);
    float queuedDelay(const TrackEntry* last, float delay, float mix) const;

    void queue(EventType type, TrackEntry* entry, Event* event = nullptr);
    void queueEnd(TrackEntry* entry);
    void drain();
    void notify(const Notification& notification);

    AnimationStateData* data;
    std::vector<TrackEntry*> tracks;
    std::vector<Event*> firedEvents;
    std::vector<Notification> notifications;
    std::vector<TrackEntry*> retired; // disposed during the current pass, pooled after it
    bool draining = false;
    bool animationsChanged = false;
    std::vector<uint8_t> propertyMarks;
    size_t mostTimelines = 0; // of any animation of the skeleton data
    float timeScale = 1;
    std::vector<std::unique_ptr<TrackEntry>> entryStorage;
    std::vector<TrackEntry*> freeEntries;
    AnimationStateListenerObject* listenerObject = nullptr;
    AnimationStateListener listenerFunction;
};

} // namespace KivSpine
