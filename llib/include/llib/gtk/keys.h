// Key values: one keyboard key with the modifiers held with it, the keyboard layout they are
// translated with, and their short descriptions for menus and tips. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/gen/stringlong.h"

struct _GdkEventKey;
typedef struct _GdkEventKey GdkEventKey;

// The keyboard layout in force, as the key translation sees it; opaque to callers.
struct UCKeyboardLayout;

// Modifier bits of a key code. Command is the Ctrl key, Option the Alt key, Control the Super
// key; the caps-lock bit is never set in a value made from an event.
constexpr unsigned int kLKeyCommand = 0x00010000;
constexpr unsigned int kLKeyShift = 0x00020000;
constexpr unsigned int kLKeyCapsLock = 0x00040000;
constexpr unsigned int kLKeyOption = 0x00080000;
constexpr unsigned int kLKeyControl = 0x00100000;
constexpr unsigned int kLKeyModifierMask = 0x001F0000;
constexpr unsigned int kLKeyCharMask = 0x0000FFFF;
constexpr unsigned int kLKeyCodeMask = 0xFF000000;

// Virtual key codes of the special keys (bits 24-31 of a code).
enum : unsigned int {
    kLVKReturn = 0x24,
    kLVKTab = 0x30,
    kLVKSpace = 0x31,
    kLVKDelete = 0x33,  // backspace
    kLVKEscape = 0x35,
    kLVKCommand = 0x37,
    kLVKShift = 0x38,
    kLVKCapsLock = 0x39,
    kLVKOption = 0x3A,
    kLVKControl = 0x3B,
    kLVKRightShift = 0x3C,
    kLVKRightOption = 0x3D,
    kLVKRightControl = 0x3E,
    kLVKFunction = 0x3F,
    kLVKF17 = 0x40,
    kLVKKeypadClear = 0x47,
    kLVKVolumeUp = 0x48,
    kLVKVolumeDown = 0x49,
    kLVKMute = 0x4A,
    kLVKKeypadEnter = 0x4C,
    kLVKF18 = 0x4F,
    kLVKF19 = 0x50,
    kLVKF20 = 0x5A,
    kLVKF5 = 0x60,
    kLVKF6 = 0x61,
    kLVKF7 = 0x62,
    kLVKF3 = 0x63,
    kLVKF8 = 0x64,
    kLVKF9 = 0x65,
    kLVKF11 = 0x67,
    kLVKF13 = 0x69,
    kLVKF16 = 0x6A,
    kLVKF14 = 0x6B,
    kLVKF10 = 0x6D,
    kLVKContextMenu = 0x6E,
    kLVKF12 = 0x6F,
    kLVKF15 = 0x71,
    kLVKHelp = 0x72,
    kLVKHome = 0x73,
    kLVKPageUp = 0x74,
    kLVKForwardDelete = 0x75,
    kLVKF4 = 0x76,
    kLVKEnd = 0x77,
    kLVKF2 = 0x78,
    kLVKPageDown = 0x79,
    kLVKF1 = 0x7A,
    kLVKLeftArrow = 0x7B,
    kLVKRightArrow = 0x7C,
    kLVKDownArrow = 0x7D,
    kLVKUpArrow = 0x7E,
};

// A special key's code: LKeySpecial(kLVKDelete) | kLKeyCommand is Ctrl+BackSpace.
constexpr unsigned int LKeySpecial(unsigned int virtualKey) { return virtualKey << 24; }

class LKey {
public:
    LKey() = default;
    // A character as typed, or a full code. A bare capital given without caps lock stands for
    // Shift and the letter; a bare shifted symbol ('!') gains Shift.
    LKey(unsigned int code, bool capsLock);

    unsigned int GetCode() const { return nCode; }
    bool IsCapsLock() const { return bCapsLock; }
    bool HasKeyCode() const { return nCode > 0xFFFFFF; }
    unsigned int GetModifiers() const { return nCode & kLKeyModifierMask; }

    bool IsAlphaChar() const;
    bool IsShiftableNonAlphaChar() const;
    unsigned short GetCharUCS2Upper() const;
    // The key's character as UTF-8 with a terminating zero; buffer holds at least 5 bytes.
    void GetCharUTF8(char* buffer) const;

    // Each first empties text. GetDescription(char*) fills a 260-byte buffer, always ended.
    void GetDescription(LStringLongTemplate<char>& text) const;
    void GetDescriptionSpace(LStringLongTemplate<char>& text) const;
    void GetGlyphDescription(LStringLongTemplate<char>& text) const;
    void GetDescription(char* buffer) const;

    // The caps-lock flag takes no part in comparisons.
    bool operator==(const LKey& other) const { return nCode == other.nCode; }
    bool operator!=(const LKey& other) const { return nCode != other.nCode; }

    // The layout in force, or null when the display has none. Loaded on first use and
    // replaced when the keyboard layout changes.
    static const UCKeyboardLayout* GetUCKeyboardLayout();
    // Drops the cached layout and loads the current one (the layout-change handler).
    static void EvKeyboardLayoutChanged();
    // The character a virtual key gives with modifiers (the code's modifier bits shifted down
    // by 8: 0x100 Command, 0x200 Shift, 0x400 caps lock, 0x800 Option, 0x1000 Control);
    // the third argument is ignored; 0 without a layout.
    static unsigned short KeyCodeToChar(unsigned int keyCode, unsigned int modifiers, unsigned short unused = 0);
    // The virtual key that gives ch on layout, 0 when none does.
    static unsigned short CharToKeyCode(unsigned short ch, const UCKeyboardLayout* layout);

    // The layout gives other characters while Command is held.
    static bool KeysChangeWithCommand();

    unsigned int nCode = 0;
    bool bCapsLock = false;
};

// The value of a key press or release.
LKey LKeyFromRawKeyEvent(const GdkEventKey* event);

// --- GDK boundary ---

// The modifier bits (kLKeyCommand ...) of a GDK modifier state.
unsigned int LKeyModifiersOfGdkState(unsigned int state);
// The GDK modifier mask a modifier key's key value stands for; 0 for other keys (and for
// modifier keys of no modifier bit, such as AltGr).
unsigned int LKeyGdkMaskOfModifierKeyval(unsigned int keyval);
// Shift, Ctrl, Alt, Super, Caps Lock, AltGr and their kin.
bool LKeyIsModifierKeyval(unsigned int keyval);

// One shortcut; tables are arrays with a separate count.
struct LKeyToCommandMap {
    LKey key;
    int command;
};
