#pragma once
// The sound library in one include: System, Sound, Channel, ChannelGroup, reverb settings and
// result codes.
#include "engine/audio/soundlib/Channel.hpp"
#include "engine/audio/soundlib/Result.hpp"
#include "engine/audio/soundlib/Reverb.hpp"
#include "engine/audio/soundlib/Sound.hpp"
#include "engine/audio/soundlib/System.hpp"
