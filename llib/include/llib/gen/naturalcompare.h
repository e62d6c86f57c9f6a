// Natural-order text compare: runs of decimal digits compare by value, other bytes one by one
// with ASCII letter case ignored.
#pragma once

// Negative when a orders before b, positive when after, 0 when they are equal. Both texts are
// NUL-terminated byte strings (UTF-8 in practice). A digit run compares by the low 32 bits of
// its value (runs too long for 64 bits saturate first); when two texts end right after runs of
// equal value, the longer run orders after ("1" before "01"). The order is a strict weak
// ordering, so it can drive any sort.
int LStringCompareLogical(const char* a, const char* b);
