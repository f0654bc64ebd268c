/*
 * Plays animations on numbered tracks and mixes them into one pose. The set, add and clear calls
 * link entries as current, next and mixingFrom; update then advances their times, and apply poses
 * the skeleton and records the times it reached. Those recorded times drive the next update, which
 * hands a track over or ends it only after apply has got that far, so the two calls are meant to
 * alternate. A start or an end marks the mixing modes stale and the next apply rebuilds them.
 * Notifications collect in one list, which drain delivers before disposed entries return to the
 * pool.
 */
#include "AnimationState.hpp"

#include "Animation.hpp"
#include "Event.hpp"
#include "Skeleton.hpp"
#include "SkeletonData.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KivSpine
{
// ---- AnimationStateData ----

AnimationStateData::AnimationStateData(SkeletonData* skeletonData) : skeletonData(skeletonData) {}

bool AnimationStateData::setMix(std::string_view fromName, std::string_view toName, float seconds)
{
    const Animation* from = skeletonData ? skeletonData->findAnimation(fromName) : nullptr;
    const Animation* to = skeletonData ? skeletonData->findAnimation(toName) : nullptr;
    if (!from || !to) return false;
    setMix(from, to, seconds);
    return true;
}

void AnimationStateData::setMix(const Animation* from, const Animation* to, float seconds)
{
    mixes[{from, to}] = seconds;
}

// The pair is ordered: a mix set from A to B is not used from B to A, which gets the default
// unless it was set too.
float AnimationStateData::getMix(const Animation* from, const Animation* to) const
{
    const auto it = mixes.find({from, to});
    return it == mixes.end() ? defaultMix : it->second;
}

// ---- TrackEntry ----

float TrackEntry::getAnimationTime() const
{
    // With a start of 1, an end of 3 and a track time of 5, a loop gives fmod(5, 2) + 1 = 2, while
    // a single play holds at 3. An empty span is handled apart because fmod by 0 gives NaN.
    if (loop)
    {
        const float duration = animationEnd - animationStart;
        return duration == 0 ? animationStart : std::fmod(trackTime, duration) + animationStart;
    }
    return std::min(trackTime + animationStart, animationEnd);
}

// Assigning a fresh entry also drops the links, the listeners and the retired flag; left set, that
// flag would stop drain from pooling the entry a second time. The tables must end up empty, as an
// empty rotationMemory marks the first frame of a mix.
void TrackEntry::reset()
{
    // Vectors keep their capacity so a reused entry does not allocate again.
    auto keptModes = std::move(modes);
    auto keptHoldMix = std::move(holdMix);
    auto keptRotation = std::move(rotationMemory);
    *this = TrackEntry();
    modes = std::move(keptModes);
    holdMix = std::move(keptHoldMix);
    rotationMemory = std::move(keptRotation);
    modes.clear();
    holdMix.clear();
    rotationMemory.clear();
}

// ---- AnimationState ----

AnimationState::AnimationState(AnimationStateData* stateData) : data(stateData)
{
    const SkeletonData* skeletonData = data ? data->getSkeletonData() : nullptr;
    // One mark per numbered property, used by computeHoldModes to tell who keys it first. Without
    // skeleton data the table is empty and markProperty treats each id as unseen.
    propertyMarks.assign(skeletonData ? static_cast<size_t>(skeletonData->propertyCount()) : 0, 0);
    if (skeletonData)
        for (const auto& animation : skeletonData->getAnimations())
            mostTimelines = std::max(mostTimelines, animation->getTimelines().size());
    firedEvents.reserve(16);
    notifications.reserve(16);
}

// Entries go with the state without notifications: listeners may belong to objects that
// are being destroyed too.
AnimationState::~AnimationState() = default;

Animation* AnimationState::getEmptyAnimation()
{
    // One instance shared by all states. It keys nothing, so the entries it replaces find no
    // shared property in it and fade towards setup. Its duration is 0, so the callers' trackEnd
    // decides how long it stays.
    static Animation empty("<empty>", {}, 0);
    return &empty;
}

// entryStorage owns the entries for the state's lifetime, while freeEntries and the tracks only
// point to them. `last` is the entry to mix from and serves just to look up the mix duration;
// without it the new entry starts with no mix.
TrackEntry* AnimationState::obtainEntry(size_t track, Animation* animation, bool loop, TrackEntry* last)
{
    TrackEntry* entry;
    if (freeEntries.empty())
    {
        entryStorage.push_back(std::make_unique<TrackEntry>());
        entry = entryStorage.back().get();
        // Sized once for any animation, so a reused entry never grows its tables.
        entry->modes.reserve(mostTimelines);
        entry->holdMix.reserve(mostTimelines);
        entry->rotationMemory.reserve(mostTimelines);
    }
    else
    {
        entry = freeEntries.back();
        freeEntries.pop_back();
        entry->reset();
    }
    entry->trackIndex = track;
    entry->animation = animation;
    entry->loop = loop;
    entry->animationEnd = animation->getDuration();
    entry->trackEnd = std::numeric_limits<float>::max();
    entry->mixDuration = last && data ? data->getMix(last->animation, animation) : 0.0f;
    return entry;
}

TrackEntry* AnimationState::trackSlot(size_t track)
{
    if (track >= tracks.size()) tracks.resize(track + 1, nullptr);
    return tracks[track];
}

TrackEntry* AnimationState::getCurrent(size_t track) const
{
    return track < tracks.size() ? tracks[track] : nullptr;
}

// Makes `entry` current and turns the old current entry into its mixingFrom. If the old one was
// 0.1 s into a 0.4 s mix, interruptAlpha is multiplied by 0.25, and applyMixingFrom starts fading
// the old entry from that share, so the pose does not jump. It only queues notifications; the
// callers drain.
void AnimationState::setCurrent(size_t track, TrackEntry* entry, bool interrupt)
{
    TrackEntry* from = trackSlot(track);
    tracks[track] = entry;
    if (from)
    {
        if (interrupt) queue(EventType::Interrupt, from);
        entry->mixingFrom = from;
        from->mixingTo = entry;
        entry->mixTime = 0;
        // Interrupting a mix: the older entries fade from where that mix had got to.
        if (from->mixingFrom && from->mixDuration > 0)
            entry->interruptAlpha *= std::min(1.0f, from->mixTime / from->mixDuration);
        // The remembered turns belong to its time as current entry. Clearing them makes its first
        // apply as an outgoing entry choose the turns anew.
        from->rotationMemory.clear();
    }
    queue(EventType::Start, entry);
}

// Queued entries never started, so they get a dispose without an end. Their own next links stay
// intact for the walk; only the link from `entry` is cut.
void AnimationState::disposeNext(TrackEntry* entry)
{
    for (TrackEntry* next = entry->next; next; next = next->next)
        queue(EventType::Dispose, next);
    entry->next = nullptr;
}

TrackEntry* AnimationState::setAnimation(size_t track, Animation* animation, bool loop)
{
    if (!animation) return nullptr;
    bool interrupt = true;
    TrackEntry* current = trackSlot(track);
    if (current)
    {
        // nextTrackLast leaves -1 when apply first reaches the entry, so -1 means it has not shown
        // in any pose yet. Mixing from it would fade out something that was never visible.
        if (current->nextTrackLast == -1)
        {
            // Never applied: drop it and mix from what it was mixing from.
            tracks[track] = current->mixingFrom;
            queue(EventType::Interrupt, current);
            queueEnd(current);
            disposeNext(current);
            // The older entry becomes the one to mix from, both for the mix duration lookup and in
            // setCurrent. Its interrupt was raised when the dropped entry took over, hence no
            // second one.
            current = current->mixingFrom;
            interrupt = false;
        }
        else
            disposeNext(current);
    }
    TrackEntry* entry = obtainEntry(track, animation, loop, current);
    setCurrent(track, entry, interrupt);
    drain();
    return entry;
}

TrackEntry* AnimationState::setAnimation(size_t track, std::string_view animationName, bool loop)
{
    SkeletonData* skeletonData = data ? data->getSkeletonData() : nullptr;
    return setAnimation(track, skeletonData ? skeletonData->findAnimation(animationName) : nullptr, loop);
}

// Turns a delay into the track time of `last` at which the next entry takes over. With delay 0,
// mix 0.5 and a duration of 2, a single play at 0.5 gives 1.5, and a loop at track time 5 gives 2
// * (1 + 2) - 0.5 = 5.5, so the mix ends with the running loop. A single play already past its end
// counts from its present track time.
float AnimationState::queuedDelay(const TrackEntry* last, float delay, float mix) const
{
    if (delay > 0) return delay;
    const float duration = last->animationEnd - last->animationStart;
    if (duration == 0) return last->trackTime + delay; // switch on the next update
    const float end = last->loop ? duration * (1 + std::floor(last->trackTime / duration))
                                 : std::max(duration, last->trackTime);
    return delay + end - mix;
}

TrackEntry* AnimationState::enqueue(size_t track, Animation* animation, bool loop, float delay,
                                    const float* mixDuration)
{
    if (!animation) return nullptr;
    TrackEntry* last = trackSlot(track);
    while (last && last->next)
        last = last->next;
    TrackEntry* entry = obtainEntry(track, animation, loop, last);
    // This must come before queuedDelay, which subtracts the mix duration from the takeover time.
    if (mixDuration) entry->mixDuration = *mixDuration;
    // With nothing to follow, the entry becomes current at once. Its delay then means a wait
    // before playing, so negative values are clamped to 0.
    if (!last)
    {
        entry->delay = std::max(0.0f, delay); // waits before it starts to play
        setCurrent(track, entry, true);
        drain();
        return entry;
    }
    last->next = entry;
    entry->delay = queuedDelay(last, delay, entry->mixDuration);
    return entry;
}

TrackEntry* AnimationState::addAnimation(size_t track, Animation* animation, bool loop, float delay)
{
    return enqueue(track, animation, loop, delay, nullptr);
}

TrackEntry* AnimationState::addAnimation(size_t track, std::string_view animationName, bool loop, float delay)
{
    SkeletonData* skeletonData = data ? data->getSkeletonData() : nullptr;
    return addAnimation(track, skeletonData ? skeletonData->findAnimation(animationName) : nullptr, loop,
                        delay);
}

TrackEntry* AnimationState::setEmptyAnimation(size_t track, float mixDuration)
{
    TrackEntry* entry = setAnimation(track, getEmptyAnimation(), false);
    // Replaces the duration looked up for the pair. With trackEnd equal to it, update can remove
    // the empty entry once the mix has run and mixingFrom is gone.
    entry->mixDuration = mixDuration;
    entry->trackEnd = mixDuration;
    return entry;
}

TrackEntry* AnimationState::addEmptyAnimation(size_t track, float mixDuration, float delay)
{
    // The mix out is timed by its own duration, so with no positive delay it ends where
    // the previous entry ends.
    TrackEntry* entry = enqueue(track, getEmptyAnimation(), false, delay, &mixDuration);
    entry->trackEnd = mixDuration;
    return entry;
}

void AnimationState::setEmptyAnimations(float mixDuration)
{
    // When called from a listener, draining is already true and stays so. The final drain then
    // returns at once, and the outer pass delivers what was queued here.
    const bool wasDraining = draining;
    draining = true; // one delivery for all tracks
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i]) setEmptyAnimation(i, mixDuration);
    draining = wasDraining;
    drain();
}

void AnimationState::clearTrack(size_t track)
{
    if (track >= tracks.size() || !tracks[track]) return;
    TrackEntry* current = tracks[track];
    queueEnd(current);
    disposeNext(current);
    // Ends the current entry and then those it was mixing out, newest first. Both links are cut on
    // the way, so a listener that gets one of these entries cannot walk to the others through
    // them.
    for (TrackEntry* entry = current; entry->mixingFrom;)
    {
        TrackEntry* from = entry->mixingFrom;
        queueEnd(from);
        entry->mixingFrom = nullptr;
        from->mixingTo = nullptr;
        entry = from;
    }
    tracks[track] = nullptr;
    drain();
}

void AnimationState::clearTracks()
{
    const bool wasDraining = draining;
    draining = true;
    for (size_t i = 0; i < tracks.size(); ++i)
        clearTrack(i);
    // Emptied before the drain, so a track that a listener sets during delivery is not wiped
    // again.
    tracks.clear();
    draining = wasDraining;
    drain();
}

// ---- update ----

void AnimationState::update(float delta)
{
    delta *= timeScale;
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        TrackEntry* current = tracks[i];
        if (!current) continue;
        // Takes over the times the last apply reached. The coming apply covers the span from there
        // to the new time, which decides the events and loop ends it reports.
        current->animationLast = current->nextAnimationLast;
        current->trackLast = current->nextTrackLast;
        float currentDelta = delta * current->timeScale;

        if (current->delay > 0)
        {
            // With a delay of 0.1 and a step of 0.25, the delay falls to -0.15 and the remaining
            // 0.15 is played in this same step. While the delay stays positive the whole track
            // stands still, its mix included.
            current->delay -= currentDelta;
            if (current->delay > 0) continue;
            currentDelta = -current->delay;
            current->delay = 0;
        }

        if (TrackEntry* next = current->next)
        {
            // Measured from trackLast, the time last applied, so the current entry is shown at or
            // past the takeover point before it is replaced. With a takeover at 1, trackLast 1.25,
            // a step of 0.5 and both time scales 1, the next entry starts at 0.25 + 0.5 = 0.75.
            const float overshoot = current->trackLast - next->delay;
            if (overshoot >= 0)
            {
                // The queued entry takes over and keeps the time past its start.
                next->delay = 0;
                next->trackTime +=
                    current->timeScale == 0 ? 0 : (overshoot / current->timeScale + delta) * next->timeScale;
                current->trackTime += currentDelta;
                setCurrent(i, next, true);
                // setCurrent has just set the new mix to 0 and the continue below skips
                // updateMixingFrom, so the mixes along the chain get this step here.
                for (TrackEntry* e = next; e->mixingFrom; e = e->mixingFrom)
                    e->mixTime += delta;
                continue;
            }
        }
        else if (current->trackLast >= current->trackEnd && !current->mixingFrom)
        {
            // Tested against trackLast rather than trackTime, so apply has already run once at or
            // past the track end with a mix of 0, which put the keyed values back.
            tracks[i] = nullptr;
            queueEnd(current);
            disposeNext(current);
            continue;
        }

        if (current->mixingFrom && updateMixingFrom(current, delta))
        {
            // Every entry mixed out is done: end them all.
            TrackEntry* from = current->mixingFrom;
            // Unlinked before the end notifications go out, so the current entry no longer leads
            // to ended ones. The links among the older entries stay for the walk.
            current->mixingFrom = nullptr;
            if (from) from->mixingTo = nullptr;
            for (; from; from = from->mixingFrom)
                queueEnd(from);
        }
        current->trackTime += currentDelta;
    }
    drain();
}

// Advances the entries `to` mixes out; true once none of them is needed any more.
bool AnimationState::updateMixingFrom(TrackEntry* to, float delta)
{
    TrackEntry* from = to->mixingFrom;
    if (!from) return true;
    // Older mixes go first, and their result decides the return value: an entry whose own mix is
    // over still reports false while an older mix runs, so update keeps the chain.
    const bool finished = updateMixingFrom(from, delta);
    from->animationLast = from->nextAnimationLast;
    from->trackLast = from->nextTrackLast;

    // mixTime > 0 makes sure the outgoing entry was applied at least once.
    if (to->mixTime > 0 && to->mixTime >= to->mixDuration)
    {
        // totalAlpha is the strength the outgoing entry had in the last apply. At 0 it adds
        // nothing and can leave the chain early; a held entry keeps a strength above 0 and stays
        // until the whole chain is done. Its interruptAlpha moves to `to`, which now mixes from
        // the next older entry.
        if (from->totalAlpha == 0 || to->mixDuration == 0)
        {
            to->mixingFrom = from->mixingFrom;
            if (from->mixingFrom) from->mixingFrom->mixingTo = to;
            to->interruptAlpha = from->interruptAlpha;
            queueEnd(from);
        }
        return finished;
    }
    // Not reached once the mix is over, so a held outgoing entry freezes at its last time.
    from->trackTime += delta * from->timeScale;
    to->mixTime += delta;
    return false;
}

// ---- apply ----

bool AnimationState::apply(Skeleton& skeleton)
{
    // Timelines index bones and slots of this state's skeleton data only.
    if (!data || &skeleton.getData() != data->getSkeletonData()) return false;
    // Runs before any mixing because the loops below index modes by timeline, and because holdMix
    // may still point to an entry that has ended since.
    if (animationsChanged) computeHoldModes();
    bool applied = false;
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        TrackEntry* current = tracks[i];
        if (!current || current->delay > 0) continue;
        applied = true;
        const MixBlend blend = i == 0 ? MixBlend::First : current->mixBlend;

        float mix = current->alpha;
        // The outgoing entries pose the skeleton first, then the current one is laid over them
        // with its alpha scaled by how far it has mixed in.
        if (current->mixingFrom)
            mix *= applyMixingFrom(current, skeleton, blend);
        else if (current->trackTime >= current->trackEnd && !current->next)
            mix = 0; // last apply before the track clears: back to setup

        const float animationLast = current->animationLast;
        const float animationTime = current->getAnimationTime();
        const auto& timelines = current->animation->getTimelines();
        // At full strength on track 0 no earlier value can show through, and additive timelines
        // build on the present value anyway, so neither needs modes or remembered turns.
        if ((i == 0 && mix == 1) || blend == MixBlend::Add)
        {
            for (const auto& timeline : timelines)
                timeline->apply(skeleton, animationLast, animationTime, &firedEvents, mix, blend,
                                MixDirection::In);
        }
        else
        {
            const bool firstFrame = current->rotationMemory.empty();
            if (firstFrame) current->rotationMemory.assign(timelines.size(), 0.0f);
            for (size_t t = 0; t < timelines.size(); ++t)
            {
                const Timeline& timeline = *timelines[t];
                const MixBlend timelineBlend =
                    current->modes[t] == TrackEntry::Mode::Subsequent ? blend : MixBlend::Setup;
                if (timeline.getType() == TimelineType::Rotate)
                    applyRotation(timeline, skeleton, animationTime, mix, timelineBlend,
                                  current->rotationMemory[t], firstFrame);
                else
                    timeline.apply(skeleton, animationLast, animationTime, &firedEvents, mix, timelineBlend,
                                   MixDirection::In);
            }
        }
        queueEvents(current, animationTime);
        firedEvents.clear();
        // update copies these into animationLast and trackLast. A second apply before the next
        // update therefore covers the same span of time again.
        current->nextAnimationLast = animationTime;
        current->nextTrackLast = current->trackTime;
    }
    drain();
    return applied;
}

// Applies the entries `to` mixes out, oldest first; returns how far `to` has mixed in.
float AnimationState::applyMixingFrom(TrackEntry* to, Skeleton& skeleton, MixBlend blend)
{
    TrackEntry* from = to->mixingFrom;
    // The older mix is laid down first so that this entry can blend over it. Its return value is
    // not needed, as interruptAlpha already carries how far that mix had got.
    if (from->mixingFrom) applyMixingFrom(from, skeleton, blend);

    float mix;
    if (to->mixDuration == 0)
    {
        // A cut: one frame for the outgoing entry to put back what it keyed.
        mix = 1;
        if (blend == MixBlend::First) blend = MixBlend::Setup;
    }
    else
    {
        mix = std::min(1.0f, to->mixTime / to->mixDuration);
        if (blend != MixBlend::First) blend = from->mixBlend;
    }

    std::vector<Event*>* events = mix < from->eventThreshold ? &firedEvents : nullptr;
    const bool attachments = mix < from->attachmentThreshold;
    const bool drawOrder = mix < from->drawOrderThreshold;
    const float animationLast = from->animationLast;
    const float animationTime = from->getAnimationTime();
    const auto& timelines = from->animation->getTimelines();
    // alphaHold is the strength without the fade and alphaMix the strength with it. At 0.1 s into
    // a 0.4 s mix, mix is 0.25, so with both factors at 1 a held timeline stays at 1 while the
    // others drop to 0.75.
    const float alphaHold = from->alpha * to->interruptAlpha;
    const float alphaMix = alphaHold * (1 - mix);

    if (blend == MixBlend::Add)
    {
        for (const auto& timeline : timelines)
            timeline->apply(skeleton, animationLast, animationTime, events, alphaMix, blend,
                            MixDirection::Out);
        from->totalAlpha = alphaMix;
    }
    else
    {
        const bool firstFrame = from->rotationMemory.empty();
        if (firstFrame) from->rotationMemory.assign(timelines.size(), 0.0f);
        // Summed over the applied timelines, so it reaches 0 only when none of them adds anything.
        // updateMixingFrom reads it to decide on early removal.
        from->totalAlpha = 0;
        for (size_t t = 0; t < timelines.size(); ++t)
        {
            const Timeline& timeline = *timelines[t];
            MixBlend timelineBlend = MixBlend::Setup;
            float alpha = alphaMix;
            switch (from->modes[t])
            {
            case TrackEntry::Mode::Subsequent:
                if (!drawOrder && timeline.getType() == TimelineType::DrawOrder) continue;
                timelineBlend = blend;
                break;
            case TrackEntry::Mode::First:
                break;
            case TrackEntry::Mode::Hold:
                alpha = alphaHold;
                break;
            case TrackEntry::Mode::HoldSubsequent:
                timelineBlend = blend;
                alpha = alphaHold;
                break;
            case TrackEntry::Mode::HoldMix:
            {
                const TrackEntry* holder = from->holdMix[t];
                // The hold fades with the holder's mix, not with this entry's own: 0.3 s into a
                // 0.4 s mix leaves a quarter. computeHold picks only holders with a mixDuration
                // above 0, since it is the divisor here.
                alpha = alphaHold * std::max(0.0f, 1 - holder->mixTime / holder->mixDuration);
                break;
            }
            }
            from->totalAlpha += alpha;
            if (timeline.getType() == TimelineType::Rotate)
            {
                applyRotation(timeline, skeleton, animationTime, alpha, timelineBlend,
                              from->rotationMemory[t], firstFrame);
                continue;
            }
            // Below their thresholds attachment and draw-order keys still show; past them
            // an outgoing entry that keyed first puts the setup state back.
            MixDirection direction = MixDirection::Out;
            if ((timeline.getType() == TimelineType::Attachment && attachments) ||
                (timeline.getType() == TimelineType::DrawOrder && drawOrder))
                direction = MixDirection::In;
            timeline.apply(skeleton, animationLast, animationTime, events, alpha, timelineBlend, direction);
        }
    }

    // With the events withheld by the threshold, firedEvents is empty here, but a finished loop or
    // play of the outgoing entry is still reported.
    if (to->mixDuration > 0) queueEvents(from, animationTime);
    firedEvents.clear();
    from->nextAnimationLast = animationTime;
    from->nextTrackLast = from->trackTime;
    return mix;
}

// Rotation under a partial alpha. Crossing half a turn mid-mix must not flip the way the
// bone turns, so the turn chosen on the mix's first frame is followed continuously.
void AnimationState::applyRotation(const Timeline& timeline, Skeleton& skeleton, float time, float alpha,
                                   MixBlend blend, float& memory, bool firstFrame) const
{
    // The cast relies on the timeline being of type Rotate, which both callers test first.
    const auto& rotate = static_cast<const RotateTimeline&>(timeline);
    if (alpha == 1)
    {
        rotate.apply(skeleton, 0, time, nullptr, 1, blend, MixDirection::In);
        return;
    }
    Bone* bone = &skeleton.boneAt(static_cast<size_t>(rotate.getBoneIndex()));
    if (!bone->isActive()) return;
    const float setup = bone->getData().rotation;
    float from, to;
    // Before the first key there is no angle to blend to. Setup restores the setup rotation, First
    // moves towards it by alpha, and the other blends leave the bone alone.
    if (time < rotate.getTimes().front())
    {
        if (blend == MixBlend::Setup)
        {
            bone->rotation = setup;
            return;
        }
        if (blend != MixBlend::First) return;
        from = bone->rotation;
        to = setup;
    }
    else
    {
        from = blend == MixBlend::Setup ? setup : bone->rotation;
        to = setup + rotate.angleAt(time);
    }
    // If the last turn was 170 and the new one comes out as -175, round(345 / 360) = 1 adds a full
    // circle and gives 185. The bone keeps turning the same way instead of swinging back.
    float turn = wrapDegrees(to - from);
    if (!firstFrame) turn += 360.0f * std::round((memory - turn) / 360.0f);
    memory = turn;
    bone->rotation = from + turn * alpha;
}

// Queues the entry's fired events and its completion, in time order round a loop:
// events before the wrap, then complete, then events after it.
void AnimationState::queueEvents(TrackEntry* entry, float animationTime)
{
    const float start = entry->animationStart;
    const float end = entry->animationEnd;
    const float duration = end - start;
    size_t i = 0;
    const size_t count = firedEvents.size();
    // If animationLast is 0.8 in a loop of length 1 and the list holds events at 0.9 and then 0.1,
    // the first is queued here, the break leaves the second for the last loop, and the completion
    // lands between them.
    for (; i < count; ++i)
    {
        Event* event = firedEvents[i];
        if (event->getTime() <= entry->animationLast) break; // after the wrap
        if (event->getTime() <= end) queue(EventType::Event, entry, event);
    }

    bool complete;
    // With a duration of 2, going from track time 3.9 to 4.1 raises the floor from 1 to 2 and
    // reports a loop; several loops passed in one step give a single report. A trackLast of -1
    // means nothing was applied yet. A single play reports once, as animationLast has reached the
    // end afterwards.
    if (entry->loop)
        complete = duration == 0 || (entry->trackLast >= 0 && std::floor(entry->trackTime / duration) >
                                                                  std::floor(entry->trackLast / duration));
    else
        complete = animationTime >= end && entry->animationLast < end;
    if (complete) queue(EventType::Complete, entry);

    for (; i < count; ++i)
        if (firedEvents[i]->getTime() >= start) queue(EventType::Event, entry, firedEvents[i]);
}

// ---- mixing modes ----

bool AnimationState::markProperty(int propertyId)
{
    const size_t id = static_cast<size_t>(propertyId);
    if (propertyId < 0 || id >= propertyMarks.size())
        return true; // not numbered by this skeleton: treat as never seen
    if (propertyMarks[id]) return false;
    propertyMarks[id] = 1;
    return true;
}

// Looks without claiming. Ids outside the table count as unseen here too, which matches
// markProperty.
bool AnimationState::isMarked(int propertyId) const
{
    const size_t id = static_cast<size_t>(propertyId);
    return propertyId >= 0 && id < propertyMarks.size() && propertyMarks[id];
}

void AnimationState::computeHoldModes()
{
    animationsChanged = false;
    // Cleared once for all tracks, not per track, so that an entry on a higher track sees what
    // lower tracks key and blends over it.
    std::fill(propertyMarks.begin(), propertyMarks.end(), 0);
    // Oldest entry first on each track, lower tracks first: whoever keys a property first
    // blends it from setup, later ones from the value before them.
    for (TrackEntry* current : tracks)
    {
        if (!current) continue;
        TrackEntry* entry = current;
        while (entry->mixingFrom)
            entry = entry->mixingFrom;
        // An additive entry mixing out does not claim properties.
        for (; entry; entry = entry->mixingTo)
            computeHold(entry, !entry->mixingTo || entry->mixBlend != MixBlend::Add);
    }
}

void AnimationState::computeHold(TrackEntry* entry, bool claim)
{
    const TrackEntry* to = entry->mixingTo;
    const auto& timelines = entry->animation->getTimelines();
    const size_t count = timelines.size();
    entry->modes.assign(count, TrackEntry::Mode::First);
    entry->holdMix.assign(count, nullptr);
    // Read when the modes are rebuilt, so a change to holdPrevious takes effect at the first apply
    // after entries start or end.
    const bool holdAll = to && to->holdPrevious;
    for (size_t i = 0; i < count; ++i)
    {
        const Timeline& timeline = *timelines[i];
        const int id = timeline.getPropertyId();
        const bool seen = claim ? !markProperty(id) : isMarked(id);
        if (holdAll)
        {
            entry->modes[i] = seen ? TrackEntry::Mode::HoldSubsequent : TrackEntry::Mode::Hold;
            continue;
        }
        if (seen)
        {
            entry->modes[i] = TrackEntry::Mode::Subsequent;
            continue;
        }
        const TimelineType type = timeline.getType();
        if (!to || type == TimelineType::Attachment || type == TimelineType::DrawOrder ||
            type == TimelineType::Event || !to->animation->hasTimeline(id))
            continue; // First
        // The next entry keys it too: hold, fading with the first later entry that does not.
        entry->modes[i] = TrackEntry::Mode::Hold;
        // Take A mixing to B and B to C, where A and B key the property and C does not: A holds it
        // until C mixes in, so C becomes the holder. If C has no mix duration, or if all later
        // entries key the property, A keeps a plain Hold.
        for (TrackEntry* later = to->mixingTo; later; later = later->mixingTo)
        {
            if (later->animation->hasTimeline(id)) continue;
            if (later->mixDuration > 0)
            {
                entry->modes[i] = TrackEntry::Mode::HoldMix;
                entry->holdMix[i] = later;
            }
            break;
        }
    }
}

// ---- notifications ----

void AnimationState::queue(EventType type, TrackEntry* entry, Event* event)
{
    if (type == EventType::Start) animationsChanged = true;
    notifications.push_back({type, entry, event});
}

// The end goes before the dispose, since drain retires the entry once its dispose has been
// delivered. The flag makes the next apply rebuild the modes without this entry.
void AnimationState::queueEnd(TrackEntry* entry)
{
    animationsChanged = true;
    notifications.push_back({EventType::End, entry, nullptr});
    notifications.push_back({EventType::Dispose, entry, nullptr});
}

void AnimationState::drain()
{
    // A call made by a listener ends up here while the outer pass runs. It only leaves its
    // notifications in the list, which the outer loop reaches by checking the size anew.
    if (draining) return;
    draining = true;
    // By index and by copy: handlers may queue more, which is delivered in this pass.
    for (size_t i = 0; i < notifications.size(); ++i)
    {
        const Notification notification = notifications[i];
        notify(notification);
        // Pooled once, even should two disposals ever name the same entry.
        if (notification.type == EventType::Dispose && !notification.entry->retired)
        {
            notification.entry->retired = true;
            retired.push_back(notification.entry);
        }
    }
    notifications.clear();
    // Pooled after the loop, because obtainEntry resets what it hands out: a listener starting an
    // animation mid-pass could otherwise wipe an entry that the pass or another listener still
    // uses.
    for (TrackEntry* entry : retired)
        freeEntries.push_back(entry);
    retired.clear();
    draining = false;
}

void AnimationState::notify(const Notification& n)
{
    if (n.entry->listenerObject) n.entry->listenerObject->callback(this, n.type, n.entry, n.event);
    if (n.entry->listenerFunction) n.entry->listenerFunction(this, n.type, n.entry, n.event);
    if (listenerObject) listenerObject->callback(this, n.type, n.entry, n.event);
    if (listenerFunction) listenerFunction(this, n.type, n.entry, n.event);
}

} // namespace KivSpine
