/*
 * Evaluates keyed animation tracks at a given time and mixes the results into a skeleton's bones,
 * slots and draw order, or gathers events. Keys are filled in first, in ascending time, because
 * lookups search the times by halves. Applying a bone or slot track skips inactive targets, treats
 * times before the first key apart, then blends the value found between two keys into the
 * property. Attachments and draw order switch at a key instead of interpolating. Applying changes
 * no timeline: the running state lives in the skeleton, so blends that start from the current
 * value depend on what was applied before.
 */
#include "Timeline.hpp"

#include "Attachment.hpp"
#include "Event.hpp"
#include "Skeleton.hpp"
#include "SkeletonData.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KivSpine
{
namespace
{
// Zero counts as positive. A sign of 0 would wipe out the magnitude it multiplies in blendScale,
// and a scale of 0 could not grow again while mixing out.
float signOf(float v)
{
    return v < 0 ? -1.0f : 1.0f;
}

// One value written with `blend`, for properties whose animated value is absolute.
void blendValue(float& value, float setup, float animated, float alpha, MixBlend blend)
{
    // With setup 10, animated 20, a current value of 30 and alpha 0.5, Setup gives 15, First and
    // Replace give 25, and Add gives 35.
    switch (blend)
    {
    case MixBlend::Setup:
        value = setup + (animated - setup) * alpha;
        break;
    case MixBlend::First:
    case MixBlend::Replace:
        value += (animated - value) * alpha;
        break;
    case MixBlend::Add:
        value += (animated - setup) * alpha;
        break;
    }
}

// Before a timeline's first key only Setup and First touch the property.
void blendBeforeFirstKey(float& value, float setup, float alpha, MixBlend blend)
{
    // Setup ignores alpha here, since the animated value counts as the setup value. Replace and
    // Add fall through and leave the property alone.
    if (blend == MixBlend::Setup)
        value = setup;
    else if (blend == MixBlend::First)
        value += (setup - value) * alpha;
}

// Null for an inactive bone, which the bone timelines take as nothing to do.
Bone* activeBone(Skeleton& skeleton, int index)
{
    Bone& bone = skeleton.boneAt(static_cast<size_t>(index));
    return bone.isActive() ? &bone : nullptr;
}

// A slot has no active state of its own here: it follows its bone.
Slot* activeSlot(Skeleton& skeleton, int index)
{
    Slot& slot = skeleton.slotAt(static_cast<size_t>(index));
    return slot.getBone().isActive() ? &slot : nullptr;
}
} // namespace

// ---- Timeline ----

Timeline::Timeline(TimelineType type, int propertyId, size_t keyCount)
    : times(keyCount, 0.0f), curves(keyCount > 0 ? keyCount - 1 : 0), type(type), propertyId(propertyId)
{
}

// Finds the first key after `time` and steps back one. With keys at 0, 0.5 and 1, time 0.5 gives
// key 1; among keys of equal time the last one wins. Before the first key the result is 0, which
// keeps the subtraction from wrapping below zero.
size_t Timeline::keyAt(float time) const
{
    const auto after = std::upper_bound(times.begin(), times.end(), time);
    return after == times.begin() ? 0 : static_cast<size_t>(after - times.begin()) - 1;
}

float Timeline::progress(float time, size_t& key) const
{
    key = keyAt(time);
    // On the last key there is no next key and no curve, so the share is 0 and callers must not
    // read key + 1.
    if (key + 1 >= times.size()) return 0.0f;
    const float span = times[key + 1] - times[key];
    // Keys at 1 and 3 give a share of 0.25 at time 1.5, before the curve bends it. The test on the
    // span guards the division.
    const float p = span > 0 ? (time - times[key]) / span : 1.0f;
    return curves.percent(key, p);
}

CurveTimeline::CurveTimeline(TimelineType type, int propertyId, size_t keyCount, size_t channels)
    : Timeline(type, propertyId, keyCount), channels(channels), values(keyCount * channels, 0.0f)
{
}

// `keyValues` must hold one float per channel, and `key` must be below the key count; neither is
// checked. Times have to ascend with the key index for keyAt to work.
void CurveTimeline::setKey(size_t key, float time, const float* keyValues)
{
    times[key] = time;
    std::copy(keyValues, keyValues + channels, values.begin() + static_cast<std::ptrdiff_t>(key * channels));
}

void CurveTimeline::valuesAt(float time, float* out) const
{
    size_t key;
    const float p = progress(time, key);
    const float* from = keyValues(key);
    // More than a shortcut: on the last key the share is 0, and reading key + 1 would run past the
    // end of the values.
    if (p == 0.0f)
    {
        std::copy(from, from + channels, out);
        return;
    }
    const float* to = keyValues(key + 1);
    for (size_t i = 0; i < channels; ++i)
        out[i] = from[i] + (to[i] - from[i]) * p;
}

// ---- Bone timelines ----

RotateTimeline::RotateTimeline(int boneIndex, int propertyId, size_t keyCount)
    : CurveTimeline(TimelineType::Rotate, propertyId, keyCount, 1), boneIndex(boneIndex)
{
}

// Interpolates the wrapped difference instead of the raw one. From 170 to -170 the difference of
// -340 becomes 20, so halfway gives 180 and not 0. The result may leave [-180, 180).
float RotateTimeline::angleAt(float time) const
{
    size_t key;
    const float p = progress(time, key);
    const float from = keyValues(key)[0];
    if (p == 0.0f) return from;
    return from + wrapDegrees(keyValues(key + 1)[0] - from) * p;
}

void RotateTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                           MixBlend blend, MixDirection) const
{
    Bone* bone = activeBone(skeleton, boneIndex);
    if (!bone) return;
    const float setup = bone->getData().rotation;
    // Needs at least one key, as front() is undefined on an empty vector. The other bone and slot
    // timelines rely on the same.
    if (time < times.front())
    {
        if (blend == MixBlend::Setup)
            bone->rotation = setup;
        else if (blend == MixBlend::First)
            bone->rotation += wrapDegrees(setup - bone->rotation) * alpha;
        return;
    }
    const float delta = angleAt(time);
    switch (blend)
    {
    case MixBlend::Setup:
        bone->rotation = setup + delta * alpha;
        break;
    case MixBlend::First:
    case MixBlend::Replace:
        // Turn toward the animated angle the shorter way round.
        bone->rotation += wrapDegrees(setup + delta - bone->rotation) * alpha;
        break;
    // The keyed angle is already relative to setup, so it is added without subtracting setup
    // first.
    case MixBlend::Add:
        bone->rotation += delta * alpha;
        break;
    }
}

BoneOffsetTimeline::BoneOffsetTimeline(TimelineType type, int boneIndex, int propertyId, size_t keyCount)
    : CurveTimeline(type, propertyId, keyCount, 2), boneIndex(boneIndex)
{
    // Picks the target fields once through member pointers, so apply has a single path for both
    // kinds. Every type other than Shear works on x and y.
    const bool shear = type == TimelineType::Shear;
    fieldX = shear ? &Bone::shearX : &Bone::x;
    fieldY = shear ? &Bone::shearY : &Bone::y;
    setupX = shear ? &BoneData::shearX : &BoneData::x;
    setupY = shear ? &BoneData::shearY : &BoneData::y;
}

void BoneOffsetTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                               MixBlend blend, MixDirection) const
{
    Bone* bone = activeBone(skeleton, boneIndex);
    if (!bone) return;
    const BoneData& setup = bone->getData();
    float& x = bone->*fieldX;
    float& y = bone->*fieldY;
    if (time < times.front())
    {
        blendBeforeFirstKey(x, setup.*setupX, alpha, blend);
        blendBeforeFirstKey(y, setup.*setupY, alpha, blend);
        return;
    }
    float offset[2];
    valuesAt(time, offset);
    // Keys hold offsets while blendValue expects an absolute value, so setup is added first. For
    // Add it cancels out again and only the offset times alpha remains.
    blendValue(x, setup.*setupX, setup.*setupX + offset[0], alpha, blend);
    blendValue(y, setup.*setupY, setup.*setupY + offset[1], alpha, blend);
}

ScaleTimeline::ScaleTimeline(int boneIndex, int propertyId, size_t keyCount)
    : CurveTimeline(TimelineType::Scale, propertyId, keyCount, 2), boneIndex(boneIndex)
{
}

namespace
{
// Scale crossfades blend magnitudes and never pass through zero: mixing in takes the
// animated sign at once, mixing out keeps the current one until the mix ends.
void blendScale(float& value, float setup, float animated, float alpha, MixBlend blend,
                MixDirection direction)
{
    // Must come before the full-alpha case, which would overwrite the value instead of adding to
    // it.
    if (blend == MixBlend::Add)
    {
        value += (animated - setup) * alpha;
        return;
    }
    // At full alpha the animated scale is taken as it is, sign included, in both directions.
    if (alpha == 1.0f)
    {
        value = animated;
        return;
    }
    const float from = blend == MixBlend::Setup ? setup : value;
    // From 2 to an animated -1 at alpha 0.5, mixing out aims at 1 and gives 1.5, while mixing in
    // starts from -2 and gives -1.5. Neither passes through 0.
    if (direction == MixDirection::Out)
        value = from + (std::abs(animated) * signOf(from) - from) * alpha;
    else
    {
        const float signedFrom = std::abs(from) * signOf(animated);
        value = signedFrom + (animated - signedFrom) * alpha;
    }
}
} // namespace

void ScaleTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                          MixBlend blend, MixDirection direction) const
{
    Bone* bone = activeBone(skeleton, boneIndex);
    if (!bone) return;
    const BoneData& setup = bone->getData();
    if (time < times.front())
    {
        blendBeforeFirstKey(bone->scaleX, setup.scaleX, alpha, blend);
        blendBeforeFirstKey(bone->scaleY, setup.scaleY, alpha, blend);
        return;
    }
    float factor[2];
    valuesAt(time, factor);
    // Scale keys are factors of the setup scale: setup 2 with factor 1.5 animates to 3. A factor
    // of 1 therefore adds nothing under Add.
    blendScale(bone->scaleX, setup.scaleX, setup.scaleX * factor[0], alpha, blend, direction);
    blendScale(bone->scaleY, setup.scaleY, setup.scaleY * factor[1], alpha, blend, direction);
}

// ---- Slot timelines ----

ColorTimeline::ColorTimeline(bool twoColor, int slotIndex, int propertyId, size_t keyCount)
    : CurveTimeline(twoColor ? TimelineType::TwoColor : TimelineType::Color, propertyId, keyCount,
                    twoColor ? 7 : 4),
      slotIndex(slotIndex)
{
}

void ColorTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                          MixBlend blend, MixDirection) const
{
    Slot* slot = activeSlot(skeleton, slotIndex);
    if (!slot) return;
    const SlotData& setup = slot->getData();
    Color& light = slot->getColor();
    Color& dark = slot->getDarkColor();
    // The channel count set by the constructor is what tells the two kinds apart.
    const bool twoColor = getChannels() == 7;
    if (time < times.front())
    {
        if (blend == MixBlend::Setup)
        {
            light = setup.color;
            dark = setup.darkColor;
        }
        else if (blend == MixBlend::First)
        {
            light.blendToward(setup.color, alpha);
            dark.blendToward(setup.darkColor, alpha);
        }
        return;
    }
    // Sized for the larger kind. With four channels the last three entries stay unset and must not
    // be read.
    float v[7];
    valuesAt(time, v);
    const Color animatedLight(v[0], v[1], v[2], v[3]);
    const Color animatedDark = twoColor ? Color(v[4], v[5], v[6], 1.0f) : dark;
    // Starting again from the setup colour makes the blend below independent of what the slot held
    // before.
    if (blend == MixBlend::Setup)
    {
        light = setup.color;
        if (twoColor) dark = setup.darkColor;
    }
    // Colours are absolute: adding blends like replacing.
    light.blendToward(animatedLight, alpha);
    if (twoColor) dark.blendToward(animatedDark, alpha);
}

AttachmentTimeline::AttachmentTimeline(int slotIndex, int propertyId, size_t keyCount)
    : Timeline(TimelineType::Attachment, propertyId, keyCount), slotIndex(slotIndex), names(keyCount)
{
}

void AttachmentTimeline::setKey(size_t key, float time, std::string attachmentName)
{
    times[key] = time;
    names[key] = std::move(attachmentName);
}

// Names cannot be mixed, so alpha is ignored and the name of the last key reached holds until the
// next one.
void AttachmentTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float,
                               MixBlend blend, MixDirection direction) const
{
    Slot* slot = activeSlot(skeleton, slotIndex);
    if (!slot) return;
    // Mixing out restores the setup attachment under Setup only, at any time. Mixing in restores
    // it before the first key, under Setup or First.
    const bool toSetup = direction == MixDirection::Out
                             ? blend == MixBlend::Setup
                             : time < times.front() && (blend == MixBlend::Setup || blend == MixBlend::First);
    if (toSetup)
    {
        slot->setAttachment(skeleton.getAttachment(slotIndex, slot->getData().attachmentName));
        return;
    }
    // What remains here is mixing out under another blend, or Replace and Add before the first
    // key: both keep the current attachment. It also ensures that keyAt is given a time it can
    // serve.
    if (direction == MixDirection::Out || time < times.front()) return;
    const std::string& name = names[keyAt(time)];
    slot->setAttachment(name.empty() ? nullptr : skeleton.getAttachment(slotIndex, name));
}

DeformTimeline::DeformTimeline(int slotIndex, VertexAttachment& attachment, int propertyId, size_t keyCount)
    : Timeline(TimelineType::Deform, propertyId, keyCount), slotIndex(slotIndex), attachment(&attachment),
      keys(keyCount)
{
}

void DeformTimeline::setKey(size_t key, float time, std::vector<float> vertices)
{
    times[key] = time;
    keys[key] = std::move(vertices);
}

void DeformTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                           MixBlend blend, MixDirection) const
{
    Slot* slot = activeSlot(skeleton, slotIndex);
    if (!slot || !slot->getAttachment()) return;
    const AttachmentType shown = slot->getAttachment()->getType();
    // These types must be turned away before the cast below, which does no check at run time.
    if (shown == AttachmentType::Region || shown == AttachmentType::Point) return;
    // Compares the shown attachment's deformAttachment, not the attachment itself, so another
    // attachment that refers to this one takes the same keys.
    if (static_cast<const VertexAttachment*>(slot->getAttachment())->deformAttachment != attachment) return;

    std::vector<float>& deform = slot->getDeform();
    // The first key sets the length for all: the loops read this many floats from every key used,
    // and from the setup vertices when the attachment is unweighted.
    const size_t count = keys.front().size();
    const bool weighted = attachment->isWeighted();
    const std::vector<float>& setupVertices = attachment->vertices;
    if (deform.size() != count) blend = MixBlend::Setup; // nothing deformed yet: start from the setup shape

    if (time < times.front())
    {
        // An empty deform stands for the setup shape, so a full return to setup clears the list
        // instead of copying vertices. Replace and Add leave it as it is.
        if (blend == MixBlend::Setup || alpha == 1.0f)
        {
            if (blend == MixBlend::Setup || blend == MixBlend::First) deform.clear();
            return;
        }
        if (blend != MixBlend::First) return;
        for (size_t i = 0; i < count; ++i)
            deform[i] += ((weighted ? 0.0f : setupVertices[i]) - deform[i]) * alpha;
        return;
    }

    size_t key;
    const float p = progress(time, key);
    const std::vector<float>& from = keys[key];
    // Without a share there may be no next key, so `to` then refers to the same key and the loop
    // needs no special case.
    const std::vector<float>& to = p == 0.0f ? from : keys[key + 1];
    // Any change of length happens together with the forced Setup blend, which overwrites each
    // element, so the zeros added here never enter a result.
    deform.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const float animated = from[i] + (to[i] - from[i]) * p;
        // Weighted attachments hold their deform as offsets, for which setup is 0; unweighted ones
        // hold positions.
        const float setup = weighted ? 0.0f : setupVertices[i];
        blendValue(deform[i], setup, animated, alpha, blend);
    }
}

// ---- Draw order and events ----

DrawOrderTimeline::DrawOrderTimeline(int propertyId, size_t keyCount)
    : Timeline(TimelineType::DrawOrder, propertyId, keyCount), orders(keyCount)
{
}

void DrawOrderTimeline::setKey(size_t key, float time, std::vector<int> order)
{
    times[key] = time;
    orders[key] = std::move(order);
}

// Rewrites the draw order from the slot list, which itself stays in setup order, so slot indices
// keep their meaning. Alpha is ignored, as an order cannot be mixed.
void DrawOrderTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float,
                              MixBlend blend, MixDirection direction) const
{
    std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
    const std::vector<Slot*>& slots = skeleton.getSlots();
    const bool toSetup = direction == MixDirection::Out
                             ? blend == MixBlend::Setup
                             : time < times.front() && (blend == MixBlend::Setup || blend == MixBlend::First);
    if (toSetup)
    {
        // Overwrites in place, so the draw order must already have as many entries as there are
        // slots.
        std::copy(slots.begin(), slots.end(), drawOrder.begin());
        return;
    }
    if (direction == MixDirection::Out || time < times.front()) return;
    const std::vector<int>& order = orders[keyAt(time)];
    // An order of {2, 0, 1} draws slot 2 first, then 0, then 1. Places beyond the end of a shorter
    // order would keep their previous slot.
    if (order.empty())
        std::copy(slots.begin(), slots.end(), drawOrder.begin());
    else
        for (size_t i = 0; i < order.size(); ++i)
            drawOrder[i] = slots[static_cast<size_t>(order[i])];
}

EventTimeline::EventTimeline(int propertyId, size_t keyCount)
    : Timeline(TimelineType::Event, propertyId, keyCount), events(keyCount)
{
}

EventTimeline::~EventTimeline() = default;

void EventTimeline::setKey(size_t key, std::unique_ptr<Event> event)
{
    // The time is read before the move, which leaves `event` null.
    times[key] = event->getTime();
    events[key] = std::move(event);
}

// Takes keys after `after` up to and including `upTo`, so calls with adjoining intervals report a
// key once. With keys at 0, 0.5 and 1, the interval from 0 to 0.5 yields only the key at 0.5. The
// pointers handed out stay owned by the timeline.
void EventTimeline::collect(float after, float upTo, std::vector<Event*>& out) const
{
    auto it = std::upper_bound(times.begin(), times.end(), after);
    for (; it != times.end() && *it <= upTo; ++it)
        out.push_back(events[static_cast<size_t>(it - times.begin())].get());
}

void EventTimeline::apply(Skeleton&, float lastTime, float time, std::vector<Event*>* out, float, MixBlend,
                          MixDirection) const
{
    if (!out || times.empty()) return;
    // With keys at 0 and 0.95, going from 0.9 to 0.1 yields the event at 0.95 first, then the one
    // at 0.
    if (lastTime > time)
    {
        // Wrapped round a loop: the keys after the last time, then from the start.
        collect(lastTime, std::numeric_limits<float>::max(), *out);
        // The lower end is excluded, so starting from 0 would miss a key at time 0.
        lastTime = -1.0f;
    }
    // Equal times make an empty interval, so applying the same time twice repeats no event.
    collect(lastTime, time, *out);
}

} // namespace KivSpine
