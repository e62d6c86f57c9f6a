// Key values from key events, their descriptions, and the keyboard layout they follow.
#include <gtest/gtest.h>

#include <string>

#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/keys.h"

namespace {

// The tests below read the US layout the test display starts with.
bool UsLayout()
{
    // Both positions are needed: a German layout also gives 'a' at the A key but '-' at the slash
    // position, so the letter alone would let it pass as US.
    return VGTestKeyTranslate(kEvdevA, 0) == 'a' && VGTestKeyTranslate(kEvdevSlash, 0) == '/';
}

std::string Description(const LKey& key)
{
    LStringLongTemplate<char> text;
    key.GetDescription(text);
    return text.GetBuffer();
}

std::string CharUtf8(const LKey& key)
{
    // Longest UTF-8 character plus its terminator: four bytes and one. The non-zero fill means the
    // text ends only where GetCharUTF8 itself wrote a zero, so an empty result has to be written
    // too.
    char buffer[5] = {1, 1, 1, 1, 1};
    key.GetCharUTF8(buffer);
    return buffer;
}

// evdev and state are the input; the other values are what the resulting LKey must report.
struct PressCase {
    const char* what;
    unsigned int evdev;
    unsigned int state;
    unsigned int code;
    bool capsLock;
    const char* utf8;
    const char* description;
};

// A code is the sum of its parts. Character keys hold their unshifted character, letters as
// capitals; other keys hold a number from bit 24 up. Modifiers sit between: 0x10000 Ctrl, 0x20000
// Shift, 0x80000 Alt, 0x100000 Super. So Ctrl+BackSpace is 0x33000000 + 0x10000, and Ctrl+Shift+/
// is 0x30000 + 0x2F. In descriptions a shifted symbol replaces both the key and the word Shift
// ("Ctrl+?"), while letters and Space keep the word.
const PressCase kPresses[] = {
    {"A alone", kEvdevA, 0, 0x41, false, "a", "A"},
    {"Shift+A", kEvdevA, GDK_SHIFT_MASK, 0x20041, false, "A", "Shift+A"},
    {"caps lock on, A", kEvdevA, GDK_LOCK_MASK, 0x41, true, "A", "A"},
    {"caps lock on, Shift+A", kEvdevA, GDK_LOCK_MASK | GDK_SHIFT_MASK, 0x20041, true, "a", "Shift+A"},
    {"Ctrl+BackSpace", kEvdevBackSpace, GDK_CONTROL_MASK, 0x33010000, false, "\b", "Ctrl+BackSpace"},
    {"Alt+Return", kEvdevReturn, GDK_MOD1_MASK, 0x24080000, false, "\r", "Alt+Return"},
    {"Ctrl+Shift+/ reads Ctrl+?", kEvdevSlash, GDK_CONTROL_MASK | GDK_SHIFT_MASK, 0x3002F, false, "?", "Ctrl+?"},
    {"Shift+1 keeps the digit", kEvdev1, GDK_SHIFT_MASK, 0x20031, false, "!", "!"},
    {"Ctrl+Shift+Space", kEvdevSpace, GDK_CONTROL_MASK | GDK_SHIFT_MASK, 0x30020, false, " ", "Ctrl+Shift+Space"},
    {"Super+Left", kEvdevLeft, GDK_MOD4_MASK, 0x7B100000, false, "", "Super+Left"},
    {"forward Delete", kEvdevDelete, GDK_CONTROL_MASK, 0x75010000, false, "\x7f", "Ctrl+Delete"},
    {"Escape", kEvdevEscape, 0, 0x35000000, false, "\x1b", "Escape"},
    {"keypad Enter", kEvdevKPEnter, 0, 0x4C000000, false, "", "KP Enter"},
    {"F5", kEvdevF5, 0, 0x60000000, false, "", "F5"},
    {"Shift alone is no key", kEvdevShiftL, 0, 0, false, "", ""},
};

}  // namespace

TEST(LKey, ValuesOfKeyPresses)
{
    VG_REQUIRE_GTK();
    if (!UsLayout()) GTEST_SKIP() << "the display does not start with a US layout";
    for (const PressCase& c : kPresses) {
        SCOPED_TRACE(c.what);
        VGTestKeyEvent event(GDK_KEY_PRESS, c.evdev, c.state);
        LKey key = LKeyFromRawKeyEvent(event.key());
        // Printed in hex on failure, so the value can be compared with the table digit by digit.
        EXPECT_EQ(key.GetCode(), c.code) << std::hex << key.GetCode();
        EXPECT_EQ(key.IsCapsLock(), c.capsLock);
        EXPECT_EQ(CharUtf8(key), c.utf8);
        EXPECT_EQ(Description(key), c.description);
    }
}

TEST(LKey, ConstructorAddsTheShiftATableEntryMeans)
{
    VG_REQUIRE_GTK();
    if (!UsLayout()) GTEST_SKIP() << "the display does not start with a US layout";
    struct Case {
        unsigned int code;
        bool capsLock;
        unsigned int expected;
    };
    // 'A' is 0x41, so adding Shift gives 0x41 + 0x20000 = 0x20041. A small letter is kept as 0x61
    // and not folded to its capital.
    const Case cases[] = {
        {'A', false, 0x20041},         // a capital typed without caps lock means Shift
        {'A', true, 0x41},             // with caps lock it does not
        {0xC9, false, 0x200C9},        // capital E acute
        {0xD7, false, 0xD7},           // the multiplication sign is no capital
        {'!', false, 0x20021},         // a shifted symbol gains Shift
        {'1', false, 0x31},
        {'a', false, 0x61},
        {0x33010000, false, 0x33010000},  // full codes stay
        {0x10041, false, 0x10041},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(LKey(c.code, c.capsLock).GetCode(), c.expected);
    }
    EXPECT_EQ(LKey('A', false), LKey(0x20041, true)) << "the caps-lock flag takes no part in comparisons";
}

TEST(LKey, DescriptionsOfValues)
{
    VG_REQUIRE_GTK();
    if (!UsLayout()) GTEST_SKIP() << "the display does not start with a US layout";
    struct Case {
        unsigned int code;
        const char* description;
    };
    // Modifier names come in the fixed order Ctrl, Alt, Shift, Super, which is not the order of
    // their bits: Shift is a lower bit than Alt but is written after it.
    const Case cases[] = {
        {0, ""},
        {kLKeyCommand, "Ctrl"},  // a pressed Ctrl key alone
        {kLKeyCommand | kLKeyShift, "Ctrl+Shift"},
        {kLKeyCommand | 'N', "Ctrl+N"},
        {kLKeyCommand | kLKeyOption | kLKeyShift | kLKeyControl | 'S', "Ctrl+Alt+Shift+Super+S"},
        {LKeySpecial(kLVKCapsLock), "Caps Lock"},
        {LKeySpecial(0x2A), "Unknown"},  // a character key with no character
        {LKeySpecial(kLVKPageDown) | kLKeyShift, "Shift+Page Down"},
        {kLKeyCommand | '=', "Ctrl+="},
        {kLKeyCommand | kLKeyShift | '=', "Ctrl++"},  // the key's shifted symbol
        {0x2020, "\xE2\x80\xA0"},  // a dagger is not a space for all its low byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(Description(LKey(c.code, false)), c.description);
    }
    char buffer[260];
    // As in CharUtf8, the fill makes the comparison depend on the terminator GetDescription
    // writes.
    memset(buffer, 'x', sizeof buffer);
    LKey(kLKeyCommand | 'Q', false).GetDescription(buffer);
    EXPECT_STREQ(buffer, "Ctrl+Q");
}

TEST(LKey, CharactersAndClasses)
{
    VG_REQUIRE_GTK();
    if (!UsLayout()) GTEST_SKIP() << "the display does not start with a US layout";
    // An unshifted A without caps lock cannot come straight from the constructor: LKey(0x41,
    // false) would gain Shift and become 0x20041. So it is built with caps lock on and the flag is
    // cleared afterwards.
    LKey lowerA(0x41, true);
    lowerA.bCapsLock = false;
    EXPECT_EQ(CharUtf8(LKey(0x41, true)), "A");
    EXPECT_EQ(CharUtf8(lowerA), "a");
    // A character on no key of the layout is used as stored, lower-cased without caps lock.
    LKey eAcute;
    // Stored directly for the same reason: the constructor would turn 0xC9 into 0x200C9, and the
    // lower-case reading could not be tested.
    eAcute.nCode = 0xC9;
    EXPECT_EQ(CharUtf8(eAcute), "\xC3\xA9");
    eAcute.bCapsLock = true;
    EXPECT_EQ(CharUtf8(eAcute), "\xC3\x89");

    EXPECT_TRUE(LKey(0x20041, false).IsAlphaChar());
    EXPECT_FALSE(LKey('1', false).IsAlphaChar());
    EXPECT_TRUE(LKey('1', false).IsShiftableNonAlphaChar());
    EXPECT_TRUE(LKey('/', false).IsShiftableNonAlphaChar());
    EXPECT_FALSE(LKey(0x20041, false).IsShiftableNonAlphaChar());
    // Return does give a character, "\r", yet it does not count as a shiftable one.
    EXPECT_FALSE(LKey(LKeySpecial(kLVKReturn), false).IsShiftableNonAlphaChar());

    // Key code 0 is a real key, the A key, and 0 is also what CharToKeyCode answers for a
    // character on no key. The modifier value 0x200 picks the shifted symbol: key 0x12 gives '!'
    // with it, and CharToKeyCode maps '!' back to 0x12 without telling that Shift is needed.
    EXPECT_EQ(LKey::KeyCodeToChar(0, 0), 'a');
    EXPECT_EQ(LKey::KeyCodeToChar(0, 0x200), 'A');
    EXPECT_EQ(LKey::KeyCodeToChar(0x12, 0x200), '!');
    EXPECT_EQ(LKey::CharToKeyCode('!', LKey::GetUCKeyboardLayout()), 0x12);
    EXPECT_EQ(LKey::CharToKeyCode('/', LKey::GetUCKeyboardLayout()), 0x2C);
    EXPECT_EQ(LKey::CharToKeyCode(0x20AC, LKey::GetUCKeyboardLayout()), 0) << "no euro key on a US layout";
    EXPECT_EQ(LKey::CharToKeyCode('a', nullptr), 0);
}

// Runs in a display of its own (the layout change would disturb tests running beside it).
TEST(LKey, FollowsLayoutChangeWithoutRestart)
{
    VG_REQUIRE_GTK();
    // The body runs twice: the parent only starts the child and passes on its result, and the
    // child falls through to the real checks. The name given must stay equal to this test's suite
    // and name, as it selects what the child runs.
    if (!VGTestInChild()) {
        VGTestChildResult child = VGTestRunInPrivateDisplay("LKey.FollowsLayoutChangeWithoutRestart");
        if (child.skipped) GTEST_SKIP() << child.output;
        EXPECT_TRUE(child.passed) << child.output;
        return;
    }
    if (!UsLayout()) GTEST_SKIP() << "the display does not start with a US layout";
    // An event keeps the key value it was built with, so a second one is built after the switch
    // instead of using this one again.
    VGTestKeyEvent before(GDK_KEY_PRESS, kEvdevY, 0);
    EXPECT_EQ(LKeyFromRawKeyEvent(before.key()).GetCode(), unsigned('Y'));
    EXPECT_EQ(Description(LKey(kLKeyShift | '3', false)), "#");

    // Lives to the end of the test, so the checks below run under the German layout and US is
    // restored on leaving, also after a skip.
    VGTestLayoutGuard layout("de");
    if (!layout.changed) GTEST_SKIP() << "setxkbmap cannot change the layout of this display";
    // Keys and descriptions read the new layout at once.
    VGTestKeyEvent after(GDK_KEY_PRESS, kEvdevY, 0);
    // German swaps Y and Z: the position that gave 'Y' now gives 'Z', and Shift+3 turns from '#'
    // into the section sign.
    EXPECT_EQ(LKeyFromRawKeyEvent(after.key()).GetCode(), unsigned('Z'));
    EXPECT_EQ(Description(LKey(kLKeyShift | '3', false)), "\xC2\xA7");
    EXPECT_EQ(LKey::CharToKeyCode('z', LKey::GetUCKeyboardLayout()), 0x10);
}
