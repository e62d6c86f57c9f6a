/*
 * Holds one symbol factory for each pair of catalogue and index, and the placeholder symbol that
 * stands in where a catalogue makes none. Init builds the whole table, resolving each entry
 * through GetHomePair, because several catalogues list kinds that belong to another; the factory
 * is then made from the home pair. Lookups give null outside the ranges and while no library
 * exists. A placeholder keeps the chunks of its stream as raw bytes and writes them back in the
 * same order, and is drawn as a plain rectangle.
 */
#include "symbollib.h"

#include <cstdio>

#include "catalogues/symbol_annotation.h"
#include "catalogues/symbol_arrow.h"
#include "catalogues/symbol_basic.h"
#include "catalogues/symbol_block.h"
#include "catalogues/symbol_bpmn.h"
#include "catalogues/symbol_brainstorm.h"
#include "catalogues/symbol_bubble.h"
#include "catalogues/symbol_chemistry.h"
#include "catalogues/symbol_dfd.h"
#include "catalogues/symbol_electrical.h"
#include "catalogues/symbol_er.h"
#include "catalogues/symbol_familytree.h"
#include "catalogues/symbol_fishbone.h"
#include "catalogues/symbol_flowchart.h"
#include "catalogues/symbol_graph.h"
#include "catalogues/symbol_ladder.h"
#include "catalogues/symbol_logicgate.h"
#include "catalogues/symbol_noncisco_basicnetwork.h"
#include "catalogues/symbol_orgchart.h"
#include "catalogues/symbol_pfd.h"
#include "catalogues/symbol_piping.h"
#include "catalogues/symbol_swimlane.h"
#include "catalogues/symbol_uml.h"
#include "catalogues/symbol_vsm.h"
#include "catalogues/symbol_wireframe.h"
#include "catalogues/symbol_wireframe_android.h"
#include "catalogues/symbol_wireframe_website.h"
#include "catalogues/symbol_wireframe_windows.h"
#include "llib/gui/graphicspath.h"
#include "pathsymbol.h"

// Null before Init and after Shutdown, which GetFactory allows for.
KDSymbolLibrary* KDSymbolLibrary::pInst = nullptr;

// --- The catalogues ---

namespace {

struct KDCatalogueRow {
    const char* name;
    unsigned count;
    KDSymbolFactoryMaker make;  // null until the catalogue's kinds are built
};

// A row's position is its catalogue number, and the tables and tests below use those numbers: iOS
// is 20, Website 30, Android 31, Windows 32, Icons 33, General 34. A row put in the middle would
// shift them all. The null maker of General is not called, since GetHomePair sends all its 58
// entries elsewhere.
constexpr KDCatalogueRow kKDCatalogues[kKDCatalogueCount] = {
    {"General Shapes", 15, KDMakeBasicFactory},
    {"Flowchart", 32, KDMakeFlowchartFactory},
    {"UML Diagram", 34, KDMakeUMLFactory},
    {"ER Diagram", 8, KDMakeERFactory},
    {"Data Flow Diagram", 13, KDMakeDFDFactory},
    {"Arrows", 4, KDMakeArrowFactory},
    {"Organizational Chart", 3, KDMakeOrgchartFactory},
    {"Block Diagram", 6, KDMakeBlockFactory},
    {"Brainstorming Diagram", 5, KDMakeBrainstormFactory},
    {"Annotations", 11, KDMakeAnnotationFactory},
    {"Business Processes", 150, KDMakeBPMNFactory},
    {"Family Tree", 16, KDMakeFamilyTreeFactory},
    {"Electrical Diagrams", 54, KDMakeElectricalFactory},
    {"Ladder Diagrams", 6, KDMakeLadderFactory},
    {"Logic Gates", 8, KDMakeLogicGateFactory},
    {"Network (Cisco)", 19, KDMakeNetworkFactory},
    {"Swimlane", 3, KDMakeSwimlaneFactory},
    {"Fishbone Diagram", 11, KDMakeFishboneFactory},
    {"Network (Non-Cisco)", 45, KDMakeNonCiscoFactory},
    {"Value Stream Mapping", 38, KDMakeVSMFactory},
    {"iOS", 67, KDMakeIOSFactory},
    {"Process Flow", 81, KDMakePFDFactory},
    {"Valves", 9, KDMakePipingValveFactory},
    {"Instrumentation", 11, KDMakePipingInstrumentFactory},
    {"Lines and Piping", 9, KDMakePipingLineFactory},
    {"Filter", 11, KDMakePipingFilterFactory},
    {"Pump", 9, KDMakePipingPumpFactory},
    {"Compressor", 10, KDMakePipingCompressorFactory},
    {"Electrical Machine", 10, KDMakePipingMachineFactory},
    {"Bubble Diagram", 8, KDMakeBubbleFactory},
    {"Website", 11, KDMakeWebsiteFactory},
    {"Android", 18, KDMakeAndroidFactory},  // the list and grid views and the pickers are placeholders
    {"Windows", 21, KDMakeWindowsFactory},  // the toolbar and menu bar are placeholders
    {"Icons", 61, KDMakeIconsFactory},
    {"General", 58, nullptr},
    {"Graph Types", 6, KDMakeGraphFactory},
    {"Chemistry Drawing", 33, KDMakeChemistryFactory},
};

// Written as a single recursive return, so that it can be evaluated at compile time for the check
// below even under C++11 rules.
constexpr unsigned KDSumCounts(unsigned i)
{
    return i == kKDCatalogueCount ? 0 : kKDCatalogues[i].count + KDSumCounts(i + 1);
}
static_assert(KDSumCounts(0) == kKDSymbolEntryCount, "the catalogues hold 914 entries");

// GetHomePair follows such a row once only, so a home pair given here must not be a shared entry
// itself.
struct KDSharedEntry {
    unsigned catalogue, index;          // the entry
    unsigned homeCatalogue, homeIndex;  // the kind it holds
};

// Entries of catalogues 31 and 32 that hold a kind from elsewhere.
const KDSharedEntry kKDSharedEntries[] = {
    {31, 17, 20, 5},   // Keyboard
    {32, 11, 30, 1},   // Button
    {32, 15, 20, 4},   // Search box
    {32, 16, 31, 12},  // List View
    {32, 19, 30, 9},   // Tab 2
    {32, 20, 30, 10},  // Tab Bar
};

// Catalogue 34 ("General") holds no kind of its own: iOS 0 to 21, then these.
const unsigned char kKDGeneralAndroid[] = {0, 1, 2, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16};
const unsigned char kKDGeneralWebsite[] = {0, 4, 5, 7, 8, 9, 10};
// The shared Windows entries 11, 15, 16, 19 and 20 are left out, as Android 17 is above, so each
// number leads straight to a home kind.
const unsigned char kKDGeneralWindows[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 17, 18};
// sizeof gives the number of entries only because each is a single byte; GetHomePair counts on
// that too.
static_assert(22 + sizeof kKDGeneralAndroid + sizeof kKDGeneralWebsite + sizeof kKDGeneralWindows == 58,
    "catalogue 34 has 58 entries");

// Display names of the shared kinds, given to their placeholders.
struct KDKindName {
    unsigned catalogue, index;
    const char* name;
};
// Looked up by home pair. Windows 11 is therefore absent: it has become Website 1 before a name is
// wanted.
const KDKindName kKDSharedKindNames[] = {
    {20, 0, "iPad"},
    {20, 1, "iPhone"},
    {20, 2, "Button"},
    {20, 3, "Textbox"},
    {20, 4, "Search box"},
    {20, 5, "Keyboard"},
    {20, 6, "iPad Status Bar"},
    {20, 7, "iPhone Status Bar"},
    {20, 8, "Three Button Control"},
    {20, 9, "Two Button Alert"},
    {20, 10, "Time Picker"},
    {20, 11, "App Icon"},
    {20, 12, "On Off Switch"},
    {20, 13, "Progress View"},
    {20, 14, "Checkbox"},
    {20, 15, "Radio Button"},
    {20, 16, "Slider"},
    {20, 17, "Progress Bar"},
    {20, 18, "Phone Button"},
    {20, 19, "Header Back"},
    {20, 20, "Header Front"},
    {20, 21, "iMessage Bubble"},
    {30, 0, "Rectangle"},
    {30, 1, "Button"},
    {30, 4, "Hyperlink Text"},
    {30, 5, "Image Placeholder"},
    {30, 7, "Search"},
    {30, 8, "Tab 1"},
    {30, 9, "Tab 2"},
    {30, 10, "Tab Bar"},
    {31, 0, "Phone"},
    {31, 1, "Tablet"},
    {31, 2, "Text Input"},
    {31, 4, "Toggle Button"},
    {31, 5, "Switch On"},
    {31, 6, "Switch Off"},
    {31, 10, "Seek Bar"},
    {31, 11, "Panel"},
    {31, 12, "List View"},
    {31, 13, "Grid View"},
    {31, 14, "Date Picker"},
    {31, 15, "Time Picker"},
    {31, 16, "Action Bar"},
    {32, 0, "Dialog Window"},
    {32, 1, "Field"},
    {32, 2, "Horizontal Scrollbar"},
    {32, 3, "Vertical Scrollbar"},
    {32, 4, "Close Button"},
    {32, 5, "Max Button"},
    {32, 6, "Min Button"},
    {32, 7, "Help Button"},
    {32, 8, "Tool Button"},
    {32, 9, "Primay Toolbar"},
    {32, 10, "Menubar"},
    {32, 12, "Edit Control"},
    {32, 13, "Rich Text Control"},
    {32, 14, "Spin Box"},
    {32, 17, "Combo List"},
    {32, 18, "Group Box"},
};

KDSymbolFactory* KDMakeEntry(unsigned catalogue, unsigned index)
{
    unsigned homeCatalogue = 0, homeIndex = 0;
    if (!KDSymbolLibrary::GetHomePair(catalogue, index, homeCatalogue, homeIndex)) return nullptr;
    // Every entry is an object of its own, even where two hold the same kind.
    const KDSymbolFactoryMaker make = kKDCatalogues[homeCatalogue].make;
    // A placeholder is used both when the catalogue has no maker and when its maker returns null
    // for this index. It is given the home pair, so it takes its name from there.
    KDSymbolFactory* factory = make ? make(homeIndex) : nullptr;
    return factory ? factory : new KDPlaceholderSymbolFactory(homeCatalogue, homeIndex);
}

}  // namespace

// --- KDSymbolLibrary ---

KDSymbolLibrary::~KDSymbolLibrary()
{
    // Rows that were never allocated are skipped. Each slot is deleted on its own, so no two slots
    // may hold the same factory.
    for (unsigned c = 0; c < kKDCatalogueCount; ++c) {
        if (!arFactories[c]) continue;
        for (unsigned i = 0; i < kKDCatalogues[c].count; ++i) delete arFactories[c][i];
        delete[] arFactories[c];
        arFactories[c] = nullptr;
    }
}

void KDSymbolLibrary::Init()
{
    // A second call leaves the existing library and the factories already handed out as they are.
    if (pInst) return;
    KDSymbolLibrary* library = new KDSymbolLibrary;
    for (unsigned c = 0; c < kKDCatalogueCount; ++c) {
        const unsigned count = kKDCatalogues[c].count;
        library->arFactories[c] = new KDSymbolFactory*[count];
        for (unsigned i = 0; i < count; ++i) library->arFactories[c][i] = KDMakeEntry(c, i);
    }
    // Set only when the table is full, so GetFactory gives null while the entries are being made.
    // GetHomePair and GetCatalogueName work during that time because they read the constant tables
    // alone.
    pInst = library;
}

void KDSymbolLibrary::Shutdown()
{
    // Deletes the factories too, so pointers got from GetFactory are dead after this. Init can
    // then build a new library.
    delete pInst;
    pInst = nullptr;
}

const char* KDSymbolLibrary::GetCatalogueName(unsigned catalogue)
{
    return catalogue < kKDCatalogueCount ? kKDCatalogues[catalogue].name : "Unknown Catalogue";
}

unsigned KDSymbolLibrary::GetFactoryCount(unsigned catalogue)
{
    return catalogue < kKDCatalogueCount ? kKDCatalogues[catalogue].count : 0;
}

// Finds the catalogue and index under which an entry's kind is defined. Most branches only
// redirect; an entry that none of them matches is its own home. The outputs are left unset when
// the result is false.
bool KDSymbolLibrary::GetHomePair(unsigned catalogue, unsigned index, unsigned& homeCatalogue, unsigned& homeIndex)
{
    // One test covers both arguments: an unknown catalogue has a count of 0, so no index passes.
    if (index >= GetFactoryCount(catalogue)) return false;
    homeCatalogue = catalogue;
    homeIndex = index;
    for (const KDSharedEntry& e : kKDSharedEntries) {
        if (e.catalogue == catalogue && e.index == index) {
            homeCatalogue = e.homeCatalogue;
            homeIndex = e.homeIndex;
            return true;
        }
    }
    // Icons 0 becomes iOS 22 and Icons 44 becomes iOS 66. Icons from 45 on are kinds of its own
    // and keep their pair.
    if (catalogue == 33 && index < 45) {
        homeCatalogue = 20;  // the iOS icons 22 to 66
        homeIndex = 22 + index;
    } else if (catalogue == 34) {
        // General is four runs laid end to end: iOS from 0, Android from 22, Website from 35 and
        // Windows from 42. Each branch takes off the lengths before it, so index 42 reads the
        // first Windows entry and index 57 the last, which is Windows 18.
        if (index < 22) {
            homeCatalogue = 20;
            homeIndex = index;
        } else if (index < 22 + sizeof kKDGeneralAndroid) {
            homeCatalogue = 31;
            homeIndex = kKDGeneralAndroid[index - 22];
        } else if (index < 22 + sizeof kKDGeneralAndroid + sizeof kKDGeneralWebsite) {
            homeCatalogue = 30;
            homeIndex = kKDGeneralWebsite[index - 22 - sizeof kKDGeneralAndroid];
        } else {
            homeCatalogue = 32;
            homeIndex = kKDGeneralWindows[index - 22 - sizeof kKDGeneralAndroid - sizeof kKDGeneralWebsite];
        }
    }
    return true;
}

KDSymbolFactory* KDSymbolLibrary::Find(unsigned catalogue, unsigned index) const
{
    // The catalogue is tested first because the other two tests use it as an array index.
    if (catalogue >= kKDCatalogueCount || index >= kKDCatalogues[catalogue].count || !arFactories[catalogue])
        return nullptr;
    return arFactories[catalogue][index];
}

KDSymbolFactory* KDSymbolLibrary::GetFactory(unsigned catalogue, unsigned index)
{
    return pInst ? pInst->Find(catalogue, index) : nullptr;
}

// --- KDPlaceholderSymbol ---

KDPlaceholderSymbol::KDPlaceholderSymbol(unsigned homeCatalogue, unsigned homeIndex)
    : nHomeCatalogue(homeCatalogue), nHomeIndex(homeIndex)
{
    SetAnchors(kKDAnchorSet8, 8);
    // Comes after SetAnchors, so a flag set by that call is cleared as well.
    nStates = 0;
}

KDSymbolFactory* KDPlaceholderSymbol::GetFactory() const
{
    // Goes by the home pair, so a placeholder made through an entry of General reports the factory
    // in the home catalogue, not the one that made it. Null when the library is not up.
    return KDSymbolLibrary::GetFactory(nHomeCatalogue, nHomeIndex);
}

void KDPlaceholderSymbol::Save(LSDFWriter<LOutputStreamByteArray>& writer) const
{
    // Chunks with an empty payload are data too: each goes back as it came.
    for (const LSDFUnknownChunk* c = keptChunks.head; c; c = c->next) {
        writer.StartChunk(c->id, c->type);
        writer.WriteData(c->data, c->length);
        writer.EndChunk(c->id);
    }
}

// Replaces the kept chunks by those in the reader. On a failed read it returns false, but the
// chunks read until then stay in the list.
bool KDPlaceholderSymbol::Load(LSDFReader<LInputStreamBuffer>& reader)
{
    // Without this a second load would leave the old chunks in place or lose track of them, as
    // tail starts at null.
    keptChunks.Clear();
    LSDFUnknownChunk* tail = nullptr;
    int order = 0;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        LSizedArray<unsigned char> bytes;
        if (!it.chunk.ReadData(bytes)) return false;
        LSDFUnknownChunk* kept = new LSDFUnknownChunk;
        kept->id = it.chunk.id;
        kept->type = it.chunk.type;
        kept->length = bytes.size;
        kept->data = bytes.data;
        // The buffer now belongs to the kept chunk. The array is emptied so that it does not
        // release the same memory at the end of this pass.
        bytes.data = nullptr;
        bytes.size = 0;
        kept->order = order++;
        // Added at the tail, since Save walks from the head and has to write the chunks in the
        // order they came.
        if (tail)
            tail->next = kept;
        else
            keptChunks.head = kept;
        tail = kept;
    }
    // The walk also ends when the stream fails, so reaching the end of the loop does not yet mean
    // success.
    return reader.IsOk();
}

// --- KDPlaceholderSymbolFactory ---

KDPlaceholderSymbolFactory::KDPlaceholderSymbolFactory(unsigned homeCatalogue, unsigned homeIndex)
    : nHomeCatalogue(homeCatalogue), nHomeIndex(homeIndex)
{
    // A kind in the table gets its own name; others are numbered from 1 within their catalogue, so
    // index 4 of Flowchart becomes "Flowchart 5". snprintf cuts a name that is too long for szName
    // and still terminates it.
    for (const KDKindName& k : kKDSharedKindNames) {
        if (k.catalogue == homeCatalogue && k.index == homeIndex) {
            snprintf(szName, sizeof szName, "%s", k.name);
            return;
        }
    }
    snprintf(szName, sizeof szName, "%s %u", KDSymbolLibrary::GetCatalogueName(homeCatalogue), homeIndex + 1);
}

KDSymbol* KDPlaceholderSymbolFactory::CreateSymbol()
{
    return new KDPlaceholderSymbol(nHomeCatalogue, nHomeIndex);
}

KDSymbol* KDPlaceholderSymbolFactory::CreateSymbolFromStream(LSDFReader<LInputStreamBuffer>& reader)
{
    KDPlaceholderSymbol* symbol = new KDPlaceholderSymbol(nHomeCatalogue, nHomeIndex);
    // A nested stream that ends early still gives the symbol; what was read of it is kept.
    (void)symbol->Load(reader);
    return symbol;
}

KDNode* KDPlaceholderSymbolFactory::CreateNode(KDSymbol* symbol)
{
    // Any symbol is accepted, not just a placeholder, because the node uses nothing beyond
    // KDSymbol.
    return symbol ? new KDPlaceholderSymbolNode(symbol) : nullptr;
}

// --- KDPlaceholderSymbolNode ---

namespace {

// The rectangle lies in the figure's own coordinates, centred on the origin. Position and rotation
// are not in it and have to come from the figure's matrix.
void KDPlaceholderFrame(const KDSymbol* s, LGraphicsPath& path)
{
    path.AddRectangle(-s->vHalfSize.x, -s->vHalfSize.y, 2 * s->vHalfSize.x, 2 * s->vHalfSize.y);
}

}  // namespace

LBoundingBox2T<float> KDPlaceholderSymbolNode::ComputeSceneBounds()
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    LGraphicsPath path;
    KDPlaceholderFrame(s, path);
    // Scene bounds are wanted here, so the path is moved into the scene first; Paint and
    // TestOverlapPoint pass it on untransformed together with the view.
    path.Transform(s->GetFigureMatrix().ToLMatrix());
    return KDComputePathSymbolBounds(s, &path, textVisible);
}

void KDPlaceholderSymbolNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    LGraphicsPath path;
    KDPlaceholderFrame(s, path);
    KDDrawPathSymbol(painter, view, s, &path, &path, textVisible);
}

bool KDPlaceholderSymbolNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    LGraphicsPath path;
    // The same outline as in Paint, so the area that reacts agrees with the one that is drawn.
    KDPlaceholderFrame(s, path);
    return KDPathSymbolOverlapPoint(point, view, s, &path, &path, textVisible);
}
