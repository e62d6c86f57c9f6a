// The share-link bar of the tabbed toolbar: its buttons, hover and press tracking, context
// menu, and the share addresses its commands open.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

#include "llib/gen/settings.h"
#include "llib/gen/stringtools.h"
#include "llib/gtk/openwebpage.h"
#include "llib/gui/mainwindow.h"
#include "llib/gui/sharelinkbar.h"
#include "llib/qnv/webaddresses.h"
#include "tabbedtoolbarimpl.h"

namespace {

// One row for each button; Init copies the rows by index, so their order is the order on screen.
struct LShareLinkButtonSpec {
    int command;
    int image;
    const char* tooltip;
};

// Rightmost first.
const LShareLinkButtonSpec kLShareLinkButtons[] = {
    {kCmdShareLinkedIn, 708, "Share Vellumgraph on LinkedIn"},
    {kCmdShareTwitter, 707, "Share Vellumgraph on Twitter"},
    {kCmdShareFacebook, 705, "Share Vellumgraph on Facebook"},
    {kCmdLikeOnFacebook, 706, "Like QNV Software on Facebook"},
};

// The show and hide entries are enabled in opposition, by Init and by SetShownQuiet, so one of the
// two is available at a time.
const LMenuItem miShareLinkBarMenu[] = {
    {-1, "Share Options", 0},
    {kCmdLikeOnFacebook, "Like QNV Software on Facebook", 706},
    {0, nullptr, 0},
    {kCmdShareFacebook, "Share Vellumgraph on Facebook", 705},
    {kCmdShareTwitter, "Share Vellumgraph on Twitter", 707},
    {kCmdShareLinkedIn, "Share Vellumgraph on LinkedIn", 708},
    {0, nullptr, 0},
    {kCmdShareLinkBarHide, "Hide share icons", 0},
    {kCmdShareLinkBarShow, "Show share icons", 0},
    {-1, nullptr, 0},
};

// LShareLinkAddress applies this limit, terminator included, even when the caller's buffer is
// larger; a longer address fails rather than being cut.
constexpr unsigned long kLShareAddressMax = 260;      // the share dialogs' addresses
constexpr unsigned long kLShareStatusAddressMax = 2048;  // the status page's address
const char* const kLShareStatusText = "I just downloaded Vellumgraph Diagram Flowchart Software. Try it here: ";
const char* const kLShareDefaultAppId = "1503270467560514";

// Percent-encodes text with the address encoder; false when out (size bytes) cannot hold it.
bool LShareEncode(const char* text, char* out, size_t size)
{
    // The text is encoded into a growing string first, so out is left untouched when the result
    // does not fit.
    LStringLongTemplate<char> encoded;
    struct Writer {
        LStringLongTemplate<char>& text;
        void Put(char c)
        {
            // Append is given a terminated string, so the single character is wrapped in one.
            const char one[2] = {c, 0};
            text.Append(one);
        }
    } writer{encoded};
    for (const char* p = text; *p; ++p) LURIEncodeToWriterDirect(writer, *p);
    // Equal length fails too, because the terminator needs a byte: 10 characters need a buffer of
    // 11.
    if (size_t(encoded.GetLength()) >= size) return false;
    memcpy(out, encoded.GetBuffer(), size_t(encoded.GetLength()) + 1);
    return true;
}

// The application id: digits only, else the built-in one.
void LShareAppId(char* out)
{
    char value[260];
    (void)LUserSettingGetString("WebHosts", "FacebookAppId", "", value);
    // An empty setting counts as no digits and so selects the built-in id. One wrong character, as
    // in 12a, does the same.
    bool digits = value[0] != 0;
    for (const char* p = value; *p && digits; ++p) digits = *p >= '0' && *p <= '9';
    // The caller's buffer must hold 260 bytes, since the size is fixed here and not passed in.
    snprintf(out, 260, "%s", digits ? value : kLShareDefaultAppId);
}

// printf into out; false (out "") when it does not fit.
template <class... A>
bool LShareFormat(char* out, size_t size, const char* format, A... args)
{
    const int n = snprintf(out, size, format, args...);
    // snprintf returns the length the whole text would need, so a result of size or more means it
    // was cut. A cut address would lead elsewhere, so out is emptied instead.
    if (n < 0 || size_t(n) >= size) {
        if (size) out[0] = 0;
        return false;
    }
    return true;
}

}  // namespace

// --- Addresses ---

bool LShareLinkAddress(int command, const char* productEncoded, char* out, size_t size)
{
    if (!out || size == 0) return false;
    // Cleared up front so that each failing path leaves an empty string.
    out[0] = 0;
    // Inserted into the addresses as it is, so it must arrive already encoded. A null becomes an
    // empty string.
    const char* product = productEncoded ? productEncoded : "";
    char host[260];
    switch (command) {
    case kCmdShareFacebook: {
        char appId[260], home[300], redirect[900];
        LShareAppId(appId);
        LQNVGetHost(kLQNVHostFacebookShare, host);
        // The redirect leads back to the share host itself. As a parameter value inside another
        // address it has to be encoded whole, scheme included.
        if (!LShareFormat(home, sizeof home, "https://%s", host) || !LShareEncode(home, redirect, sizeof redirect))
            return false;
        // The product's address goes behind an encoded scheme.
        return LShareFormat(out, size < kLShareAddressMax ? size : kLShareAddressMax,
                            "https://%s/v4.0/dialog/share?app_id=%s&display=page&href=https%%3A%%2F%%2F%s&redirect_uri=%s",
                            host, appId, product, redirect);
    }
    case kCmdShareLinkedIn:
        LQNVGetHost(kLQNVHostLinkedInShare, host);
        return LShareFormat(out, size < kLShareAddressMax ? size : kLShareAddressMax,
                            "https://%s/shareArticle?url=%s&title=QNV+Software&mini=true", host, product);
    case kCmdShareTwitter: {
        char status[kLShareStatusAddressMax];
        // The sentence is encoded here and the product's address, encoded by the caller, follows
        // it directly in the same parameter.
        if (!LShareEncode(kLShareStatusText, status, sizeof status)) return false;
        LQNVGetHost(kLQNVHostTwitterShare, host);
        return LShareFormat(out, size < kLShareStatusAddressMax ? size : kLShareStatusAddressMax,
                            "https://%s/home?status=%s%s", host, status, product);
    }
    case kCmdLikeOnFacebook:
        return LQNVMakeWebAddress(out, size < kLShareAddressMax ? size : kLShareAddressMax, kLQNVHostFacebook, "",
                                  nullptr);
    default:
        return false;
    }
}

// Kept apart from the other share commands because the status text needs the larger buffer.
// Returns false when the address does not fit, and otherwise the result of opening the page.
bool LMainWindowUtilBase::CmShareTwitter()
{
    char url[kLShareStatusAddressMax];
    if (!LShareLinkAddress(kCmdShareTwitter, szHomePageEncoded, url, sizeof url)) {
        fprintf(stderr, "Vellumgraph: the share address is too long; nothing was opened.\n");
        return false;
    }
    return LOpenWebPage(url);
}

// True means the command belongs to the bar, even when no page could be opened or no toolbar
// exists; false leaves it to the caller.
bool LToolBarShareLinkBarOrButton::HandleCommand(LMainWindow& window, int command)
{
    switch (command) {
    case kCmdShareLinkBarHide:
    case kCmdShareLinkBarShow: {
        LTabbedToolBar* toolbar = LTabbedToolBar::GetFromWindow(window);
        // Without a toolbar registered for the window, the window itself serves as one.
        if (!toolbar) toolbar = &window;
        if (!toolbar->pImpl) return true;
        if (command == kCmdShareLinkBarHide)
            toolbar->pImpl->ShareLinkBarHide();
        else
            toolbar->pImpl->ShareLinkBarShow();
        return true;
    }
    case kCmdShareTwitter:
        (void)window.util.CmShareTwitter();
        return true;
    case kCmdShareFacebook:
    case kCmdShareLinkedIn:
    case kCmdLikeOnFacebook: {
        char url[kLShareAddressMax];
        if (LShareLinkAddress(command, window.util.szHomePageEncoded, url, sizeof url))
            (void)LOpenWebPage(url);
        else
            fprintf(stderr, "Vellumgraph: the share address is too long; nothing was opened.\n");
        return true;
    }
    default:
        return false;
    }
}

// --- The bar ---

LToolBarShareLinkBar::LToolBarShareLinkBar() = default;

LToolBarShareLinkBar::~LToolBarShareLinkBar()
{
    menu.Release();
}

int LToolBarShareLinkBar::ButtonSize() const
{
    return pOwner ? pOwner->MapCharacterUnitsToPixelsY(16.0f / 17.0f) : 0;
}

int LToolBarShareLinkBar::Step() const
{
    // Distance from one button to the next: the button plus a gap of half a character unit. It is
    // 0 before Init, which HitTest relies on to reject every point.
    return pOwner ? ButtonSize() + pOwner->MapCharacterUnitsToPixelsX(0.5f) : 0;
}

static double LShareOwnerScale(const LPaintControlPrePaint& owner)
{
    return owner.pWindow ? LMacWindow::GetBackingScaleFactor(owner.pWindow->hView) : 1.0;
}

void LToolBarShareLinkBar::Init(LPaintControlPrePaint& owner)
{
    // Set before anything is measured, because Step and ButtonSize give 0 without an owner.
    pOwner = &owner;
    layoutScale = LShareOwnerScale(owner);
    const int step = Step();
    buttonCount = int(sizeof kLShareLinkButtons / sizeof kLShareLinkButtons[0]);
    buttons.SetSize(uint64_t(buttonCount));
    width = 0;
    for (int i = 0; i < buttonCount; ++i) {
        sLinkButton& button = buttons[i];
        button.command = kLShareLinkButtons[i].command;
        // Offsets run leftwards from the bar's right edge, so they are negative and stay valid
        // when the bar moves. With a step of 20 the four buttons sit at -20, -40, -60 and -80, and
        // width ends at 80.
        button.x = -(i + 1) * step;
        button.y = 0;
        (void)LTabbedToolBarLoadPicture(button.image, kLShareLinkButtons[i].image);
        snprintf(button.tooltip, sizeof button.tooltip, "%s", kLShareLinkButtons[i].tooltip);
        width += step;
    }
    // Drops an earlier menu so that a repeated Init does not stack a second one on it.
    menu.Release();
    menu.Create(owner.pWindow, "");
    int index = 1;  // past the submenu's title
    LMenuAddItems(menu, miShareLinkBarMenu, index, int(sizeof miShareLinkBarMenu / sizeof miShareLinkBarMenu[0]),
                  nullptr, 0);
    menu.EnableMenuItem(kCmdShareLinkBarShow, !bShown);
    menu.EnableMenuItem(kCmdShareLinkBarHide, bShown);
}

int LToolBarShareLinkBar::HitTest(int x, int y) const
{
    const int step = Step();
    // The lower bound is one pixel in, because at x = right - width the division below would give
    // buttonCount. With right 500, four buttons and a step of 20, 421 to 499 are accepted; 499
    // gives index 0 and 421 gives 3.
    if (step <= 0 || y < top || y >= top + ButtonSize() || x < right - width + 1 || x >= right) return -1;
    const int index = (right - x) / step;
    return index < buttonCount ? index : -1;
}

// Returns whether the look changed and a repaint is due. While a button is held, the others do not
// react and hoverIndex stays as it is.
bool LToolBarShareLinkBar::EvMouseMove(int x, int y)
{
    if (!bShown) return false;
    const int under = HitTest(x, y);
    if (pressedIndex >= 0) {
        sLinkButton& button = buttons[pressedIndex];
        const bool over = under == pressedIndex;
        const bool changed = button.hover != over || button.pressedLook != over;
        // The held button looks pressed only while the pointer is over it, which shows whether a
        // release would count.
        button.hover = button.pressedLook = over;
        return changed;
    }
    if (under == hoverIndex) return false;
    lastTooltipIndex = hoverIndex;
    hoverIndex = under;
    for (int i = 0; i < buttonCount; ++i) buttons[i].hover = i == hoverIndex;
    return true;
}

bool LToolBarShareLinkBar::EvLButtonDown(int x, int y)
{
    if (!bShown) return false;
    // Clearing the hover also silences GetToolTip during the press.
    hoverIndex = lastTooltipIndex = -1;
    const int under = HitTest(x, y);
    if (under < 0) return false;
    pressedIndex = under;
    buttons[under].pressed = buttons[under].pressedLook = true;
    return true;
}

// Returns the command when the release lands on the button that was pressed, else -1, so dragging
// off a button cancels it.
int LToolBarShareLinkBar::EvLButtonUp(int x, int y)
{
    if (!bShown) return -1;
    for (int i = 0; i < buttonCount; ++i) buttons[i].pressed = buttons[i].pressedLook = false;
    const int result = pressedIndex >= 0 && HitTest(x, y) == pressedIndex ? buttons[pressedIndex].command : -1;
    pressedIndex = -1;
    return result;
}

// Does not test bShown, unlike the left button handlers, so the area also answers while the bar is
// hidden.
bool LToolBarShareLinkBar::EvRButtonDown(int x, int y) const
{
    return HitTest(x, y) >= 0;
}

void LToolBarShareLinkBar::Draw(LPaintContext& ctx)
{
    if (!bShown || !ctx.cg) return;
    const int c = ButtonSize();
    for (int i = 0; i < buttonCount; ++i) {
        const sLinkButton& button = buttons[i];
        const LGuiCocoaImage& picture = button.pressedLook ? button.image.pressed : button.image.normal;
        picture.Draw(ctx.cg, LGuiImageRect{double(right + button.x), double(top + button.y), double(c), double(c)}, {},
                     1.0);
    }
}

// The buffer must hold 260 bytes. It is left unchanged when no button is under the pointer.
void LToolBarShareLinkBar::GetToolTip(char* buffer) const
{
    if (!bShown || hoverIndex < 0 || hoverIndex >= buttonCount) return;
    snprintf(buffer, 260, "%s", buttons[hoverIndex].tooltip);
}

void LToolBarShareLinkBar::GetCurrentButtonPosition(RECT& r) const
{
    if (hoverIndex < 0 || hoverIndex >= buttonCount) return;
    const sLinkButton& button = buttons[hoverIndex];
    r.left = right + button.x;
    r.top = top + button.y;
    r.right = r.left + ButtonSize();
    r.bottom = r.top + ButtonSize();
}

void LToolBarShareLinkBar::UpdateButtonsLayout()
{
    if (!pOwner) return;
    const double scale = LShareOwnerScale(*pOwner);
    if (scale == layoutScale) return;
    const double ratio = scale / layoutScale;
    for (int i = 0; i < buttonCount; ++i) {
        // Offsets are zero or negative, so subtracting 0.5 before the truncation rounds to the
        // nearest pixel: from scale 1 to 2, -20 becomes int(-40.5) = -40, and 0 stays 0.
        buttons[i].x = int(ratio * buttons[i].x - 0.5);
        buttons[i].y = int(ratio * buttons[i].y - 0.5);
    }
    layoutScale = scale;
    width = buttonCount * Step();
}

// Changes the state and the menu entries without a repaint; SetShown adds that.
void LToolBarShareLinkBar::SetShownQuiet(bool shown)
{
    bShown = shown;
    menu.EnableMenuItem(kCmdShareLinkBarShow, !shown);
    menu.EnableMenuItem(kCmdShareLinkBarHide, shown);
}

void LToolBarShareLinkBar::SetShown(bool shown)
{
    SetShownQuiet(shown);
    Update();
}

void LToolBarShareLinkBar::Update()
{
    // Repaints the bar's whole strip whatever bShown says, so that hiding it erases the buttons.
    // Before Init the width is 0 and nothing happens.
    if (pOwner && width > 0) pOwner->Update(right - width, top, width, ButtonSize());
}
