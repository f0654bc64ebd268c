#pragma once
// A user event fired by an animation's event key: the event's definition with the
// values the key gives (or the definition's own).
#include "SkeletonData.hpp"

#include <string>

namespace KivSpine
{

class Event
{
public:
    Event(float time, const EventData& data)
        : intValue(data.intValue), floatValue(data.floatValue), stringValue(data.stringValue),
          volume(data.volume), balance(data.balance), data(&data), time(time)
    {
    }

    const EventData& getData() const { return *data; }
    // Animation time of the key, seconds.
    float getTime() const { return time; }
    int getIntValue() const { return intValue; }
    float getFloatValue() const { return floatValue; }
    const std::string& getStringValue() const { return stringValue; }
    float getVolume() const { return volume; }
    float getBalance() const { return balance; }

    int intValue;
    float floatValue;
    std::string stringValue;
    float volume;
    float balance;

private:
    const EventData* data;
    float time;
};

} // namespace KivSpine
