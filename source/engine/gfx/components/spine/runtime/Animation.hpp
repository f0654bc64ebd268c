#pragma once
// A named animation: a set of timelines and its duration.
#include "Timeline.hpp"

#include <memory>
#include <string>
#include <vector>

namespace KivSpine
{

class Event;
class Skeleton;

class Animation
{
public:
    Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration);

    // Poses `skeleton` at `time`; a looping animation wraps both times by its duration.
    // Events keyed in (lastTime, time] are added to `events` when it is given.
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event*>* events,
               float alpha, MixBlend blend, MixDirection direction) const;

    // Whether a timeline animates the property (SkeletonData's property numbering).
    bool hasTimeline(int propertyId) const;

    const std::string& getName() const { return name; }
    float getDuration() const { return duration; }
    void setDuration(float seconds) { duration = seconds; }
    const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return timelines; }

private:
    std::string name;
    std::vector<std::unique_ptr<Timeline>> timelines;
    std::vector<int> propertyIds; // sorted
    float duration;
};

} // namespace KivSpine
