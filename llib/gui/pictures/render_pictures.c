/* Renders drawings to PNG pictures in one process, for the build's picture step:
 *   render_pictures <output folder> <drawing.svg>...
 * Each <name>.svg becomes <name>.png at its own size (its width and height in px at 96 dpi) and
 * <name>@2x.png at twice that size, cairo ARGB32 from librsvg, as rsvg-convert draws them by
 * default and with -z 2. Every picture is written to a temporary file beside its target and
 * renamed over it, so a failed drawing leaves the earlier picture whole, and an output that is a
 * link is replaced, never written through. The first drawing that fails ends the program with
 * its file and the reason. */
#include <cairo.h>
#include <errno.h>
#include <librsvg/rsvg.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int fail(const char *path, const char *what) {
  fprintf(stderr, "%s: %s\n", path, what);
  return 0;
}

/* One picture of the drawing at zoom times its own size; 1 when written. */
static int render_one(RsvgHandle *handle, const char *svg, double width, double height, double zoom,
                      const char *out) {
  int w = (int)ceil(width * zoom), h = (int)ceil(height * zoom);
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return fail(svg, "cannot make a picture of that size");
  }
  cairo_t *cr = cairo_create(surface);
  cairo_scale(cr, zoom, zoom);
  RsvgRectangle viewport = {0, 0, width, height};
  GError *error = NULL;
  int ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_destroy(cr);
  if (!ok) {
    fail(svg, error ? error->message : "cannot be drawn");
    g_clear_error(&error);
    cairo_surface_destroy(surface);
    return 0;
  }
  char *tmp = g_strdup_printf("%s.tmp%ld", out, (long)getpid());
  cairo_status_t status = cairo_surface_write_to_png(surface, tmp);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    unlink(tmp);
    g_free(tmp);
    return fail(out, cairo_status_to_string(status));
  }
  if (rename(tmp, out) != 0) {
    int e = errno;
    unlink(tmp);
    g_free(tmp);
    return fail(out, strerror(e));
  }
  g_free(tmp);
  return 1;
}

static int render_drawing(const char *folder, const char *svg) {
  GError *error = NULL;
  GFile *file = g_file_new_for_path(svg);
  RsvgHandle *handle = rsvg_handle_new_from_gfile_sync(file, RSVG_HANDLE_FLAGS_NONE, NULL, &error);
  g_object_unref(file);
  if (!handle) {
    fail(svg, error ? error->message : "cannot be read");
    g_clear_error(&error);
    return 0;
  }
  rsvg_handle_set_dpi(handle, 96);
  double width = 0, height = 0;
  int ok = 1;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width <= 0 || height <= 0) {
    ok = fail(svg, "has no size in pixels: give its svg element a width and a height");
  } else {
    char *base = g_path_get_basename(svg);
    char *dot = strrchr(base, '.');
    if (dot)
      *dot = '\0';
    char *one = g_strdup_printf("%s/%s.png", folder, base);
    char *two = g_strdup_printf("%s/%s@2x.png", folder, base);
    ok = render_one(handle, svg, width, height, 1, one) && render_one(handle, svg, width, height, 2, two);
    g_free(one);
    g_free(two);
    g_free(base);
  }
  g_object_unref(handle);
  return ok;
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s <output folder> <drawing.svg>...\n", argv[0]);
    return 2;
  }
  for (int i = 2; i < argc; ++i)
    if (!render_drawing(argv[1], argv[i]))
      return 1;
  return 0;
}
