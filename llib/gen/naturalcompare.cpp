/*
 * Orders strings the way people read numbered names: a run of digits counts as one number, and
 * other characters are compared one by one without regard to ASCII case. Both strings are walked
 * in step, and the first difference decides.
 */
#include "llib/gen/naturalcompare.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

static bool LNaturalIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// ASCII letters only, whatever the locale.
static signed char LNaturalUpper(char c)
{
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return static_cast<signed char>(c);
}

// The run's value, saturated like the C library's long conversion, cut to its low 32 bits.
static uint32_t LNaturalRunValue(const char* run, size_t& length)
{
    uint64_t value = 0;
    bool saturated = false;
    length = 0;
    while (LNaturalIsDigit(run[length])) {
        unsigned digit = unsigned(run[length] - '0');
        if (!saturated) {
            // Tested before multiplying, so value cannot pass INT64_MAX. Digits after that point
            // are still counted to find the end of the run.
            if (value > (uint64_t(INT64_MAX) - digit) / 10) {
                saturated = true;
                value = uint64_t(INT64_MAX);
            } else {
                value = value * 10 + digit;
            }
        }
        ++length;
    }
    return uint32_t(value);
}

int LStringCompareLogical(const char* a, const char* b)
{
    if (!a) a = "";
    if (!b) b = "";
    for (;;) {
        if (!*a) return *b ? -1 : 0;
        if (!*b) return 1;
        if (LNaturalIsDigit(*a) && LNaturalIsDigit(*b)) {
            size_t n = 0, m = 0;
            uint32_t va = LNaturalRunValue(a, n);
            uint32_t vb = LNaturalRunValue(b, m);
            // Compared as numbers: a wrapped 32-bit difference would not order consistently.
            if (va != vb) return va < vb ? -1 : 1;
            // With equal values at the end of both strings the longer run comes later, so "a007"
            // follows "a7".
            if (!a[n] && !b[m]) return n > m ? 1 : (n < m ? -1 : 0);
            a += n;
            b += m;
            continue;
        }
        // The comparison is signed, which places bytes from 0x80 up before ASCII.
        signed char ca = LNaturalUpper(*a);
        signed char cb = LNaturalUpper(*b);
        if (ca > cb) return 1;
        if (ca < cb) return -1;
        ++a;
        ++b;
    }
}
