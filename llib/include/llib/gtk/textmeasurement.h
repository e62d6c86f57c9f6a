// The shared text measurer lives with the rich text it measures; toolkit code includes it here.
#pragma once

#include "llib/gui/textmeasurement.h"
