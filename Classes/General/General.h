#pragma once

#include "base/Geometry.h"

/// Screen facts every scene reads, set once at launch.
class General {
public:
    /// The visible window in design units, and its centre.
    static engine::Size windowSize;
    static engine::Point centerPoint;
};
