#include "engine/core/Version.hpp"
