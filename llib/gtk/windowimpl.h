// Toolkit-side classes of the window core: the native window and panel classes, the content
// view, the push button view and the window delegate. Included by the toolkit's own sources.
#pragma once

#include <gtk/gtk.h>

#include "llib/gtk/window.h"

class LResizable;

// --- Native window classes ---

struct LCocoaWindowImpl {
    GtkWindow parent;
    gboolean enabled;           // a disabled window cannot become key
    unsigned long styleMask;    // kLWindowStyle... bits, without the full-screen bit
    int level;                  // kLWindowLevel...
    gboolean shadow;
    GSList* childWindows;       // native windows ordered above this one (not referenced)
    GtkWidget* parentWindow;    // the window this one is a child of, or null (not referenced)
    GtkWindowGroup* ownGroup;   // a group of its own while it works during modal runs
    gboolean fullScreen;        // the window manager reports full screen
    gboolean iconified;
};

struct LCocoaWindowImplClass {
    GtkWindowClass parent_class;
};

struct LCocoaPanelImpl {
    LCocoaWindowImpl parent;
    gboolean isTopMost;
    gboolean bAutoCloseOnFocusLost;
    int iNonAutoCloseLevel;
    gboolean bIsKeyPanel;
    gboolean worksWhenModal;
    gboolean floatingPanel;
    gboolean hidesOnDeactivate;
    gboolean wasVisible;
    gboolean appObserving;  // the application activity observers are installed
};

struct LCocoaPanelImplClass {
    LCocoaWindowImplClass parent_class;
};

GType l_cocoa_window_impl_get_type();
GType l_cocoa_panel_impl_get_type();

bool LIsCocoaWindowImpl(GtkWidget* widget);  // either native class
bool LIsCocoaPanelImpl(GtkWidget* widget);

LCocoaWindowImpl* LCocoaWindowImplGet(GtkWidget* native);  // null for other widgets
LCocoaPanelImpl* LCocoaPanelImplGet(GtkWidget* native);

bool LCocoaWindowImplIsEnabled(GtkWidget* native);
void LCocoaWindowImplSetEnabled(GtkWidget* native, bool enabled);
bool LCocoaWindowImplCanBecomeKeyWindow(GtkWidget* native);
bool LCocoaWindowImplCanBecomeMainWindow(GtkWidget* native);
void LCocoaWindowImplSetLevel(GtkWidget* native, int level);
int LCocoaWindowImplGetLevel(GtkWidget* native);
void LCocoaWindowImplSetStyleMask(GtkWidget* native, unsigned long styleMask);
unsigned long LCocoaWindowImplGetStyleMask(GtkWidget* native);  // full-screen bit included
// Child windows stay above their parent and close with it.
void LCocoaWindowImplAddChildWindow(GtkWidget* native, GtkWidget* child);
void LCocoaWindowImplRemoveChildWindow(GtkWidget* native, GtkWidget* child);
// Lets a window receive input while a modal run blocks the others.
void LCocoaWindowImplSetWorksWhenModal(GtkWidget* native, bool on);

void LCocoaPanelImplSetAutoCloseOnFocusLost(GtkWidget* panel, bool on);
bool LCocoaPanelImplIsAutoCloseOnFocusLost(GtkWidget* panel);
void LCocoaPanelImplSetFloatingPanel(GtkWidget* panel, bool on);
bool LCocoaPanelImplIsFloatingPanel(GtkWidget* panel);
void LCocoaPanelImplSetHidesOnDeactivate(GtkWidget* panel, bool on);
void LCocoaPanelImplSetWorksWhenModal(GtkWidget* panel, bool on);
bool LCocoaPanelImplIsTopMost(GtkWidget* panel);
void LCocoaPanelImplSetIsTopMost(GtkWidget* panel, bool on);
// A panel that takes the keyboard only while one of its text inputs is typed into: a press in
// the input takes the keys from the active window, the end of the input's editing, Tab or
// Escape (which also puts the input's text back) returns them.
void LCocoaPanelImplSetBecomesKeyOnlyIfNeeded(GtkWidget* panel, bool on);
bool LCocoaPanelImplHoldsKeysForInput(GtkWidget* panel);
void LCocoaPanelImplTakeKeysForInput(GtkWidget* input, guint32 time);
void LCocoaPanelImplInputEditingEnded(GtkWidget* input);

// --- Application activity ---

// The application is active while one of its native windows has the focus. Changes are
// reported once the focus has settled.
bool LApplicationIsActive();
typedef void (*LApplicationActivityCallback)(bool active, void* context);
void LApplicationAddActivityObserver(LApplicationActivityCallback callback, void* context);
void LApplicationRemoveActivityObserver(void* context);

// --- Content view ---

struct LCocoaWindowContentView {
    GtkFixed parent;
    double frameWidth;   // points
    double frameHeight;  // points
    gboolean isEmbeddedWindowParent;
    gboolean darkBackground;
    gboolean resizable;  // the window may be made smaller than the frame
};

struct LCocoaWindowContentViewClass {
    GtkFixedClass parent_class;
};

GType l_cocoa_window_content_view_get_type();
bool LIsCocoaWindowContentView(GtkWidget* widget);
GtkWidget* LCocoaWindowContentViewNew(double widthPoints, double heightPoints, LMacWindow* owner);
void LCocoaWindowContentViewSetDarkBackground(GtkWidget* view, bool on);

// --- Buttons ---

// Button type values (the kinds of button) and bezel styles.
enum : int {
    kLButtonTypeMomentaryLight = 0,  // push and help buttons
    kLButtonTypePushOnPushOff = 1,   // toggle (check) button
    kLButtonTypeSwitch = 3,          // check box
    kLButtonTypeRadio = 4,
    kLButtonTypeOnOff = 6,           // disclosure triangle
    kLButtonTypeMomentaryPushIn = 7, // flat (cool) button
};
enum : int {
    kLBezelRounded = 1,
    kLBezelRegularSquare = 2,
    kLBezelDisclosure = 5,
    kLBezelHelpButton = 9,
};
// Where a button's image stands against its title.
enum : int {
    kLImageNone = 0,
    kLImageOnly = 1,
    kLImageLeft = 2,
    kLImageRight = 3,
    kLImageBelow = 4,
    kLImageAbove = 5,
};

// One view class for every kind of button. Check boxes and radio buttons show GTK's check
// indicator; the other kinds look like buttons. States changed by code send no command.
struct LCocoaButtonImpl {
    GtkCheckButton parent;
    LMacWindow* pWindow;  // not owned
    void* pCoolButtonContainer;  // custom-draw delegate; not owned
    gboolean bCustomDraw;
    gboolean _down;
    GtkWidget* radioButtonGroup;  // not owned
    int _buttonType;
    int bezelStyle;
    int imagePosition;  // kLImage...
    char keyEquivalent[8];  // "\r", "\x1b" or empty
    gboolean settingState;  // a state change made by code is under way
};

struct LCocoaButtonImplClass {
    GtkCheckButtonClass parent_class;
};

GType l_cocoa_button_impl_get_type();
bool LIsCocoaButtonImpl(GtkWidget* widget);
LCocoaButtonImpl* LCocoaButtonImplGet(GtkWidget* widget);  // null for other widgets
GtkWidget* LCocoaButtonImplNew(double x, double y, double w, double h, LMacWindow* window);
void LCocoaButtonImplSetID(GtkWidget* button, int id);
void LCocoaButtonImplSetCommandUp(GtkWidget* button, int id);
void LCocoaButtonImplSetCommandDown(GtkWidget* button, int id);
void LCocoaButtonImplSetText(GtkWidget* button, const char* text);
void LCocoaButtonImplGetText(GtkWidget* button, char* buffer);  // 260 bytes
void LCocoaButtonImplSetTypePushButton(GtkWidget* button);
void LCocoaButtonImplSetTypeCoolButton(GtkWidget* button);
void LCocoaButtonImplSetTypeCheckButton(GtkWidget* button);
void LCocoaButtonImplSetTypeCheckBox(GtkWidget* button);
void LCocoaButtonImplSetTypeRadioButton(GtkWidget* button);
void LCocoaButtonImplSetTypeHelpButton(GtkWidget* button);
void LCocoaButtonImplSetTypeDisclosureTriangle(GtkWidget* button);
bool LCocoaButtonImplIsPushButton(GtkWidget* button);
bool LCocoaButtonImplIsCoolButton(GtkWidget* button);
bool LCocoaButtonImplIsCheckButton(GtkWidget* button);
bool LCocoaButtonImplIsCheckBox(GtkWidget* button);
bool LCocoaButtonImplIsRadioButton(GtkWidget* button);
bool LCocoaButtonImplIsHelpButton(GtkWidget* button);
bool LCocoaButtonImplIsDisclosureTriangle(GtkWidget* button);
// Pressed and a toggle.
bool LCocoaButtonImplIsDown(GtkWidget* button);
void LCocoaButtonImplSetTextAlignmentLeft(GtkWidget* button);
void LCocoaButtonImplSetImagePosition(GtkWidget* button, int position);
// The resource picture named by the number in decimal, or by name; false when none loads.
bool LCocoaButtonImplSetImageWithResourceID(GtkWidget* button, int resourceId);
bool LCocoaButtonImplSetImageWithResourceName(GtkWidget* button, const char* name);
void LCocoaButtonImplSetKeyEquivalent(GtkWidget* button, const char* key);
// State: 0 off, 1 on, -1 mixed. Sends no command.
void LCocoaButtonImplSetState(GtkWidget* button, int state);
int LCocoaButtonImplGetState(GtkWidget* button);
// The title in a colour (channels 0 to 1), kept when the title or image changes.
void LCocoaButtonImplSetTextColor(GtkWidget* button, double red, double green, double blue);
// A toggle's caption is blue while it is on.
void LCocoaButtonImplUpdateCheckTypeTextColor(GtkWidget* button);
void LCocoaButtonImplSendCommandUp(GtkWidget* button);
void LCocoaButtonImplSendCommandDown(GtkWidget* button);
// Intrinsic width in points.
double LCocoaButtonImplIntrinsicWidth(GtkWidget* button);
// A radio button made in group (its frame in the group's coordinates, points).
GtkWidget* LCocoaButtonImplRadioButton(int id, double x, double y, double w, double h, LMacWindow* window,
                                       const char* text, GtkWidget* group);

// The container of one radio group: it covers its window's content view and holds the group's
// radio buttons, so that clicking one turns only its own group's others off.
struct LCocoaRadioButtonGroupImpl {
    GtkFixed parent;
};

struct LCocoaRadioButtonGroupImplClass {
    GtkFixedClass parent_class;
};

GType l_cocoa_radio_button_group_impl_get_type();
bool LIsCocoaRadioButtonGroupImpl(GtkWidget* widget);

// --- Control fonts ---

// The system label font, its size made absolute in points; the caller frees it.
PangoFontDescription* LSystemFontDescription();
// The view that holds a control's font and text (the document view of a scrolled control), or
// null for a view that shows no text.
GtkWidget* LControlFontView(GtkWidget* view);
// Lets fonts made from controls read the controls' fonts and scale; the toolkit start calls it.
void LControlFontInstall();

// --- Delegate ---

// Controller and delegate of one native window: turns its notifications into calls on the
// window object, keeps the dialog character metrics and the actions deferred to the end of a
// full-screen exit. Owned by the native window; lives until the native window is destroyed.
class LMacWindowManager {
public:
    LMacWindowManager(GtkWidget* nativeWindow, LMacWindow* window);  // initWithWindow:llibWindow:
    ~LMacWindowManager();
    LMacWindowManager(const LMacWindowManager&) = delete;
    LMacWindowManager& operator=(const LMacWindowManager&) = delete;

    void closeWindow();
    void relayoutControls();
    void addEmbeddedWindow(LMacWindow* window);
    void removeEmbeddedWindow(LMacWindow* window);
    void updateCharacterSize();
    void handleAppActivation(int id);
    void handleAppDeactivation(int id);
    // Escape: the content view's key handling first, then 'not!' when Escape closes the window.
    void cancel(GdkEventKey* event);
    static void notifySubviewsOfView(GtkWidget* view);
    bool isWindowInFullScreen() const;
    bool isWindowTogglingFullScreen() const { return bTogglingFullScreenOut; }
    void hideWindowOnExitingFullScreen() { bHideOnExitingFromFullScreen = true; }
    void closeWindowOnExitingFullScreen() { bCloseOnExitingFromFullScreen = true; }
    void setWindowFrameOnExitingFullScreen(const GdkRectangle& frame) { rcFrameAfterFullScreenExiting = frame; }
    void redrawWindowOnExitingFullScreen() { bRedrawOnExitingFromFullScreen = true; }
    // Starts leaving full screen.
    void toggleFullScreenOff();
    // Brings the window to the front and makes it key.
    void showWindow();

    LMacWindow* llibWindow() const { return pWindow; }
    void setLlibWindow(LMacWindow* window) { pWindow = window; }
    LResizable* resizableHandler() const { return pResizableHandler; }
    void setResizableHandler(LResizable* handler) { pResizableHandler = handler; }
    float charWidthPixels() const { return fCharWidthPixels; }
    float charHeightPixels() const { return fCharHeightPixels; }
    float charWidthPoints() const { return fCharWidthPoints; }
    float charHeightPoints() const { return fCharHeightPoints; }
    bool closeWindowByEsc() const { return _closeWindowByEsc; }
    void setCloseWindowByEsc(bool on) { _closeWindowByEsc = on; }

    // Delegate methods, called from the native window's signals.
    void windowDidBecomeKey();
    void windowDidResignKey();
    bool windowShouldClose();
    void windowWillClose();
    void windowWillMiniaturize();
    void windowDidDeminiaturize();
    bool windowShouldZoom();
    void windowWillResize();
    void windowDidResize();
    void windowDidChangeBackingProperties(double oldScale, double newScale);
    void windowWillEnterFullScreen();
    void windowDidEnterFullScreen();
    void windowWillExitFullScreen();
    void windowDidExitFullScreen();
    int willUseFullScreenPresentationOptions(int proposed) const;

    GtkWidget* nativeWindow() const { return pNativeWindow; }
    // The one action deferred to the end of a full-screen exit.
    void RunDeferredExitAction();

private:
    static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
    static void OnActiveChanged(GObject*, GParamSpec*, gpointer self);
    static gboolean OnStateEvent(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static void OnScaleChanged(GObject*, GParamSpec*, gpointer self);
    static void OnDestroy(GtkWidget*, gpointer self);
    static void OnAppActivity(bool active, void* self);
    void StopObserving();

    GtkWidget* pNativeWindow;  // not referenced: the manager lives as long as the window
    LMacWindow* pWindow = nullptr;  // not owned
    LResizable* pResizableHandler = nullptr;  // not owned
    GPtrArray* arrEmbeddedWindows = nullptr;  // LMacWindow pointers, not owned
    float fCharWidthPoints = 8;
    float fCharHeightPoints = 17;
    float fCharWidthPixels = 8;
    float fCharHeightPixels = 17;
    double fSystemFontSizePoints = 0;
    bool _closeWindowByEsc = false;
    bool bTogglingFullScreenOut = false;
    bool bCloseOnExitingFromFullScreen = false;
    bool bHideOnExitingFromFullScreen = false;
    bool bRedrawOnExitingFromFullScreen = false;
    GdkRectangle rcFrameAfterFullScreenExiting = {0, 0, 0, 0};
    GdkRectangle rcPreviousFrame = {0, 0, 0, 0};
    int iActivateAppCommand = 0;
    int iDeactivateAppCommand = 0;
    bool bObservingApp = false;
    bool bActive = false;
    int iScale = 1;
    gulong handlers[6] = {0, 0, 0, 0, 0, 0};
};

// The delegate of a native window, or null.
LMacWindowManager* LMacWindowManagerForWindow(GtkWidget* native);

// The window manager's borders around a shown native window's content, in the display's
// pixels: those it publishes, which hold at any size of the window, else what lies between the
// frame and the content as the display server has them now. Zero before the window is realised.
// published, when given, tells whether the manager has published them yet.
GtkBorder LWindowManagerBorderPixels(GtkWidget* native, bool* published = nullptr);

// The deepest view under a point of view (points in view's coordinates), or null.
GtkWidget* LViewHitTest(GtkWidget* view, double x, double y);

// Widget class test by registered type name (classes of other toolkit parts).
bool LViewIsKindOf(GtkWidget* view, const char* typeName);

// Adds or removes a style class of the toolkit's CSS (e.g. "ldark") and redraws the view.
void LViewSetStyleClass(GtkWidget* view, const char* name, bool on);
