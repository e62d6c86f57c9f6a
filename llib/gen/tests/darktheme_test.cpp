/*
 * Checks that the dark-theme answer is found once and then kept: eight threads race for it, and
 * exchanging the reader function afterwards must not change it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "llib/gen/darktheme.h"

namespace {
// Atomic, because a reader function may run on any of the eight threads.
std::atomic<int> sReads{0};
bool ReadOn()
{
    ++sReads;
    return true;
}
bool ReadOff()
{
    ++sReads;
    return false;
}
}  // namespace

TEST(LDarkTheme, AnswerIsTakenOnceAndKept)
{
    LDarkThemeSetVariantReader(&ReadOn);
    bool answers[8];
    std::thread threads[8];
    for (int i = 0; i < 8; ++i) threads[i] = std::thread([&answers, i] { answers[i] = LDarkThemeIsEnabledGlobal(); });
    for (std::thread& t : threads) t.join();
    for (bool a : answers) EXPECT_EQ(a, answers[0]);

    LDarkThemeSetVariantReader(&ReadOff);
    EXPECT_EQ(LDarkThemeIsEnabledGlobal(), answers[0]);
    EXPECT_LE(sReads.load(), 1);  // consulted at most once per process
    LDarkThemeSetVariantReader(nullptr);
}
