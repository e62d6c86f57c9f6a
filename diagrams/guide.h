// Guide lines of a document view: the record the view keeps in its list (newest first), and
// the limit that keeps a guide's position a number the screen conversions can take. The view's
// guide operations (find, highlight, move, destroy) are built in guide.cpp; the operations that
// create and move guides are in operationtypes.
#pragma once

struct KDGuide {
    KDGuide* next = nullptr;   // owned by the list
    bool bHorizontal = false;  // a y position; false: a vertical guide at an x position
    float fPosition = 0;
    bool bActive = true;  // false once deleted or its creation was undone; kept for undo
};

// Positions beyond this many millimetres either way are brought back to it.
constexpr float kKDGuidePositionLimit = 1.0e7f;

// The position within the limit; a value that is no number becomes 0.
[[nodiscard]] float KDClampGuidePosition(float position);
