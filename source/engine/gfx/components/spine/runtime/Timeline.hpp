#pragma once
// Timelines: the keyed tracks of an animation, each writing one property of a skeleton
// (a bone's rotation, a slot's colour, the draw order, ...) for a given animation time.
#include "Curve.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace KivSpine
{

class Bone;
class BoneData;
class Event;
class Skeleton;
class VertexAttachment;

// An angle in degrees brought into [-180, 180). Most angles already are, so they skip the
// division.
inline float wrapDegrees(float degrees)
{
    if (degrees >= -180.0f && degrees < 180.0f) return degrees;
    return degrees - 360.0f * std::floor((degrees + 180.0f) / 360.0f);
}

// How a timeline's value is combined with what the property holds.
enum class MixBlend
{
    Setup,   // setup + (animated - setup) * alpha; before the first key: the setup value
    First,   // current + (animated - current) * alpha; before the first key: toward setup
    Replace, // as First, but nothing happens before the first key
    Add      // current + (animated - setup) * alpha
};

// Whether the animation is mixing in or out (out restores the setup attachments and
// draw order instead of keying them).
enum class MixDirection
{
    In,
    Out
};

enum class TimelineType
{
    Rotate,
    Translate,
    Scale,
    Shear,
    Attachment,
    Color,
    TwoColor,
    Deform,
    DrawOrder,
    Event
};

class Timeline
{
public:
    Timeline(TimelineType type, int propertyId, size_t keyCount);
    virtual ~Timeline() = default;
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    // Writes the value at animation time `time`. Event timelines add the events keyed in
    // (lastTime, time] to `events` (when given); the others ignore lastTime.
    virtual void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events,
                       float alpha, MixBlend blend, MixDirection direction) const = 0;

    TimelineType getType() const { return type; }
    // What the timeline animates, numbered by SkeletonData's property numbering.
    int getPropertyId() const { return propertyId; }
    size_t getKeyCount() const { return times.size(); }
    const std::vector<float>& getTimes() const { return times; }
    float getLastKeyTime() const { return times.empty() ? 0.0f : times.back(); }
    CurveSet& getCurves() { return curves; }

    void setTime(size_t key, float time) { times[key] = time; }

protected:
    // Index of the last key at or before `time` (time must not be before the first key).
    size_t keyAt(float time) const;
    // Key at or before `time` and the curved share of the way to the next key (0 on the
    // last key).
    float progress(float time, size_t& key) const;

    std::vector<float> times;
    CurveSet curves;

private:
    TimelineType type;
    int propertyId;
};

// A timeline whose keys hold a fixed number of floats, interpolated channel by channel.
class CurveTimeline : public Timeline
{
public:
    CurveTimeline(TimelineType type, int propertyId, size_t keyCount, size_t channels);

    void setKey(size_t key, float time, const float* keyValues);
    size_t getChannels() const { return channels; }

protected:
    // Interpolated channels at `time` (not before the first key) into out[0 .. channels).
    void valuesAt(float time, float* out) const;
    const float* keyValues(size_t key) const { return values.data() + key * channels; }

private:
    size_t channels;
    std::vector<float> values;
};

class RotateTimeline : public CurveTimeline
{
public:
    RotateTimeline(int boneIndex, int propertyId, size_t keyCount);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;
    // Degrees added to the setup rotation at `time`, following the shorter way between keys.
    float angleAt(float time) const;
    int getBoneIndex() const { return boneIndex; }

private:
    int boneIndex;
};

// Translate and shear: two values added to the setup values.
class BoneOffsetTimeline : public CurveTimeline
{
public:
    BoneOffsetTimeline(TimelineType type, int boneIndex, int propertyId, size_t keyCount);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;

private:
    int boneIndex;
    float Bone::*fieldX;
    float Bone::*fieldY;
    float BoneData::*setupX;
    float BoneData::*setupY;
};

class ScaleTimeline : public CurveTimeline
{
public:
    ScaleTimeline(int boneIndex, int propertyId, size_t keyCount);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;

private:
    int boneIndex;
};

// Slot colour (four channels), or light and dark colour (seven: r g b a, then dark r g b).
class ColorTimeline : public CurveTimeline
{
public:
    ColorTimeline(bool twoColor, int slotIndex, int propertyId, size_t keyCount);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;

private:
    int slotIndex;
};

class AttachmentTimeline : public Timeline
{
public:
    AttachmentTimeline(int slotIndex, int propertyId, size_t keyCount);
    // Empty name: the key hides the slot's attachment.
    void setKey(size_t key, float time, std::string attachmentName);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;

private:
    int slotIndex;
    std::vector<std::string> names;
};

class DeformTimeline : public Timeline
{
public:
    DeformTimeline(int slotIndex, VertexAttachment& attachment, int propertyId, size_t keyCount);
    // Full deform of the attachment at that key (see Slot::getDeform for the layout).
    void setKey(size_t key, float time, std::vector<float> vertices);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;

private:
    int slotIndex;
    VertexAttachment* attachment;
    std::vector<std::vector<float>> keys;
};

class DrawOrderTimeline : public Timeline
{
public:
    DrawOrderTimeline(int propertyId, size_t keyCount);
    // order[i] is the slot index drawn i-th; empty restores the setup order.
    void setKey(size_t key, float time, std::vector<int> order);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;

private:
    std::vector<std::vector<int>> orders;
};

class EventTimeline : public Timeline
{
public:
    EventTimeline(int propertyId, size_t keyCount);
    // Defined where Event is complete: the keys own their events.
    ~EventTimeline() override;
    void setKey(size_t key, std::unique_ptr<Event> event);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               MixBlend blend, MixDirection direction) const override;
    const std::vector<std::unique_ptr<Event>>& getEvents() const { return events; }

private:
    void collect(float after, float upTo, std::vector<Event*>& out) const;

    std::vector<std::unique_ptr<Event>> events;
};

} // namespace KivSpine
