// Reference pictures: a rendered buffer compared with a PNG kept in tests/data/golden/, channel
// by channel within a tolerance. With VG_UPDATE_GOLDEN=1 in the environment the reference is
// written from the buffer instead.
#pragma once

#include <gtest/gtest.h>

#include "llib/graphics/imagebuffer.h"

// Success when the picture has the reference's size and at most allowedOff pixels differ from
// it by more than tolerance in some channel (alpha included). On failure the picture is left
// as "<name>.actual.png" in the test's temporary folder.
::testing::AssertionResult VGGoldenMatches(const LImageBuffer& picture, const char* name, int tolerance,
                                           int allowedOff = 0);
