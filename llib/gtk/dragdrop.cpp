// Drag and drop on GTK: the views' drop handling (files to the window's handler, formats of a
// drop target), the dropped-files iterator, the drag format ids and the drag data provider.
#include "llib/gtk/dragdrop.h"

#include <gtk/gtk.h>

#include <cstring>

#include "llib/gtk/viewbase.h"
#include "llib/gtk/window.h"

// Receives drags on GTK widgets and supplies the data of drags that start here. A site object
// attached to a view follows its motion, leave, drop and data signals: the first motion picks a
// mode, the drop asks for the data, and the data goes to the files handler or the drop target
// before the site is reset. Formats are names mapped to numbers by one registry that the whole
// program shares. A drop target holds the drag context and its chosen format from entering until
// EvDraggingEnded releases them.
const char* const kLDragFilesTarget = "text/uri-list";

namespace {

// The mode is picked when a drag enters a view; it decides what Motion answers and which data Drop
// asks for.
enum : int { kLDragModeNone = 0, kLDragModeRefused = 1, kLDragModeFiles = 2, kLDragModeTarget = 3 };

bool LDragOffers(GdkDragContext* context, const char* target)
{
    // A name has one atom, so comparing atoms compares names.
    const GdkAtom atom = gdk_atom_intern(target, FALSE);
    for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
        if (GDK_POINTER_TO_ATOM(t->data) == atom) return true;
    return false;
}

}  // namespace

// --- The views' side ---

namespace {

const char* const kLViewDragSiteKey = "LViewDragSite";

// What a view that takes drags keeps: its drop target and files-dropped handler, and the drag
// over it.
struct LViewDragSite {
    GtkWidget* view = nullptr;  // not referenced: the site lives as long as the view
    LDropTarget* target = nullptr;         // not owned
    LDragDropHandler* handler = nullptr;   // not owned
    GdkDragContext* context = nullptr;     // referenced while set
    int mode = kLDragModeNone;
    double x = 0, y = 0;                   // of the drop
    // Source id of the waiting leave, 0 when none is waiting.
    unsigned int leaveIdle = 0;
    // Whether gtk_drag_dest_set is in force, so that Update calls GTK only when this changes.
    bool destination = false;

    ~LViewDragSite()
    {
        // The idle callback holds a plain pointer to this site and must not run after it is gone.
        if (leaveIdle) g_source_remove(leaveIdle);
        if (context) g_object_unref(context);
    }

    // Lets go of the drag without telling the target; End is the way that tells it.
    void Forget()
    {
        if (context) g_object_unref(context);
        context = nullptr;
        mode = kLDragModeNone;
    }

    // The drag left (or the drop ended): the drop target hears of it.
    void End(bool left)
    {
        if (leaveIdle) g_source_remove(leaveIdle);
        leaveIdle = 0;
        if (mode == kLDragModeTarget && target) {
            if (left) target->EvDragLeave();
            target->EvDraggingEnded();
        }
        Forget();
    }

    // Handles entering and moving alike, as GTK 3 has no enter signal for drop sites: a context
    // not seen before starts a new drag.
    static gboolean Motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer data)
    {
        LViewDragSite* self = static_cast<LViewDragSite*>(data);
        if (self->context != context) {
            // A drag still waiting for its leave is over.
            if (self->context) self->End(true);
            // The reference keeps the pointer comparison meaningful: the address of a freed
            // context could be used again by the next drag.
            self->context = GDK_DRAG_CONTEXT(g_object_ref(context));
            // The source widget is null for a drag from another program. Such a drag reaches the
            // target only if the target takes files from outside, while this program's own drags
            // are offered to it in any case. If the target declines, the files handler still gets
            // its chance.
            const bool ours = gtk_drag_get_source_widget(context) != nullptr;
            if (self->target && (ours || self->target->acceptedExternalFormat == kLDragFormatFiles) &&
                self->target->EvDraggingEntered(context, self->view, x, y))
                self->mode = kLDragModeTarget;
            else if (self->handler && LDragOffers(context, kLDragFilesTarget))
                self->mode = kLDragModeFiles;
            else
                self->mode = kLDragModeRefused;
        } else if (self->leaveIdle) {
            // The same drag came back before the idle step ran: the leave is taken back and the
            // target hears neither of the leave nor of this motion.
            g_source_remove(self->leaveIdle);
            self->leaveIdle = 0;
        } else if (self->mode == kLDragModeTarget && self->target) {
            self->target->EvDragOver(self->target->GetWindowMousePosition(self->view, x, y));
        }
        if (self->mode == kLDragModeRefused) {
            gdk_drag_status(context, GdkDragAction(0), time);
            return FALSE;
        }
        gdk_drag_status(context, GDK_ACTION_COPY, time);
        return TRUE;
    }

    // GTK sends a leave before every drop as well: the leave waits for an idle moment, and a
    // drop in between cancels it.
    static void Leave(GtkWidget*, GdkDragContext* context, guint, gpointer data)
    {
        LViewDragSite* self = static_cast<LViewDragSite*>(data);
        // A second leave would queue a second idle step, and a leave for another context does not
        // concern the current drag.
        if (self->context != context || self->leaveIdle) return;
        self->leaveIdle = g_idle_add(
            [](gpointer s) -> gboolean {
                LViewDragSite* site = static_cast<LViewDragSite*>(s);
                // Cleared first: the source ends by returning G_SOURCE_REMOVE, and End would
                // otherwise remove it as well.
                site->leaveIdle = 0;
                site->End(true);
                return G_SOURCE_REMOVE;
            },
            self);
    }

    static gboolean Drop(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time, gpointer data)
    {
        LViewDragSite* self = static_cast<LViewDragSite*>(data);
        // Only a drag whose motion was seen can be dropped, since its mode decides what is asked
        // for.
        if (self->context != context) return FALSE;
        // Without this the leave sent just before the drop would end the drag before its data
        // arrives.
        if (self->leaveIdle) g_source_remove(self->leaveIdle);
        self->leaveIdle = 0;
        const char* name = nullptr;
        if (self->mode == kLDragModeFiles && self->handler)
            name = kLDragFilesTarget;
        else if (self->mode == kLDragModeTarget && self->target)
            name = GetStringFromDragFormatId(self->target->chosenFormat);
        // Refused drags end here, and so do those whose handler or target is gone. A chosen format
        // of 0 gives an empty name.
        if (!name || !*name) {
            self->End(false);
            return FALSE;
        }
        // Kept for Received, which ignores the coordinates of its own signal.
        self->x = x;
        self->y = y;
        // Only asks for the data: it arrives later in Received, which also finishes the drag.
        gtk_drag_get_data(view, context, gdk_atom_intern(name, FALSE), time);
        return TRUE;
    }

    static void Received(GtkWidget* view, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
                         guint time, gpointer data)
    {
        LViewDragSite* self = static_cast<LViewDragSite*>(data);
        if (self->context != context) return;
        bool done = false;
        if (self->mode == kLDragModeFiles && self->handler) {
            LDroppedFileData dropped;
            // Nothing is copied: the selection belongs to GTK and lasts for this signal, so the
            // handler has to read it before it returns.
            dropped.context = context;
            dropped.data = selection;
            dropped.view = view;
            self->handler->EvDropFiles(dropped);
            done = true;
        } else if (self->mode == kLDragModeTarget && self->target) {
            done = self->target->EvPerformDragOperation(selection, view, self->x, self->y);
        }
        // The source waits for this answer, so it is sent even when nothing took the data. The
        // FALSE says that the source need not delete its original.
        gtk_drag_finish(context, done, FALSE, time);
        self->End(false);
    }

    // A view has at most one site, made for its first target or handler. Taking away a target from
    // a view without a site makes none and returns null.
    static LViewDragSite* Get(GtkWidget* view, bool make)
    {
        LViewDragSite* site = static_cast<LViewDragSite*>(g_object_get_data(G_OBJECT(view), kLViewDragSiteKey));
        if (site || !make) return site;
        site = new LViewDragSite;
        site->view = view;
        // The view owns the site and frees it through this destroy function; the signal handlers
        // below only borrow the pointer.
        g_object_set_data_full(G_OBJECT(view), kLViewDragSiteKey, site,
                               [](gpointer s) { delete static_cast<LViewDragSite*>(s); });
        g_signal_connect(view, "drag-motion", G_CALLBACK(Motion), site);
        g_signal_connect(view, "drag-leave", G_CALLBACK(Leave), site);
        g_signal_connect(view, "drag-drop", G_CALLBACK(Drop), site);
        g_signal_connect(view, "drag-data-received", G_CALLBACK(Received), site);
        return site;
    }

    // The view is a drop site while it has a target or a handler.
    void Update()
    {
        // The empty defaults keep GTK from answering motions and drops by itself, which Motion and
        // Drop do. No target list is given because formats are matched by hand.
        const bool wanted = target || handler;
        if (wanted && !destination)
            gtk_drag_dest_set(view, GtkDestDefaults(0), nullptr, 0, GDK_ACTION_COPY);
        else if (!wanted && destination)
            gtk_drag_dest_unset(view);
        destination = wanted;
    }
};

}  // namespace

void LViewSetDropTarget(GtkWidget* view, LDropTarget* target)
{
    if (!view) return;
    LViewDragSite* site = LViewDragSite::Get(view, target != nullptr);
    if (!site || site->target == target) return;
    // Done while the old pointer is still set, so that the old target hears of the leave and
    // releases its context.
    if (site->mode == kLDragModeTarget) site->End(true);
    site->target = target;
    site->Update();
}

void LViewSetDragDropHandler(GtkWidget* view, LDragDropHandler* handler)
{
    if (!view) return;
    LViewDragSite* site = LViewDragSite::Get(view, handler != nullptr);
    if (!site || site->handler == handler) return;
    // A files handler has no leave calls, so the drag is just forgotten. Its next motion counts as
    // a new entry and picks a mode for the new handler.
    if (site->mode == kLDragModeFiles) site->Forget();
    site->handler = handler;
    site->Update();
}

void LCocoaViewBase::setDropTarget(LDropTarget* target)
{
    pDropTarget = target;
    LViewSetDropTarget(hView, target);
}

void LCocoaViewBase::setDragDropHandler(LDragDropHandler* handler)
{
    pDragDropHandler = handler;
    LViewSetDragDropHandler(hView, handler);
}

// --- Dropped files ---

LDragDropHandler::~LDragDropHandler()
{
    // The weak pointer sets pView to null when the view goes away, so a pView that is set can be
    // used. The base is cleared only while it still names this handler, since another may have
    // taken its place.
    if (!pView) return;
    LCocoaViewBase* base = LCocoaViewBase::Get(pView);
    if (base && base->dragDropHandler() == this) base->setDragDropHandler(nullptr);
    g_object_remove_weak_pointer(G_OBJECT(pView), reinterpret_cast<gpointer*>(&pView));
}

void LDragDropHandler::DragDropInit(LWindow& window)
{
    LCocoaViewBase* base = LCocoaViewBase::Attach(window.hView, &window);
    if (!base) return;
    base->setDragDropHandler(this);
    // A second weak pointer for the same view would need a second removal, so a repeated init
    // stops here.
    if (pView == window.hView) return;
    if (pView) g_object_remove_weak_pointer(G_OBJECT(pView), reinterpret_cast<gpointer*>(&pView));
    pView = window.hView;
    g_object_add_weak_pointer(G_OBJECT(pView), reinterpret_cast<gpointer*>(&pView));
}

void LDragDropHandler::DragDropDestroy(LWindow& window)
{
    LCocoaViewBase* base = LCocoaViewBase::Get(window.hView);
    // The weak pointer stays registered until the destructor runs or another window is set.
    if (base && base->dragDropHandler() == this) base->setDragDropHandler(nullptr);
}

// Turns a dropped URI list into local paths. Entries that are no file URIs or cannot be converted
// are passed over silently; paths that are too long are counted in refused and described in
// message, one line each.
void LDroppedFilesCollect(GtkSelectionData* data, LStringListTemplate<char>& paths, unsigned int& refused,
                          LStringLongTemplate<char>& message)
{
    if (!data || gtk_selection_data_get_length(data) <= 0) return;
    gchar** uris = gtk_selection_data_get_uris(data);
    if (!uris) return;
    for (gchar** uri = uris; *uri; ++uri) {
        gchar* scheme = g_uri_parse_scheme(*uri);
        const bool file = scheme && g_ascii_strcasecmp(scheme, "file") == 0;
        g_free(scheme);
        gchar* path = file ? g_filename_from_uri(*uri, nullptr, nullptr) : nullptr;
        if (!path) continue;
        if (strlen(path) > 259) {
            // A cut path would name another file.
            ++refused;
            message.tsprintfappend("%sThe dropped file \"%.60s...\" was left out: its path is longer than 259 bytes.",
                                   message.IsEmpty() ? "" : "\n", path);
            g_printerr("%s\n", message.GetBuffer());
        } else {
            paths.Add(path);
        }
        g_free(path);
    }
    g_strfreev(uris);
}

LDroppedFilesIterator::LDroppedFilesIterator(const LDroppedFileData& data_, bool unused) : data(data_)
{
    (void)unused;
    LDroppedFilesCollect(data.data, paths, refused, refusedMessage);
    count = unsigned(paths.GetCount());
    if (count) {
        index = 1;
        g_strlcpy(path, paths[0], sizeof path);
    }
}

void LDroppedFilesIterator::Next()
{
    // The index counts from 1. With three files it runs 1, 2, 3 and then 4, where path still holds
    // the last name, so the end has to be told from index and count.
    ++index;
    if (index <= count) g_strlcpy(path, paths[index - 1], sizeof path);
}

// --- Drag format ids ---

LDragFormatRegistry::LDragFormatRegistry()
{
    (void)ids.SetValue(kLDragFilesTarget, kLDragFormatFiles);
}

// A name keeps its id for the life of the registry. New names take nextId, which moves on only if
// the entry was stored. 0 means no id: for a null or empty name and for a failed store.
unsigned int LDragFormatRegistry::GetId(const char* name)
{
    if (!name || !*name) return 0;
    if (const unsigned int* id = ids.Find(name)) return *id;
    if (!ids.SetValue(name, nextId)) return 0;
    return nextId++;
}

const char* LDragFormatRegistry::GetName(unsigned int id) const
{
    if (id == 0) return "";
    // The map is keyed by name, so the way back is a walk over its nodes. The text belongs to the
    // registry and must not be freed.
    for (const auto* node = ids.nodes.head; node; node = node->next)
        if (node->value == id) return node->key.text;
    return "";
}

namespace {

LDragFormatRegistry& LDragFormats()
{
    // Built on first use, so ids can be asked for whatever the order in which static objects
    // start.
    static LDragFormatRegistry registry;
    return registry;
}

}  // namespace

unsigned int GetDragFormatIdFromString(const char* name)
{
    return LDragFormats().GetId(name);
}

const char* GetStringFromDragFormatId(unsigned int id)
{
    return LDragFormats().GetName(id);
}

// --- Drop target ---

LDropTarget::LDropTarget(unsigned int acceptedExternalFormat_, LWindow* window)
    : acceptedExternalFormat(acceptedExternalFormat_), pWindow(window)
{
}

LDropTarget::~LDropTarget()
{
    // Gives back the context if the target goes away in mid-drag. An override in a derived class
    // no longer runs at this point.
    EvDraggingEnded();
}

unsigned int LDropTarget::RegisterDropFormat(const char* name)
{
    const unsigned int id = GetDragFormatIdFromString(name);
    if (id && !IsDropFormatAccepted(id)) formats.push_back(id);
    return id;
}

bool LDropTarget::IsDropFormatAccepted(unsigned int formatId)
{
    for (unsigned int f : formats)
        if (f == formatId) return true;
    return false;
}

bool LDropTarget::EvDraggingEntered(GdkDragContext* context, GtkWidget* view, double x, double y)
{
    if (!pWindow || !pWindow->IsWindowValid() || !context) return false;
    // This reference is given back in EvDraggingEnded.
    if (!pDrag) pDrag = GDK_DRAG_CONTEXT(g_object_ref(context));
    if (!GetItemFromPasteboard() || !IsDropFormatAccepted(chosenFormat)) {
        // The reference has to go back at once: the site reports the end of a drag only to a
        // target that accepted it.
        EvDraggingEnded();
        return false;
    }
    EvDragEnter(GetWindowMousePosition(view, x, y));
    return true;
}

bool LDropTarget::GetItemFromPasteboard()
{
    if (!pDrag) return false;
    // The first accepted format in the source's list wins, so the source's order decides. Names up
    // to 259 bytes get an id in the registry even if they are not accepted here.
    for (GList* t = gdk_drag_context_list_targets(pDrag); t; t = t->next) {
        gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(t->data));
        const unsigned int id = name && strlen(name) <= 259 ? GetDragFormatIdFromString(name) : 0;
        g_free(name);
        if (id && IsDropFormatAccepted(id)) {
            chosenFormat = id;
            chosenItem = 1;
            return true;
        }
    }
    return false;
}

LPoint LDropTarget::GetWindowMousePosition(GtkWidget* view, double x, double y) const
{
    if (!pWindow || !pWindow->hView) return LPoint();
    int wx = int(x), wy = int(y);
    if (view && view != pWindow->hView) gtk_widget_translate_coordinates(view, pWindow->hView, int(x), int(y), &wx, &wy);
    const double scale = LWindow::GetBackingScaleFactor(pWindow->hView);
    // Turns GTK's logical coordinates into device pixels: at scale 2 the point (30, 12) becomes
    // (60, 24).
    if (scale > 1) {
        wx = int(wx * scale);
        wy = int(wy * scale);
    }
    return LPoint(wx, wy);
}

bool LDropTarget::EvPerformDragOperation(GtkSelectionData* data, GtkWidget* view, double x, double y)
{
    // A negative length is GTK's sign that the source delivered nothing; a length of zero is a
    // valid empty item.
    if (!data || gtk_selection_data_get_length(data) < 0) return false;
    LDropData* drop = nullptr;
    if (chosenFormat == kLDragFormatFiles) {
        LDropDataFilePathList* list = new LDropDataFilePathList;
        LStringListTemplate<char> paths;
        unsigned int refused = 0;
        LStringLongTemplate<char> message;
        LDroppedFilesCollect(data, paths, refused, message);
        // The last item comes first.
        for (uint64_t i = 0; i < paths.GetCount(); ++i) {
            LDropDataFilePathList::Node* node = new LDropDataFilePathList::Node;
            g_strlcpy(node->path, paths[i], sizeof node->path);
            // Each node goes in front of the head: files a, b, c make the list c, b, a.
            node->next = list->paths.head;
            list->paths.head = node;
        }
        drop = list;
    } else {
        const char* name = GetStringFromDragFormatId(chosenFormat);
        // The data has to be of the very type that was chosen on entering.
        if (!*name || gtk_selection_data_get_target(data) != gdk_atom_intern(name, FALSE)) return false;
        const gint length = gtk_selection_data_get_length(data);
        LDropDataByteArray* bytes = new LDropDataByteArray;
        if (!bytes->bytes.SetArrayCapacityLarge(uint64_t(length))) {
            delete bytes;
            return false;
        }
        if (length) memcpy(bytes->bytes.data, gtk_selection_data_get_data(data), size_t(length));
        bytes->bytes.size = uint64_t(length);
        drop = bytes;
    }
    // The item is deleted right after this call, so EvDrop has to copy what it wants to keep.
    EvDrop(chosenFormat, drop, GetWindowMousePosition(view, x, y));
    delete drop;
    return true;
}

// May be called repeatedly: with no drag held it only clears the choice.
void LDropTarget::EvDraggingEnded()
{
    if (pDrag) g_object_unref(pDrag);
    pDrag = nullptr;
    chosenFormat = 0;
    chosenItem = 0;
}

// --- Drag data provider ---

LDragSourceDataProvider::LDragSourceDataProvider(const void* data, unsigned long size)
{
    // With no input or no memory the provider stays empty, and Provide then hands out zero bytes.
    if (data && size && bytes.SetArrayCapacityLarge(size)) {
        memcpy(bytes.data, data, size);
        bytes.size = size;
    }
}

LDragSourceDataProvider::~LDragSourceDataProvider()
{
    // Both handlers carry a pointer to this object and have to go before it does. If the widget
    // was destroyed first, pSource is null already.
    if (!pSource) return;
    g_signal_handler_disconnect(pSource, nHandler);
    g_signal_handler_disconnect(pSource, nDestroyHandler);
}

void LDragSourceDataProvider::Provide(GtkSelectionData* data) const
{
    static const guchar kNothing = 0;
    // The 8 is the number of bits in a unit, so the data is plain bytes. kNothing gives an empty
    // item an address that is not null.
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, bytes.data ? bytes.data : &kNothing,
                           gint(bytes.size));
}

void LDragSourceDataProvider::Attach(GtkWidget* source)
{
    // A provider serves one widget at a time: further calls are ignored until that widget is
    // destroyed, which clears pSource.
    if (pSource || !source) return;
    pSource = source;
    nHandler = g_signal_connect(source, "drag-data-get",
                                G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
                                               gpointer self) { static_cast<LDragSourceDataProvider*>(self)->Provide(data); }),
                                this);
    nDestroyHandler = g_signal_connect(source, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                                           static_cast<LDragSourceDataProvider*>(self)->pSource = nullptr;
                                       }),
                                       this);
}
