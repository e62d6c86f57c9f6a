// Key values over GDK: virtual key codes of the toolkit's own numbering, mapped to the
// keyboard's positions (evdev scan codes) and translated through the GDK keymap in force.
#include "llib/gtk/keys.h"

#include <cstring>

#include <gdk/gdk.h>

// --- Layout cache ---

struct UCKeyboardLayout {
    GdkKeymap* keymap;  // not referenced: the display keeps it
};

static UCKeyboardLayout sLKeyLayoutData = {nullptr};
// Null until a layout is loaded and again after a layout change; otherwise it points to
// sLKeyLayoutData, the single instance.
static const UCKeyboardLayout* pUCKeyLayout = nullptr;
// Stops further attempts after a display gave no keymap, until EvKeyboardLayoutChanged clears it.
static bool bGettingKeyLayoutFailed = false;
// Not reset on a layout change, so the signal is connected once.
static bool bNotificationRegistered = false;
static bool bKeysChangeWithCommand = false;
// The keyboard group (layout of a multi-layout keymap) of the last key event.
static int sLKeyGroup = 0;

// --- Virtual key codes and keyboard positions ---

// X and Wayland key codes are the evdev scan codes plus 8.
constexpr unsigned int kLKeyEvdevOffset = 8;

// One key: its virtual key code and its scan code without the offset of 8.
struct LKeyPosition {
    uint8_t virtualKey;
    uint16_t evdev;
};

// Read in both directions, first match winning, so a virtual key or scan code entered twice would
// hide its later row.
static const LKeyPosition kLKeyPositions[] = {
    {0x00, 30},  {0x01, 31},  {0x02, 32},  {0x03, 33},  {0x04, 35},  {0x05, 34},  {0x06, 44},  {0x07, 45},
    {0x08, 46},  {0x09, 47},  {0x0A, 86},  {0x0B, 48},  {0x0C, 16},  {0x0D, 17},  {0x0E, 18},  {0x0F, 19},
    {0x10, 21},  {0x11, 20},  {0x12, 2},   {0x13, 3},   {0x14, 4},   {0x15, 5},   {0x16, 7},   {0x17, 6},
    {0x18, 13},  {0x19, 10},  {0x1A, 8},   {0x1B, 12},  {0x1C, 9},   {0x1D, 11},  {0x1E, 27},  {0x1F, 24},
    {0x20, 22},  {0x21, 26},  {0x22, 23},  {0x23, 25},  {0x24, 28},  {0x25, 38},  {0x26, 36},  {0x27, 40},
    {0x28, 37},  {0x29, 39},  {0x2A, 43},  {0x2B, 51},  {0x2C, 53},  {0x2D, 49},  {0x2E, 50},  {0x2F, 52},
    {0x30, 15},  {0x31, 57},  {0x32, 41},  {0x33, 14},  {0x35, 1},   {0x36, 97},  {0x37, 29},  {0x38, 42},
    {0x39, 58},  {0x3A, 56},  {0x3B, 125}, {0x3C, 54},  {0x3D, 100}, {0x3E, 126}, {0x40, 187}, {0x41, 83},
    {0x43, 55},  {0x45, 78},  {0x47, 69},  {0x48, 115}, {0x49, 114}, {0x4A, 113}, {0x4B, 98},  {0x4C, 96},
    {0x4E, 74},  {0x4F, 188}, {0x50, 189}, {0x51, 117}, {0x52, 82},  {0x53, 79},  {0x54, 80},  {0x55, 81},
    {0x56, 75},  {0x57, 76},  {0x58, 77},  {0x59, 71},  {0x5A, 190}, {0x5B, 72},  {0x5C, 73},  {0x60, 63},
    {0x61, 64},  {0x62, 65},  {0x63, 61},  {0x64, 66},  {0x65, 67},  {0x67, 87},  {0x69, 183}, {0x6A, 186},
    {0x6B, 184}, {0x6D, 68},  {0x6E, 127}, {0x6F, 88},  {0x71, 185}, {0x72, 110}, {0x73, 102}, {0x74, 104},
    {0x75, 111}, {0x76, 62},  {0x77, 107}, {0x78, 60},  {0x79, 109}, {0x7A, 59},  {0x7B, 105}, {0x7C, 106},
    {0x7D, 108}, {0x7E, 103},
};

static unsigned int LKeyHardwareOfVirtualKey(unsigned int virtualKey)
{
    // Virtual key 0x00 has scan code 30 and gives 30 + 8 = 38. The offset keeps real results above
    // 0, which leaves 0 free for a key without a position.
    for (const LKeyPosition& p : kLKeyPositions)
        if (p.virtualKey == virtualKey) return p.evdev + kLKeyEvdevOffset;
    return 0;
}

// -1 when the position has no virtual key.
static int LKeyVirtualKeyOfHardware(unsigned int hardware)
{
    // Hardware code 38 gives 0, a valid virtual key, which is why a miss has to be -1.
    for (const LKeyPosition& p : kLKeyPositions)
        if (p.evdev + kLKeyEvdevOffset == hardware) return p.virtualKey;
    return -1;
}

// Special keys by what the key means, whatever its position.
struct LKeySpecialKeyval {
    guint keyval;
    uint8_t virtualKey;
};

// Several keyvals may share a virtual key: the keypad's navigation keys join the main ones, and
// Insert counts as kLVKHelp. BackSpace is kLVKDelete, while Delete is kLVKForwardDelete.
static const LKeySpecialKeyval kLKeySpecialKeyvals[] = {
    {GDK_KEY_Return, kLVKReturn},
    {GDK_KEY_ISO_Enter, kLVKReturn},
    {GDK_KEY_Tab, kLVKTab},
    {GDK_KEY_ISO_Left_Tab, kLVKTab},
    {GDK_KEY_KP_Tab, kLVKTab},
    {GDK_KEY_BackSpace, kLVKDelete},
    {GDK_KEY_Escape, kLVKEscape},
    {GDK_KEY_F17, kLVKF17},
    {GDK_KEY_Num_Lock, kLVKKeypadClear},
    {GDK_KEY_Clear, kLVKKeypadClear},
    {GDK_KEY_AudioRaiseVolume, kLVKVolumeUp},
    {GDK_KEY_AudioLowerVolume, kLVKVolumeDown},
    {GDK_KEY_AudioMute, kLVKMute},
    {GDK_KEY_KP_Enter, kLVKKeypadEnter},
    {GDK_KEY_F18, kLVKF18},
    {GDK_KEY_F19, kLVKF19},
    {GDK_KEY_F20, kLVKF20},
    {GDK_KEY_F5, kLVKF5},
    {GDK_KEY_F6, kLVKF6},
    {GDK_KEY_F7, kLVKF7},
    {GDK_KEY_F3, kLVKF3},
    {GDK_KEY_F8, kLVKF8},
    {GDK_KEY_F9, kLVKF9},
    {GDK_KEY_F11, kLVKF11},
    {GDK_KEY_F13, kLVKF13},
    {GDK_KEY_F16, kLVKF16},
    {GDK_KEY_F14, kLVKF14},
    {GDK_KEY_F10, kLVKF10},
    {GDK_KEY_Menu, kLVKContextMenu},
    {GDK_KEY_F12, kLVKF12},
    {GDK_KEY_F15, kLVKF15},
    {GDK_KEY_Help, kLVKHelp},
    {GDK_KEY_Insert, kLVKHelp},
    {GDK_KEY_KP_Insert, kLVKHelp},
    {GDK_KEY_Home, kLVKHome},
    {GDK_KEY_KP_Home, kLVKHome},
    {GDK_KEY_Page_Up, kLVKPageUp},
    {GDK_KEY_KP_Page_Up, kLVKPageUp},
    {GDK_KEY_Delete, kLVKForwardDelete},
    {GDK_KEY_KP_Delete, kLVKForwardDelete},
    {GDK_KEY_F4, kLVKF4},
    {GDK_KEY_End, kLVKEnd},
    {GDK_KEY_KP_End, kLVKEnd},
    {GDK_KEY_F2, kLVKF2},
    {GDK_KEY_Page_Down, kLVKPageDown},
    {GDK_KEY_KP_Page_Down, kLVKPageDown},
    {GDK_KEY_F1, kLVKF1},
    {GDK_KEY_Left, kLVKLeftArrow},
    {GDK_KEY_KP_Left, kLVKLeftArrow},
    {GDK_KEY_Right, kLVKRightArrow},
    {GDK_KEY_KP_Right, kLVKRightArrow},
    {GDK_KEY_Down, kLVKDownArrow},
    {GDK_KEY_KP_Down, kLVKDownArrow},
    {GDK_KEY_Up, kLVKUpArrow},
    {GDK_KEY_KP_Up, kLVKUpArrow},
};

static int LKeySpecialOfKeyval(guint keyval)
{
    for (const LKeySpecialKeyval& s : kLKeySpecialKeyvals)
        if (s.keyval == keyval) return s.virtualKey;
    return -1;
}

// Covers more than LKeyGdkMaskOfModifierKeyval has masks for: the level shifts and Mode_switch are
// modifiers here but have mask 0 there, so by themselves they change no modifier bit.
bool LKeyIsModifierKeyval(unsigned int keyval)
{
    switch (keyval) {
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: case GDK_KEY_Control_L: case GDK_KEY_Control_R:
    case GDK_KEY_Caps_Lock: case GDK_KEY_Shift_Lock: case GDK_KEY_Alt_L: case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L: case GDK_KEY_Meta_R: case GDK_KEY_Super_L: case GDK_KEY_Super_R:
    case GDK_KEY_Hyper_L: case GDK_KEY_Hyper_R: case GDK_KEY_ISO_Level3_Shift: case GDK_KEY_ISO_Level5_Shift:
    case GDK_KEY_Mode_switch:
        return true;
    default:
        return false;
    }
}

unsigned int LKeyGdkMaskOfModifierKeyval(unsigned int keyval)
{
    switch (keyval) {
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: return GDK_SHIFT_MASK;
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: return GDK_CONTROL_MASK;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Meta_L: case GDK_KEY_Meta_R: return GDK_MOD1_MASK;
    case GDK_KEY_Super_L: case GDK_KEY_Super_R: case GDK_KEY_Hyper_L: case GDK_KEY_Hyper_R: return GDK_MOD4_MASK;
    case GDK_KEY_Caps_Lock: case GDK_KEY_Shift_Lock: return GDK_LOCK_MASK;
    default: return 0;
    }
}

// Modifier bits of the toolkit's state bits (0x100 Command ... 0x1000 Control) as GDK state.
static GdkModifierType LKeyGdkState(unsigned int modifiers)
{
    // Tests each bit by itself: 0x300 gives GDK_CONTROL_MASK with GDK_SHIFT_MASK. Bit 0x400 is
    // caps lock, which LKeyModifiersOfGdkState does not give back because keys hold it in
    // bCapsLock.
    unsigned int state = 0;
    if (modifiers & 0x100) state |= GDK_CONTROL_MASK;
    if (modifiers & 0x200) state |= GDK_SHIFT_MASK;
    if (modifiers & 0x400) state |= GDK_LOCK_MASK;
    if (modifiers & 0x800) state |= GDK_MOD1_MASK;
    if (modifiers & 0x1000) state |= GDK_MOD4_MASK;
    return GdkModifierType(state);
}

unsigned int LKeyModifiersOfGdkState(unsigned int state)
{
    unsigned int bits = 0;
    // Control on the keyboard is the toolkit's Command, and Super is its Control. LKeyGdkState
    // makes the same swap in the other direction, so the two must change together.
    if (state & GDK_CONTROL_MASK) bits |= kLKeyCommand;
    if (state & GDK_SHIFT_MASK) bits |= kLKeyShift;
    if (state & GDK_MOD1_MASK) bits |= kLKeyOption;
    // Super may be reported as its own mask or as the real modifier MOD4, and either one counts.
    if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) bits |= kLKeyControl;
    return bits;
}

// One UTF-16 unit of a key value; 0 for nothing and for characters beyond the basic plane.
static unsigned short LKeyUnitOfKeyval(guint keyval)
{
    gunichar ch = gdk_keyval_to_unicode(keyval);
    return ch <= 0xFFFF ? (unsigned short)(ch) : 0;
}

static unsigned short LKeyUpper(unsigned short ch)
{
    // Half of a surrogate pair is no character by itself and has no case.
    if (ch >= 0xD800 && ch <= 0xDFFF) return ch;
    gunichar upper = g_unichar_toupper(ch);
    // A capital that does not fit 16 bits would be truncated to another character, so the original
    // is kept.
    return upper <= 0xFFFF ? (unsigned short)(upper) : ch;
}

static unsigned short LKeyLower(unsigned short ch)
{
    if (ch >= 0xD800 && ch <= 0xDFFF) return ch;
    gunichar lower = g_unichar_tolower(ch);
    return lower <= 0xFFFF ? (unsigned short)(lower) : ch;
}

static bool LKeyIsPrintable(unsigned short ch)
{
    if (ch < 0x20 || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
    return g_unichar_isprint(ch);
}

static unsigned short LKeyTranslate(const UCKeyboardLayout* layout, unsigned int hardware, GdkModifierType state, int group)
{
    guint keyval = 0;
    // The result is 0 both when the key has no keyval and when its keyval has no character;
    // callers cannot tell the two apart.
    if (!gdk_keymap_translate_keyboard_state(layout->keymap, hardware, state, group, &keyval, nullptr, nullptr, nullptr))
        return 0;
    return LKeyUnitOfKeyval(keyval);
}

// --- Layout cache ---

static void LKeyOnKeysChanged(GdkKeymap*, gpointer)
{
    LKey::EvKeyboardLayoutChanged();
}

const UCKeyboardLayout* LKey::GetUCKeyboardLayout()
{
    if (pUCKeyLayout) return pUCKeyLayout;
    if (bGettingKeyLayoutFailed) return nullptr;
    // Before the toolkit has started (key tables built by static constructors) there is
    // nothing to load and nothing has failed yet; asking GDK this early would start it.
    if (!g_type_from_name("GdkDisplayManager")) return nullptr;
    GdkDisplay* display = gdk_display_get_default();
    // Not recorded as a failure, so a later call tries again once a display is open.
    if (!display) return nullptr;
    GdkKeymap* keymap = gdk_keymap_get_for_display(display);
    if (!bNotificationRegistered && keymap) {
        g_signal_connect(keymap, "keys-changed", G_CALLBACK(LKeyOnKeysChanged), nullptr);
        bNotificationRegistered = true;
    }
    if (!keymap) {
        bGettingKeyLayoutFailed = true;
        return nullptr;
    }
    sLKeyLayoutData.keymap = keymap;
    pUCKeyLayout = &sLKeyLayoutData;
    unsigned int aKey = LKeyHardwareOfVirtualKey(0);
    // Compares what virtual key 0 gives with and without Control. The result is kept with the
    // cached layout and used by LKeyFromRawKeyEvent.
    bKeysChangeWithCommand = LKeyTranslate(pUCKeyLayout, aKey, GdkModifierType(0), sLKeyGroup) !=
                             LKeyTranslate(pUCKeyLayout, aKey, GDK_CONTROL_MASK, sLKeyGroup);
    return pUCKeyLayout;
}

void LKey::EvKeyboardLayoutChanged()
{
    // The cache must be emptied first, or the reload below would return at once with the old
    // pointer and leave bKeysChangeWithCommand as it was.
    pUCKeyLayout = nullptr;
    sLKeyLayoutData.keymap = nullptr;
    bGettingKeyLayoutFailed = false;
    (void)GetUCKeyboardLayout();
}

bool LKey::KeysChangeWithCommand()
{
    (void)GetUCKeyboardLayout();
    // The call above has to come first, since loading the layout is what sets this flag.
    return bKeysChangeWithCommand;
}

unsigned short LKey::KeyCodeToChar(unsigned int keyCode, unsigned int modifiers, unsigned short)
{
    const UCKeyboardLayout* layout = GetUCKeyboardLayout();
    if (!layout) return 0;
    unsigned int hardware = LKeyHardwareOfVirtualKey(keyCode);
    if (!hardware) return 0;
    // Takes the toolkit's state bits, 0x100 to 0x1000, not the kLKey modifier bits of a key value.
    // The result depends on sLKeyGroup, the layout of the last key event.
    return LKeyTranslate(layout, hardware, LKeyGdkState(modifiers & 0x1F00), sLKeyGroup);
}

// Dead keys stand for the spacing form of their accent.
struct LKeyDeadKeyval {
    guint keyval;
    unsigned short ch;
};

static const LKeyDeadKeyval kLKeyDeadKeyvals[] = {
    {GDK_KEY_dead_grave, 0x60},     {GDK_KEY_dead_acute, 0xB4},   {GDK_KEY_dead_circumflex, 0x5E},
    {GDK_KEY_dead_tilde, 0x7E},     {GDK_KEY_dead_diaeresis, 0xA8}, {GDK_KEY_dead_cedilla, 0xB8},
    {GDK_KEY_dead_abovering, 0xB0}, {GDK_KEY_dead_macron, 0xAF},  {GDK_KEY_dead_caron, 0x2C7},
};

static guint LKeyKeyvalOfChar(unsigned short ch)
{
    // These control characters are looked up by the key that stands for them; 0x7F means the
    // Delete key, not BackSpace.
    switch (ch) {
    case 0x08: return GDK_KEY_BackSpace;
    case 0x09: return GDK_KEY_Tab;
    case 0x0D: return GDK_KEY_Return;
    case 0x1B: return GDK_KEY_Escape;
    case 0x7F: return GDK_KEY_Delete;
    default: return gdk_unicode_to_keyval(ch);
    }
}

unsigned short LKey::CharToKeyCode(unsigned short ch, const UCKeyboardLayout* layout)
{
    // The result 0 means not found but is also a valid virtual key, so callers have to tell the
    // two cases apart.
    if (!layout || !ch) return 0;
    // The second slot is for a dead key: 0xB4 is also looked up as dead_acute, so layouts that
    // have the accent just as a dead key still match.
    guint keyvals[2] = {LKeyKeyvalOfChar(ch), 0};
    for (const LKeyDeadKeyval& d : kLKeyDeadKeyvals)
        if (d.ch == ch) keyvals[1] = d.keyval;
    // The lowest level first, then the lowest key code: the unshifted table is searched before
    // the shifted one.
    int bestLevel = 0x7FFFFFFF;
    int bestKey = -1;
    for (guint keyval : keyvals) {
        if (!keyval) continue;
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        if (!gdk_keymap_get_entries_for_keyval(layout->keymap, keyval, &keys, &count)) continue;
        for (gint i = 0; i < count; ++i) {
            // Entries from the keymap's other layouts would name keys that give something else in
            // the current one.
            if (keys[i].group != sLKeyGroup) continue;
            int virtualKey = LKeyVirtualKeyOfHardware(keys[i].keycode);
            if (virtualKey < 0) continue;
            // A key at level 0 with virtual key 0x18 beats one at level 1 with 0x10; between 0x18
            // and 0x45 at the same level, 0x18 wins.
            if (keys[i].level < bestLevel || (keys[i].level == bestLevel && virtualKey < bestKey)) {
                bestLevel = keys[i].level;
                bestKey = virtualKey;
            }
        }
        g_free(keys);
    }
    return bestKey < 0 ? 0 : (unsigned short)(bestKey);
}

// --- Construction ---

static bool LKeyIsBareCapital(unsigned int code)
{
    if (code >= 'A' && code <= 'Z') return true;
    // The Latin-1 capitals, except 0xD7, the multiplication sign that sits among them.
    return code >= 0xC0 && code <= 0xDE && code != 0xD7;
}

LKey::LKey(unsigned int code, bool capsLock) : nCode(code), bCapsLock(capsLock)
{
    // A bare capital means the shifted letter: 'A' becomes 'A' with kLKeyShift. No layout is
    // needed, so this also works in static constructors.
    if (!capsLock && LKeyIsBareCapital(code)) {
        nCode |= kLKeyShift;
        return;
    }
    // Values that already carry modifiers or a key code are taken as they are.
    if (code == 0 || code > 0xFFFF) return;
    unsigned short ch = (unsigned short)(code);
    unsigned short k = CharToKeyCode(ch, GetUCKeyboardLayout());
    unsigned short lower = KeyCodeToChar(k, 0);
    unsigned short upper = KeyCodeToChar(k, 0x200);
    // On a US layout '?' is found on the key that gives '/' and '?', so it gains kLKeyShift. For
    // 'a' the two characters differ just in case and nothing changes. Without a layout both are 0,
    // and the code stays as given.
    if (LKeyUpper(lower) != LKeyUpper(upper) && ch == upper) nCode = upper | kLKeyShift;
}

LKey LKeyFromRawKeyEvent(const GdkEventKey* event)
{
    LKey key;
    if (!event) return key;
    unsigned int bits = LKeyModifiersOfGdkState(event->state);
    key.bCapsLock = (event->state & GDK_LOCK_MASK) != 0;
    // Stored before any lookup, since KeyCodeToChar and CharToKeyCode work in this group.
    sLKeyGroup = event->group;
    // Keys with a fixed meaning come before the layout, so Return gives its virtual key and not a
    // control character.
    int special = LKeySpecialOfKeyval(event->keyval);
    if (special >= 0) {
        key.nCode = bits | LKeySpecial(unsigned(special));
        return key;
    }
    if (LKeyIsModifierKeyval(event->keyval)) {
        key.nCode = bits;
        return key;
    }
    const UCKeyboardLayout* layout = LKey::GetUCKeyboardLayout();
    if (layout) {
        // The key's character without Shift (Num Lock kept for the keypad).
        unsigned int state = event->state & (GDK_MOD2_MASK | GDK_MOD3_MASK);
        if (bKeysChangeWithCommand) state |= GDK_CONTROL_MASK;
        unsigned short ch = LKeyTranslate(layout, event->hardware_keycode, GdkModifierType(state), event->group);
        if (ch) {
            // Control with h gives kLKeyCommand | 'H', the form MapKeyToCommand compares with.
            // Shift is left to its own bit, so the letter is a capital either way.
            key.nCode = bits | LKeyUpper(ch);
            return key;
        }
    }
    // No layout, or a key that gives no character there (a dead key): the event's own text.
    unsigned short ch = LKeyUnitOfKeyval(event->keyval);
    if (ch) {
        key.nCode = bits | ch;
        return key;
    }
    int virtualKey = LKeyVirtualKeyOfHardware(event->hardware_keycode);
    // Last resort, the position of the key. Neither a miss (-1) nor virtual key 0 gives a code
    // here; just the modifiers remain.
    key.nCode = bits | (virtualKey > 0 ? LKeySpecial(unsigned(virtualKey)) : 0);
    return key;
}

// --- Queries ---

// The virtual key of a value's key: its key code, else the key that gives its character;
// -1 when the character is not on the layout.
static int LKeyVirtualKeyOf(const LKey& key)
{
    if (key.nCode & kLKeyCodeMask) return int(key.nCode >> 24);
    unsigned short ch = (unsigned short)(key.nCode & kLKeyCharMask);
    unsigned short k = LKey::CharToKeyCode(ch, LKey::GetUCKeyboardLayout());
    // CharToKeyCode also returns 0 for a character it cannot find, so 0 is believed just for 'A'.
    if (k == 0 && ch != 'A') return -1;
    return k;
}

// The character the value's key gives with its Shift and caps lock; stored when not on the
// layout (onLayout false).
static unsigned short LKeyCharacter(const LKey& key, bool& onLayout)
{
    unsigned short stored = (unsigned short)(key.nCode & kLKeyCharMask);
    onLayout = false;
    if (!LKey::GetUCKeyboardLayout()) return stored;
    int k = LKeyVirtualKeyOf(key);
    if (k < 0) return stored;
    // Moves the Shift bit down by 8, from 0x20000 to 0x200, the form KeyCodeToChar expects; caps
    // lock joins as 0x400.
    unsigned int modifiers = ((key.nCode >> 8) & 0x200) | (key.bCapsLock ? 0x400u : 0u);
    unsigned short ch = LKey::KeyCodeToChar(unsigned(k), modifiers);
    if (!ch) return stored;
    onLayout = true;
    return ch;
}

unsigned short LKey::GetCharUCS2Upper() const
{
    bool onLayout = false;
    return LKeyUpper(LKeyCharacter(*this, onLayout));
}

static unsigned short LKeyCharForText(const LKey& key)
{
    bool onLayout = false;
    unsigned short ch = LKeyCharacter(key, onLayout);
    // Stored letters are capitals, so without help from the layout a stored 'H' becomes 'h' unless
    // caps lock is on.
    if (!onLayout && !key.bCapsLock) ch = LKeyLower(ch);
    return ch;
}

void LKey::GetCharUTF8(char* buffer) const
{
    if (!buffer) return;
    unsigned short ch = LKeyCharForText(*this);
    // A lone surrogate has no UTF-8 form.
    if (ch >= 0xD800 && ch <= 0xDFFF) ch = 0;
    // A 16-bit character takes at most 3 bytes, plus the terminator. For 0 the length is ignored
    // and the buffer becomes an empty string.
    int n = g_unichar_to_utf8(ch, buffer);
    buffer[ch ? n : 0] = 0;
}

bool LKey::IsAlphaChar() const
{
    return g_ascii_isalpha(char(LKeyCharForText(*this) & 0xFF));
}

bool LKey::IsShiftableNonAlphaChar() const
{
    unsigned short stored = (unsigned short)(nCode & kLKeyCharMask);
    if (!LKeyIsPrintable(stored)) return false;
    unsigned int k = (nCode & kLKeyCodeMask) ? nCode >> 24 : CharToKeyCode(stored, GetUCKeyboardLayout());
    // The key for '/' and '?' gives true. For a letter, 'a' and 'A' are equal once raised to
    // capitals, which gives false.
    return LKeyUpper(KeyCodeToChar(k, 0)) != LKeyUpper(KeyCodeToChar(k, 0x200));
}

// --- Descriptions ---

struct LKeyName {
    // The names follow the keyval table above: kLVKHelp reads "Insert" and kLVKDelete reads
    // "BackSpace", as those are the keys that produce them.
    uint8_t virtualKey;
    const char* name;
};

// Key names as the desktop's shortcut labels write them.
static const LKeyName kLKeyNames[] = {
    {kLVKReturn, "Return"},       {kLVKTab, "Tab"},
    {kLVKSpace, "Space"},         {kLVKDelete, "BackSpace"},
    {kLVKEscape, "Escape"},       {kLVKCapsLock, "Caps Lock"},
    {kLVKF17, "F17"},             {kLVKKeypadClear, "Num Lock"},
    {kLVKVolumeUp, "Volume Up"},  {kLVKVolumeDown, "Volume Down"},
    {kLVKMute, "Mute"},           {kLVKKeypadEnter, "KP Enter"},
    {kLVKF18, "F18"},             {kLVKF19, "F19"},
    {kLVKF20, "F20"},             {kLVKF5, "F5"},
    {kLVKF6, "F6"},               {kLVKF7, "F7"},
    {kLVKF3, "F3"},               {kLVKF8, "F8"},
    {kLVKF9, "F9"},               {kLVKF11, "F11"},
    {kLVKF13, "F13"},             {kLVKF16, "F16"},
    {kLVKF14, "F14"},             {kLVKF10, "F10"},
    {kLVKContextMenu, "Menu"},    {kLVKF12, "F12"},
    {kLVKF15, "F15"},             {kLVKHelp, "Insert"},
    {kLVKHome, "Home"},           {kLVKPageUp, "Page Up"},
    {kLVKForwardDelete, "Delete"}, {kLVKF4, "F4"},
    {kLVKEnd, "End"},             {kLVKF2, "F2"},
    {kLVKPageDown, "Page Down"},  {kLVKF1, "F1"},
    {kLVKLeftArrow, "Left"},      {kLVKRightArrow, "Right"},
    {kLVKDownArrow, "Down"},      {kLVKUpArrow, "Up"},
};
// Adding or removing a name needs a new count here. Space and Caps Lock are named although
// kLKeySpecialKeyvals has no row for them.
static_assert(sizeof kLKeyNames / sizeof kLKeyNames[0] == 42, "40 special keys, Space and Caps Lock");

static const char* LKeyNameOf(unsigned int virtualKey)
{
    for (const LKeyName& n : kLKeyNames)
        if (n.virtualKey == virtualKey) return n.name;
    return "Unknown";
}

static void LKeyAppendPart(LStringLongTemplate<char>& text, const char* part)
{
    // The separator depends on what is already there, so callers clear the text before the first
    // part.
    if (!text.IsEmpty()) text.Append('+');
    text.Append(part);
}

static void LKeyAppendModifiers(LStringLongTemplate<char>& text, unsigned int code, bool withShift)
{
    if (code & kLKeyCommand) LKeyAppendPart(text, "Ctrl");
    if (code & kLKeyOption) LKeyAppendPart(text, "Alt");
    if (withShift && (code & kLKeyShift)) LKeyAppendPart(text, "Shift");
    if (code & kLKeyControl) LKeyAppendPart(text, "Super");
}

void LKey::GetDescription(LStringLongTemplate<char>& text) const
{
    // Space counts as printable, so the general path would show a blank instead of a name.
    if ((nCode & kLKeyCharMask) == ' ')
        GetDescriptionSpace(text);
    else
        GetGlyphDescription(text);
}

void LKey::GetDescriptionSpace(LStringLongTemplate<char>& text) const
{
    text.Clear();
    // Shift is shown every time here, as a space looks the same with and without it.
    LKeyAppendModifiers(text, nCode, true);
    LKeyAppendPart(text, "Space");
}

void LKey::GetGlyphDescription(LStringLongTemplate<char>& text) const
{
    text.Clear();
    if (nCode == 0) return;
    // A shifted symbol shows the Shift itself.
    LKeyAppendModifiers(text, nCode, !IsShiftableNonAlphaChar());
    // Modifiers alone end here, as in "Ctrl+Shift".
    if ((nCode & ~kLKeyModifierMask) == 0) return;
    unsigned short stored = (unsigned short)(nCode & kLKeyCharMask);
    if (LKeyIsPrintable(stored)) {
        char utf8[8] = {};
        // Applies the key's own Shift: Control, Shift and '/' on a US layout give '?', and as
        // Shift was left out above the text reads "Ctrl+?".
        unsigned short upper = GetCharUCS2Upper();
        // Half of a surrogate pair has no UTF-8 form and shows as the replacement character.
        if (upper >= 0xD800 && upper <= 0xDFFF) upper = 0xFFFD;
        utf8[g_unichar_to_utf8(upper, utf8)] = 0;
        LKeyAppendPart(text, utf8);
        return;
    }
    int k = (nCode & kLKeyCodeMask) ? int(nCode >> 24) : -1;
    // Finds keys stored as control characters, such as 0x0D for Return. A character not on the
    // layout gives 0, which has no name and so reads "Unknown".
    if (k < 0 && GetUCKeyboardLayout()) k = CharToKeyCode(stored, GetUCKeyboardLayout());
    LKeyAppendPart(text, k < 0 ? "Unknown" : LKeyNameOf(unsigned(k)));
}

void LKey::GetDescription(char* buffer) const
{
    // The caller's buffer needs 260 bytes: up to 259 of text and the terminator.
    if (!buffer) return;
    LStringLongTemplate<char> text;
    GetDescription(text);
    size_t n = size_t(text.GetLength());
    if (n > 259) {
        // Backs up while the first dropped byte continues a character: if bytes 258 and 259 form
        // one, n goes from 259 to 258 and the whole character is left out.
        n = 259;
        // Cut at a character boundary.
        while (n > 0 && (uint8_t(text.GetBuffer()[n]) & 0xC0) == 0x80) --n;
    }
    memcpy(buffer, text.GetBuffer(), n);
    buffer[n] = 0;
}
