// Helpers of the key and geometry tests: key events built as the display would send them,
// and child runs of this test program in a display of its own or with other variables.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

#include "../../gen/tests/support/testsupport.h"

// Keyboard positions (evdev scan codes; display key codes are 8 more).
enum : unsigned int {
    kEvdevEscape = 1,
    kEvdev1 = 2,
    kEvdev3 = 4,
    kEvdev4 = 5,
    kEvdevBackSpace = 14,
    kEvdevW = 17,
    kEvdevY = 21,
    kEvdevU = 22,
    kEvdevReturn = 28,
    kEvdevCtrlL = 29,
    kEvdevA = 30,
    kEvdevC = 46,
    kEvdevShiftL = 42,
    kEvdevSlash = 53,
    kEvdevSpace = 57,
    kEvdevF5 = 63,
    kEvdevKPEnter = 96,
    kEvdevLeft = 105,
    kEvdevDelete = 111,
};

// The character a position gives with a GDK state on the current layout; 0 for none.
gunichar VGTestKeyTranslate(unsigned int evdev, unsigned int state);

// A key press or release at a position, its key value taken from the layout in force.
class VGTestKeyEvent {
public:
    VGTestKeyEvent(GdkEventType type, unsigned int evdev, unsigned int state, GtkWidget* target = nullptr);
    ~VGTestKeyEvent();
    VGTestKeyEvent(const VGTestKeyEvent&) = delete;
    VGTestKeyEvent& operator=(const VGTestKeyEvent&) = delete;

    GdkEventKey* key() { return &event->key; }
    GdkEvent* raw() { return event; }

private:
    GdkEvent* event;
};

// Sends a press or release at a position to a native window as if typed.
void VGTestSendKey(GtkWidget* native, GdkEventType type, unsigned int evdev, unsigned int state);

// Runs the tests of a filter of this program in a virtual display of their own, with a window
// manager: nothing else on it takes the pointer or the keyboard.
VGTestChildResult VGTestRunInPrivateDisplay(const char* testName);
// The same with more environment variables.
VGTestChildResult VGTestRunInPrivateDisplayWith(const char* testName,
                                                const std::vector<std::pair<std::string, std::string>>& variables);
// True inside such a run.
bool VGTestInPrivateDisplay();
// Runs the current case in the one private display that serves every case of this program
// asking for one, after the program's cases, and with alsoAtScaleTwo in a second one under
// GDK_SCALE=2; a failure there is reported then, named.
void VGTestDeferToPrivateDisplay(bool alsoAtScaleTwo = false);
// The same on a screen of 1920 x 1080 points (twice as many pixels at GDK_SCALE=2), the size
// the program is tried at, in a display of its own.
void VGTestDeferToFullSizePrivateDisplay(bool alsoAtScaleTwo = false);
// Runs the tests of a filter at once on such a screen, with more environment variables
// (GDK_SCALE=2 among them doubles the pixels).
VGTestChildResult VGTestRunInFullSizePrivateDisplayWith(const char* testName,
                                                        const std::vector<std::pair<std::string, std::string>>& variables);

// Switches the display's keyboard layout and back.
class VGTestLayoutGuard {
public:
    explicit VGTestLayoutGuard(const char* layout);
    ~VGTestLayoutGuard();
    VGTestLayoutGuard(const VGTestLayoutGuard&) = delete;
    VGTestLayoutGuard& operator=(const VGTestLayoutGuard&) = delete;

    bool changed = false;
};
