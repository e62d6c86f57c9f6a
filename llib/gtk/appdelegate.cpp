// The application delegate over a GtkApplication: start-up stages on "startup" and the first
// "activate", reopening on later activations, the session end on "query-end", and the main
// window's destruction on "shutdown".
#include "llib/gtk/appdelegate.h"

#include <cstdio>

#include <gtk/gtk.h>

#include "llib/gen/settings.h"
#include "llib/gtk/application.h"
#include "llib/gui/mainwindow.h"

// The application's id on the desktop; uniqueness is the program's own socket's business.
static const char kLAppDelegateId[] = "com.qnvsoftware.Vellumgraph";

LAppDelegate::LAppDelegate(MainWindowFactory factory) : createMainWindow(factory) {}

LAppDelegate::~LAppDelegate()
{
    applicationWillTerminate();
}

bool LAppDelegate::applicationWillFinishLaunching()
{
    if (gLApplicationServices.install) {
        if (!gLApplicationServices.install()) return false;
    } else {
        LMainWindowServiceMissing("the self-installer");
    }
    pMainWindow = createMainWindow ? createMainWindow() : nullptr;
    // Window tabbing has no meaning on this desktop.
    return true;
}

bool LAppDelegate::applicationDidFinishLaunching()
{
    if (!pMainWindow) return false;
    if (!pMainWindow->MainWindowInit()) return false;
    pMainWindow->ShowWindow(true);
    return true;
}

bool LAppDelegate::applicationShouldTerminateAfterLastWindowClosed() const
{
    if (!pMainWindow || !pMainWindow->hView || !gtk_widget_get_parent(pMainWindow->hView)) return true;
    return pMainWindow->bClosing;
}

void LAppDelegate::applicationWillTerminate()
{
    char value[260];
    (void)LUserSettingGetString("Settings", "ContinueInstallAtExit", "", value);
    if (value[0] && value[0] != '0') {
        if (gLApplicationServices.continueInstallAtExit)
            gLApplicationServices.continueInstallAtExit();
        else
            LMainWindowServiceMissing("finishing the install at exit");
        (void)LUserSettingSetString("Settings", "ContinueInstallAtExit", "0");
    }
    delete pMainWindow;
    pMainWindow = nullptr;
}

void LAppDelegate::applicationReopen()
{
    if (pMainWindow) pMainWindow->EvReopen();
}

bool LAppDelegate::applicationSessionEnds()
{
    if (!pMainWindow) return true;
    return pMainWindow->EvQuit(true);
}

// --- Signals of the application object ---

static void LAppDelegateOnStartup(GApplication* application, gpointer data)
{
    LAppDelegate* self = static_cast<LAppDelegate*>(data);
    // The application lives until the main window is made and given to it.
    g_application_hold(application);
    if (!self->applicationWillFinishLaunching()) g_application_quit(application);
}

// The main window's native window keeps the application running while it exists.
static void LAppDelegateAttachWindow(LAppDelegate* self)
{
    LMainWindow* window = self->pMainWindow;
    if (window && window->pNativeWindow && !gtk_window_get_application(GTK_WINDOW(window->pNativeWindow)))
        gtk_window_set_application(GTK_WINDOW(window->pNativeWindow), self->pApplication);
}

static void LAppDelegateOnActivate(GApplication* application, gpointer data)
{
    LAppDelegate* self = static_cast<LAppDelegate*>(data);
    if (self->bLaunched) {
        self->applicationReopen();
        return;
    }
    self->bLaunched = true;
    bool started = self->applicationDidFinishLaunching();
    if (started) LAppDelegateAttachWindow(self);
    g_application_release(application);
    if (!started) g_application_quit(application);
}

static void LAppDelegateOnQueryEnd(GtkApplication* application, gpointer data)
{
    LAppDelegate* self = static_cast<LAppDelegate*>(data);
    if (self->nInhibitCookie) {
        gtk_application_uninhibit(application, self->nInhibitCookie);
        self->nInhibitCookie = 0;
    }
    if (self->applicationSessionEnds()) return;
    GtkWindow* window = self->pMainWindow && self->pMainWindow->pNativeWindow
                            ? GTK_WINDOW(self->pMainWindow->pNativeWindow)
                            : nullptr;
    self->nInhibitCookie = gtk_application_inhibit(application, window, GTK_APPLICATION_INHIBIT_LOGOUT,
                                                   "Vellumgraph has documents or a dialog open.");
}

// A window the application tracks went away: the program ends with its main window.
static void LAppDelegateOnWindowRemoved(GtkApplication* application, GtkWindow*, gpointer data)
{
    LAppDelegate* self = static_cast<LAppDelegate*>(data);
    if (self->applicationShouldTerminateAfterLastWindowClosed()) g_application_quit(G_APPLICATION(application));
}

static void LAppDelegateOnShutdown(GApplication*, gpointer data)
{
    static_cast<LAppDelegate*>(data)->applicationWillTerminate();
}

int LAppDelegate::Run()
{
    pApplication = gtk_application_new(kLAppDelegateId, G_APPLICATION_NON_UNIQUE);
    g_object_set(pApplication, "register-session", TRUE, nullptr);
    g_signal_connect(pApplication, "startup", G_CALLBACK(LAppDelegateOnStartup), this);
    g_signal_connect(pApplication, "activate", G_CALLBACK(LAppDelegateOnActivate), this);
    g_signal_connect(pApplication, "query-end", G_CALLBACK(LAppDelegateOnQueryEnd), this);
    g_signal_connect(pApplication, "window-removed", G_CALLBACK(LAppDelegateOnWindowRemoved), this);
    g_signal_connect(pApplication, "shutdown", G_CALLBACK(LAppDelegateOnShutdown), this);
    // The program reads its own arguments (gargv); the application object sees none.
    char name[] = "vellumgraph";
    char* args[] = {name, nullptr};
    int status = g_application_run(G_APPLICATION(pApplication), 1, args);
    if (nInhibitCookie) gtk_application_uninhibit(pApplication, nInhibitCookie);
    nInhibitCookie = 0;
    g_object_unref(pApplication);
    pApplication = nullptr;
    return status;
}
