/*
 * Copies text into a fixed array, leaving it unchanged when the text does not fit, and compares
 * entries bytewise.
 */
#include "llib/gen/stringlistable.h"

#include <cstring>

bool LStringListable::SetText(const char* text_)
{
    if (!text_) text_ = "";
    const size_t length = strnlen(text_, kSize);
    if (length >= kSize) return false;
    memcpy(text, text_, length + 1);
    return true;
}

int LListSortCompare(const LStringListable& a, const LStringListable& b)
{
    return strcmp(a.text, b.text);
}
