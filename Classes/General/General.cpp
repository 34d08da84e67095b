#include "General/General.h"

engine::Size General::windowSize;
engine::Point General::centerPoint;
