/*
 * Maps file paths and encodings to codec ids, decides which codecs may load or save, and builds
 * file-type filters from the result. A codec id is a row index of arImageCodecInfo, and the
 * extension and encoding tables refer to the same indexes. To build a filter, the list asks the
 * vetoer about each id, collects the extensions of the enabled ones into items and sorts these by
 * name. The longer Init then flattens the list into one string.
 */
#include "llib/graphics/imagecodec.h"

#include <cctype>
#include <cstring>

#include "llib/gen/file.h"

bool LImageIsSizeAllowed(int64_t width, int64_t height)
{
    // The sides are checked first, so the product is formed only from two positive values no
    // larger than kLImageMaxSide.
    return width > 0 && height > 0 && width <= kLImageMaxSide && height <= kLImageMaxSide &&
           width * height <= kLImageMaxPixels;
}

// The position of a row is its codec id: JPEG is 4, SVG 27, TIFF 29. Moving or inserting a row
// means renumbering the extension table, the encoding table and the cases in IsEnabled.
const LImageCodecInfo arImageCodecInfo[kLImageCodecCount] = {
    {"BMP", "BMP", "Microsoft Bitmap", 1, 1, 1, 0, -1},
    {"DNG", "DNG", "Digital Negative", 1, 0, 0, 0, 1},
    {"GIF", "GIF", "Graphics Interchange Format", 1, 0, 0, 0, -1},
    {"HEIF", "HEIF", "High Efficiency Image File Format", 1, 0, 0, 0, -1},
    {"JPEG", "JPEG", "Joint Photographic Experts Group", 1, 1, 1, 0, -1},
    {"JPEG2000", "JPEG 2000", "JPEG 2000", 1, 1, 1, 0, -1},
    {"PCX", "PCX", "Personal Computer Exchange", 1, 1, 0, 0, -1},
    {"PNG", "PNG", "Portable Network Graphics", 1, 1, 0, 0, -1},
    {"PNM", "PNM", "Portable Anymap", 1, 1, 1, 0, -1},
    {"PBM", "PBM", "Portable Anymap", 1, 1, 1, 0, -1},
    {"PGM", "PGM", "Portable Anymap", 1, 1, 1, 0, -1},
    {"PPM", "PPM", "Portable Anymap", 1, 1, 1, 0, -1},
    {"PSD", "PSD", "Adobe Photoshop Document", 1, 1, 0, 0, -1},
    {"RAS", "RAS", "Sun Raster", 1, 1, 0, 0, -1},
    {"RAW", "RAW", "Raw Digital Photograph", 1, 0, 0, 0, 1},
    {"RawCanon", "Raw Canon", "Canon Digital Photograph", 1, 0, 0, 0, 1},
    {"RawEpson", "Raw Epson", "Epson Digital Photograph", 1, 0, 0, 0, 1},
    {"RawFuji", "Raw Fuji", "Fuji Digital Photograph", 1, 0, 0, 0, 1},
    {"RawKodak", "Raw Kodak", "Kodak Digital Photograph", 1, 0, 0, 0, 1},
    {"RawLeaf", "Raw Leaf", "Leaf Digital Photograph", 1, 0, 0, 0, 1},
    {"RawMinolta", "Raw Minolta", "Minolta Digital Photograph", 1, 0, 0, 0, 1},
    {"RawNikon", "Raw Nikon", "Nikon Digital Photograph", 1, 0, 0, 0, 1},
    {"RawOlympus", "Raw Olympus", "Olympus Digital Photograph", 1, 0, 0, 0, 1},
    {"RawPanasonic", "Raw Panasonic", "Panasonic Digital Photograph", 1, 0, 0, 0, 1},
    {"RawPentax", "Raw Pentax", "Pentax Digital Photograph", 1, 0, 0, 0, 1},
    {"RawSamsung", "Raw Samsung", "Samsung Digital Photograph", 1, 0, 0, 0, 1},
    {"RawSony", "Raw Sony", "Sony Digital Photograph", 1, 0, 0, 0, 1},
    {"SVG", "SVG", "Scalable Vector Graphics", 1, 1, 0, 0, -1},
    {"TGA", "TGA", "Avid TARGA", 1, 1, 0, 0, -1},
    {"TIFF", "TIFF", "Tagged Image File Format", 1, 1, 0, 1, -1},
    {"WBMP", "WBMP", "Wireless Bitmap", 1, 1, 0, 0, -1},
};

// Several extensions may share one id, and they appear in a filter pattern in the order given
// here. Entries must be lower case, because InitFromFilePath lowers its input and then compares
// exactly.
const LImageCodecFileExtInfo arImageCodecFileExtInfo[kLImageCodecFileExtCount] = {
    {".bmp", 0},  {".dng", 1},  {".heic", 3}, {".heif", 3}, {".jpg", 4},  {".jpeg", 4}, {".jpe", 4},
    {".jfif", 4}, {".jp2", 5},  {".pcx", 6},  {".png", 7},  {".pnm", 8},  {".pbm", 9},  {".pgm", 10},
    {".ppm", 11}, {".psd", 12}, {".ras", 13}, {".raw", 14}, {".cr2", 15}, {".crw", 15}, {".erf", 16},
    {".raf", 17}, {".dcr", 18}, {".kdc", 18}, {".mos", 19}, {".mrw", 20}, {".nef", 21}, {".nrw", 21},
    {".orf", 22}, {".rw2", 23}, {".pef", 24}, {".ptx", 24}, {".srw", 25}, {".arw", 26}, {".srf", 26},
    {".sr2", 26}, {".svg", 27}, {".tga", 28}, {".tif", 29}, {".tiff", 29}, {".wbmp", 30},
};

bool LImageCodec::InitFromFilePath(const char* path)
{
    // Cleared before any check, so a failed call does not leave the previous codec in place.
    id = kLImageCodecNone;
    if (!path) return false;
    // The last component, after the last "/" or backslash.
    const char* name = path;
    // Searching only the last component keeps a dot in a folder name from starting the extension.
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    char extension[260];
    if (LFile::_GetFileExtensionFromPath(extension, name) < 0) return false;
    // The cast is needed because tolower is undefined for negative values other than EOF, which a
    // plain char can hold.
    for (char* p = extension; *p; ++p) *p = char(tolower(static_cast<unsigned char>(*p)));
    for (const LImageCodecFileExtInfo& row : arImageCodecFileExtInfo) {
        if (strcmp(row.extension, extension) == 0) {
            id = row.codec.id;
            return true;
        }
    }
    return false;
}

LImageCodec LImageGetCodecFromEncoding(LImage::Encoding encoding)
{
    // Indexed by the encoding value: 0 gives 4 (JPEG), 11 gives 28 (TGA). The bound of 13 below
    // must change together with the table size.
    static const int32_t codecs[14] = {4, 0, -1, 6, 7, 8, 9, 10, 11, 12, 13, 28, 29, 30};
    const int32_t e = int32_t(encoding);
    if (e < 0 || e > 13) return LImageCodec(kLImageCodecNone);
    return LImageCodec(codecs[e]);
}

bool LImageCodecVetoer::IsEnabled(LImageCodec codec, LImageIOType type) const
{
    // SVG is refused in both directions, whatever the flags in its arImageCodecInfo row say.
    // Loading is open to the other valid codecs, while saving needs an id listed in the switch.
    if (!codec.IsValid() || codec.id == kLImageCodecSVG) return false;
    if (type == kLImageIOTypeLoad) return true;
    if (type != kLImageIOTypeSave) return false;
    switch (codec.id) {
    case 0: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 28: case 29:
    case 30:
        return true;
    default:
        return false;
    }
}

int LListSortCompare(const LImageCodecFilterItem& a, const LImageCodecFilterItem& b)
{
    // Byte order decides, so upper case sorts before lower case. Equal names give -1, never 0.
    return strcmp(b.name.GetBuffer(), a.name.GetBuffer()) < 0 ? 1 : -1;
}

bool LImageCodecFilterList::GetEnabledExtensions(LStringLongTemplate<char>& out, LImageCodec codec, LImageIOType type,
                                                 const LImageCodecVetoer& vetoer)
{
    out.Clear();
    // An invalid codec stands for all formats, and the vetoer then filters row by row. For JPEG
    // alone the result is "*.jpg;*.jpeg;*.jpe;*.jfif".
    const bool all = !codec.IsValid();
    if (!all && !vetoer.IsEnabled(codec, type)) return false;
    for (const LImageCodecFileExtInfo& row : arImageCodecFileExtInfo) {
        if (!all && row.codec.id != codec.id) continue;
        if (!vetoer.IsEnabled(row.codec, type)) continue;
        if (!out.IsEmpty()) out.Append(';');
        out.Append('*');
        out.Append(row.extension);
    }
    return true;
}

bool LImageCodecFilterList::Init(LImageIOType type, const LImageCodecVetoer& vetoer)
{
    list.Clear();
    if (type != kLImageIOTypeLoad && type != kLImageIOTypeSave) return false;
    for (int32_t id = 0; id < kLImageCodecCount; ++id) {
        if (!vetoer.IsEnabled(LImageCodec(id), type)) continue;
        LImageCodecFilterItem* item = new LImageCodecFilterItem;
        item->codec = LImageCodec(id);
        if (!GetEnabledExtensions(item->pattern, item->codec, type, vetoer)) {
            // The item is not yet in the list, so it has to be freed here.
            delete item;
            return false;
        }
        item->name.sprintf("%s (%s)", arImageCodecInfo[id].description, item->pattern.GetBuffer());
        list.AddHead(item);
    }
    if (!list.head) return false;
    list.Sort();
    return true;
}

bool LImageCodecFilterList::Init(LStringLongTemplate<char>& out, LImageIOType type, const LImageCodecVetoer& vetoer)
{
    out.Clear();
    if (!Init(type, vetoer)) return false;
    if (type == kLImageIOTypeLoad) {
        LImageCodecFilterItem* all = new LImageCodecFilterItem;
        all->codec = LImageCodec(kLImageCodecNone);
        all->name = "All images";
        (void)GetEnabledExtensions(all->pattern, all->codec, type, vetoer);
        // Added after the sort, so this entry stays at the top instead of taking its alphabetical
        // place.
        list.AddHead(all);
    }
    for (const LImageCodecFilterItem* item = list.head; item; item = item->next) {
        // A codec with no extension row, such as id 2, has an empty pattern and is left out.
        if (item->name.IsEmpty() || item->pattern.IsEmpty()) continue;
        out.Append(item->name);
        // The NULs separate name and pattern, as in a Windows file dialog filter. Reading the
        // result as a plain C string would stop after the first name.
        out.Append('\0');
        out.Append(item->pattern);
        out.Append('\0');
    }
    return true;
}
