/*
 * Builds the 33 chemistry shapes: ring skeletons, rings with C marks, short formulas, bonds,
 * arrows and brackets. Path functions scale fixed figures given in units of the half-size, and the
 * rows of kKDChemistryKinds tie such a function to a size, anchors, flags and a factory. The class
 * templates add what a plain path kind lacks: a black fill, wider bounds, or a text with no
 * outline. KDMakeChemistryFactory looks a factory up by index, and that index must agree between
 * the class macros, the table and, for formulas, kKDFormulas.
 */
#include "catalogues/symbol_chemistry.h"

#include <cstring>
#include <memory>
#include <string>

#include "brush.h"
#include "catalogues/pathkind.h"
#include "documentview.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"

using KDPoint = LPointTemplate<float>;

// --- Formulas ---

LRichTextArea* CreateChemistryDefaultText(const char* name, const char* subscript)
{
    // The smart pointer frees the area if building the string throws; ownership passes to the
    // caller at the release below.
    std::unique_ptr<LRichTextArea> area(new LRichTextArea);
    area->SetFontSize(18, 0, LRichTextArea::kEnd);
    // The size runs go in first: they are kept by position, so the 13-point run starts at the
    // subscript's first byte once the characters are in.
    std::string text = name ? name : "";
    // For "CH" and "2" the 18-point run starts at 0 and the 13-point run at 2, giving "CH2" with a
    // small last character. The size has to be read before the subscript is appended, or the run
    // would start past it. Without a subscript the whole text stays at 18 points.
    if (subscript) {
        area->SetFontSize(13, text.size(), LRichTextArea::kEnd);
        text += subscript;
    }
    area->text.text = text.c_str();
    // The characters were put straight into the text field, so the layout is marked stale by hand.
    area->layoutStale = true;
    return area.release();
}

// Works out where the icon's name and subscript go, apart from the drawing, and returns how many
// runs were filled. Without a subscript that is 1 and runs[1] is left untouched, so a caller must
// not read beyond the count.
unsigned KDChemistryTextIconRuns(const char* name, const char* subscript, float width, float height,
                                 KDChemistryIconRun runs[2])
{
    runs[0] = {name, 8.5f, 0, int(0.5f * height), int(width), int(height)};
    if (!subscript) return 1;
    // The subscript is three quarters of the name's 8.5 points. Its box keeps the full width and
    // height but is shifted: in a 50 by 50 icon it starts at (10, 27), the 27.5 being cut down,
    // while the name's box starts at (0, 25). As both are centred across, the subscript lands 10
    // to the right of the name's centre.
    runs[1] = {subscript, 6.375f, int(0.2f * width), int(0.55f * height), int(width), int(height)};
    return 2;
}

void DrawChemistryTextIcon(LPaintContext& context, const char* name, const char* subscript, float width,
                           float height)
{
    // Sizes are in the icon's pixels: times the backing scale, as every icon label.
    const double scale = KDMainWindowOptions::pInstance ? KDMainWindowOptions::pInstance->backingScale : 1;
    // Room for the two runs KDChemistryTextIconRuns can produce; the loop below stops at the count
    // it returned.
    KDChemistryIconRun runs[2];
    const unsigned count = KDChemistryTextIconRuns(name, subscript, width, height, runs);
    LFontAttributes font;
    // strncpy fills the rest of its count with zeros, so a name this short ends up terminated.
    strncpy(font.name, "Arial", sizeof font.name - 1);
    font.unitKind = 1;
    font.style = 0;
    // The colour follows the theme and stays set in the context after the call.
    context.textColour = LDarkThemeIsEnabledGlobal() ? LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255)
                                                     : LGuiColorAlpha(0, 0, 0, 255);
    for (unsigned i = 0; i < count; ++i) {
        // The points are scaled here and not in the layout step: at a backing scale of 2 the name
        // is set at 17 and the subscript at 12.75. The boxes already come from the icon's width
        // and height and are left alone.
        font.size = float(runs[i].points * scale);
        LPaintSurface::SetFont(context, font);
        LPaintSurface::DrawText(context, runs[i].text, runs[i].x, runs[i].y, runs[i].width, runs[i].height,
                                LAlignmentXCentre, LAlignmentYTop, LTextWrappingWrap, LTextTrimmingNone);
    }
}

// --- Figures in units of the half-size ---

namespace {

// A segment from (x1, y1) to (x2, y2), where 1 is the half-width or half-height. The origin is the
// centre of the symbol and y grows downwards, so (-1, -1) is the top-left corner. The direction
// counts when segments are chained.
struct KDUnitLine {
    float x1, y1, x2, y2;
};

// Each line a figure of its own.
template <size_t N>
void KDSeparateLines(LGraphicsPath& path, const Vec2<float>& halfSize, const KDUnitLine (&lines)[N])
{
    const float w = halfSize.x, h = halfSize.y;
    for (const KDUnitLine& l : lines) {
        // Clearing figureOpen starts a new figure. Without it the path would add a joining edge
        // from the end of the previous line to the start of this one.
        path.figureOpen = 0;
        path.AddLine(l.x1 * w, l.y1 * h, l.x2 * w, l.y2 * h);
    }
}

// The lines joined into one figure, each from the end of the one before; closed or left open.
template <size_t N>
void KDChain(LGraphicsPath& path, const Vec2<float>& halfSize, const KDUnitLine (&lines)[N], bool closed)
{
    const float w = halfSize.x, h = halfSize.y;
    // Cleared once, before the first line, so that the later ones join on. Where one line ends
    // away from the start of the next, the gap is bridged by a straight edge; the text rings use
    // this to get a filled area from bonds that don't touch.
    path.figureOpen = 0;
    for (const KDUnitLine& l : lines) path.AddLine(l.x1 * w, l.y1 * h, l.x2 * w, l.y2 * h);
    if (closed) path.CloseFigure();
}

// A closed figure through the points.
template <size_t N>
void KDPolygon(LGraphicsPath& path, const Vec2<float>& halfSize, const float (&points)[N][2])
{
    // The points must be listed in order around the shape, as they are joined in sequence and the
    // last is closed back to the first.
    KDPoint out[N];
    for (size_t i = 0; i < N; ++i) out[i] = KDPoint(points[i][0] * halfSize.x, points[i][1] * halfSize.y);
    path.figureOpen = 0;
    path.AddLines(out, N);
    path.CloseFigure();
}

// C shapes open towards +x, each in the box of the given size from its top-left corner.
template <size_t N>
void KDMarks(LGraphicsPath& path, const Vec2<float>& halfSize, const float (&corners)[N][2], float width,
             float height)
{
    const float w = halfSize.x, h = halfSize.y;
    for (const auto& c : corners) {
        path.figureOpen = 0;
        // Starting at -310 degrees, which is the same as 50, and sweeping 260 leaves a gap of 100
        // degrees centred on +x. The corner and the size are both scaled by the half-size: corner
        // (-0.1, -1) with size 0.25 and a half-size of 100 gives a 25 by 25 box at (-10, -100).
        path.AddArc(c[0] * w, c[1] * h, width * w, height * h, -310, 260);
    }
}

// The hexagon of six unit vertices from u0, each turned from the one before by 3.14 / 3 radians
// in single precision.
void KDHexagon(LGraphicsPath& path, const Vec2<float>& halfSize, Vec2<float> u0)
{
    Vec2<float> u[6];
    // The two constants are the cosine and sine of 3.14 / 3. The angle falls a little short of 60
    // degrees, so the vertices are not exactly symmetric; 0.5 and 0.866 would move them slightly.
    KDPolygonUnitVertices(u0, 0.5004596f, 0.86575985f, 6, u);
    KDPoint points[6];
    for (unsigned k = 0; k < 6; ++k) points[k] = KDPoint(halfSize.x * u[k].x, halfSize.y * u[k].y);
    path.figureOpen = 0;
    path.AddLines(points, 6);
    path.CloseFigure();
}

}  // namespace

// --- Rings ---

void KDChemistryBenzenePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The first vertex is at the bottom, which gives a hexagon standing on a point with upright
    // sides left and right.
    KDHexagon(path, halfSize, Vec2<float>(0, 1));
}

void KDChemistryBenzene2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Starting from (1, 0) puts vertices at the left and right ends and makes the top and bottom
    // edges level.
    KDHexagon(path, halfSize, Vec2<float>(1, 0));
    // Second strokes of the double bonds, set inside every other edge of the ring.
    static const KDUnitLine kInner[] = {
        {-0.325f, -0.65f, -0.75f, 0}, {0.325f, -0.65f, 0.75f, 0}, {-0.35f, 0.65f, 0.35f, 0.65f}};
    KDSeparateLines(path, halfSize, kInner);
}

void KDChemistryCyclopentanePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // A level edge at the top and the point at the bottom. The outline touches all four sides of
    // the box.
    static const float kRing[][2] = {{-0.6f, -1}, {0.6f, -1}, {1, 0.2f}, {0, 1}, {-1, 0.2f}};
    KDPolygon(path, halfSize, kRing);
}

void KDChemistryBenzene3PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Outline of two rings fused side by side, ten points with the waist at (0, 0.5) and (0,
    // -0.5). The bond between those two lies inside the outline, so it has to be drawn as a line
    // of its own.
    static const float kRings[][2] = {{-0.5f, -1}, {-1, -0.5f}, {-1, 0.5f}, {-0.5f, 1}, {0, 0.5f},
                                      {0.5f, 1},   {1, 0.5f},   {1, -0.5f}, {0.5f, -1}, {0, -0.5f}};
    // After the shared bond come the five inner strokes of the double bonds, three in the left
    // ring and two in the right.
    static const KDUnitLine kLines[] = {
        {0, 0.5f, 0, -0.5f},                                                             // shared bond
        {-0.9f, -0.375f, -0.5f, -0.75f}, {-0.9f, 0.375f, -0.5f, 0.75f}, {-0.1f, -0.35f, -0.1f, 0.35f},
        {0.9f, -0.375f, 0.5f, -0.75f},   {0.9f, 0.375f, 0.5f, 0.75f}};
    KDPolygon(path, halfSize, kRings);
    KDSeparateLines(path, halfSize, kLines);
}

void KDChemistryBenzene4PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The first point comes again before the close: a closing segment of zero length.
    static const float kRings[][2] = {{0.2f, -1},  {-0.2f, -1},  {-0.4f, -0.4f}, {-0.8f, -0.4f}, {-1, 0.4f},
                                      {-0.8f, 1},  {-0.4f, 1},   {-0.2f, 0.4f},  {0.2f, 0.4f},   {0.4f, 1},
                                      {0.8f, 1},   {1, 0.4f},    {0.8f, -0.4f},  {0.4f, -0.4f},  {0.2f, -1}};
    // Three rings, one on top and two below, leave two bonds inside the outline. The other seven
    // lines are the inner strokes of the double bonds.
    static const KDUnitLine kLines[] = {
        {-0.4f, -0.4f, -0.2f, 0.4f},     {0.2f, 0.4f, 0.4f, -0.4f},  // shared bonds
        {0.17f, -0.775f, -0.17f, -0.775f}, {-0.725f, -0.25f, -0.875f, 0.3f}, {0.15f, 0.2f, 0.3f, -0.4f},
        {-0.475f, -0.25f, -0.325f, 0.3f},  {-0.75f, 0.775f, -0.45f, 0.775f}, {0.75f, 0.775f, 0.45f, 0.775f},
        {0.75f, -0.2f, 0.875f, 0.35f}};
    KDPolygon(path, halfSize, kRings);
    KDSeparateLines(path, halfSize, kLines);
}

void KDChemistryBenzene5PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The left and right rings as one outline. Its notches at (0, -0.175) and (0, 0.175) are where
    // the upper and lower rings fit in.
    static const float kMiddle[][2] = {{-0.5f, -0.425f}, {-1, -0.175f},   {-1, 0.175f},  {-0.5f, 0.425f},
                                       {0, 0.175f},      {0.5f, 0.425f},  {1, 0.175f},   {1, -0.175f},
                                       {0.5f, -0.425f},  {0, -0.175f}};
    static const KDUnitLine kShared[] = {{0, 0.175f, 0, -0.175f}};
    // Takes up three points of the middle outline, (0.5, -0.425), (0, -0.175) and (-0.5, -0.425).
    // The two edges between them belong to both figures, so moving one of these points means
    // changing both lists; kLower mirrors this below.
    static const float kUpper[][2] = {{0.5f, -0.425f},  {0.5f, -0.75f}, {0, -1},
                                      {-0.5f, -0.75f}, {-0.5f, -0.425f}, {0, -0.175f}};
    static const float kLower[][2] = {{0.5f, 0.425f},  {0.5f, 0.75f}, {0, 1},
                                      {-0.5f, 0.75f}, {-0.5f, 0.425f}, {0, 0.175f}};
    static const KDUnitLine kInner[] = {
        {-0.9f, 0.15f, -0.9f, -0.15f}, {-0.4f, -0.45f, -0.4f, -0.75f}, {-0.4f, 0.75f, -0.4f, 0.45f},
        {0.1f, 0.15f, 0.1f, -0.15f},   {0.4f, -0.675f, 0, -0.875f},    {0.9f, -0.1f, 0.5f, -0.3f},
        {0.5f, 0.3f, 0.9f, 0.1f},      {0.4f, 0.7f, 0, 0.9f}};
    // The rings go in as separate closed figures. They meet along edges and don't overlap, so a
    // fill covers the four rings without counting an area twice.
    KDPolygon(path, halfSize, kMiddle);
    KDSeparateLines(path, halfSize, kShared);
    KDPolygon(path, halfSize, kUpper);
    KDPolygon(path, halfSize, kLower);
    KDSeparateLines(path, halfSize, kInner);
}

void KDChemistryBenzene6PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Two fused rings on the left, with the bond between them at x = -0.2 drawn separately.
    static const float kPair[][2] = {{-0.6f, -0.4f}, {-1, -0.2f},    {-1, 0.2f},    {-0.6f, 0.4f},
                                     {-0.2f, 0.2f},  {0.2f, 0.4f},   {0.6f, 0.2f},  {0.6f, -0.2f},
                                     {0.2f, -0.4f},  {-0.2f, -0.2f}};
    static const KDUnitLine kShared[] = {{-0.2f, 0.2f, -0.2f, -0.2f}};
    // Shares the edge from (0.2, -0.4) to (0.6, -0.2) with the pair, and kLower shares its mirror
    // image. The ends of those edges have to stay the same in both lists.
    static const float kUpper[][2] = {{0.2f, -0.4f}, {0.2f, -0.8f}, {0.6f, -1},
                                      {1, -0.8f},    {1, -0.4f},    {0.6f, -0.2f}};
    static const float kLower[][2] = {{0.2f, 0.4f}, {0.2f, 0.8f}, {0.6f, 1}, {1, 0.8f}, {1, 0.4f}, {0.6f, 0.2f}};
    // Nine inner strokes for the double bonds: three in the left ring, two in the right one of the
    // pair, and two each in the upper and lower rings.
    static const KDUnitLine kInner[] = {
        {-0.9f, -0.125f, -0.6f, -0.28f}, {-0.9f, 0.125f, -0.6f, 0.28f}, {-0.1f, -0.15f, -0.1f, 0.15f},
        {0.2f, -0.3f, 0.5f, -0.15f},     {0.2f, 0.3f, 0.5f, 0.15f},     {0.9f, -0.75f, 0.9f, -0.45f},
        {0.9f, 0.75f, 0.9f, 0.45f},      {0.6f, -0.875f, 0.3f, -0.725f}, {0.6f, 0.875f, 0.3f, 0.725f}};
    KDPolygon(path, halfSize, kPair);
    KDSeparateLines(path, halfSize, kShared);
    KDPolygon(path, halfSize, kUpper);
    KDPolygon(path, halfSize, kLower);
    KDSeparateLines(path, halfSize, kInner);
}

void KDChemistryBenzene7PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // These rings have no edge in common, so each is a complete hexagon and a single bond bridges
    // the space between them.
    static const float kLowerLeft[][2] = {{-0.6f, 0.2f}, {-1, 0.4f},    {-1, 0.8f},
                                          {-0.6f, 1},    {-0.2f, 0.8f}, {-0.2f, 0.4f}};
    static const float kUpperRight[][2] = {{0.2f, -0.4f}, {0.2f, -0.8f}, {0.6f, -1},
                                           {1, -0.8f},    {1, -0.4f},    {0.6f, -0.2f}};
    static const KDUnitLine kLines[] = {
        {-0.2f, 0.4f, 0.2f, -0.4f},  // the bond joining the rings
        {-0.6f, 0.35f, -0.9f, 0.5f}, {-0.6f, 0.85f, -0.9f, 0.7f}, {-0.3f, 0.45f, -0.3f, 0.75f},
        {0.3f, -0.7f, 0.6f, -0.85f}, {0.3f, -0.5f, 0.6f, -0.35f}, {0.9f, -0.75f, 0.9f, -0.45f}};
    KDPolygon(path, halfSize, kLowerLeft);
    KDPolygon(path, halfSize, kUpperRight);
    KDSeparateLines(path, halfSize, kLines);
}

// --- Text rings ---

void KDChemistryHexagonPathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize)
{
    // The bonds stop short of the ring's corners to leave room for the C marks. They are separate
    // strokes, so they enclose no area and the fill needs a path of its own.
    static const KDUnitLine kBonds[] = {
        {-0.15f, -0.85f, -0.7f, -0.6f}, {-0.85f, -0.3f, -0.85f, 0.3f}, {-0.7f, 0.6f, -0.15f, 0.85f},
        {0.7f, 0.6f, 0.15f, 0.85f},     {0.85f, -0.3f, 0.85f, 0.3f},   {0.15f, -0.85f, 0.7f, -0.6f}};
    // The twelve bond ends in order around the ring.
    static const KDUnitLine kArea[] = {
        {-0.15f, -0.85f, -0.7f, -0.6f}, {-0.85f, -0.3f, -0.85f, 0.3f}, {-0.7f, 0.6f, -0.15f, 0.85f},
        {0.15f, 0.85f, 0.7f, 0.6f},     {0.85f, 0.3f, 0.85f, -0.3f},   {0.7f, -0.6f, 0.15f, -0.85f}};
    static const float kMarks[][2] = {{-0.1f, -1},    {-0.95f, -0.6f}, {-0.1f, 0.8f},
                                      {0.75f, -0.6f}, {-0.95f, 0.35f}, {0.75f, 0.35f}};
    // kBonds can't serve for the fill: its last three lines run against the order around the ring,
    // and chaining them would make the area cross itself. kArea has the same segments with those
    // three turned round.
    KDSeparateLines(strokePath, halfSize, kBonds);
    KDChain(fillPath, halfSize, kArea, true);
    // The marks go into the stroke path alone, since a filled arc would show as a blob instead of
    // a letter.
    KDMarks(strokePath, halfSize, kMarks, 0.25f, 0.25f);
}

void KDChemistryPentagonPathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize)
{
    // Listed in one direction around the ring, each line starting near the end of the one before.
    // That lets the same list serve as loose strokes and, chained, as the filled area; keep the
    // order when editing.
    static const KDUnitLine kBonds[] = {{-0.25f, -0.875f, 0.25f, -0.875f}, {0.55f, -0.7f, 0.9f, 0.1f},
                                        {0.85f, 0.45f, 0.15f, 0.925f},     {-0.15f, 0.925f, -0.85f, 0.45f},
                                        {-0.9f, 0.1f, -0.55f, -0.7f}};
    static const float kMarks[][2] = {{-0.55f, -1}, {0.35f, -1}, {0.85f, 0.15f}, {-0.1f, 0.85f}, {-1, 0.15f}};
    KDSeparateLines(strokePath, halfSize, kBonds);
    KDChain(fillPath, halfSize, kBonds, true);
    KDMarks(strokePath, halfSize, kMarks, 0.25f, 0.25f);
}

void KDChemistryPentagon2PathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize)
{
    // The plain six-membered ring on the left. Its edge from (-0.1, 0.3) to (0.2, -0.35) is shared
    // with the five-membered ring.
    static const float kSix[][2] = {{-0.1f, -1}, {-0.7f, -1}, {-1, -0.35f}, {-0.7f, 0.3f}, {-0.1f, 0.3f}, {0.2f, -0.35f}};
    // The remaining four bonds of the second ring. They begin and end on vertices of kSix, and the
    // spaces between them are where the marks go.
    static const KDUnitLine kBonds[] = {{0.2f, -0.35f, 0.7f, -0.25f},
                                        {0.85f, -0.05f, 0.9f, 0.35f},
                                        {0.775f, 0.65f, 0.45f, 0.9f},
                                        {0.25f, 0.82f, -0.1f, 0.3f}};
    static const float kMarks[][2] = {{0.75f, -0.3f}, {0.8f, 0.45f}, {0.28f, 0.82f}};
    static const KDUnitLine kInner[] = {
        {-0.2f, -0.8f, -0.6f, -0.8f}, {-0.775f, -0.3f, -0.6f, 0.1f}, {-0.025f, -0.3f, -0.2f, 0.1f}};
    KDPolygon(strokePath, halfSize, kSix);
    KDPolygon(fillPath, halfSize, kSix);
    KDSeparateLines(strokePath, halfSize, kBonds);
    // Left open: the fill closes it along the bond shared with the six-membered ring.
    KDChain(fillPath, halfSize, kBonds, false);
    // The two sizes differ so that the marks look round at the symbol's 22 by 18: 0.16 * 22 and
    // 0.195 * 18 both come to about 3.5.
    KDMarks(strokePath, halfSize, kMarks, 0.16f, 0.195f);
    KDSeparateLines(strokePath, halfSize, kInner);
}

void KDChemistryPentagon3PathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize)
{
    // Here the plain ring is on the right and the marked one at the upper left. The shared edge
    // runs from (0.1, -0.4) to (-0.2, 0.35), which are the first and last points of kBonds.
    static const float kSix[][2] = {{0.7f, -0.4f}, {0.1f, -0.4f}, {-0.2f, 0.35f}, {0.1f, 1}, {0.7f, 1}, {1, 0.35f}};
    static const KDUnitLine kBonds[] = {{0.1f, -0.4f, -0.25f, -0.8f},
                                        {-0.5f, -0.85f, -0.85f, -0.55f},
                                        {-0.9f, -0.25f, -0.75f, 0.125f},
                                        {-0.575f, 0.32f, -0.2f, 0.35f}};
    static const float kMarks[][2] = {{-0.45f, -1}, {-1, -0.5f}, {-0.75f, 0.2f}};
    static const KDUnitLine kInner[] = {
        {0.6f, -0.2f, 0.2f, -0.2f}, {0, 0.4f, 0.2f, 0.85f}, {0.8f, 0.4f, 0.6f, 0.85f}};
    KDPolygon(strokePath, halfSize, kSix);
    KDPolygon(fillPath, halfSize, kSix);
    KDSeparateLines(strokePath, halfSize, kBonds);
    // The chain stays open, as its ends are joined by an edge that kSix already has. The fill
    // takes the area as closed there.
    KDChain(fillPath, halfSize, kBonds, false);
    KDMarks(strokePath, halfSize, kMarks, 0.16f, 0.195f);
    KDSeparateLines(strokePath, halfSize, kInner);
}

// --- Bonds, arrows and brackets ---

namespace {

// A curve of its own: start, two control points, end.
void KDCurve(LGraphicsPath& path, const Vec2<float>& halfSize, const float (&p)[4][2])
{
    const float w = halfSize.x, h = halfSize.y;
    // Starts a figure of its own, so a curve that follows another, as in the braces, isn't joined
    // by an extra edge even if it begins where the last one ended.
    path.figureOpen = 0;
    path.AddBezier(KDPoint(p[0][0] * w, p[0][1] * h), KDPoint(p[1][0] * w, p[1][1] * h),
                   KDPoint(p[2][0] * w, p[2][1] * h), KDPoint(p[3][0] * w, p[3][1] * h));
}

void KDChemistryLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The height plays no part; the line runs through the middle of the box.
    path.AddLine(-halfSize.x, 0, halfSize.x, 0);
}

}  // namespace

void KDChemistryDoubleLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The lines lie on the top and bottom edges of the box, so the symbol's height sets the
    // distance between them.
    static const KDUnitLine kLines[] = {{-1, 1, 1, 1}, {-1, -1, 1, -1}};
    KDSeparateLines(path, halfSize, kLines);
}

void KDChemistryActOnPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The shaft ends at -0.5, the base of the head, so it doesn't run through the filled triangle.
    // The arrow points left.
    static const KDUnitLine kShaft[] = {{1, 0, -0.5f, 0}};
    static const float kHead[][2] = {{-1, 0}, {-0.5f, -0.7f}, {-0.5f, 0.7f}};
    KDSeparateLines(path, halfSize, kShaft);
    KDPolygon(path, halfSize, kHead);
}

void KDChemistryActOn2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The same arrow turned to point up, with the shaft stopping at the head's base at y = -0.7.
    static const KDUnitLine kShaft[] = {{0, 1, 0, -0.7f}};
    static const float kHead[][2] = {{-0.7f, -0.7f}, {0.7f, -0.7f}, {0, -1}};
    KDSeparateLines(path, halfSize, kShaft);
    KDPolygon(path, halfSize, kHead);
}

void KDChemistryActOn3PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // An open head: both barbs start at the tip (1, 0), and there is no area to fill.
    static const KDUnitLine kLines[] = {{1, 0, -1, 0}, {1, 0, 0.4f, -0.7f}, {1, 0, 0.4f, 0.7f}};
    KDSeparateLines(path, halfSize, kLines);
}

void KDChemistryActOn4PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.figureOpen = 0;
    // The upper arrow points left with a single barb going up from its tip. LineTo carries on from
    // the end of the shaft, so shaft and barb form one figure.
    path.AddLine(w, -0.6f * h, -w, -0.6f * h);
    path.LineTo(KDPoint(-0.4f * w, -h));
    // Ends the upper arrow. The lower one is the upper turned by half a turn, pointing right with
    // its barb going down.
    path.figureOpen = 0;
    path.AddLine(-w, 0.6f * h, w, 0.6f * h);
    path.LineTo(KDPoint(0.4f * w, h));
}

void KDChemistryActOn5PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Runs up the right side, across the top and down at x = -0.85, where two barbs meet at the
    // tip (-0.85, 1). The shaft is set in from the left edge so that the outer barb still fits in
    // the box.
    static const KDUnitLine kLines[] = {{1, 1, 1, -1},
                                        {1, -1, -0.85f, -1},
                                        {-0.85f, -1, -0.85f, 1},
                                        {-1, 0.43f, -0.85f, 1},
                                        {-0.7f, 0.43f, -0.85f, 1}};
    KDSeparateLines(path, halfSize, kLines);
}

void KDChemistryActOn6PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The control points pull the curve up without its reaching them: halfway along it is at y =
    // -0.5. Near the start it swings slightly past x = 1, outside the box.
    static const float kArch[4][2] = {{1, 1}, {1.2f, -1}, {-1.2f, -1}, {-0.8f, 1}};
    // Both barbs end at (-0.8, 1), the end of the arch; if one moves, so must the other.
    static const KDUnitLine kHead[] = {{-1, 0.43f, -0.8f, 1}, {-0.7f, 0.43f, -0.8f, 1}};
    KDCurve(path, halfSize, kArch);
    KDSeparateLines(path, halfSize, kHead);
}

void KDChemistryActivatorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float kTriangle[][2] = {{-1, 1}, {1, 1}, {0, -1}};
    KDPolygon(path, halfSize, kTriangle);
}

void KDChemistryLeftBracePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The halves meet at (-1, 0), the tip of the brace, and kLower is kUpper mirrored top to
    // bottom and listed from the tip. Control points beyond the box shape the bend; the right
    // brace negates every x.
    static const float kUpper[4][2] = {{1, -1}, {-1.9f, -1.1f}, {0.95f, -0.15f}, {-1, 0}};
    static const float kLower[4][2] = {{-1, 0}, {0.95f, 0.15f}, {-1.9f, 1.1f}, {1, 1}};
    KDCurve(path, halfSize, kUpper);
    KDCurve(path, halfSize, kLower);
}

void KDChemistryRightBracePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float kUpper[4][2] = {{-1, -1}, {1.9f, -1.1f}, {-0.95f, -0.15f}, {1, 0}};
    static const float kLower[4][2] = {{1, 0}, {-0.95f, 0.15f}, {1.9f, 1.1f}, {-1, 1}};
    KDCurve(path, halfSize, kUpper);
    KDCurve(path, halfSize, kLower);
}

void KDChemistryLeftRoundedBracketPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The curve is the bowed back and the arms start at its two ends. With control points at x =
    // -1 the back reaches -0.875 at mid-height, staying within the box.
    static const float kBack[4][2] = {{-0.5f, -1}, {-1, -0.55f}, {-1, 0.55f}, {-0.5f, 1}};
    static const KDUnitLine kArms[] = {{-0.5f, -1, 1, -1}, {-0.5f, 1, 1, 1}};
    KDCurve(path, halfSize, kBack);
    KDSeparateLines(path, halfSize, kArms);
}

void KDChemistryRightRoundedBracketPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float kBack[4][2] = {{0.5f, -1}, {1, -0.55f}, {1, 0.55f}, {0.5f, 1}};
    static const KDUnitLine kArms[] = {{0.5f, -1, -1, -1}, {0.5f, 1, -1, 1}};
    KDCurve(path, halfSize, kBack);
    KDSeparateLines(path, halfSize, kArms);
}

void KDChemistryLeftParenthesisPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The curve leaves the box: halfway along, x is (1 - 5.4 - 5.4 + 1) / 8 = -1.1, a tenth of the
    // half-width too far. KDChemistryBoxNode widens the bounds for this.
    static const float kCurve[4][2] = {{1, -1}, {-1.8f, -0.45f}, {-1.8f, 0.45f}, {1, 1}};
    KDCurve(path, halfSize, kCurve);
}

void KDChemistryRightParenthesisPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float kCurve[4][2] = {{-1, -1}, {1.8f, -0.45f}, {1.8f, 0.45f}, {-1, 1}};
    KDCurve(path, halfSize, kCurve);
}

// --- The kinds ---

extern const KDPathKind kKDChemistryKinds[33];

namespace {

// The pattern's pair builders take the fill path first.
template <void (*Build)(LGraphicsPath&, LGraphicsPath&, const Vec2<float>&)>
void KDFillFirst(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize)
{
    // Both paths have the same type, so the compiler would accept them in the wrong order. The
    // swap is made in this one place.
    Build(strokePath, fillPath, halfSize);
}

// A text ring's icon: its stroke path alone.
template <void (*Build)(LGraphicsPath&, LGraphicsPath&, const Vec2<float>&)>
void KDStrokeOnly(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The fill has to go somewhere for Build to run; it is dropped on return, which leaves a
    // function of the one-path form the icon slot takes.
    LGraphicsPath fill;
    Build(path, fill, halfSize);
}

// The painted paths at the symbol's place: the fill path where a fill is painted, the stroke
// path stroked.
LBoundingBox2T<float> KDChemistryPaintedBounds(const KDPathKind& kind, const KDSymbol& s)
{
    // Storage for the paths that KDBuildPathKind makes and paths refers to, so both must outlive
    // the bounds call.
    LGraphicsPath first, second;
    const KDPathKindPaths paths = KDBuildPathKind(kind, s.vHalfSize, first, second);
    const LMatrix<float> frame = s.GetFigureMatrix().ToLMatrix();
    // The paths are built around the origin and have to be moved to the symbol's place before they
    // are measured.
    first.Transform(frame);
    second.Transform(frame);
    return KDComputePathSymbolBounds(&s, paths.fill, paths.stroke, false);
}

// Bounds of the half-size box, as the base gives them, taking in whatever is painted beyond it
// (the parentheses' bows, the arch of "Act on 6").
template <unsigned Index>
class KDChemistryBoxNode : public KDPathKindNode<kKDChemistryKinds, Index> {
public:
    explicit KDChemistryBoxNode(KDSymbol* symbol) : KDPathKindNode<kKDChemistryKinds, Index>(symbol) {}

    LBoundingBox2T<float> ComputeSceneBounds() override
    {
        // The qualified call goes past KDPathKindNode to the plain box. The painted bounds are
        // worked out separately and joined on.
        const LBoundingBox2T<float> box = KDFigureNode::ComputeSceneBounds();
        const LBoundingBox2T<float> painted =
            KDChemistryPaintedBounds(kKDChemistryKinds[Index], *static_cast<const KDSymbol*>(this->object));
        // With nothing valid painted the box stands alone, and with an invalid box the painted
        // area does. Uniting an invalid box could spoil the valid one.
        if (!KDIsValidBox(painted)) return box;
        return KDIsValidBox(box) ? KDUniteBoxes(box, painted) : painted;
    }
};

// The kinds born with a solid fill, their head or bar painted black.
template <unsigned Index>
class KDChemistryFilledSymbol : public KDPathKindSymbol<36, kKDChemistryKinds, Index> {
public:
    // The brush is installed once the base is complete, so black takes the place of whatever fill
    // the base gave.
    KDChemistryFilledSymbol() { CreateDefaultFill(LGuiColorAlpha(0, 0, 0, 255)); }

    // Replaces the fill by a solid brush of the colour.
    void CreateDefaultFill(LGuiColorAlpha colour)
    {
        // The new brush is made before the old one is deleted, so the symbol keeps a valid fill if
        // the allocation throws.
        KDBrush* brush = new KDSolidBrush(colour);
        delete this->pFillBrush;
        this->pFillBrush = brush;
        this->nStates |= kKDStateChanged;
    }
};

// --- Formulas: text alone ---

struct KDChemistryFormula {
    // The part at full size; the subscript is null for a formula without one, as for "H".
    const char* name;
    const char* subscript;
};
// Formula kinds take table indices 14 to 18 and find their text at Index - 14: index 16 gives
// entry 2, "CH" with "3". A smaller index would wrap round, as the type is unsigned. Symbol and
// icon read the same entry, so they can't disagree.
constexpr unsigned kKDFirstFormula = 14;
const KDChemistryFormula kKDFormulas[5] = {{"H", nullptr}, {"CH", "2"}, {"CH", "3"}, {"NO", "2"}, {"NH", "2"}};

template <unsigned Index>
class KDChemistryFormulaSymbol : public KDPathKindSymbol<36, kKDChemistryKinds, Index> {
public:
    KDChemistryFormulaSymbol()
    {
        const KDChemistryFormula& f = kKDFormulas[Index - kKDFirstFormula];
        LRichTextArea* text = CreateChemistryDefaultText(f.name, f.subscript);
        // The new text exists before the old one goes, and the symbol owns it from here on. The
        // flags record that text and bounds have changed.
        delete this->pText;
        this->pText = text;
        this->bTextBoundsStale = true;
        this->nStates |= kKDStateChanged | kKDStateTextChanged;
    }
    bool IsContainingTextOnly() override { return true; }
    bool HasDefaultText() const override { return true; }
};

// Paints the text alone; bounds and hits are the base box's.
class KDChemistryFormulaNode : public KDFigureNode {
public:
    // Derives from KDFigureNode and not from the path kind node, because a formula's table row has
    // no path builder.
    explicit KDChemistryFormulaNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    void Paint(KDPainter& painter, const Mat2<float>& view, void*) override
    {
        if (!object) return;
        // The two null arguments stand for fill and stroke path; a formula has neither.
        KDDrawPathSymbol(painter, view, static_cast<const KDSymbol*>(object), nullptr, nullptr, textVisible);
    }
};

template <class Symbol, class Node, unsigned Index>
class KDChemistryFormulaFactory : public KDPathKindFactory<Symbol, Node, 36, kKDChemistryKinds, Index> {
public:
    // A formula's row has no path and an icon size of 0, so the icon is drawn from the text, with
    // the subscript placed by DrawChemistryTextIcon.
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        const KDChemistryFormula& f = kKDFormulas[Index - kKDFirstFormula];
        DrawChemistryTextIcon(context, f.name, f.subscript, width, height);
    }
};

}  // namespace

// A kind whose node keeps the base bounds (widened to what it paints) and the base hit test.
#define KD_CHEMISTRY_BOX_KIND(Name, Index)                                                                    \
    class Name final : public KDPathKindSymbol<36, kKDChemistryKinds, Index> {};                              \
    class Name##Node final : public KDChemistryBoxNode<Index> {                                               \
    public:                                                                                                   \
        explicit Name##Node(KDSymbol* symbol) : KDChemistryBoxNode<Index>(symbol) {}                          \
    };                                                                                                        \
    class Name##Factory final : public KDPathKindFactory<Name, Name##Node, 36, kKDChemistryKinds, Index> {}

// For kinds whose row has the solid-icon flag, 19, 20 and 25, so that icon and new symbol are both
// filled. Node and factory are the standard ones, without the widened bounds of the box kinds.
#define KD_CHEMISTRY_FILLED_KIND(Name, Index)                                                                 \
    class Name final : public KDChemistryFilledSymbol<Index> {};                                              \
    KD_PATH_KIND_NODE_AND_FACTORY(Name, 36, kKDChemistryKinds, Index)

// The factory gets Index, and through it the formula; the node needs no index, since it paints
// whatever text the symbol holds.
#define KD_CHEMISTRY_FORMULA(Name, Index)                                                                     \
    class Name final : public KDChemistryFormulaSymbol<Index> {};                                             \
    class Name##Node final : public KDChemistryFormulaNode {                                                  \
    public:                                                                                                   \
        explicit Name##Node(KDSymbol* symbol) : KDChemistryFormulaNode(symbol) {}                             \
    };                                                                                                        \
    class Name##Factory final : public KDChemistryFormulaFactory<Name, Name##Node, Index> {}

// The last argument is the position in kKDChemistryKinds. Adding a kind in the middle means
// renumbering those after it here, moving its row in the table and adjusting kKDFirstFormula if
// the formulas shift.
KD_PATH_KIND(KDSymbolChemistryBenzene, 36, kKDChemistryKinds, 0);
KD_PATH_KIND(KDSymbolChemistryBenzene2, 36, kKDChemistryKinds, 1);
KD_PATH_KIND(KDSymbolChemistryCyclopentane, 36, kKDChemistryKinds, 2);
KD_PATH_KIND(KDSymbolChemistryHexagon, 36, kKDChemistryKinds, 3);
KD_PATH_KIND(KDSymbolChemistryPentagon, 36, kKDChemistryKinds, 4);
KD_PATH_KIND(KDSymbolChemistryBenzene3, 36, kKDChemistryKinds, 5);
KD_PATH_KIND(KDSymbolChemistryBenzene4, 36, kKDChemistryKinds, 6);
KD_PATH_KIND(KDSymbolChemistryBenzene5, 36, kKDChemistryKinds, 7);
KD_PATH_KIND(KDSymbolChemistryBenzene6, 36, kKDChemistryKinds, 8);
KD_PATH_KIND(KDSymbolChemistryBenzene7, 36, kKDChemistryKinds, 9);
KD_PATH_KIND(KDSymbolChemistryPentagon2, 36, kKDChemistryKinds, 10);
KD_PATH_KIND(KDSymbolChemistryPentagon3, 36, kKDChemistryKinds, 11);
KD_PATH_KIND(KDSymbolChemistryLine, 36, kKDChemistryKinds, 12);
KD_CHEMISTRY_BOX_KIND(KDSymbolChemistryDoubleLine, 13);
// These five must stay together and in the order of kKDFormulas, because their text is found by
// distance from the first.
KD_CHEMISTRY_FORMULA(KDSymbolChemistryHydrogen, 14);
KD_CHEMISTRY_FORMULA(KDSymbolChemistryMethylene, 15);
KD_CHEMISTRY_FORMULA(KDSymbolChemistryMethylGroup, 16);
KD_CHEMISTRY_FORMULA(KDSymbolChemistryNitrogenDioxide, 17);
KD_CHEMISTRY_FORMULA(KDSymbolChemistryAminoGroup, 18);
KD_CHEMISTRY_FILLED_KIND(KDSymbolChemistryActOn, 19);
KD_CHEMISTRY_FILLED_KIND(KDSymbolChemistryActOn2, 20);
KD_PATH_KIND(KDSymbolChemistryActOn3, 36, kKDChemistryKinds, 21);
KD_CHEMISTRY_BOX_KIND(KDSymbolChemistryActOn4, 22);
KD_CHEMISTRY_BOX_KIND(KDSymbolChemistryActOn5, 23);
KD_CHEMISTRY_BOX_KIND(KDSymbolChemistryActOn6, 24);
KD_CHEMISTRY_FILLED_KIND(KDSymbolChemistryBoldBond, 25);
KD_CHEMISTRY_BOX_KIND(KDSymbolChemistryActivator, 26);
KD_CHEMISTRY_BOX_KIND(KDSymbolChemistryLeftBrace, 27);
KD_CHEMISTRY_BOX_KIND(KDSymbolChemistryRightBrace, 28);
KD_CHEMISTRY_BOX_KIND(KDSymbolChemistryLeftRoundedBracket, 29);
KD_CHEMISTRY_BOX_KIND(KDSymbolChemistryRightRoundedBracket, 30);
KD_CHEMISTRY_BOX_KIND(KDSymbolChemistryLeftParenthesis, 31);
KD_CHEMISTRY_BOX_KIND(KDSymbolChemistryRightParenthesis, 32);

namespace {

// x and y are in units of the half-size. The third number adds up 1, 2, 4 and 8 for left, right,
// top and bottom; the centre point has all four, 15. The list also serves the hexagon text ring,
// whose corners are in the same places.
const KDAnchor kKDBenzeneAnchors[] = {{0, -1, 4},       {0.87f, 0.5f, 10}, {0.87f, -0.5f, 6}, {-0.87f, 0.5f, 9},
                                      {-0.87f, -0.5f, 5}, {0, 1, 8},        {0, 0, 15}};
const KDAnchor kKDBenzene2Anchors[] = {{0.5f, -0.875f, 6}, {-0.5f, -0.875f, 5}, {1, 0, 2},  {-1, 0, 1},
                                       {0.5f, 0.875f, 10}, {-0.5f, 0.875f, 9},  {0, 0, 15}};
const KDAnchor kKDCyclopentaneAnchors[] = {{0.6f, -1, 6}, {-0.6f, -1, 5}, {1, 0.2f, 2},
                                           {-1, 0.2f, 1}, {0, 1, 8},      {0, 0, 15}};
// One anchor for each of the ten outline points, so a change to kRings in the path function has to
// be repeated here.
const KDAnchor kKDBenzene3Anchors[] = {{-0.5f, -1, 5}, {-1, -0.5f, 5}, {-1, 0.5f, 9}, {-0.5f, 1, 9},  {0, 0.5f, 8},
                                       {0.5f, -1, 6},  {1, -0.5f, 6},  {1, 0.5f, 10}, {0.5f, 1, 10}, {0, -0.5f, 4}};
const KDAnchor kKDBenzene4Anchors[] = {{0.2f, -1, 6},   {-0.2f, -1, 5},   {-0.4f, -0.4f, 1}, {-0.8f, -0.4f, 1},
                                       {-1, 0.4f, 1},   {-0.8f, 1, 9},    {-0.4f, 1, 9},     {-0.2f, 0.4f, 4},
                                       {0.2f, 0.4f, 4}, {0.8f, 1, 10},    {0.4f, 1, 10},     {1, 0.4f, 2},
                                       {0.4f, -0.4f, 2}, {0.8f, -0.4f, 2}};
// Fourteen of the sixteen ring corners. The two left out, (0, -0.175) and (0, 0.175), are where
// three rings meet.
const KDAnchor kKDBenzene5Anchors[] = {{0, -1, 4},          {-0.5f, -0.75f, 5}, {-0.5f, -0.425f, 5}, {-1, -0.175f, 1},
                                       {-1, 0.175f, 1},     {-0.5f, 0.75f, 9},  {-0.5f, 0.425f, 9},  {0, 1, 8},
                                       {0.5f, -0.75f, 6},   {0.5f, -0.425f, 6}, {1, -0.175f, 2},     {1, 0.175f, 2},
                                       {0.5f, 0.75f, 10},   {0.5f, 0.425f, 10}};
// Eighteen anchors: the ten points of the fused pair and the four further corners of the upper and
// lower rings each.
const KDAnchor kKDBenzene6Anchors[] = {{-0.6f, -0.4f, 5}, {-1, -0.2f, 5},   {-1, 0.2f, 9},    {-0.6f, 0.4f, 9},
                                       {-0.2f, 0.2f, 8},  {0.2f, 0.4f, 10}, {0.6f, 0.2f, 2},  {0.6f, -0.2f, 2},
                                       {0.2f, -0.4f, 1},  {-0.2f, -0.2f, 9}, {0.2f, -0.8f, 4}, {0.6f, -1, 6},
                                       {1, -0.8f, 6},     {1, -0.4f, 6},    {0.2f, 0.8f, 10}, {0.6f, 1, 8},
                                       {1, 0.8f, 10},     {1, 0.4f, 10}};
const KDAnchor kKDBenzene7Anchors[] = {{-0.6f, 0.2f, 9}, {-1, 0.4f, 1},    {-1, 0.8f, 1},     {-0.6f, 1, 9},
                                       {-0.2f, 0.8f, 10}, {-0.2f, 0.4f, 10}, {0.6f, -0.2f, 6},  {0.2f, -0.4f, 1},
                                       {0.2f, -0.8f, 1},  {0.6f, -1, 6},     {1, -0.8f, 6},     {1, -0.4f, 6}};
const KDAnchor kKDPentagonAnchors[] = {{0.55f, -0.7f, 6}, {-0.55f, -0.7f, 5}, {1, 0.3f, 2},
                                       {-1, 0.3f, 1},     {0, 1, 8},          {0, 0, 15}};
// Six corners of the plain ring, then three points close to the centres of the C marks. The first
// mark has its corner at (0.75, -0.3) and size 0.16 by 0.195, so its centre is (0.83, -0.2), next
// to the anchor (0.8, -0.2).
const KDAnchor kKDPentagon2Anchors[] = {{-0.1f, -1, 5},  {-0.7f, -1, 5},   {-1, -0.35f, 1},
                                        {-0.7f, 0.3f, 9}, {-0.1f, 0.3f, 8}, {0.2f, -0.35f, 2},
                                        {0.8f, -0.2f, 2}, {0.8f, 0.5f, 2},  {0.35f, 0.9f, 10}};
const KDAnchor kKDPentagon3Anchors[] = {{0.7f, -0.4f, 6}, {0.1f, -0.4f, 5}, {-0.2f, 0.35f, 1},
                                        {0.1f, 1, 9},     {0.7f, 1, 8},     {1, 0.35f, 2},
                                        {-0.4f, -1, 5},   {-1, -0.5f, 1},   {-0.75f, 0.2f, 9}};

constexpr unsigned kKDBoxHit = kKDPathKindBaseHit;
// For the curved shapes, which are strokes with no area of their own: the base hit test is used
// together with the stroke-only flag.
constexpr unsigned kKDStrokeOnly = kKDPathKindBaseHit | kKDPathKindStrokeOnly;
constexpr unsigned kKDSolid = kKDPathKindSolidIcon;

// One path serves fill, stroke and icon, and no flags are set.
#define KD_CHEMISTRY_RING(name, w, h, anchors, build, iw, ih, Factory)                                         \
    {name, w, h, KD_ANCHOR_LIST(anchors), build, nullptr, iw, ih, nullptr, 0, nullptr, KDFactoryNew<Factory>}
// The one-path slot stays null and the pair builder takes its place, because fill and stroke
// differ. The icon gets the stroke path alone, through KDStrokeOnly.
#define KD_CHEMISTRY_TEXT_RING(name, w, h, anchors, build, iw, ih, Factory)                                    \
    {name, w, h, KD_ANCHOR_LIST(anchors), nullptr, KDFillFirst<build>, iw, ih, KDStrokeOnly<build>, 0, nullptr, \
     KDFactoryNew<Factory>}
// These kinds have no anchor list; the flags choose hit testing and icon style for each row.
#define KD_CHEMISTRY_LINE_ART(name, w, h, build, iw, ih, flags, Factory)                                       \
    {name, w, h, nullptr, 0, build, nullptr, iw, ih, nullptr, flags, nullptr, KDFactoryNew<Factory>}
// All path slots are null and the icon size is 0, as text is the whole picture. The height is 4
// throughout, and the width is wider for two letters and a subscript.
#define KD_CHEMISTRY_FORMULA_ROW(name, w, Factory)                                                             \
    {name, w, 4, nullptr, 0, nullptr, nullptr, 0, 0, nullptr, kKDBoxHit, nullptr, KDFactoryNew<Factory>}

}  // namespace

// The position of a row is its kind's index and must match the number given to the class macro
// above. The box kinds have the base-hit flag, alone or within kKDStrokeOnly, and the filled kinds
// have kKDSolid.
const KDPathKind kKDChemistryKinds[33] = {
    KD_CHEMISTRY_RING("Benzene", 14, 14, kKDBenzeneAnchors, KDChemistryBenzenePathMake, 0.5f, 0.5f,
                      KDSymbolChemistryBenzeneFactory),
    KD_CHEMISTRY_RING("Benzene 2", 15, 15, kKDBenzene2Anchors, KDChemistryBenzene2PathMake, 0.5f, 0.5f,
                      KDSymbolChemistryBenzene2Factory),
    KD_CHEMISTRY_RING("Cyclopentane", 14, 14, kKDCyclopentaneAnchors, KDChemistryCyclopentanePathMake, 0.5f, 0.5f,
                      KDSymbolChemistryCyclopentaneFactory),
    KD_CHEMISTRY_TEXT_RING("Hexagon Text Ring", 14, 14, kKDBenzeneAnchors, KDChemistryHexagonPathMake, 0.5f, 0.5f,
                           KDSymbolChemistryHexagonFactory),
    KD_CHEMISTRY_TEXT_RING("Pentagon Text Ring", 14, 14, kKDPentagonAnchors, KDChemistryPentagonPathMake, 0.5f, 0.5f,
                           KDSymbolChemistryPentagonFactory),
    KD_CHEMISTRY_RING("Benzene 3", 24, 14, kKDBenzene3Anchors, KDChemistryBenzene3PathMake, 0.65f, 0.4f,
                      KDSymbolChemistryBenzene3Factory),
    KD_CHEMISTRY_RING("Benzene 4", 32, 18, kKDBenzene4Anchors, KDChemistryBenzene4PathMake, 0.65f, 0.4f,
                      KDSymbolChemistryBenzene4Factory),
    KD_CHEMISTRY_RING("Benzene 5", 24, 30, kKDBenzene5Anchors, KDChemistryBenzene5PathMake, 0.5f, 0.6f,
                      KDSymbolChemistryBenzene5Factory),
    KD_CHEMISTRY_RING("Benzene 6", 30, 30, kKDBenzene6Anchors, KDChemistryBenzene6PathMake, 0.6f, 0.55f,
                      KDSymbolChemistryBenzene6Factory),
    KD_CHEMISTRY_RING("Benzene 7", 28, 30, kKDBenzene7Anchors, KDChemistryBenzene7PathMake, 0.6f, 0.55f,
                      KDSymbolChemistryBenzene7Factory),
    KD_CHEMISTRY_TEXT_RING("Pentagon Text Ring 2", 22, 18, kKDPentagon2Anchors, KDChemistryPentagon2PathMake, 0.5f,
                           0.4f, KDSymbolChemistryPentagon2Factory),
    KD_CHEMISTRY_TEXT_RING("Pentagon Text Ring 3", 22, 18, kKDPentagon3Anchors, KDChemistryPentagon3PathMake, 0.5f,
                           0.45f, KDSymbolChemistryPentagon3Factory),
    // A line has no inside: it is hit on its line alone.
    KD_CHEMISTRY_LINE_ART("Line", 10, 4, KDChemistryLinePath, 0.5f, 0.5f, 0, KDSymbolChemistryLineFactory),
    KD_CHEMISTRY_LINE_ART("Double Line", 10, 4, KDChemistryDoubleLinePathMake, 0.5f, 0.15f, kKDBoxHit,
                          KDSymbolChemistryDoubleLineFactory),
    KD_CHEMISTRY_FORMULA_ROW("Hydrogen", 5, KDSymbolChemistryHydrogenFactory),
    KD_CHEMISTRY_FORMULA_ROW("Methylene", 8, KDSymbolChemistryMethyleneFactory),
    KD_CHEMISTRY_FORMULA_ROW("Methyl Group", 8, KDSymbolChemistryMethylGroupFactory),
    KD_CHEMISTRY_FORMULA_ROW("Nitrogen Dioxide", 8, KDSymbolChemistryNitrogenDioxideFactory),
    KD_CHEMISTRY_FORMULA_ROW("Amino Group", 8, KDSymbolChemistryAminoGroupFactory),
    KD_CHEMISTRY_LINE_ART("Act on", 8, 3, KDChemistryActOnPathMake, 0.45f, 0.2f, kKDSolid,
                          KDSymbolChemistryActOnFactory),
    KD_CHEMISTRY_LINE_ART("Act on 2", 3, 8, KDChemistryActOn2PathMake, 0.2f, 0.45f, kKDSolid,
                          KDSymbolChemistryActOn2Factory),
    KD_CHEMISTRY_LINE_ART("Act on 3", 8, 3, KDChemistryActOn3PathMake, 0.45f, 0.2f, 0,
                          KDSymbolChemistryActOn3Factory),
    KD_CHEMISTRY_LINE_ART("Act on 4", 12, 5, KDChemistryActOn4PathMake, 0.5f, 0.25f, kKDBoxHit,
                          KDSymbolChemistryActOn4Factory),
    KD_CHEMISTRY_LINE_ART("Act on 5", 12, 5, KDChemistryActOn5PathMake, 0.5f, 0.25f, kKDBoxHit,
                          KDSymbolChemistryActOn5Factory),
    KD_CHEMISTRY_LINE_ART("Act on 6", 12, 8, KDChemistryActOn6PathMake, 0.5f, 0.25f, kKDStrokeOnly,
                          KDSymbolChemistryActOn6Factory),
    KD_CHEMISTRY_LINE_ART("Bold Bond", 8, 1, KDRectanglePath, 0.45f, 0.07f, kKDSolid,
                          KDSymbolChemistryBoldBondFactory),
    KD_CHEMISTRY_LINE_ART("Activator", 4, 4, KDChemistryActivatorPathMake, 0.25f, 0.2f, kKDBoxHit,
                          KDSymbolChemistryActivatorFactory),
    KD_CHEMISTRY_LINE_ART("Left Brace", 6, 20, KDChemistryLeftBracePathMake, 0.2f, 0.5f, kKDStrokeOnly,
                          KDSymbolChemistryLeftBraceFactory),
    KD_CHEMISTRY_LINE_ART("Right Brace", 6, 20, KDChemistryRightBracePathMake, 0.2f, 0.5f, kKDStrokeOnly,
                          KDSymbolChemistryRightBraceFactory),
    KD_CHEMISTRY_LINE_ART("Left Rounded Bracket", 8, 20, KDChemistryLeftRoundedBracketPathMake, 0.2f, 0.5f,
                          kKDStrokeOnly, KDSymbolChemistryLeftRoundedBracketFactory),
    KD_CHEMISTRY_LINE_ART("Right Rounded Bracket", 8, 20, KDChemistryRightRoundedBracketPathMake, 0.2f, 0.5f,
                          kKDStrokeOnly, KDSymbolChemistryRightRoundedBracketFactory),
    KD_CHEMISTRY_LINE_ART("Left Parenthesis", 4, 20, KDChemistryLeftParenthesisPathMake, 0.2f, 0.5f, kKDStrokeOnly,
                          KDSymbolChemistryLeftParenthesisFactory),
    KD_CHEMISTRY_LINE_ART("Right Parenthesis", 4, 20, KDChemistryRightParenthesisPathMake, 0.2f, 0.5f,
                          kKDStrokeOnly, KDSymbolChemistryRightParenthesisFactory),
};
static_assert(sizeof kKDChemistryKinds / sizeof kKDChemistryKinds[0] == 33, "catalogue 36 has 33 kinds");

KDSymbolFactory* KDMakeChemistryFactory(unsigned index)
{
    // The count must be the table's size, as it bounds the index.
    return KDMakePathKindFactory(kKDChemistryKinds, 33, index);
}
