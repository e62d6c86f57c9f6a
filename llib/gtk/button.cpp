// Buttons, check boxes and radio buttons: the button view class, the radio group view, and the
// window operations that add, set and measure them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "darkcontrolsimpl.h"
#include "llib/gui/darktheme.h"
#include "llib/gui/guiimage.h"
#include "windowimpl.h"

// Provides one GTK widget class that stands for push, cool, check, check box, radio, help and
// disclosure buttons, told apart by a type and bezel stored in the widget. A user click first
// changes the toggle state in the class handler, then the connected handler sends the button's
// commands to the window. State set from code takes the same GTK path, but the settingState flag
// keeps commands back. The window operations create a button, give it its id and title, put it
// into the content view hView and look it up by id later. Radio buttons live in a group container
// whose children exclude one another, and the dark theme hooks at the end draw from painters found
// by the button's current type.
static const char* const keyCmdCoolButtonCommandUp = "keyCmdCoolButtonCommandUp";
static const char* const keyCmdCoolButtonCommandDown = "keyCmdCoolButtonCommandDown";

// --- Button view ---

static const char* const kLCurrentRadioButtonGroupKey = "LCurrentRadioButtonGroup";

// Deriving from GtkCheckButton gives every kind a toggle state and an optional indicator, so a
// button can change its kind after it was created without being replaced.
G_DEFINE_TYPE(LCocoaButtonImpl, l_cocoa_button_impl, GTK_TYPE_CHECK_BUTTON)

static void (*gLToggleClicked)(GtkButton*) = nullptr;

// Null is accepted and gives false, so results of a control lookup can be passed in directly.
bool LIsCocoaButtonImpl(GtkWidget* widget)
{
    return widget && G_TYPE_CHECK_INSTANCE_TYPE(widget, l_cocoa_button_impl_get_type());
}

// Gives null for null and for widgets of another class. The functions below use that as their type
// check before they touch the fields.
LCocoaButtonImpl* LCocoaButtonImplGet(GtkWidget* widget)
{
    return LIsCocoaButtonImpl(widget) ? reinterpret_cast<LCocoaButtonImpl*>(widget) : nullptr;
}

// Kinds that keep a state of their own when clicked.
static bool LCocoaButtonImplHasState(const LCocoaButtonImpl* self)
{
    int t = self->_buttonType;
    return t == kLButtonTypePushOnPushOff || t == kLButtonTypeSwitch || t == kLButtonTypeRadio ||
           t == kLButtonTypeOnOff;
}

// The native click: the state changes before the command goes out.
static void LCocoaButtonImplClicked(GtkButton* button)
{
    // Replaces the toggle button's own click handling. GTK runs this class handler before handlers
    // connected to "clicked", so LCocoaButtonImplHandleClick and the commands it sends already see
    // the new state.
    LCocoaButtonImpl* self = reinterpret_cast<LCocoaButtonImpl*>(button);
    // gtk_toggle_button_set_active emits "clicked" when the value differs, so
    // LCocoaButtonImplSetState ends up here too. It needs the plain toggle, without the radio and
    // mixed rules for user clicks.
    if (self->settingState) {
        gLToggleClicked(button);
        return;
    }
    // Momentary kinds return without calling the inherited handler, so they stay inactive however
    // often they are clicked.
    if (!LCocoaButtonImplHasState(self)) return;
    GtkToggleButton* toggle = GTK_TOGGLE_BUTTON(button);
    // A click on a mixed button turns it on. LCocoaButtonImplSetState(-1) left it active as well
    // as inconsistent, so clearing the mark is enough, and toggling as well would turn it off: -1
    // becomes 1, and the next click gives 0.
    if (gtk_toggle_button_get_inconsistent(toggle)) {
        gtk_toggle_button_set_inconsistent(toggle, FALSE);
        if (gtk_toggle_button_get_active(toggle)) return;
    }
    if (self->_buttonType != kLButtonTypeRadio) {
        gLToggleClicked(button);
        return;
    }
    // A radio button turns on and the others of its group off.
    if (!gtk_toggle_button_get_active(toggle)) gLToggleClicked(button);
    // Without a group there are no siblings to turn off. The button was then created without a
    // GtkFixed to live in.
    if (!self->radioButtonGroup) return;
    // Siblings are the radio buttons among the container's direct children. They are turned off
    // through LCocoaButtonImplSetState, so they send no commands and do not run this group loop
    // themselves. The list is a copy owned here, its widgets are not.
    GList* children = gtk_container_get_children(GTK_CONTAINER(self->radioButtonGroup));
    for (GList* item = children; item; item = item->next) {
        GtkWidget* other = GTK_WIDGET(item->data);
        if (other != GTK_WIDGET(button) && LCocoaButtonImplIsRadioButton(other)) LCocoaButtonImplSetState(other, 0);
    }
    g_list_free(children);
}

static void LCocoaButtonImplHandleClick(GtkButton* button, gpointer)
{
    // Connected by LCocoaButtonImplSetID, so a button without an id sends nothing on release.
    // State changes made from code also emit "clicked" and are dropped by the settingState test.
    LCocoaButtonImpl* self = reinterpret_cast<LCocoaButtonImpl*>(button);
    if (self->settingState) return;
    LCocoaButtonImplSendCommandUp(GTK_WIDGET(button));
    // The style follows the state after the command, so a state that the command's receiver sets
    // on the button is the one shown.
    if (LCocoaButtonImplIsCheckButton(GTK_WIDGET(button))) LCocoaButtonImplUpdateCheckTypeTextColor(GTK_WIDGET(button));
}

static gboolean LCocoaButtonImplMouseDown(GtkWidget* widget, GdkEventButton* event, gpointer)
{
    // GTK reports a double click as extra 2BUTTON and 3BUTTON events beside the plain presses.
    // Taking plain presses alone gives one down command per press.
    if (event->type != GDK_BUTTON_PRESS) return FALSE;
    LCocoaViewCategory::loseEditControlFocus(widget);
    // Any mouse button takes the focus from an edit control, but just the primary one sends the
    // down command. FALSE is returned either way so that GTK goes on with its own press handling.
    if (event->button == 1) LCocoaButtonImplSendCommandDown(widget);
    return FALSE;
}

static void l_cocoa_button_impl_class_init(LCocoaButtonImplClass* klass)
{
    GtkButtonClass* buttonClass = GTK_BUTTON_CLASS(klass);
    // The class structure starts as a copy of the parent's, so this slot still holds the toggle
    // button's handler. It has to be saved before the next line overwrites it, or there would be
    // nothing left to do the toggling.
    gLToggleClicked = buttonClass->clicked;
    buttonClass->clicked = LCocoaButtonImplClicked;
}

static void l_cocoa_button_impl_init(LCocoaButtonImpl* self)
{
    // A new button is a cool button in its fields alone. The matching relief and style class come
    // with the first LCocoaButtonImplSetKind call.
    self->_buttonType = kLButtonTypeMomentaryPushIn;
    self->bezelStyle = kLBezelRegularSquare;
    self->imagePosition = kLImageNone;
    // Mode FALSE draws the widget as a button. The base class would otherwise show a check
    // indicator.
    gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(self), FALSE);
    gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(self)), "lbutton");
}

GtkWidget* LCocoaButtonImplNew(double x, double y, double w, double h, LMacWindow* window)
{
    // The empty label, as opposed to none, makes GTK build a label child at once. The returned
    // widget has a floating reference: the container it is put into takes it over, and a caller
    // that uses no container must sink it.
    GtkWidget* widget = GTK_WIDGET(g_object_new(l_cocoa_button_impl_get_type(), "label", "", nullptr));
    LCocoaButtonImpl* self = LCocoaButtonImplGet(widget);
    self->pWindow = window;
    LViewSetFrame(widget, x, y, w, h);
    g_signal_connect(widget, "button-press-event", G_CALLBACK(LCocoaButtonImplMouseDown), nullptr);
    return widget;
}

void LCocoaButtonImplSetID(GtkWidget* button, int id)
{
    if (!LIsCocoaButtonImpl(button)) return;
    // Looks for the click handler before connecting it, so giving a button a second id changes the
    // id but does not make one click send its commands twice.
    bool first = !g_signal_handler_find(button, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                        reinterpret_cast<gpointer>(LCocoaButtonImplHandleClick), nullptr);
    LCocoaViewCategory::setTag(button, id);
    // Tag and up command start out equal, which LCocoaButtonImplSendCommandUp takes as a single
    // command. A later LCocoaButtonImplSetCommandUp with another id makes them differ.
    LCocoaButtonImplSetCommandUp(button, id);
    if (first) g_signal_connect(button, "clicked", G_CALLBACK(LCocoaButtonImplHandleClick), nullptr);
}

void LCocoaButtonImplSetCommandUp(GtkWidget* button, int id)
{
    if (!LIsCocoaButtonImpl(button)) return;
    // No command at all on release only makes sense for a button that fires on press.
    if (id == -1 && LCocoaViewCategory::getCommandId(button, keyCmdCoolButtonCommandDown) == -1) return;
    LCocoaViewCategory::setCommandId(button, id, keyCmdCoolButtonCommandUp);
}

void LCocoaButtonImplSetCommandDown(GtkWidget* button, int id)
{
    if (LIsCocoaButtonImpl(button)) LCocoaViewCategory::setCommandId(button, id, keyCmdCoolButtonCommandDown);
}

// The label GTK shows the title in, when there is one.
static GtkLabel* LCocoaButtonImplLabel(GtkWidget* button)
{
    // Searches three depths: the child itself for a plain title, then the child's children, then
    // their children, since GTK wraps image and title in an alignment and a box. The label belongs
    // to the button and is replaced when GTK rebuilds the contents, so look it up again after a
    // change of title, image or image position.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(button));
    if (child && GTK_IS_LABEL(child)) return GTK_LABEL(child);
    // With an image the title sits in a box beside it.
    if (child && GTK_IS_CONTAINER(child)) {
        GtkLabel* found = nullptr;
        GList* children = gtk_container_get_children(GTK_CONTAINER(child));
        for (GList* item = children; item && !found; item = item->next)
            if (GTK_IS_LABEL(item->data)) found = GTK_LABEL(item->data);
        g_list_free(children);
        if (found) return found;
        // One level further down (alignment boxes).
        children = gtk_container_get_children(GTK_CONTAINER(child));
        for (GList* item = children; item && !found; item = item->next)
            if (GTK_IS_CONTAINER(item->data)) {
                // GTK hands out a new list for every container, so the inner one is freed on each
                // pass, whether or not the label was found in it.
                GList* inner = gtk_container_get_children(GTK_CONTAINER(item->data));
                for (GList* i = inner; i && !found; i = i->next)
                    if (GTK_IS_LABEL(i->data)) found = GTK_LABEL(i->data);
                g_list_free(inner);
            }
        g_list_free(children);
        return found;
    }
    return nullptr;
}

static void LCocoaButtonImplApplyImagePosition(GtkWidget* button);

void LCocoaButtonImplSetText(GtkWidget* button, const char* text)
{
    if (!LIsCocoaButtonImpl(button)) return;
    // A help button shows its icon alone, and a title would bring a label back beside it.
    if (LCocoaButtonImplIsHelpButton(button)) return;
    gtk_button_set_label(GTK_BUTTON(button), text ? text : "");
    // Setting the label makes GTK build the contents anew with the label visible, so the stored
    // image position has to be applied again or an image-only button would show its title.
    LCocoaButtonImplApplyImagePosition(button);
}

// The buffer must hold at least 260 bytes. It is emptied before the widget is checked, so a
// missing or foreign widget gives an empty string, and longer titles are cut to 259 bytes and a
// terminating zero.
void LCocoaButtonImplGetText(GtkWidget* button, char* buffer)
{
    if (!buffer) return;
    buffer[0] = 0;
    if (!LIsCocoaButtonImpl(button)) return;
    const char* label = gtk_button_get_label(GTK_BUTTON(button));
    if (label) g_strlcpy(buffer, LCocoaButtonImplIsHelpButton(button) ? "" : label, 260);
}

static void LCocoaButtonImplSetKind(GtkWidget* button, int type, int bezel)
{
    LCocoaButtonImpl* self = LCocoaButtonImplGet(button);
    if (!self) return;
    self->_buttonType = type;
    // A negative bezel keeps the present one. Check boxes and radio buttons pass -1, as they are
    // recognised by type alone.
    if (bezel >= 0) self->bezelStyle = bezel;
    // Check boxes and radio buttons are the kinds drawn with an indicator beside the title. The
    // others look like a button, including those that keep a state.
    bool indicator = type == kLButtonTypeSwitch || type == kLButtonTypeRadio;
    gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(button), indicator);
    gtk_button_set_relief(GTK_BUTTON(button), type == kLButtonTypeMomentaryPushIn ? GTK_RELIEF_NONE : GTK_RELIEF_NORMAL);
    GtkStyleContext* style = gtk_widget_get_style_context(button);
    static const char* const kClasses[] = {"lpush", "lcool", "lcheck", "lcheckbox", "lradio", "ldisclosure"};
    // The kind classes exclude one another. Removing them all first lets a button be retyped, for
    // example from "lcool" to "lpush" in LMacWindow::AddPushButton, without the rules of both
    // applying.
    for (const char* c : kClasses) gtk_style_context_remove_class(style, c);
    const char* kind = type == kLButtonTypeMomentaryPushIn ? "lcool"
                       : type == kLButtonTypePushOnPushOff ? "lcheck"
                       : type == kLButtonTypeSwitch        ? "lcheckbox"
                       : type == kLButtonTypeRadio         ? "lradio"
                       : type == kLButtonTypeOnOff         ? "ldisclosure"
                                                           : "lpush";
    gtk_style_context_add_class(style, kind);
}

void LCocoaButtonImplSetTypePushButton(GtkWidget* button)
{
    LCocoaButtonImplSetKind(button, kLButtonTypeMomentaryLight, kLBezelRounded);
}

void LCocoaButtonImplSetTypeCoolButton(GtkWidget* button)
{
    LCocoaButtonImplSetKind(button, kLButtonTypeMomentaryPushIn, kLBezelRegularSquare);
}

void LCocoaButtonImplSetTypeCheckButton(GtkWidget* button)
{
    LCocoaButtonImplSetKind(button, kLButtonTypePushOnPushOff, kLBezelRegularSquare);
}

void LCocoaButtonImplSetTypeCheckBox(GtkWidget* button)
{
    LCocoaButtonImplSetKind(button, kLButtonTypeSwitch, -1);
}

void LCocoaButtonImplSetTypeRadioButton(GtkWidget* button)
{
    LCocoaButtonImplSetKind(button, kLButtonTypeRadio, -1);
}

void LCocoaButtonImplSetTypeHelpButton(GtkWidget* button)
{
    // Push and help buttons share the momentary type and differ by bezel.
    // LCocoaButtonImplIsHelpButton also wants the tag kCmdHelp, so the id belongs to the setup as
    // well.
    LCocoaButtonImplSetKind(button, kLButtonTypeMomentaryLight, kLBezelHelpButton);
    if (!LIsCocoaButtonImpl(button)) return;
    // The label goes before the image comes, so that GTK builds the contents from the icon alone.
    gtk_button_set_label(GTK_BUTTON(button), nullptr);
    gtk_button_set_image(GTK_BUTTON(button), gtk_image_new_from_icon_name("help-browser-symbolic", GTK_ICON_SIZE_BUTTON));
    gtk_button_set_always_show_image(GTK_BUTTON(button), TRUE);
}

void LCocoaButtonImplSetTypeDisclosureTriangle(GtkWidget* button)
{
    LCocoaButtonImplSetKind(button, kLButtonTypeOnOff, kLBezelDisclosure);
}

static int LCocoaButtonImplType(GtkWidget* button)
{
    LCocoaButtonImpl* self = LCocoaButtonImplGet(button);
    // -1 stands for a widget that is not one of these buttons, which lets the type tests below
    // take any widget or null.
    return self ? self->_buttonType : -1;
}

bool LCocoaButtonImplIsPushButton(GtkWidget* button)
{
    LCocoaButtonImpl* self = LCocoaButtonImplGet(button);
    return self && self->_buttonType == kLButtonTypeMomentaryLight && self->bezelStyle == kLBezelRounded;
}

bool LCocoaButtonImplIsCoolButton(GtkWidget* button)
{
    return LCocoaButtonImplType(button) == kLButtonTypeMomentaryPushIn;
}

bool LCocoaButtonImplIsCheckButton(GtkWidget* button)
{
    return LCocoaButtonImplType(button) == kLButtonTypePushOnPushOff;
}

bool LCocoaButtonImplIsCheckBox(GtkWidget* button)
{
    return LCocoaButtonImplType(button) == kLButtonTypeSwitch;
}

bool LCocoaButtonImplIsRadioButton(GtkWidget* button)
{
    return LCocoaButtonImplType(button) == kLButtonTypeRadio;
}

bool LCocoaButtonImplIsHelpButton(GtkWidget* button)
{
    // While this holds, titles and image positions set on the button are ignored and its title
    // reads as empty. The tag is part of the test, so a new id can end that.
    LCocoaButtonImpl* self = LCocoaButtonImplGet(button);
    return self && self->_buttonType == kLButtonTypeMomentaryLight && self->bezelStyle == kLBezelHelpButton &&
           LCocoaViewCategory::tag(button) == kCmdHelp;
}

bool LCocoaButtonImplIsDisclosureTriangle(GtkWidget* button)
{
    LCocoaButtonImpl* self = LCocoaButtonImplGet(button);
    return self && self->_buttonType == kLButtonTypeOnOff && self->bezelStyle == kLBezelDisclosure;
}

bool LCocoaButtonImplIsDown(GtkWidget* button)
{
    LCocoaButtonImpl* self = LCocoaButtonImplGet(button);
    return self && self->_down && self->_buttonType == kLButtonTypePushOnPushOff;
}

// The style class stays on the button, but the label and child alignment are set on the present
// contents. Call this after the title is set, as LMacWindow::AddCheckBox does, because a new title
// brings a new child.
void LCocoaButtonImplSetTextAlignmentLeft(GtkWidget* button)
{
    if (!LIsCocoaButtonImpl(button)) return;
    gtk_style_context_add_class(gtk_widget_get_style_context(button), "lleft");
    if (GtkLabel* label = LCocoaButtonImplLabel(button)) gtk_label_set_xalign(label, 0);
    // The label of a text-only button fills the button, so that left means left.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(button));
    if (child) gtk_widget_set_halign(child, GTK_ALIGN_START);
}

static void LCocoaButtonImplApplyImagePosition(GtkWidget* button)
{
    LCocoaButtonImpl* self = LCocoaButtonImplGet(button);
    if (!self || LCocoaButtonImplIsHelpButton(button)) return;
    GtkButton* b = GTK_BUTTON(button);
    GtkWidget* image = gtk_button_get_image(b);
    // Without an image nothing changes yet. The position stays in the field and is applied when an
    // image arrives, so the two can be set in either order.
    if (!image) return;
    int position = self->imagePosition;
    gtk_widget_set_visible(image, position != kLImageNone);
    // GTK may leave out the images of buttons that have a title, depending on the desktop
    // settings. This asks for the image whatever those say.
    gtk_button_set_always_show_image(b, position != kLImageNone);
    GtkPositionType where = position == kLImageRight ? GTK_POS_RIGHT
                            : position == kLImageAbove ? GTK_POS_TOP
                            : position == kLImageBelow ? GTK_POS_BOTTOM
                                                       : GTK_POS_LEFT;
    // A changed position makes GTK rebuild the contents, so the label is looked up after this
    // call. One fetched earlier could be gone, and hiding it would have no effect on the new one.
    gtk_button_set_image_position(b, where);
    if (GtkLabel* label = LCocoaButtonImplLabel(button)) gtk_widget_set_visible(GTK_WIDGET(label), position != kLImageOnly);
}

void LCocoaButtonImplSetImagePosition(GtkWidget* button, int position)
{
    LCocoaButtonImpl* self = LCocoaButtonImplGet(button);
    if (!self) return;
    self->imagePosition = position;
    LCocoaButtonImplApplyImagePosition(button);
}

bool LCocoaButtonImplSetImageWithResourceName(GtkWidget* button, const char* name)
{
    if (!LIsCocoaButtonImpl(button) || !name) return false;
    // The picture a button already shows is not read again (the status bar sets its pictures at
    // every layout); the image remembers the resource it was read from.
    static const char* const kResource = "l-image-resource";
    GtkWidget* shown = gtk_button_get_image(GTK_BUTTON(button));
    const char* shownName = shown ? static_cast<const char*>(g_object_get_data(G_OBJECT(shown), kResource)) : nullptr;
    // A matching name skips the loading but still applies the position, which may have changed
    // since the picture was set.
    if (shownName && strcmp(shownName, name) == 0) {
        LCocoaButtonImplApplyImagePosition(button);
        return true;
    }
    LGuiCocoaImage picture;
    // A picture that cannot be loaded leaves the present image in place, and the caller gets
    // false.
    if (!picture.LoadFromResource(name) || !picture.GetSurface()) return false;
    GtkWidget* image = gtk_image_new_from_surface(picture.GetSurface());
    // The name is copied because a caller may pass a local buffer, as
    // LCocoaButtonImplSetImageWithResourceID does. It hangs on the image, not on the button, so it
    // is freed with the image and can't describe a later one.
    g_object_set_data_full(G_OBJECT(image), kResource, g_strdup(name), g_free);
    gtk_button_set_image(GTK_BUTTON(button), image);
    LCocoaButtonImplApplyImagePosition(button);
    return true;
}

bool LCocoaButtonImplSetImageWithResourceID(GtkWidget* button, int resourceId)
{
    char name[32];
    // Numbered pictures are looked up by their decimal text, so 120 is read as "120". An int needs
    // at most 11 characters and the terminating zero.
    g_snprintf(name, sizeof name, "%d", resourceId);
    return LCocoaButtonImplSetImageWithResourceName(button, name);
}

void LCocoaButtonImplSetKeyEquivalent(GtkWidget* button, const char* key)
{
    LCocoaButtonImpl* self = LCocoaButtonImplGet(button);
    if (!self) return;
    // Null clears the key, and a text longer than the field is cut.
    g_strlcpy(self->keyEquivalent, key ? key : "", sizeof self->keyEquivalent);
    // Return also reaches the button from text fields that activate the default.
    if (strcmp(self->keyEquivalent, "\r") == 0) {
        // GTK refuses a default widget that can't be a default, so this comes before
        // gtk_window_set_default.
        gtk_widget_set_can_default(button, TRUE);
        GtkWidget* top = gtk_widget_get_toplevel(button);
        // For a button not yet in a window the topmost widget is no GtkWindow, and no default is
        // set. The key should therefore be set after the button was added, the order AddOk and
        // AddOkCancel keep.
        if (top && GTK_IS_WINDOW(top)) gtk_window_set_default(GTK_WINDOW(top), button);
    }
}

// Takes 0 for off, -1 for mixed and other values for on. Mixed is stored as inconsistent and
// active together, since -1 is not 0, and the click handler builds on that to turn a mixed button
// on.
void LCocoaButtonImplSetState(GtkWidget* button, int state)
{
    LCocoaButtonImpl* self = LCocoaButtonImplGet(button);
    if (!self) return;
    GtkToggleButton* toggle = GTK_TOGGLE_BUTTON(button);
    // The flag has to surround gtk_toggle_button_set_active, which emits "clicked" on a change.
    // Without it, setting a state from code would send commands as a user's click does.
    self->settingState = TRUE;
    gtk_toggle_button_set_inconsistent(toggle, state == -1);
    gtk_toggle_button_set_active(toggle, state != 0);
    self->settingState = FALSE;
}

int LCocoaButtonImplGetState(GtkWidget* button)
{
    if (!LIsCocoaButtonImpl(button)) return 0;
    GtkToggleButton* toggle = GTK_TOGGLE_BUTTON(button);
    // Tested before the active flag, because a mixed button is active too and would otherwise read
    // as 1.
    if (gtk_toggle_button_get_inconsistent(toggle)) return -1;
    return gtk_toggle_button_get_active(toggle) ? 1 : 0;
}

// --- Title colour ---

static const char* const kLButtonTextColorKey = "LButtonTextColor";

// The set colour over the whole title, on whichever label shows it now.
static void LCocoaButtonImplApplyTextColor(GtkWidget* button)
{
    GtkLabel* label = LCocoaButtonImplLabel(button);
    if (!label) return;
    const GdkRGBA* colour = static_cast<const GdkRGBA*>(g_object_get_data(G_OBJECT(button), kLButtonTextColorKey));
    if (!colour) {
        // Null attributes take an earlier colour off the label, which then shows the colour of its
        // style again.
        gtk_label_set_attributes(label, nullptr);
        return;
    }
    // Clamping comes before the conversion to 16 bits, where a value out of range would wrap. 0.5
    // becomes 32768 (32767.5 rounded), and 1.5 becomes 65535 like 1.0.
    auto channel = [](double v) { return guint16(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_foreground_new(channel(colour->red), channel(colour->green),
                                                                 channel(colour->blue)));
    gtk_label_set_attributes(label, attributes);
    // The label keeps a reference of its own, so the one made here is given back. The colour
    // attribute already belongs to the list.
    pango_attr_list_unref(attributes);
}

// A new title or image makes a new label: the colour follows it.
static void LCocoaButtonImplTitleRebuilt(GObject* button, GParamSpec*, gpointer)
{
    LCocoaButtonImplApplyTextColor(GTK_WIDGET(button));
}

void LCocoaButtonImplSetTextColor(GtkWidget* button, double red, double green, double blue)
{
    if (!LIsCocoaButtonImpl(button)) return;
    if (!g_object_get_data(G_OBJECT(button), kLButtonTextColorKey)) {
        g_signal_connect(button, "notify::label", G_CALLBACK(LCocoaButtonImplTitleRebuilt), nullptr);
        g_signal_connect(button, "notify::image", G_CALLBACK(LCocoaButtonImplTitleRebuilt), nullptr);
    }
    GdkRGBA* colour = g_new(GdkRGBA, 1);
    *colour = {red, green, blue, 1};
    // The button owns the colour. Storing a new one frees the one before, and the last is freed
    // with the button.
    g_object_set_data_full(G_OBJECT(button), kLButtonTextColorKey, colour, g_free);
    LCocoaButtonImplApplyTextColor(button);
    gtk_widget_queue_draw(button);
}

void LCocoaButtonImplUpdateCheckTypeTextColor(GtkWidget* button)
{
    if (!LIsCocoaButtonImpl(button)) return;
    // The toggle's own colour replaces a set one.
    if (g_object_get_data(G_OBJECT(button), kLButtonTextColorKey)) {
        // The colour is removed before the apply call, which finds none and clears the label's
        // attributes. In the other order the old colour would be put on again.
        g_object_set_data(G_OBJECT(button), kLButtonTextColorKey, nullptr);
        LCocoaButtonImplApplyTextColor(button);
    }
    // The "lon" class marks state 1 alone, so a mixed button is styled like one that is off.
    LViewSetStyleClass(button, "lon", LCocoaButtonImplGetState(button) == 1);
}

void LCocoaButtonImplSendCommandUp(GtkWidget* button)
{
    LCocoaButtonImpl* self = LCocoaButtonImplGet(button);
    // An insensitive button, or one without a window, sends nothing.
    if (!self || !gtk_widget_is_sensitive(button) || !self->pWindow) return;
    LWindow* window = static_cast<LWindow*>(self->pWindow);
    // Both ids are read before the first command, as its receiver may change them. With up command
    // and tag both 7 one command goes out; with up 9 and tag 7, the up command goes first and then
    // 7.
    int up = LCocoaViewCategory::getCommandId(button, keyCmdCoolButtonCommandUp);
    int tag = LCocoaViewCategory::tag(button);
    // The window may go away inside the first command.
    g_object_ref(button);
    LCocoaViewCategory::sendCommandWithKey(button, keyCmdCoolButtonCommandUp, window);
    // The reference taken above keeps the button's memory valid even if the first command
    // destroyed it, so pWindow can be read again. The saved window pointer is used just when that
    // field is still set.
    if (up != tag && LCocoaButtonImplGet(button)->pWindow) LCocoaViewCategory::sendCommand(button, tag, 0, window);
    g_object_unref(button);
}

void LCocoaButtonImplSendCommandDown(GtkWidget* button)
{
    LCocoaButtonImpl* self = LCocoaButtonImplGet(button);
    if (!self || !gtk_widget_is_sensitive(button) || !self->pWindow) return;
    LCocoaViewCategory::sendCommandWithKey(button, keyCmdCoolButtonCommandDown, static_cast<LWindow*>(self->pWindow));
}

double LCocoaButtonImplIntrinsicWidth(GtkWidget* button)
{
    if (!button) return 0;
    // The natural width without the frame's size request.
    gint savedW, savedH;
    gtk_widget_get_size_request(button, &savedW, &savedH);
    // A size request acts as a lower limit, so a button parked at 500 wide would never measure
    // less than 500. The saved request is put back at the end.
    gtk_widget_set_size_request(button, -1, -1);
    // Hidden widgets measure 0: a hidden button is shown for the measurement only.
    bool hidden = !gtk_widget_get_visible(button);
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(button));
    // The direct child is shown for the measurement as well, since a hidden child would add no
    // width. Both get their former visibility back below.
    bool childHidden = child && !gtk_widget_get_visible(child);
    if (hidden) gtk_widget_show(button);
    if (childHidden) gtk_widget_show(child);
    gint minimum = 0, natural = 0;
    gtk_widget_get_preferred_width(button, &minimum, &natural);
    // The bezel alone, without the margin the frame keeps around it.
    GtkStyleContext* style = gtk_widget_get_style_context(button);
    GtkBorder margin;
    gtk_style_context_get_margin(style, gtk_style_context_get_state(style), &margin);
    // GTK counts the style's margin in the preferred width. A natural width of 90 with margins of
    // 4 on both sides gives 82.
    natural -= margin.left + margin.right;
    if (childHidden) gtk_widget_hide(child);
    if (hidden) gtk_widget_hide(button);
    gtk_widget_set_size_request(button, savedW, savedH);
    return natural;
}

GtkWidget* LCocoaButtonImplRadioButton(int id, double x, double y, double w, double h, LMacWindow* window,
                                       const char* text, GtkWidget* group)
{
    GtkWidget* button = LCocoaButtonImplNew(x, y, w, h, window);
    LCocoaButtonImplSetTypeRadioButton(button);
    LCocoaButtonImplSetID(button, id);
    LCocoaButtonImplSetText(button, text);
    // Only a GtkFixed can take the button here. With another group or none it is returned
    // unplaced, still with its floating reference, and clicking it turns no others off.
    if (group && GTK_IS_FIXED(group)) {
        gtk_fixed_put(GTK_FIXED(group), button, int(std::lround(x)), int(std::lround(y)));
        // The group is kept as a plain pointer to the container the button sits in. The click
        // handler finds the siblings through it.
        LCocoaButtonImplGet(button)->radioButtonGroup = group;
    }
    return button;
}

// --- Radio group view ---

G_DEFINE_TYPE(LCocoaRadioButtonGroupImpl, l_cocoa_radio_button_group_impl, GTK_TYPE_FIXED)

bool LIsCocoaRadioButtonGroupImpl(GtkWidget* widget)
{
    return widget && G_TYPE_CHECK_INSTANCE_TYPE(widget, l_cocoa_radio_button_group_impl_get_type());
}

// The group covers its superview, whatever size that has now.
static void LCocoaRadioButtonGroupImplParentSize(GtkWidget* widget, gint* width, gint* height)
{
    // The zeros hold when there is no parent, and negative frame sizes become 0, because GTK sizes
    // can't be negative.
    double x = 0, y = 0, w = 0, h = 0;
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (parent) LViewGetFrame(parent, x, y, w, h);
    *width = int(std::lround(w > 0 ? w : 0));
    *height = int(std::lround(h > 0 ? h : 0));
}

static void l_cocoa_radio_button_group_impl_preferred_width(GtkWidget* widget, gint* minimum, gint* natural)
{
    gint w, h;
    LCocoaRadioButtonGroupImplParentSize(widget, &w, &h);
    *minimum = *natural = w;
}

static void l_cocoa_radio_button_group_impl_preferred_height(GtkWidget* widget, gint* minimum, gint* natural)
{
    gint w, h;
    LCocoaRadioButtonGroupImplParentSize(widget, &w, &h);
    *minimum = *natural = h;
}

static void l_cocoa_radio_button_group_impl_class_init(LCocoaRadioButtonGroupImplClass* klass)
{
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
    // A GtkFixed would measure just the area its children reach. These overrides make the group
    // ask for the size of its parent instead, with minimum and natural size equal.
    widgetClass->get_preferred_width = l_cocoa_radio_button_group_impl_preferred_width;
    widgetClass->get_preferred_height = l_cocoa_radio_button_group_impl_preferred_height;
}

static void l_cocoa_radio_button_group_impl_init(LCocoaRadioButtonGroupImpl*) {}

// The content view forgets a current group that goes away.
static void LRadioGroupDestroyed(GtkWidget* group, gpointer contentView)
{
    // An older group may go away after a newer one took its place. The comparison keeps the newer
    // one as the current group.
    if (g_object_get_data(G_OBJECT(contentView), kLCurrentRadioButtonGroupKey) == group)
        g_object_set_data(G_OBJECT(contentView), kLCurrentRadioButtonGroupKey, nullptr);
}

// --- Buttons ---

static double LAlignToBacking(double points, double scale)
{
    // Rounds to the nearest device pixel and returns points, with halves going up. At scale 1.5, 5
    // points are 7.5 pixels, which become 8 and so 5.33 points.
    return std::floor(points * scale + 0.5) / scale;
}

void LMacWindow::AddButtonView(GtkWidget* button)
{
    if (!hView || !GTK_IS_FIXED(hView)) {
        // No container will take over the floating reference, so it is sunk into one owned here.
        // Destroying the widget and dropping that reference then frees it, and the caller must not
        // use the button afterwards unless it knows hView is a GtkFixed.
        g_object_ref_sink(button);
        gtk_widget_destroy(button);
        g_object_unref(button);
        return;
    }
    double x, y, w, h;
    LViewGetFrame(button, x, y, w, h);
    gtk_fixed_put(GTK_FIXED(hView), button, int(std::lround(x)), int(std::lround(y)));
    // Shows the label and image too, so LMacWindow::ButtonInit has to come later to hide the ones
    // the image position leaves out.
    gtk_widget_show_all(button);
}

void LMacWindow::ButtonInit(GtkWidget* button, const LButtonFlags& flags)
{
    // The kind depends on the tag and the image layout on the title, so id and title must be set
    // before this. The help id wins over the toggle flag.
    if (LCocoaViewCategory::tag(button) == kCmdHelp)
        LCocoaButtonImplSetTypeHelpButton(button);
    else if (flags.bToggle)
        LCocoaButtonImplSetTypeCheckButton(button);
    else
        LCocoaButtonImplSetTypeCoolButton(button);
    if (flags.nImageType == 1 || flags.nImageType == 2) {
        const char* title = gtk_button_get_label(GTK_BUTTON(button));
        // With no title the image stands alone. The picture itself usually comes later through
        // SetButtonImage, which applies the position stored here.
        if (!title || !*title) {
            LCocoaButtonImplSetImagePosition(button, kLImageOnly);
        } else if (flags.nTextAlign == 0) {
            LCocoaButtonImplSetTextAlignmentLeft(button);
            LCocoaButtonImplSetImagePosition(button, kLImageLeft);
        } else if (flags.nTextAlign == 2) {
            LCocoaButtonImplSetImagePosition(button, kLImageAbove);  // the text below the image
        } else {
            LCocoaButtonImplSetImagePosition(button, kLImageLeft);
        }
    } else if (flags.nTextAlign == 0) {
        LCocoaButtonImplSetTextAlignmentLeft(button);
    } else {
        LCocoaButtonImplSetImagePosition(button, kLImageNone);
    }
}

void LMacWindow::AddButton(int id, const char* text)
{
    AddButton(id, text, LButtonFlags());
}

void LMacWindow::AddButton(int id, const LButtonFlags& flags)
{
    AddButton(id, "", flags);
}

void LMacWindow::AddButton(int id, const char* text, const LButtonFlags& flags)
{
    if (!hView) return;
    // Parked above the visible area, at y -300, until a layout moves it to its place.
    GtkWidget* button = LCocoaButtonImplNew(0, -300, 500, 30, this);
    LCocoaButtonImplSetID(button, id);
    LCocoaButtonImplSetText(button, text);
    AddButtonView(button);
    ButtonInit(button, flags);
    LDarkThemeButtonInit(*this, id);
}

void LMacWindow::AddButton(int id, const char* text, const LButtonFlags& flags, int x, int y, int w, int h)
{
    if (!hView) return;
    // With the light theme the button gets 4 points more in both directions, 2 of them to the left
    // and 4 below. x 10 and w 80 give edges 8 and 92, a width of 84; with the dark theme they stay
    // 10 and 90.
    int e = IsDarkThemeOn() ? 0 : 4;
    double scale = GetBackingScaleFactor();
    double left = LAlignToBacking(x - e / 2, scale);
    double top = LAlignToBacking(y, scale);
    // The edges are aligned and the size is taken from them, so that both sides fall on whole
    // device pixels. Rounding the width by itself could leave the right edge between two.
    double right = LAlignToBacking(x - e / 2 + w + e, scale);
    double bottom = LAlignToBacking(y + h + e, scale);
    GtkWidget* button = LCocoaButtonImplNew(left, top, right - left, bottom - top, this);
    LCocoaButtonImplSetID(button, id);
    LCocoaButtonImplSetText(button, text);
    AddButtonView(button);
    ButtonInit(button, flags);
    LDarkThemeButtonInit(*this, id);
}

void LMacWindow::AddPushButton(int id, const char* text, int x, int y, int w, int h)
{
    AddButton(id, text, LButtonFlags(), x, y, w, h);
    // LMacWindow::AddButton has already made it a cool button, so the type is changed afterwards.
    // If no button was added, the lookup result is not one of these buttons and nothing happens.
    LCocoaButtonImplSetTypePushButton(GetControlHandle(hView, id));
}

void LMacWindow::AddSpecialButton(int id, const char* text)
{
    // The height is 1.23 character heights, rounded: 20 pixels give 25. The place is left at the
    // origin for the caller to change.
    AddPushButton(id, text, 0, 0, int(96 * GetBackingScaleFactor()), int(1.23 * fCharHeightPixels + 0.5));
}

void LMacWindow::AddOk(int x, int y, int w)
{
    AddPushButton(kCmdOk, "OK", x, y, w, 21);
    _SetButtonStyleOk(kCmdOk);
}

void LMacWindow::AddCancel(int x, int y, int w)
{
    AddPushButton(kCmdCancel, "Cancel", x, y, w, 21);
    _SetButtonStyleCancel(kCmdCancel);
}

void LMacWindow::AddHelp(int x, int y)
{
    // No type is set here: LMacWindow::ButtonInit recognises kCmdHelp by the tag and makes it a
    // help button.
    AddButton(kCmdHelp, "", LButtonFlags(), x, y, 21, 21);
}

void LMacWindow::AddOkCancel()
{
    AddOkCancel(nullptr);
}

void LMacWindow::AddOkCancel(const char* okText)
{
    // Null asks for the standard title. The buttons are added off the visible area and get their
    // place from a call such as LayoutOkCancelHelp.
    AddButton(kCmdOk, okText ? okText : "OK");
    _SetButtonStyleOk(kCmdOk);
    AddButton(kCmdCancel, "Cancel");
    _SetButtonStyleCancel(kCmdCancel);
}

void LMacWindow::AddOkCancelHelp()
{
    AddOkCancelHelp(nullptr);
}

void LMacWindow::AddOkCancelHelp(const char* okText)
{
    AddOkCancel(okText);
    AddButton(kCmdHelp, "");
}

void LMacWindow::_SetButtonStyleOk(int id)
{
    GtkWidget* button = GetControlHandle(hView, id);
    // Makes the button the window's default as well, which needs it to be in the window already.
    LCocoaButtonImplSetKeyEquivalent(button, "\r");
    LCocoaButtonImplSetTypePushButton(button);
}

void LMacWindow::_SetButtonStyleCancel(int id)
{
    GtkWidget* button = GetControlHandle(hView, id);
    // Escape is just stored with the button. The window's default stays with the button that has
    // Return.
    LCocoaButtonImplSetKeyEquivalent(button, "\x1b");
    LCocoaButtonImplSetTypePushButton(button);
}

// Puts Help at the left and OK and Cancel at the right of a bottom row, skipping those that don't
// exist. With x and y 0, w 400, h 300, characters of 8 by 20 and scale 1: H is 25, B 19, T 256, M
// 16 and G 10.
void LMacWindow::LayoutOkCancelHelp(int x, int y, int w, int h)
{
    int H = int(1.23 * fCharHeightPixels + 0.5);
    int B = int(0.94 * fCharHeightPixels + 0.5);
    int T = y + h - H - B;
    int M = int(2 * fCharWidthPixels + 0.5);
    int G = int(1.25 * fCharWidthPixels + 0.5);
    if (GetControlHandle(hView, kCmdHelp)) MoveControlPixels(kCmdHelp, x + M, T, H, H);
    int R = w - M;
    if (GetControlHandle(hView, kCmdOk)) {
        int width = MeasureOkButtonWidthPixels();
        MoveControlPixels(kCmdOk, R - width, T, width, H);
        // Moves the right edge for Cancel past OK and the gap. In the example OK covers 288 to 384
        // and Cancel 182 to 278; without an OK button Cancel takes the right edge itself.
        R -= width + G;
    }
    if (GetControlHandle(hView, kCmdCancel)) {
        int width = MeasureCancelButtonWidthPixels();
        MoveControlPixels(kCmdCancel, R - width, T, width, H);
    }
}

void LMacWindow::SetButtonText(int id, const char* text)
{
    LCocoaButtonImplSetText(GetControlHandle(hView, id), text);
}

// The buffer must hold 260 bytes, the limit LCocoaButtonImplGetText copies to. It is returned for
// use in an expression, empty when there is no such button, and a null buffer comes back as null.
char* LMacWindow::GetButtonText(int id, char* buffer)
{
    if (!buffer) return buffer;
    buffer[0] = 0;
    LCocoaButtonImplGetText(GetControlHandle(hView, id), buffer);
    return buffer;
}

int LMacWindow::MeasureButtonWidthPixels(int id)
{
    GtkWidget* button = GetControlHandle(hView, id);
    if (!LIsCocoaButtonImpl(button)) return 0;
    // The width gets 4 points of room and is cut to whole points before scaling, so 82 points at
    // scale 2 give 86 and then 172 pixels. An unknown id gives 0.
    return int(int(LCocoaButtonImplIntrinsicWidth(button) + 4) * GetBackingScaleFactor());
}

int LMacWindow::MeasureButtonWidthPixels(const char* text)
{
    GtkWidget* button = LCocoaButtonImplNew(0, 0, 0, 0, this);
    // The button is never put into a container, so the floating reference is made an owned one and
    // dropped below after the destroy.
    g_object_ref_sink(button);
    LCocoaButtonImplSetText(button, text);
    // The type brings the style class, and with it the padding and font that count in the width,
    // so it has to be set before measuring.
    LCocoaButtonImplSetTypePushButton(button);
    gtk_widget_set_size_request(button, -1, -1);
    int width = int(int(LCocoaButtonImplIntrinsicWidth(button) + 0.5) * GetBackingScaleFactor());
    gtk_widget_destroy(button);
    g_object_unref(button);
    return width;
}

int LMacWindow::MeasureOkButtonWidthPixels()
{
    int minimum = int(96 * GetBackingScaleFactor());
    int width = MeasureButtonWidthPixels(kCmdOk);
    // A short title still gets a width of 96 points, which is 192 pixels at scale 2. A missing OK
    // button measures 0 and gives that minimum too.
    return width > minimum ? width : minimum;
}

int LMacWindow::MeasureCancelButtonWidthPixels()
{
    int minimum = int(96 * GetBackingScaleFactor());
    int width = MeasureButtonWidthPixels(kCmdCancel);
    return width > minimum ? width : minimum;
}

void LMacWindow::SetButtonImage(int id, int resourceId)
{
    GtkWidget* button = GetControlHandle(hView, id);
    if (LIsCocoaButtonImpl(button)) (void)LCocoaButtonImplSetImageWithResourceID(button, resourceId);
}

void LMacWindow::SetButtonImageIcon(int id, int resourceId)
{
    SetButtonImage(id, resourceId);
}

// --- Check boxes ---

void LMacWindow::AddCheckBox(int id, const char* text)
{
    AddCheckBox(id, text, 0, -300, 500, 30);
}

void LMacWindow::AddCheckBox(int id, const char* text, int x, int y, int w, int h)
{
    if (!hView) return;
    GtkWidget* button = LCocoaButtonImplNew(x, y, w, h, this);
    // The type is set before LDarkThemeCheckBoxInit runs, because the dark theme hooks choose the
    // painter and its key by the type the button has at that moment.
    LCocoaButtonImplSetTypeCheckBox(button);
    LCocoaButtonImplSetID(button, id);
    LCocoaButtonImplSetText(button, text);
    LCocoaButtonImplSetTextAlignmentLeft(button);
    AddButtonView(button);
    LDarkThemeCheckBoxInit(*this, id);
}

bool LMacWindow::GetCheck(int id) const
{
    GtkWidget* button = GetControlHandle(hView, id);
    // A mixed check box counts as not checked. GetCheckTriState tells the two apart.
    return LIsCocoaButtonImpl(button) && LCocoaButtonImplGetState(button) == 1;
}

void LMacWindow::SetCheck(int id, bool on)
{
    GtkWidget* button = GetControlHandle(hView, id);
    if (!LIsCocoaButtonImpl(button)) return;
    if (LCocoaButtonImplIsRadioButton(button)) {
        // Sets this radio button alone. The others of its group keep their state, unlike after a
        // click.
        SetRadioCheck(id, on);
        return;
    }
    LCocoaButtonImplSetState(button, on ? 1 : 0);
    // Setting a state from code doesn't pass through the click handler's restyling, so the style
    // of a check button is brought up to date here.
    if (LCocoaButtonImplIsCheckButton(button)) LCocoaButtonImplUpdateCheckTypeTextColor(button);
}

int LMacWindow::GetCheckTriState(int id) const
{
    GtkWidget* button = GetControlHandle(hView, id);
    if (!LIsCocoaButtonImpl(button)) return -1;
    // Turns the button's states into 0 for off, 1 for mixed and 2 for on. -1 is returned for an id
    // that has no button, so it must not be read as mixed.
    switch (LCocoaButtonImplGetState(button)) {
    case 1:
        return 2;
    case -1:
        return 1;
    default:
        return 0;
    }
}

int LMacWindow::MeasureCheckBoxWidthPixels(int id) const
{
    GtkWidget* button = GetControlHandle(hView, id);
    if (!LIsCocoaButtonImpl(button)) return 0;
    // Leaves three average character widths beside the text, rounded: at 8 pixels a character that
    // is 24.
    return MeasureStaticTextWidthPixels(id) + int(3 * fCharWidthPixels + 0.5);
}

// --- Radio buttons ---

void LMacWindow::AddRadioButtonGroup()
{
    if (!hView || !GTK_IS_FIXED(hView)) return;
    GtkWidget* group = GTK_WIDGET(g_object_new(l_cocoa_radio_button_group_impl_get_type(), nullptr));
    // The group sits at the origin of the content view, so positions inside it are the same as
    // positions in the view.
    gtk_fixed_put(GTK_FIXED(hView), group, 0, 0);
    gtk_widget_show(group);
    // Radio buttons added from now on join this group, until another group is added. Earlier
    // groups keep their buttons.
    g_object_set_data(G_OBJECT(hView), kLCurrentRadioButtonGroupKey, group);
    g_signal_connect(group, "destroy", G_CALLBACK(LRadioGroupDestroyed), hView);
}

void LMacWindow::AddRadioButtonGroup(int id, const char* text)
{
    AddRadioButtonGroup();
    AddRadioButton(id, text);
}

void LMacWindow::AddRadioButton(int id, const char* text)
{
    AddRadioButton(id, text, 0, -300, 500, 30);
}

void LMacWindow::AddRadioButton(int id, const char* text, int x, int y, int w, int h)
{
    if (!hView || !GTK_IS_FIXED(hView)) return;
    // The first radio button makes a group when none was begun, and also after the current one was
    // destroyed.
    if (!g_object_get_data(G_OBJECT(hView), kLCurrentRadioButtonGroupKey)) AddRadioButtonGroup();
    GtkWidget* group = GTK_WIDGET(g_object_get_data(G_OBJECT(hView), kLCurrentRadioButtonGroupKey));
    if (!group) return;
    GtkWidget* button = LCocoaButtonImplRadioButton(id, x, y, w, h, this, text, group);
    gtk_widget_show_all(button);
    LDarkThemeRadioInit(*this, id);
}

void LMacWindow::SetRadioCheck(int id, bool on)
{
    GtkWidget* button = GetControlHandle(hView, id);
    if (LIsCocoaButtonImpl(button)) LCocoaButtonImplSetState(button, on ? 1 : 0);
}

bool LMacWindow::GetRadioCheck(int id) const
{
    return GetCheck(id);
}

void LMacWindow::SetRadioItem(int first, int last, int checked)
{
    // Works through the ids from first to last, both included, since setting one radio button
    // doesn't clear the others. 10, 12 and 11 set off, on, off; a checked id outside the range
    // turns them all off, and first above last does nothing.
    for (int id = first; id <= last; ++id) {
        SetRadioCheck(id, id == checked);
        if (id == last) break;  // INT_MAX as last
    }
}


// --- Dark theme ---

static const char* const kControlDarkThemeCheckBoxKey = "kControlDarkThemeCheckBoxKey";
static const char* const kControlDarkThemeRadioButtonKey = "kControlDarkThemeRadioButtonKey";
static const char* const kControlDarkThemePushButtonKey = "kControlDarkThemePushButtonKey";

// The painter of the button's type, with its hot flag; null painter when there is none.
struct LButtonDarkPainters {
    LCheckBoxDark* box = nullptr;
    LRadioButtonDark* radio = nullptr;
    LButtonDark* button = nullptr;
    bool* hot = nullptr;
};

// At most one painter is filled in, the one for the present type. The hot pointer leads into that
// painter, so the result is meant for use at once and not for keeping.
static LButtonDarkPainters LButtonDarkPaintersOf(GtkWidget* view)
{
    LButtonDarkPainters p;
    if (LCocoaButtonImplIsCheckBox(view)) {
        p.box = LDarkThemePainter<LCheckBoxDark>(view, kControlDarkThemeCheckBoxKey);
        if (p.box) p.hot = &p.box->bHot;
    } else if (LCocoaButtonImplIsRadioButton(view)) {
        p.radio = LDarkThemePainter<LRadioButtonDark>(view, kControlDarkThemeRadioButtonKey);
        if (p.radio) p.hot = &p.radio->bHot;
    } else {
        // Every kind but check boxes and radio buttons shares this key, so changing a cool button
        // to a push button after its look was turned on still finds the same painter.
        p.button = LDarkThemePainter<LButtonDark>(view, kControlDarkThemePushButtonKey);
        if (p.button) p.hot = &p.button->bHot;
    }
    return p;
}

static void LButtonDarkEnable(GtkWidget* view, bool on)
{
    // The branches must match those of LButtonDarkPaintersOf. A painter stored under another key
    // than the one looked up there would not be drawn.
    if (LCocoaButtonImplIsCheckBox(view))
        LDarkThemeSetPainter(view, kControlDarkThemeCheckBoxKey, on ? new LCheckBoxDark(view) : nullptr);
    else if (LCocoaButtonImplIsRadioButton(view))
        LDarkThemeSetPainter(view, kControlDarkThemeRadioButtonKey, on ? new LRadioButtonDark(view) : nullptr);
    else
        LDarkThemeSetPainter(view, kControlDarkThemePushButtonKey, on ? new LButtonDark(view) : nullptr);
}

static void LButtonDarkDraw(GtkWidget* view, cairo_t* ctx, const RECT& r)
{
    const LButtonDarkPainters p = LButtonDarkPaintersOf(view);
    if (p.box) p.box->Draw(ctx, r);
    if (p.radio) p.radio->Draw(ctx, r);
    if (p.button) {
        // The add operations give a button its final type after its look was turned on.
        p.button->kind = LButtonDark::KindOf(view);
        // Drawn after the kind was read again from the button, so a change of type shows at the
        // next drawing.
        p.button->Draw(ctx, r);
    }
    // The painters cover the toolkit's drawing, and with it its focus ring.
    if (gtk_widget_has_visible_focus(view)) LDarkThemeDrawFocusRing(ctx, r);
}

static void LButtonDarkEntered(GtkWidget* view, double, double)
{
    const LButtonDarkPainters p = LButtonDarkPaintersOf(view);
    if (p.hot) *p.hot = true;
    gtk_widget_queue_draw(view);
}

static void LButtonDarkExited(GtkWidget* view, double, double)
{
    const LButtonDarkPainters p = LButtonDarkPaintersOf(view);
    if (p.hot) *p.hot = false;
    gtk_widget_queue_draw(view);
}

static void LButtonDarkDown(GtkWidget* view, double, double)
{
    // A press marks cool and push buttons alone. Buttons that keep a state are left out, as are
    // check boxes and radio buttons, which have no such painter.
    if (!LCocoaButtonImplIsCoolButton(view) && !LCocoaButtonImplIsPushButton(view)) return;
    if (LButtonDark* button = LButtonDarkPaintersOf(view).button) button->bPressed = true;
    gtk_widget_queue_draw(view);
}

static void LButtonDarkUp(GtkWidget* view, double, double)
{
    // Check buttons are let through here although a press doesn't mark them, so their release
    // clears the flag and redraws them too.
    if (!LCocoaButtonImplIsCoolButton(view) && !LCocoaButtonImplIsPushButton(view) &&
        !LCocoaButtonImplIsCheckButton(view))
        return;
    if (LButtonDark* button = LButtonDarkPaintersOf(view).button) button->bPressed = false;
    gtk_widget_queue_draw(view);
}

// The entries are matched by position, so their order must follow the fields of
// LDarkThemeClassHooks.
static const LDarkThemeClassHooks kLButtonDarkHooks = {
    LButtonDarkEnable, LButtonDarkDraw, false, LButtonDarkEntered, LButtonDarkExited, nullptr, LButtonDarkDown,
    LButtonDarkUp,
};
// Registers the hooks while static objects are initialised, before main runs. The variable exists
// for that call and its value is not read, hence the attribute.
[[maybe_unused]] static const bool sLButtonDarkRegistered = LDarkThemeRegisterClass(l_cocoa_button_impl_get_type, &kLButtonDarkHooks);
