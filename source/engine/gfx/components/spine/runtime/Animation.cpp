/*
 * Poses a skeleton by running an animation's timelines in stored order, and keeps a sorted list of
 * the properties they key so that lookups can use a binary search.
 */
#include "Animation.hpp"

#include <algorithm>
#include <cmath>

namespace KivSpine
{

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration)
    : name(std::move(name)), timelines(std::move(timelines)), duration(duration)
{
    for (const auto& timeline : this->timelines)
        propertyIds.push_back(timeline->getPropertyId());
    std::sort(propertyIds.begin(), propertyIds.end());
}

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event*>* events,
                      float alpha, MixBlend blend, MixDirection direction) const
{
    if (loop && duration > 0)
    {
        // With a duration of 2, time 5 wraps to 1. A negative lastTime stays as it is.
        time = std::fmod(time, duration);
        if (lastTime > 0) lastTime = std::fmod(lastTime, duration);
    }
    for (const auto& timeline : timelines)
        timeline->apply(skeleton, lastTime, time, events, alpha, blend, direction);
}

bool Animation::hasTimeline(int propertyId) const
{
    return std::binary_search(propertyIds.begin(), propertyIds.end(), propertyId);
}

} // namespace KivSpine
