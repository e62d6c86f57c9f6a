/*
 * Checks a text comparison that orders digit runs by value and ignores letter case. A table fixes
 * the result for chosen pairs, then random texts test the rules a sort needs, and at last
 * std::sort is run with the comparison. A fixed seed gives the same texts on each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "llib/gen/naturalcompare.h"

namespace {
// Reduces a result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}
}  // namespace

TEST(NaturalCompare, OrdersTheTableOfCases)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // When two runs have the same value, the text after them decides: "01a" and "1b" both start
    // with 1, so a before b gives -1.
    const Case cases[] = {
        {"file2", "file10", -1},
        {"File10", "file10", 0},
        {"a", "ab", -1},
        {"", "a", -1},
        {"", "", 0},
        {"1", "01", -1},
        {"01a", "1b", -1},
        {"007x", "7x", 0},
        {"9", "a", -1},
        {"_", "A", 1},
        {"_", "a", 1},
        {"\xC3\xA9", "a", -1},
        {"x4294967296y", "x0y", 0},  // equal in the low 32 bits
        {"x4294967295", "x0", 1},   // the largest low-32 value orders last
        {"x3000000000", "x1", 1},   // above 2^31 still orders by value
        {"x99999999999999999999", "x99999999999999999998", 0},  // both saturate
        {"img12.png", "img12.jpg", 1},
        {"a1b2", "a1b10", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(Sign(LStringCompareLogical(c.a, c.b)), c.sign);
        // The swapped pair must give the opposite sign; 0 stays 0.
        EXPECT_EQ(Sign(LStringCompareLogical(c.b, c.a)), -c.sign);
    }
}

// Random texts over an alphabet rich in digit runs, case pairs and high bytes; every triple
// must keep the rules a sort relies on.
TEST(NaturalCompare, IsAStrictWeakOrderingOverRandomTexts)
{
    const char alphabet[] = {'0', '0', '1', '2', '9', '9', 'a', 'A', 'b', 'B', '_', '.', ' ', '\xC3', '\xA9'};
    std::mt19937 rng(12345);
    auto randomText = [&] {
        std::string s;
        // Zero to six pieces, so the empty text occurs too.
        int length = int(rng() % 7);
        for (int i = 0; i < length; ++i) {
            if (rng() % 9 == 0) {
                // Long digit runs reach above 2^31 and 2^32.
                s += std::to_string(2147483000ull + rng() % 4294967296ull * 3);
            } else {
                // The array has no closing zero, so sizeof gives exactly its 15 characters. '0'
                // and '9' stand in it twice, which makes digits more frequent.
                s += alphabet[rng() % sizeof alphabet];
            }
        }
        return s;
    };
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) texts.push_back(randomText());
    auto cmp = [](const std::string& x, const std::string& y) { return Sign(LStringCompareLogical(x.c_str(), y.c_str())); };
    for (int i = 0; i < 20000; ++i) {
        const std::string& a = texts[rng() % texts.size()];
        const std::string& b = texts[rng() % texts.size()];
        const std::string& c = texts[rng() % texts.size()];
        SCOPED_TRACE("[" + a + "] [" + b + "] [" + c + "]");
        ASSERT_EQ(cmp(a, a), 0);
        ASSERT_EQ(cmp(a, b), -cmp(b, a));
        // Transitivity: a before b and b before c must put a before c.
        if (cmp(a, b) < 0 && cmp(b, c) < 0) {
            ASSERT_LT(cmp(a, c), 0);
        }
        // Texts that compare equal must stand alike to any third text, or equal groups would not
        // be well defined.
        if (cmp(a, b) == 0) {
            ASSERT_EQ(cmp(a, c), cmp(b, c));
        }
    }
    std::vector<std::string> sorted = texts;
    // std::sort has undefined behaviour without a strict weak ordering, so this runs only after
    // the checks above have held.
    std::sort(sorted.begin(), sorted.end(), [&](const std::string& x, const std::string& y) { return cmp(x, y) < 0; });
    for (size_t i = 1; i < sorted.size(); ++i) {
        SCOPED_TRACE(sorted[i - 1] + " / " + sorted[i]);
        // Neighbours may be equal but never in falling order.
        ASSERT_LE(cmp(sorted[i - 1], sorted[i]), 0);
    }
}
