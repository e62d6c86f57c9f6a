// A program of the tests' own that takes drops the way other programs on the desktop do: a
// window that accepts a file list ("text/uri-list") and text, and writes down what each drop
// brought. Started by the drag tests with the path of its record:
//   vg_drop_recorder <record> [<x> <y>]
// (the window's place on the screen, when given).
// Once its window is shown, "<record>.ready" holds the middle of the window on the screen
// ("x y"), written again whenever the window moves. Each drop appends to <record>, written whole under a new name and renamed over it:
// one line "drop", then "<target> <byte count>" and the bytes for every target taken.
#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Recorder {
    std::string path;
    std::string record;                  // every drop so far
    std::vector<std::string> requested;  // the targets of the drop under way still to come
    std::string drop;                    // what the drop under way brought
    GtkWidget* window = nullptr;
};

void WriteWhole(const std::string& path, const std::string& bytes)
{
    const std::string partial = path + ".partial";
    if (!g_file_set_contents(partial.c_str(), bytes.data(), gssize(bytes.size()), nullptr)) return;
    (void)g_rename(partial.c_str(), path.c_str());
}

// The file list first and the text after it, of those the source offers.
gboolean OnDrop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer data)
{
    Recorder* self = static_cast<Recorder*>(data);
    self->requested.clear();
    self->drop = "drop\n";
    bool haveText = false;
    for (const char* wanted : {"text/uri-list", "UTF8_STRING", "text/plain;charset=utf-8", "text/plain"}) {
        const bool isText = std::string(wanted) != "text/uri-list";
        // One text target is enough.
        if (isText && haveText) break;
        const GdkAtom atom = gdk_atom_intern(wanted, FALSE);
        for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
            if (GDK_POINTER_TO_ATOM(t->data) == atom) {
                self->requested.push_back(wanted);
                haveText = haveText || isText;
                break;
            }
    }
    if (self->requested.empty()) {
        gtk_drag_finish(context, FALSE, FALSE, time);
        return TRUE;
    }
    gtk_drag_get_data(widget, context, gdk_atom_intern(self->requested.front().c_str(), FALSE), time);
    return TRUE;
}

void OnReceived(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint, guint time,
                gpointer data)
{
    Recorder* self = static_cast<Recorder*>(data);
    if (self->requested.empty()) return;
    const gint length = gtk_selection_data_get_length(selection);
    const guchar* bytes = gtk_selection_data_get_data(selection);
    self->drop += self->requested.front() + " " + std::to_string(length > 0 ? length : 0) + "\n";
    if (length > 0 && bytes) self->drop.append(reinterpret_cast<const char*>(bytes), size_t(length));
    self->drop += "\n";
    self->requested.erase(self->requested.begin());
    if (!self->requested.empty()) {
        gtk_drag_get_data(widget, context, gdk_atom_intern(self->requested.front().c_str(), FALSE), time);
        return;
    }
    gtk_drag_finish(context, TRUE, FALSE, time);
    self->record += self->drop;
    WriteWhole(self->path, self->record);
}

gboolean OnPlaced(GtkWidget* widget, GdkEvent*, gpointer data)
{
    Recorder* self = static_cast<Recorder*>(data);
    int x = 0, y = 0, width = 0, height = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
    const std::string where = std::to_string(x + width / 2) + " " + std::to_string(y + height / 2) + "\n";
    WriteWhole(self->path + ".ready", where);
    return FALSE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        fprintf(stderr, "usage: vg_drop_recorder <record> [<x> <y>]\n");
        return 2;
    }
    gtk_init(&argc, &argv);
    Recorder recorder;
    recorder.path = argv[1];
    recorder.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(recorder.window), "Drop recorder");
    gtk_window_set_default_size(GTK_WINDOW(recorder.window), 200, 160);
    if (argc == 4) gtk_window_move(GTK_WINDOW(recorder.window), atoi(argv[2]), atoi(argv[3]));
    static const GtkTargetEntry kTargets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0},
                                              {const_cast<gchar*>("UTF8_STRING"), 0, 1},
                                              {const_cast<gchar*>("text/plain;charset=utf-8"), 0, 2},
                                              {const_cast<gchar*>("text/plain"), 0, 3}};
    gtk_drag_dest_set(recorder.window, GtkDestDefaults(GTK_DEST_DEFAULT_MOTION | GTK_DEST_DEFAULT_HIGHLIGHT), kTargets,
                      4, GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE));
    g_signal_connect(recorder.window, "drag-drop", G_CALLBACK(OnDrop), &recorder);
    g_signal_connect(recorder.window, "drag-data-received", G_CALLBACK(OnReceived), &recorder);
    g_signal_connect(recorder.window, "map-event", G_CALLBACK(OnPlaced), &recorder);
    g_signal_connect_after(recorder.window, "configure-event", G_CALLBACK(OnPlaced), &recorder);
    g_signal_connect(recorder.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(recorder.window);
    gtk_main();
    return 0;
}
