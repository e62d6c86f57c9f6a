// The window family (LCocoaWindow, LMacWindow, LWindow), the bindings kept on views, command
// routing to a window's Command(id, detail), the control operations by id and the standard
// dialog buttons. All of it runs on the main thread unless a comment says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/gen/stringlong.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;
union _GdkEvent;
typedef union _GdkEvent GdkEvent;

class LWindow;
class LMacWindow;

// A point and a rectangle in points (logical pixels), origin top-left like every view of the
// toolkit, and a pixel rectangle with exclusive right and bottom.
struct LCocoaPoint {
    double x = 0;
    double y = 0;
};

struct LCocoaRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct LPoint;
class LMacWindowManager;
class LScrollView;
struct LKeyToCommandMap;
class LGuiFont;
struct _PangoFontDescription;
typedef struct _PangoFontDescription PangoFontDescription;

// --- Command ids ---

constexpr int LFourCharCode(const char (&code)[5])
{
    return int((uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
               (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3])));
}

constexpr int kCmdOk = LFourCharCode("ok  ");           // 0x6F6B2020
constexpr int kCmdCancel = LFourCharCode("not!");       // 0x6E6F7421
constexpr int kCmdHelp = LFourCharCode("ahlp");         // 0x61686C70
constexpr int kCmdWindowReady = LFourCharCode("wrdy");  // 0x77726479
constexpr int kCmdToggleToolBar = 9500;

// Window style bits.
enum : unsigned long {
    kLWindowStyleBorderless = 0,
    kLWindowStyleTitled = 1,
    kLWindowStyleClosable = 2,
    kLWindowStyleMiniaturizable = 4,
    kLWindowStyleResizable = 8,
    kLWindowStyleTexturedBackground = 0x100,
    kLWindowStyleFullScreen = 0x4000,
};

// Window levels: above 0 a window stays above the normal windows.
enum : int {
    kLWindowLevelNormal = 0,
    kLWindowLevelFloating = 3,
    kLWindowLevelModalPanel = 8,
    kLWindowLevelPopUpMenu = 101,
};

enum LCocoaDialogCenterMode : int {
    LCocoaDialogCenterNone = 0,
    LCocoaDialogCenterParent = 1,
    LCocoaDialogCenterScreen = 2,
};

// --- Toolkit start ---

// Opens the display and starts the toolkit on the main thread; false when no display can be
// opened. Numbers keep the C locale afterwards.
[[nodiscard]] bool LToolkitInit(int* argc, char*** argv);

// --- Bindings on objects ---

// Keys of the bindings kept on views and native windows.
extern const char* const kAssociatedLWindowKey;             // view handle -> window object
extern const char* const kAssociatedParentLWindowKey;       // view handle -> parent window object
extern const char* const kAssociatedParentWindowHandleKey;  // view handle -> parent view handle (direct)
extern const char* const kLWindowAlreadyShownKey;           // content view once seen visible
extern const char* const kTabViewItemKey;                   // page view -> its tab-view item
extern const char* const kDefaultCursorKey;                 // view -> default cursor (direct)
extern const char* const kControlContainerKey;              // view -> view holding its children (direct)
extern const char* const kFullscreenWindowKey;              // native window of the presentation mode
extern const char* const kLHandleCommandActiveWindow;       // native window -> command on becoming key
extern const char* const kLHandleCommandDeactiveWindow;     // native window -> command on resigning key
extern const char* const kLHandleCommandActivateApp;        // native window -> command on app activation
extern const char* const kLHandleCommandDeactivateApp;      // native window -> command on app deactivation

// One pointer-sized value, or one retained object, attached to an object (a GObject) under a
// key. Setters do nothing for a null object; getters answer 0 or null when nothing is attached.
class LAssociatedData {
public:
    static void setData(intptr_t value, void* object, const char* key);
    static intptr_t getData(void* object, const char* key);
    // The value object is retained; null clears the key.
    static void setDataDirect(void* valueObject, void* object, const char* key);
    static void* getDataDirect(void* object, const char* key);
};

// --- Commands kept on views ---

// The id a view fires for one command key; -1 fires nothing.
class LCommandAssoc {
public:
    int _commandId = -1;
};

// Operations every view has: its tag (the control id), the command ids it fires per key, and
// the command channel to its window.
class LCocoaViewCategory {
public:
    // The tag is -1 for a view that has none.
    static void setTag(GtkWidget* view, int tag);
    static int tag(GtkWidget* view);

    static void setCommandId(GtkWidget* view, int id, const char* key);
    static int getCommandId(GtkWidget* view, const char* key);

    static bool sendCommandWithKey(GtkWidget* view, const char* key, LWindow* window);
    static bool sendCommand(GtkWidget* view, int id, LWindow* window);
    static bool sendCommand(GtkWidget* view, int id, int detail, LWindow* window);
    static bool postCommand(GtkWidget* view, int id, LWindow* window);

    // Standard edit keys of a text control that has the focus; true when the key was taken.
    static bool performKeyEquivalentCommon(GtkWidget* view, GdkEvent* keyEvent);
    // Ends text editing in the view's window, once per event.
    static void loseEditControlFocus(GtkWidget* view);
    static void setDefaultCursor(GtkWidget* view, bool useCurrent);
    static void setNeedsDisplay(GtkWidget* view);
};

// Per-class control behaviour: a control class registers its table for its view type; views
// of other types use the defaults. Frames are in points of the parent's flipped coordinates.
struct LWindowSpecificOps {
    void (*setLWindowRect)(GtkWidget* view, double x, double y, double w, double h) = nullptr;
    void (*setLWindowText)(GtkWidget* view, const char* text) = nullptr;
    void (*getLWindowText)(GtkWidget* view, char* buffer, size_t size) = nullptr;
    void (*startLWindowEditMode)(GtkWidget* view) = nullptr;
    void (*finishLWindowEditMode)(GtkWidget* view) = nullptr;
    void (*relayoutLWindowEditMode)(GtkWidget* view) = nullptr;
    void (*adjustLWindowSize)(GtkWidget* view) = nullptr;
    GtkWidget* (*getLWindowControlHandle)(GtkWidget* view, int id) = nullptr;
};

class LWindowSpecific {
public:
    // typeName: the view class; ops must stay valid for the life of the program.
    static void RegisterOps(const char* typeName, const LWindowSpecificOps* ops);

    static void setLWindowOrigin(GtkWidget* view, double x, double y);
    static void setLWindowSize(GtkWidget* view, double w, double h);
    static void setLWindowRect(GtkWidget* view, double x, double y, double w, double h);
    static void setLWindowText(GtkWidget* view, const char* text);
    static void getLWindowText(GtkWidget* view, char* buffer, size_t size);
    static void startLWindowEditMode(GtkWidget* view);
    static void finishLWindowEditMode(GtkWidget* view);
    static void relayoutLWindowEditMode(GtkWidget* view);
    static void adjustLWindowSize(GtkWidget* view);
    static GtkWidget* getLWindowControlHandle(GtkWidget* view, int id);
    static GtkWidget* getControlContainer(GtkWidget* view);
    static void setControlContainer(GtkWidget* view, GtkWidget* container);
};

// A view's frame in points (origin top-left in its parent). Views placed by the toolkit keep
// the exact values; the toolkit shows them on whole logical pixels.
bool LViewGetFrame(GtkWidget* view, double& x, double& y, double& w, double& h);
void LViewSetFrame(GtkWidget* view, double x, double y, double w, double h);

void LMacInvalidateHierarchy(GtkWidget* view);
void UpdateChildViewTooltips(GtkWidget* view);

// --- Notifications ---

extern const char* const kLMacWindowDestroyNotification;  // object: the window's view handle

typedef void (*LNotificationCallback)(const char* name, void* object, void* context);

// Process-wide observers by notification name, called on the posting thread.
class LNotificationCenter {
public:
    static void AddObserver(const char* name, LNotificationCallback callback, void* context);
    // Removes every observation registered with context.
    static void RemoveObserver(void* context);
    static void Post(const char* name, void* object);
};

// --- Services of other components ---

// Entries that other components install at start-up; the window core skips missing ones.
struct LMacWindowServices {
    void (*openHelpPage)(GtkWidget* view, const char* topic) = nullptr;
    // Around every modal run: raise the main menu's use count when a main menu exists (greying
    // it out when the count becomes 1), and LMainMenu::EnableMenus afterwards.
    void (*modalSessionBegin)() = nullptr;
    void (*modalSessionEnd)() = nullptr;
    // Destroys the caption tool bar's paint control and every paint control of the window.
    void (*destroyPaintControls)(LMacWindow& window) = nullptr;
    // Tells the tabbed tool bar of the window that its scale factor changed.
    void (*scaleFactorChanged)(LMacWindow& window) = nullptr;
    // Releases the mouse capture when a mouse handler of the window holds it.
    void (*releaseMouseCapture)(LMacWindow* window) = nullptr;
};

extern LMacWindowServices gLMacWindowServices;

// --- Deferred deletion of child windows ---

class LWindowDeleteChildSafeListItemBase {
public:
    LWindowDeleteChildSafeListItemBase* next = nullptr;
    virtual ~LWindowDeleteChildSafeListItemBase() = default;
};

template <class T>
class LWindowDeleteChildSafeListItemTemplate : public LWindowDeleteChildSafeListItemBase {
public:
    explicit LWindowDeleteChildSafeListItemTemplate(T* window) : child(window) {}
    ~LWindowDeleteChildSafeListItemTemplate() override { delete child; }

    T* child;  // owned
};

// --- The window family ---

class LCocoaWindow {
public:
    LCocoaWindow() = default;
    ~LCocoaWindow();
    LCocoaWindow(const LCocoaWindow&) = delete;
    LCocoaWindow& operator=(const LCocoaWindow&) = delete;

    virtual void InitDialog() {}
    virtual void EvWindowReady() {}
    virtual void DestroyDialog() {}
    virtual bool CmOk() { return true; }
    virtual bool CmCancel() { return true; }
    virtual void EnableControls() {}
    virtual void Close(int code);
    virtual void Close();
    virtual void OnWindowHandleSet() {}

    // Commands to this window or its parent, detail 0.
    void SendCommand(int id);
    void PostCommand(int id);
    void SendParentCommand(int id);
    void PostParentCommand(int id);

    // Runs the main loop until the window is no longer valid or ms have passed.
    bool Wait(unsigned int ms);
    // The view handle exists, has a superview and the window is not closing.
    bool IsWindowValid() const;

    static GtkWidget* GetParentHandle(GtkWidget* view);
    static LWindow* GetThisProperty(GtkWidget* view);
    // Id -1: the command data1 (detail data2) sent to the window of view. Any thread.
    static bool SendInterWinMessage(GtkWidget* view, int id, long data1, long data2);
    static void SetActiveWindow(GtkWidget*) {}

    // Queues child for deletion when this window is destroyed (last queued goes first).
    template <class T>
    void DeleteChildWindowSafe(T* child)
    {
        LWindowDeleteChildSafeListItemBase* node = new LWindowDeleteChildSafeListItemTemplate<T>(child);
        node->next = pDeleteChildList;
        pDeleteChildList = node;
    }

    GtkWidget* hView = nullptr;  // view handle; referenced while set
    bool bClosing = false;
    LWindowDeleteChildSafeListItemBase* pDeleteChildList = nullptr;  // owned

protected:
    void DeleteQueuedChildren();
};

// Button kind record for AddButton.
struct LButtonFlags {
    int nImageType = 0;
    bool bToggle = false;
    int nTextAlign = 1;
};

class LMacWindow : public LCocoaWindow {
public:
    LMacWindow();
    ~LMacWindow();

    using LCocoaWindow::Close;
    void Close(int code) override;

    virtual void Command(int id, int detail);
    virtual void CmHelp();
    virtual void EvShow() {}
    virtual void EvHide() {}
    virtual void EvActivate() {}
    virtual void EvDeactivate() {}
    virtual void WindowSizeSettingsStore(const char* section);
    // Menu operations: nothing here; the main window works on the main menu.
    virtual void EnableMenuItem(int, bool) {}
    virtual void EnableMenuItemList(const int*, bool) {}
    virtual void EnableMenuItemRange(int, int, bool) {}
    virtual void EnableMenuItems(const int*, bool) {}
    virtual void CheckMenuItem(int, bool) {}
    virtual void CheckMenuRadioItem(int, int, int) {}
    virtual void SetMenuItemText(int, const char*) {}
    virtual void SetMenuItemText(int, const char*, unsigned int) {}
    virtual void SetMenuItemText(int, const char*, const LKeyToCommandMap*, unsigned long) {}
    virtual void RemoveMenuItem(int) {}
    virtual void InsertMenuItem(int, int, const char*, unsigned int) {}
    virtual void InsertMenuItemSeparator(int) {}
    virtual void InsertMenuItemSeparator(int, int) {}
    virtual void EvScrollX(int) {}
    virtual void EvScrollY(int) {}

    // Creation, running, closing.
    void CreateCocoaWindow(int widthPixels, int heightPixels, unsigned long styleMask, bool panel,
                           GtkWidget* parentView);
    void CreatePopupWindow(int widthPixels, int heightPixels, bool panel, bool shadow, GtkWidget* parentView);
    void InitCommon(LCocoaDialogCenterMode mode, bool show);
    // True exactly when the modal loop ended with 'ok  '.
    bool RunModal(LWindow* parent, LCocoaDialogCenterMode mode);
    bool RunFloating(LWindow* parent, LCocoaDialogCenterMode mode, bool show);
    void DestroyCommon();

    // Controls by id.
    static GtkWidget* GetControlHandle(GtkWidget* view, int id);
    static LWindow* GetControlParent(GtkWidget* control);
    GtkWidget* ControlGetRealControlHandle(int id) const;
    int GetControlAtPoint(int x, int y) const;
    void ShowControl(int id, bool show);
    void SetFocus(int id);
    bool IsControlFocus(int id) const;
    void SetText(int id, const char* text);
    void GetText(int id, char* buffer);
    char* GetText(int id, char* buffer, size_t size);
    void GetText(int id, LStringLongTemplate<char>& text);
    static void _ShowControl(GtkWidget* view, bool show);
    static void EnableControl(GtkWidget* view, bool enable);
    static void SetFocus(GtkWidget* view);
    static GtkWidget* GetFocus();
    void _SetFocus(GtkWidget* view);
    bool _IsControlFocus(GtkWidget* view) const;

    // Key status, from the delegate.
    void EvWindowDidBecomeKey();
    void EvWindowDidResignKey();

    // Geometry: pixels are points times the backing scale factor; client and screen
    // coordinates are pixels from the top-left corner.
    static double GetBackingScaleFactor(GtkWidget* view);
    double GetBackingScaleFactor() const;
    void ConvertFromCocoaPoint(GtkWidget* view, LCocoaPoint point, int& x, int& y) const;
    // Client pixels to a screen point in points.
    LCocoaPoint ConvertToCocoaPointScreen(int x, int y) const;
    // Screen pixels to points; fromTop false: y is measured from the screen's bottom.
    LCocoaRect ConvertToCocoaRectWindow(int x, int y, int w, int h, bool fromTop) const;
    // Client pixels of view to screen pixels.
    void ClientToScreen(GtkWidget* view, LPoint* point) const;
    // The frame in points of the screen the native window is on (the main screen when none).
    static LCocoaRect GetScreenFrame(GtkWidget* nativeWindow);

    // Controls, in client pixels; unknown ids give zeros and ignore moves.
    void GetControlPixels(int id, int& x, int& y, int& w, int& h) const;
    void _GetControlGeometryPixels(GtkWidget* view, int& x, int& y, int& w, int& h) const;
    void GetControlRectPixels(int id, RECT& rect) const;
    void _GetControlAbsoluteScreenPositionPixels(GtkWidget* view, int& x, int& y) const;
    void MoveControlPixels(GtkWidget* view, int x, int y, int w, int h);
    void MoveControlPixels(int id, int x, int y, int w, int h);
    void SetControlHeightPixels(int id, int h);

    // Window size and position.
    void GetClientSize(int& width, int& height) const;
    void GetClientRect(RECT& rect) const;
    void GetClientSizeMinusToolbarMinusStatusBar(int& width, int& height) const;
    void GetWindowPosition(int& x, int& y) const;
    // Top-level: the frame with the title bar.
    void GetWindowSize(int& width, int& height) const;
    static void GetWindowRect(GtkWidget* view, RECT* rect);
    static void GetWindowRect(GtkWidget* view, RECT& rect);
    void GetWindowRect(RECT& rect) const;
    void MoveWindowPixels(int x, int y);
    // w and h: the frame with the title bar.
    void MoveWindowPixels(int x, int y, int w, int h, bool keepOnScreen);
    void MoveWindowPixelsDontRestrictToMainMonitor(int x, int y, int w, int h);
    // w and h: the client size; the top edge stays.
    void SizeDialogPixels(int w, int h);
    void SizeWindowPixels(int w, int h);
    void SizeDialogPixelsMac(int w, int h, bool animate);
    void CenterToParent();
    void CenterDialog();

    static int GetToolbarHeightPixels(GtkWidget* view);
    static int GetStatusBarHeightPixels(GtkWidget* view);
    static int GetTitleBarHeightPixels(GtkWidget* view);
    static int GetScrollBarWidthPixels();
    static int GetScrollBarHeightPixels();

    // Position and size in the current user's settings, section "MainWindow" or the dialog's.
    void WindowSizeSettingsRestore(const char* section, int defaultWidth, int defaultHeight, int minWidth,
                                   int minHeight, bool defaultMaximized);

    // Visibility, parents, captions.
    void ShowWindow(bool show);
    void RedrawWindow();
    bool IsWindowVisible() const;
    static bool IsWindowVisible(GtkWidget* view);
    static bool IsWindowReallyVisible(GtkWidget* view);
    bool IsWindowEnabled() const;
    static void EnableWindow(GtkWidget* view, bool enable);
    bool IsWindowResizable() const;
    bool IsWindowInFullScreen() const;
    void SetParent(LWindow* parent);
    LWindow* GetRealParent() const;
    static GtkWidget* GetCocoaWindow(GtkWidget* view);
    void SetCaption(const char* text);
    static void GetCaption(GtkWidget* view, char* buffer, size_t size);
    void SetFloating();
    static void SetWindowFocusNoTop(GtkWidget* view);
    bool IsReadyToCallLayoutControls() const { return bControlsReady; }

    // Buttons and the standard dialog buttons.
    void AddButton(int id, const char* text);
    void AddButton(int id, const LButtonFlags& flags);
    void AddButton(int id, const char* text, const LButtonFlags& flags);
    void AddButton(int id, const char* text, const LButtonFlags& flags, int x, int y, int w, int h);
    void AddPushButton(int id, const char* text, int x, int y, int w, int h);
    void AddSpecialButton(int id, const char* text);
    void AddOk(int x, int y, int w);
    void AddCancel(int x, int y, int w);
    void AddHelp(int x, int y);
    void AddOkCancel();
    void AddOkCancel(const char* okText);
    void AddOkCancelHelp();
    void AddOkCancelHelp(const char* okText);
    void _SetButtonStyleOk(int id);
    void _SetButtonStyleCancel(int id);
    void LayoutOkCancelHelp(int x, int y, int w, int h);
    void SetButtonText(int id, const char* text);
    char* GetButtonText(int id, char* buffer);
    int MeasureButtonWidthPixels(int id);
    int MeasureButtonWidthPixels(const char* text);
    int MeasureOkButtonWidthPixels();
    int MeasureCancelButtonWidthPixels();
    // The resource picture whose name is the number in decimal; both are the same operation.
    void SetButtonImage(int id, int resourceId);
    void SetButtonImageIcon(int id, int resourceId);

    // Check boxes and radio buttons. Radio buttons go into the current radio group, made on
    // the first one; a group box or AddRadioButtonGroup starts a new group.
    void AddCheckBox(int id, const char* text);
    void AddCheckBox(int id, const char* text, int x, int y, int w, int h);
    bool GetCheck(int id) const;
    // A radio button: SetRadioCheck.
    void SetCheck(int id, bool on);
    // 0 off, 1 mixed, 2 on; -1 when the id names no button.
    int GetCheckTriState(int id) const;
    int MeasureCheckBoxWidthPixels(int id) const;
    void AddRadioButtonGroup();
    void AddRadioButtonGroup(int id, const char* text);
    void AddRadioButton(int id, const char* text);
    void AddRadioButton(int id, const char* text, int x, int y, int w, int h);
    // This button only; the others of its group keep their states.
    void SetRadioCheck(int id, bool on);
    bool GetRadioCheck(int id) const;
    // Each id from first to last: on exactly when it is checked; nothing when last < first.
    void SetRadioItem(int first, int last, int checked);

    // Control fonts and text measurement; results in pixels. The default font is the system
    // label font; an id below 1 measures with it. A positive id that names no control, or a
    // control without a font, measures 0. Heights wrap the text at width pixels.
    int MeasureTextWidth(int id, const char* text) const;
    int MeasureTextWidth(int id) const;  // the control's own text
    int MeasureStaticTextWidthPixels(const char* text) const;
    int MeasureStaticTextWidthPixels(int id) const;
    int MeasureTextHeight(int id, int width) const;  // the control's own text
    int MeasureTextHeight(int id, const char* text, int width) const;
    int MeasureTextHeight(const char* text, int width) const;
    // n lines of a font of p points: n x p + (n + 1) x floor(p / 3) points; 0 for no text.
    int MeasureTextHeight(const PangoFontDescription* font, const char* text, int width) const;
    int MeasureStaticTextHeightPixels(int id, int width) const;
    // The control's font with its size in pixels (the default font for a view without one).
    static void GetControlFont(GtkWidget* view, LGuiFont& font);
    // Gives the control the font (size in pixels); nothing for a view that shows no text.
    static void SetControlFont(GtkWidget* view, LGuiFont& font);

    // Control families, one section each.
#include "llib/gtk/window_tips.inc"
#include "llib/gtk/window_inputs.inc"
#include "llib/gtk/window_statics.inc"
#include "llib/gtk/window_lists.inc"
#include "llib/gtk/window_menus.inc"
#include "llib/gtk/window_sheets.inc"

    // The dark theme is on for this window: the global setting and this window's permission.
    bool IsDarkThemeOn() const;

    GtkWidget* pNativeWindow = nullptr;         // LCocoaWindowImpl or LCocoaPanelImpl; not owned
    LMacWindowManager* pWindowManager = nullptr;  // delegate; owned by the native window
    bool bIsPanel = false;
    bool bHasNativeWindow = false;
    bool bHScroll = false;
    bool bVScroll = false;
    LScrollView* pScrollView = nullptr;  // not owned
    bool bControlsReady = false;
    float fCharWidthPixels = 8;
    float fCharHeightPixels = 17;
    float fCharWidthPoints = 8;
    float fCharHeightPoints = 17;
    int iPlacement = 0;  // 0 not placed, 1 over the parent, 2 on the screen, 3 moved
    bool bDarkThemeAllowed = true;
    GtkWidget* pDarkCaptionView = nullptr;  // not owned
    LStringLongTemplate<char> captionText;
    bool bBuiltFromLayout = false;
    bool bInModalLoop = false;
    bool bNotResizing = true;

private:
    void ButtonInit(GtkWidget* button, const LButtonFlags& flags);
    void AddButtonView(GtkWidget* button);
};

class LWindow : public LMacWindow {};
