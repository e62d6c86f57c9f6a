// The checks every catalogue shares: its files, and the user's road through it.
#include "catalogue_checks.h"
#include "imagesymbol.h"
#include "llib/graphics/image.h"

#include "../../tests/ui_export_fixture.h"

void ExpectSameFigure(const KDSymbol& before, const KDSymbol& after)
{
    EXPECT_EQ(after.vHalfSize, before.vHalfSize);
    EXPECT_EQ(after.vPosition, before.vPosition);
    ASSERT_EQ(after.pFillBrush != nullptr, before.pFillBrush != nullptr);
    if (after.pFillBrush) {
        EXPECT_EQ(after.pFillBrush->GetBrushType(), before.pFillBrush->GetBrushType());
    }
    ASSERT_EQ(after.pStroke != nullptr, before.pStroke != nullptr);
    // A stroke may have no brush: it then widens the bounds but strokes nothing.
    if (after.pStroke) {
        ASSERT_EQ(after.pStroke->pBrush != nullptr, before.pStroke->pBrush != nullptr);
    }
    if (after.pStroke && after.pStroke->pBrush) {
        ASSERT_EQ(after.pStroke->pBrush->GetBrushType(), kKDBrushSolid);
        EXPECT_EQ(static_cast<const KDSolidBrush*>(after.pStroke->pBrush)->colour,
                  static_cast<const KDSolidBrush*>(before.pStroke->pBrush)->colour);
        EXPECT_FLOAT_EQ(after.pStroke->fWidth, before.pStroke->fWidth);
        EXPECT_EQ(after.pStroke->nDash, before.pStroke->nDash);
    }
    ASSERT_EQ(after.pText != nullptr, before.pText != nullptr);
    if (after.pText) {
        EXPECT_STREQ(after.pText->text.text.GetBuffer(), before.pText->text.text.GetBuffer());
    }
    ASSERT_EQ(after.GetAnchorCount(), before.GetAnchorCount());
    for (unsigned i = 0; i < after.GetAnchorCount(); ++i) {
        EXPECT_EQ(after.GetAnchorPosition(i), before.GetAnchorPosition(i));
        EXPECT_EQ(after.GetAnchorDirection(i), before.GetAnchorDirection(i));
    }
}

void CatalogueFiles::ExpectRemovedDefaultTextStaysRemoved(unsigned catalogue, unsigned index)
{
    for (int removed = 0; removed < 2; ++removed) {
        SCOPED_TRACE(std::to_string(catalogue) + "/" + std::to_string(index) + (removed ? " removed" : " emptied"));
        KDDocumentManager doc;
        KDSymbol* s = KDSymbolLibrary::GetFactory(catalogue, index)->CreateSymbol();
        ASSERT_NE(s->pText, nullptr);
        EXPECT_TRUE(s->HasDefaultText());
        if (removed) {
            delete s->pText;
            s->pText = nullptr;
        } else {
            s->pText->AlterText(0, s->pText->GetStringLength(), "");
        }
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
        const std::string path = Path("removed.vgd"), again = Path("removed-again.vgd");
        ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
        KDDocumentManager loaded;
        ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
        ASSERT_NE(loaded.pFirstChild, nullptr);
        const LRichTextArea* text = loaded.pFirstChild->pText;
        EXPECT_TRUE(!text || text->GetStringLength() == 0);
        ASSERT_TRUE(KDSaveDocumentFile(again.c_str(), &loaded, nullptr));
        KDDocumentManager third;
        ASSERT_TRUE(KDLoadDocumentFile(again.c_str(), &third, nullptr, nullptr));
        ASSERT_NE(third.pFirstChild, nullptr);
        const LRichTextArea* still = third.pFirstChild->pText;
        EXPECT_TRUE(!still || still->GetStringLength() == 0);
    }
}

void CatalogueFiles::ExpectPlaceholdersLoadAsRealKinds(const std::vector<const PathKindExpect*>& kinds)
{
    KDDocumentManager doc;
    for (const PathKindExpect* k : kinds) {
        KDPlaceholderSymbol* p = new KDPlaceholderSymbol(k->catalogue, k->index);
        p->vHalfSize = Vec2<float>(7, 3);
        LSDFUnknownChunk* chunk = new LSDFUnknownChunk;
        chunk->id = 0x77;
        chunk->type = 1;
        chunk->length = 4;
        chunk->data = new unsigned char[4]{1, 2, 3, 4};
        p->keptChunks.head = chunk;
        KDObject* o = p;
        doc.Append(&o, 1, nullptr);
    }
    const std::string path = Path("placeholders.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    const KDObject* o = loaded.pFirstChild;
    for (const PathKindExpect* k : kinds) {
        SCOPED_TRACE(KindName(*k));
        ASSERT_NE(o, nullptr);
        const KDSymbol* s = static_cast<const KDSymbol*>(o);
        EXPECT_EQ(dynamic_cast<const KDPlaceholderSymbol*>(s), nullptr);
        ASSERT_NE(s->GetFactory(), nullptr);
        EXPECT_STREQ(s->GetFactory()->GetName(), k->name);
        EXPECT_EQ(s->GetFactory()->GetCatalogueIndex(), k->catalogue);
        EXPECT_EQ(s->GetFactory()->GetIndexInCatalogue(), k->index);
        EXPECT_EQ(s->vHalfSize, Vec2<float>(7, 3));
        o = o->pNextSibling;
    }
    EXPECT_EQ(o, nullptr);
}

void CatalogueFiles::ExpectKindsSurviveSaveAndLoad(const std::vector<const PathKindExpect*>& kinds, bool restyled)
{
    const std::string path = Path("kinds.vgd"), again = Path("again.vgd");
    KDDocumentManager doc;
    float x = 10;
    for (const PathKindExpect* k : kinds) {
        KDSymbol* s = KDSymbolLibrary::GetFactory(k->catalogue, k->index)->CreateSymbol();
        s->vPosition = Vec2<float>(x, 20);
        x += 40;
        s->vHalfSize = Vec2<float>(k->w + 1.5f, k->h * 0.5f);  // a file's values win over the defaults
        s->SetDefaultFill();
        if (restyled) {
            const float turn = 0.1f + 0.002f * x;  // a different angle for each
            EXPECT_TRUE(s->SetRotation(Rot2<float>(std::cos(turn), std::sin(turn))));
            delete s->pStroke;
            s->pStroke = new KDStroke;
            s->pStroke->fWidth = 1.25f;
            s->pStroke->nDash = kKDDashSquareDot;
            s->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0xC800, 0x1400, 0x6400, 200));
            PathKindSetText(*s, ("Label " + std::to_string(k->index)).c_str());
        }
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
    }
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    const KDObject* a = doc.pFirstChild;
    const KDObject* b = loaded.pFirstChild;
    for (const PathKindExpect* k : kinds) {
        SCOPED_TRACE(KindName(*k));
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->GetObjectType(), kKDObjectTypeSymbol);
        const KDSymbol* before = static_cast<const KDSymbol*>(a);
        const KDSymbol* after = static_cast<const KDSymbol*>(b);
        EXPECT_EQ(dynamic_cast<const KDPlaceholderSymbol*>(after), nullptr);
        ASSERT_NE(after->GetFactory(), nullptr);
        EXPECT_EQ(after->GetFactory()->GetCatalogueIndex(), k->catalogue);
        EXPECT_EQ(after->GetFactory()->GetIndexInCatalogue(), k->index);
        ExpectSameFigure(*before, *after);
        EXPECT_EQ(after->rRotation.c, before->rRotation.c);
        EXPECT_EQ(after->rRotation.s, before->rRotation.s);
        // A composite's children, one by one.
        const KDObject* x = before->pFirstChild;
        const KDObject* y = after->pFirstChild;
        for (unsigned i = 0; x || y; ++i, x = x->pNextSibling, y = y->pNextSibling) {
            SCOPED_TRACE("child " + std::to_string(i));
            ASSERT_TRUE(x && y) << (x ? "a child is missing" : "a child too many");
            ASSERT_EQ(y->GetObjectType(), x->GetObjectType());
            ASSERT_EQ(y->GetObjectType(), kKDObjectTypeSymbol);
            const KDSymbol* cx = static_cast<const KDSymbol*>(x);
            const KDSymbol* cy = static_cast<const KDSymbol*>(y);
            ASSERT_TRUE(cx->GetFactory() && cy->GetFactory());
            EXPECT_EQ(cy->GetFactory(), cx->GetFactory());
            EXPECT_EQ(cy->nSiblingIndex, cx->nSiblingIndex);
            EXPECT_EQ(cy->pParent, after);
            EXPECT_EQ(cy->rRotation.c, cx->rRotation.c);
            EXPECT_EQ(cy->rRotation.s, cx->rRotation.s);
            ExpectSameFigure(*cx, *cy);
        }
        a = a->pNextSibling;
        b = b->pNextSibling;
    }
    EXPECT_EQ(b, nullptr);
    ASSERT_TRUE(KDSaveDocumentFile(again.c_str(), &loaded, nullptr));
    EXPECT_TRUE(ReadFile(path) == ReadFile(again));
}

bool CatalogueScreenPoint(GtkWidget* widget, double x, double y, int& sx, int& sy)
{
    return VGControlScreenPoint(widget, int(std::lround(x)), int(std::lround(y)), sx, sy);
}

bool CatalogueClickAt(int sx, int sy, int clicks)
{
    if (!Xdo({"mousemove", "--sync", std::to_string(sx), std::to_string(sy)})) return false;
    return clicks == 1 ? Xdo({"click", "1"}) : Xdo({"click", "--repeat", std::to_string(clicks), "1"});
}

KDNode* CatalogueTextTarget(KDSceneNode* node)
{
    KDNode* n = static_cast<KDNode*>(node);
    if (n->object && n->object->pText && n->IsTextEditable()) return n;
    for (KDSceneNode* c = node->firstChild; c; c = c->next)
        if (KDNode* t = CatalogueTextTarget(c)) return t;
    return nullptr;
}

std::string CatalogueText(const KDObject* o)
{
    return o && o->pText && o->pText->text.text.GetBuffer() ? o->pText->text.text.GetBuffer() : std::string();
}

bool CatalogueHasText(const KDObject* o, const std::string& typed)
{
    if (!o) return false;
    if (CatalogueText(o).find(typed) != std::string::npos) return true;
    for (const KDObject* c = o->pFirstChild; c; c = c->pNextSibling)
        if (CatalogueHasText(c, typed)) return true;
    return false;
}

void CatalogueUserPath::ExpectUserPath(unsigned catalogue, const std::vector<unsigned>& kinds, const char* picture)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    char pattern[] = "/tmp/vg-catalogue-user-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    // Only what the user does here joins symbols, and a symbol stays where it is clicked: snapping
    // to the grid or to the kinds placed before moved a kind by a pixel or two in some runs.
    ASSERT_TRUE(LUserSettingSetString("Settings", "AutoConnect", "0"));
    ASSERT_TRUE(LUserSettingSetString("Settings", "SnapGrid", "0"));
    ASSERT_TRUE(LUserSettingSetString("Settings", "SnapObject", "0"));
    // The window opens at a size it had before, inside the work area: a window larger than the
    // private display is moved again by each layout, and the window manager's late answers
    // resized the document window, whose zoom follows its width, while the kinds were placed.
    for (const auto& stored : {std::pair<const char*, const char*>{"Width", "1000"}, {"Height", "670"},
                               {"X", "0"}, {"Y", "0"}, {"Maximized", "0"}})
        ASSERT_TRUE(LUserSettingSetString("MainWindow", stored.first, stored.second));
    ReleaseInput release;
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    w->CmNewBlank();
    ASSERT_NE(w->CurrentDocument(), nullptr);
    KDDocumentWindow* d = w->CurrentDocument();
    KDEditor& editor = d->editor;
    KDSymbolPanel* panel = w->SidePanel();
    ASSERT_NE(panel, nullptr);
    panel->Command(kKDCommandCatalogueFirst + int(catalogue), 0);
    GtkWidget* grid = panel->symbols.GetPaintView();
    GtkWidget* canvas = editor.view->GetPaintView();
    ASSERT_TRUE(VGTestWaitFor([&] {
        return gtk_widget_get_mapped(grid) && gtk_widget_get_mapped(canvas) &&
               gtk_widget_get_allocated_width(canvas) > 300 && gtk_widget_get_allocated_height(canvas) > 300 &&
               panel->symbols.catalogue == catalogue;
    }));
    ASSERT_TRUE(SettleWindow(*w));
    ASSERT_TRUE(VGTestNextFrame(canvas));
    scale = w->GetBackingScaleFactor();
    // Away first: a move to where the pointer already is sends no motion.
    (void)Xdo({"mousemove", "--sync", "1", "1"});

    // The kinds in a square grid of cells as large as the largest kind.
    float cellW = 0, cellH = 0;
    for (unsigned k : kinds) {
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(catalogue, k);
        ASSERT_NE(f, nullptr) << k;
        KDSymbol* s = f->CreateSymbol();
        ASSERT_NE(s, nullptr) << k;
        cellW = std::max(cellW, 2 * s->vHalfSize.x + 30);
        cellH = std::max(cellH, 2 * s->vHalfSize.y + 40);
        delete s;
    }
    unsigned columns = 1;
    while (columns * columns < kinds.size()) ++columns;
    const unsigned rows = unsigned((kinds.size() + columns - 1) / columns);
    // Zoomed in (through the zoom menu's command) as far as the grid fits the board: anchors then
    // stand well apart from the texts.
    const int boardW = int(kBoardWidth * scale), boardH = int(kBoardHeight * scale);
    ASSERT_TRUE(VGTestWaitFor([&] {
        return gtk_widget_get_allocated_width(canvas) * scale >= boardW &&
               gtk_widget_get_allocated_height(canvas) * scale >= boardH;
    })) << "the canvas is smaller than the board";
    bool fits = false;
    int fitPercent = 100;
    for (int percent : {200, 175, 150, 125, 100, 75, 50, 25}) {
        fitPercent = percent;
        w->CmZoom(percent);
        const Mat2<float> v = editor.view->GetViewTransform();
        fits = v.a * (cellW * float(columns)) + 60 < float(boardW) && v.a * (cellH * float(rows)) + 60 < float(boardH);
        if (fits) break;
    }
    ASSERT_TRUE(fits) << "the kinds do not fit the view: " << rows << " rows";
    KDDocumentView& view = *editor.view;
    const float fitZoom = view.zoom;
    // The document's place on the canvas as a board of that size centred on the same point
    // would show it, rounded to whole pixels, so that every click falls on the same document
    // point whatever the canvas's size: the hint bar's height follows the tool, and the view
    // keeps its middle.
    const float boardX = std::round(float(boardW) * 0.5f + view.panX * view.zoom);
    const float boardY = std::round(float(boardH) * 0.5f + view.panY * view.zoom);
    auto pinBoard = [&] {
        // A new width would scale the zoom (the same part of the drawing stays in view).
        if (view.zoom != fitZoom) w->CmZoom(fitPercent);
        int cw = 0, ch = 0;
        view.QueryViewSize(cw, ch);
        const float px = (boardX - float(cw) * 0.5f) / view.zoom, py = (boardY - float(ch) * 0.5f) / view.zoom;
        if (px == view.panX && py == view.panY) return;
        view.panX = px;
        view.panY = py;
        view.OnNavigation();
    };
    pinBoard();
    ASSERT_TRUE(VGTestSettle());
    pinBoard();
    // Document to board pixels, whatever the canvas's size; cells of whole (even) pixels, so
    // that their centres are whole pixels too. Each kind's point is the middle of its cell.
    const float perUnit = fitZoom * view.documentScale;
    const Mat2<float> board(perUnit, 0, 0, perUnit, boardX, boardY);
    const float cellPxW = 2 * std::ceil(perUnit * cellW * 0.5f), cellPxH = 2 * std::ceil(perUnit * cellH * 0.5f);
    std::vector<Vec2<float>> points;
    for (unsigned i = 0; i < unsigned(kinds.size()); ++i)
        points.push_back(board.InverseTransform(
            Vec2<float>(30 + cellPxW * (float(i % columns) + 0.5f), 30 + cellPxH * (float(i / columns) + 0.5f))));

    std::vector<KDSymbol*> placed;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const unsigned k = kinds[i];
        SCOPED_TRACE("kind " + std::to_string(k));
        // Positions count the slots that hold an entry.
        ASSERT_TRUE(panel->symbols.HasEntry(k));
        int position = 0;
        for (unsigned slot = 0; slot < k; ++slot) position += panel->symbols.HasEntry(slot) ? 1 : 0;
        ASSERT_TRUE(ClickCell(panel->symbols, position));
        ASSERT_TRUE(VGTestWaitFor([&] {
            const CreateSymbolOperation* armed = dynamic_cast<const CreateSymbolOperation*>(editor.operation);
            return armed && armed->factory == KDSymbolLibrary::GetFactory(catalogue, k);
        }));
        // A layout the click queued (the grid's scroll bar shown or hidden) is done before the
        // canvas's place on the screen is read.
        ASSERT_TRUE(VGTestSettle());
        pinBoard();
        int sx = 0, sy = 0;
        ASSERT_TRUE(ScreenOf(editor, points[i], sx, sy));
        // Over the page the new symbol follows the pointer; the click leaves it there.
        ASSERT_TRUE(Xdo({"mousemove", "--sync", std::to_string(sx - 3), std::to_string(sy - 3)}));
        ASSERT_TRUE(CatalogueClickAt(sx, sy));
        ASSERT_TRUE(VGTestWaitFor([&] {
            size_t n = 0;
            for (KDObject* o = editor.document->pFirstChild; o; o = o->pNextSibling) ++n;
            return n == i + 1 &&
                   !(editor.operation && editor.operation->GetOperationType() == kKDOperationCreateSymbol &&
                     static_cast<CreateSymbolOperation*>(editor.operation)->symbol);
        })) << "nothing placed";
        KDObject* last = editor.document->pLastChild;
        // A picture kind is a document image.
        ASSERT_TRUE(last->GetObjectType() == kKDObjectTypeSymbol || last->GetObjectType() == kKDObjectTypeImage);
        KDSymbol* s = static_cast<KDSymbol*>(last);
        ASSERT_NE(s->GetFactory(), nullptr);
        EXPECT_EQ(s->GetFactory()->GetCatalogueIndex(), catalogue);
        EXPECT_EQ(s->GetFactory()->GetIndexInCatalogue(), k);
        // Where it was clicked: the click falls on the whole pixel the point is shown at, so
        // only the rounding of the view's transform stands between the two.
        EXPECT_NEAR(s->vPosition.x, points[i].x, kPlacedTolerance / perUnit) << "placed away from the click";
        EXPECT_NEAR(s->vPosition.y, points[i].y, kPlacedTolerance / perUnit) << "placed away from the click";
        placed.push_back(s);
        w->CmToolPointer();
    }

    // Typed into, where the kind has text.
    std::vector<std::string> typed(kinds.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE("kind " + std::to_string(kinds[i]));
        KDNode* top = nullptr;
        for (KDSceneNode* c = editor.view->root->firstChild; c; c = c->next)
            if (static_cast<KDNode*>(c)->object == placed[i]) top = static_cast<KDNode*>(c);
        ASSERT_NE(top, nullptr);
        KDNode* target = CatalogueTextTarget(top);
        // A kind that starts without a text gets one from the edit.
        const bool textless = !target;
        if (!target && top->IsTextEditable()) target = top;
        if (!target) continue;
        // Inside the text's figure, as far as can be from every anchor of the symbol: a press
        // near an anchor starts a connector instead.
        const KDFigure* f = static_cast<const KDFigure*>(target->object);
        const float offsets[][2] = {{0.35f, 0}, {-0.35f, 0}, {0, 0.3f}, {0, -0.3f}, {0.35f, 0.3f}, {-0.35f, -0.3f}};
        Vec2<float> at = f->vPosition;
        float best = -1;
        const Mat2<float> fitView = editor.view->GetViewTransform();
        for (const auto& o : offsets) {
            const Vec2<float> p = f->MapToDocument(Vec2<float>(o[0], o[1]));
            // Only where the symbol is hit: a hole (a page's arrow) is the canvas.
            if (!target->TestOverlapPoint(fitView.Transform(p), fitView, nullptr)) continue;
            float nearest = FLT_MAX;
            for (unsigned n = 0; n < placed[i]->GetAnchorCount(); ++n) {
                const Vec2<float> d = placed[i]->GetSceneAnchor(n) - p;
                nearest = std::min(nearest, d.x * d.x + d.y * d.y);
            }
            if (nearest > best) {
                best = nearest;
                at = p;
            }
        }
        // A kind without a text that is hit nowhere inside (a line) is not typed into.
        if (best < 0 && textless) continue;
        // A small kind is zoomed in on first, as far as its point stands 16 pixels from every
        // anchor, and brought near the middle; the view goes back afterwards. Kinds one after
        // the other come to points 80 pixels apart: presses at one point within the double-click
        // time would chain with the last kind's into a triple click.
        const float panX = view.panX, panY = view.panY;
        bool zoomed = false;
        for (int percent : {400, 600, 800}) {
            if (std::sqrt(best) * editor.view->GetViewTransform().a >= 16) break;
            w->CmZoom(percent);
            view.panX = -view.documentScale * at.x + (i % 2 ? 40.0f : -40.0f) / view.zoom;
            view.panY = -view.documentScale * at.y;
            view.OnNavigation();
            zoomed = true;
        }
        // A point hit only by a line's reach at the first zoom may fall clear of the lines when
        // zoomed in: the view's own hit test at this zoom picks the point then, the one farthest
        // from the anchors on a grid over the figure.
        auto hitHere = [&](const Vec2<float>& p) {
            const Mat2<float> v = editor.view->GetViewTransform();
            return editor.view->TestOverlapPoint(editor.view->root, v.Transform(p), v, nullptr) == top;
        };
        if (!hitHere(at)) {
            float farthest = -1;
            for (int gy = -10; gy <= 10; ++gy)
                for (int gx = -10; gx <= 10; ++gx) {
                    const Vec2<float> p = f->MapToDocument(Vec2<float>(0.095f * float(gx), 0.095f * float(gy)));
                    if (!hitHere(p)) continue;
                    float nearest = FLT_MAX;
                    for (unsigned n = 0; n < placed[i]->GetAnchorCount(); ++n) {
                        const Vec2<float> d = placed[i]->GetSceneAnchor(n) - p;
                        nearest = std::min(nearest, d.x * d.x + d.y * d.y);
                    }
                    if (nearest > farthest) {
                        farthest = nearest;
                        at = p;
                    }
                }
            ASSERT_GE(farthest, 0) << "kind " << kinds[i] << " is hit nowhere at " << view.zoom;
            if (zoomed) {
                view.panX = -view.documentScale * at.x + (i % 2 ? 40.0f : -40.0f) / view.zoom;
                view.panY = -view.documentScale * at.y;
                view.OnNavigation();
            }
        }
        if (zoomed) {
            ASSERT_TRUE(VGTestSettle());
        }
        // The node a double click at p edits, as the editor finds it: the top node hit, then the
        // node hit inside it. A text that sits away from the middle of its box (a Person's, at
        // the bottom) is reached only on the text itself.
        auto edited = [&](const Vec2<float>& p) -> KDNode* {
            const Mat2<float> v = editor.view->GetViewTransform();
            KDSceneNode* hit = editor.view->TestOverlapPoint(editor.view->root, v.Transform(p), v, nullptr);
            KDSceneNode* inner = hit ? editor.view->TestOverlapPoint(hit, v.Transform(p), v, nullptr) : nullptr;
            return static_cast<KDNode*>(inner ? inner : hit);
        };
        if (!textless && !(edited(at) && edited(at)->IsTextEditable())) {
            const LBoundingBox2T<float>& box = f->GetTextBounds();
            at = f->GetFigureMatrix().Transform(
                Vec2<float>((box.left + box.right) * 0.5f, (box.top + box.bottom) * 0.5f));
        }
        ASSERT_TRUE(edited(at) && edited(at)->IsTextEditable())
            << "kind " << kinds[i] << " takes no text edit at its point";
        int sx = 0, sy = 0;
        ASSERT_TRUE(ScreenOf(editor, at, sx, sy));
        // The pointer comes from beside the point; one double click starts the edit, at once for
        // a kind without a text, which gets one from the edit.
        ASSERT_TRUE(Xdo({"mousemove", std::to_string(sx - 7), std::to_string(sy - 7)}));
        ASSERT_TRUE(CatalogueClickAt(sx, sy, 2));
        const bool editing =
            VGTestWaitFor([&] { return editor.operation && editor.operation->IsCapturingKeys(); });
        auto restoreView = [&] {
            if (!zoomed) return true;
            w->CmZoom(fitPercent);
            view.panX = panX;
            view.panY = panY;
            view.OnNavigation();
            return VGTestSettle();
        };
        ASSERT_TRUE(editing) << "the double click at " << sx << "," << sy << " started no text edit of kind "
                             << kinds[i];
        typed[i] = "Zq" + std::to_string(i);
        ASSERT_TRUE(Xdo({"type", typed[i]}));
        ASSERT_TRUE(Xdo({"key", "Escape"}));
        ASSERT_TRUE(VGTestWaitFor([&] { return !editor.operation || !editor.operation->IsCapturingKeys(); }));
        ASSERT_TRUE(VGTestWaitFor([&] { return CatalogueHasText(placed[i], typed[i]); }));
        ASSERT_TRUE(restoreView());
    }

    // Joined, where the kind has anchors: from the anchor nearest the next kind with anchors to
    // that kind's anchor nearest it.
    std::vector<size_t> anchored;
    for (size_t i = 0; i < placed.size(); ++i)
        if (placed[i]->GetAnchorCount() > 0) anchored.push_back(i);
    std::vector<std::pair<size_t, size_t>> joined;
    for (size_t j = 0; anchored.size() > 1 && j < anchored.size(); ++j) {
        KDSymbol* a = placed[anchored[j]];
        KDSymbol* b = placed[anchored[(j + 1) % anchored.size()]];
        SCOPED_TRACE("joining kind " + std::to_string(kinds[anchored[j]]));
        auto nearest = [](KDSymbol* s, const Vec2<float>& to) {
            unsigned best = 0;
            float d = FLT_MAX;
            for (unsigned n = 0; n < s->GetAnchorCount(); ++n) {
                const Vec2<float> p = s->GetSceneAnchor(n) - to;
                if (p.x * p.x + p.y * p.y < d) {
                    d = p.x * p.x + p.y * p.y;
                    best = n;
                }
            }
            return s->GetSceneAnchor(best);
        };
        const Vec2<float> from = nearest(a, b->vPosition), to = nearest(b, a->vPosition);
        pinBoard();
        ASSERT_TRUE(ClickCell(panel->connectors, 0));
        ASSERT_TRUE(
            VGTestWaitFor([&] { return dynamic_cast<CreateConnectorOperation*>(editor.operation) != nullptr; }));
        size_t before = 0;
        for (KDObject* o = editor.document->pFirstChild; o; o = o->pNextSibling)
            before += o->GetObjectType() == kKDObjectTypeConnector;
        int fx = 0, fy = 0, tx = 0, ty = 0, mx = 0, my = 0;
        ASSERT_TRUE(ScreenOf(editor, from, fx, fy) && ScreenOf(editor, to, tx, ty) &&
                    ScreenOf(editor, (from + to) * 0.5f, mx, my));
        ASSERT_TRUE(Xdo({"mousemove", "--sync", std::to_string(fx), std::to_string(fy)}) && Xdo({"mousedown", "1"}) &&
                    Xdo({"mousemove", "--sync", std::to_string(mx), std::to_string(my)}) &&
                    Xdo({"mousemove", "--sync", std::to_string(tx), std::to_string(ty)}) && Xdo({"mouseup", "1"}));
        KDConnector* made = nullptr;
        ASSERT_TRUE(VGTestWaitFor([&] {
            size_t n = 0;
            for (KDObject* o = editor.document->pFirstChild; o; o = o->pNextSibling)
                if (o->GetObjectType() == kKDObjectTypeConnector && ++n > before) made = static_cast<KDConnector*>(o);
            return made != nullptr;
        })) << "no connector from "
            << fx << "," << fy << " to " << tx << "," << ty;
        EXPECT_EQ(made->pSymbolA, a);
        EXPECT_EQ(made->pSymbolB, b);
        joined.emplace_back(anchored[j], anchored[(j + 1) % anchored.size()]);
        w->CmToolPointer();
    }

    AfterPlacing(*w, editor, placed);
    if (HasFatalFailure()) return;

    // The drawing as the program exports it to PNG, at the scale the kinds were placed at and
    // with a white margin: drawn off screen, it depends on the document alone, not on the
    // window, the pointer or when a frame was painted.
    editor.ClearSelection();
    {
        const std::string png = folder + "/user.png";
        ExportTestHost host;
        host.window = d;
        host.imageDialog = [&](KDExportImageDialog& dialog) {
            dialog.resolution = fitPercent * 72 / 100;
            dialog.margin = 10;
            dialog.colourBackground = true;
            return true;
        };
        ASSERT_TRUE(KDExportImage(host, png.c_str(), "", ""));
        EXPECT_TRUE(host.alerts.empty()) << host.alerts.front().text;
        EXPECT_TRUE(host.job.errors.empty()) << host.job.errors.front();
        LImageBuffer exported;
        LProcessInterfaceVoid job;
        ASSERT_NE(LImage::Load(job, exported, png.c_str(), 1000), 0) << "the export is no picture";
        const std::string name = std::string("../../../catalogues/tests/data/golden/catalogue-") + picture + "-user";
        EXPECT_TRUE(VGGoldenMatches(exported, name.c_str(), kPictureTolerance, kPictureOff));
    }

    // Saved, closed, opened again: the same document. The pixel size of each picture kind's own
    // picture, zero for the other kinds.
    std::vector<std::pair<int, int>> pictures(placed.size());
    for (size_t i = 0; i < placed.size(); ++i)
        if (placed[i]->IsImage()) {
            const KDImageInstance* image = placed[i]->GetImageInstance();
            ASSERT_TRUE(image && image->pResource) << "kind " << kinds[i] << " placed without its picture";
            pictures[i] = {image->pResource->widthPixels, image->pResource->heightPixels};
        }
    const std::string path = folder + "/user.vgd", again = folder + "/again.vgd";
    {
        uidoc::PanelAnswers panels;
        panels.steps.push_back(uidoc::SaveAsStep(folder, "user.vgd"));
        ASSERT_TRUE(w->SaveDocument(nullptr));
    }
    const std::string saved = uidoc::ReadFile(path);
    ASSERT_FALSE(saved.empty());
    ASSERT_FALSE(w->CloseDocument(d));
    ASSERT_EQ(w->CurrentDocument(), nullptr);
    ASSERT_TRUE(w->LoadDocument(path.c_str()));
    KDDocumentWindow* opened = w->CurrentDocument();
    ASSERT_NE(opened, nullptr);
    KDDocumentManager* doc = opened->editor.document;
    std::vector<KDSymbol*> symbols;
    std::vector<KDConnector*> connectors;
    for (KDObject* o = doc->pFirstChild; o; o = o->pNextSibling) {
        if (o->GetObjectType() == kKDObjectTypeSymbol || o->GetObjectType() == kKDObjectTypeImage)
            symbols.push_back(static_cast<KDSymbol*>(o));
        if (o->GetObjectType() == kKDObjectTypeConnector) connectors.push_back(static_cast<KDConnector*>(o));
    }
    ASSERT_EQ(symbols.size(), kinds.size());
    ASSERT_EQ(connectors.size(), joined.size());
    for (size_t i = 0; i < symbols.size(); ++i) {
        SCOPED_TRACE("kind " + std::to_string(kinds[i]));
        ASSERT_NE(symbols[i]->GetFactory(), nullptr);
        if (pictures[i].first > 0) {
            // A picture kind comes back as a plain image with its picture.
            ASSERT_EQ(symbols[i]->GetObjectType(), kKDObjectTypeImage);
            EXPECT_EQ(symbols[i]->GetFactory(), KDImageSymbolFactory::Get());
            const KDImageInstance* image = symbols[i]->GetImageInstance();
            ASSERT_TRUE(image && image->pResource);
            EXPECT_EQ(image->pResource->widthPixels, pictures[i].first);
            EXPECT_EQ(image->pResource->heightPixels, pictures[i].second);
        } else {
            EXPECT_EQ(symbols[i]->GetFactory()->GetCatalogueIndex(), catalogue);
            EXPECT_EQ(symbols[i]->GetFactory()->GetIndexInCatalogue(), kinds[i]);
        }
        EXPECT_EQ(dynamic_cast<KDPlaceholderSymbol*>(symbols[i]), nullptr);
        if (!typed[i].empty()) {
            EXPECT_TRUE(CatalogueHasText(symbols[i], typed[i]));
        }
    }
    for (size_t j = 0; j < joined.size(); ++j) {
        EXPECT_EQ(connectors[j]->pSymbolA, symbols[joined[j].first]);
        EXPECT_EQ(connectors[j]->pSymbolB, symbols[joined[j].second]);
    }
    ASSERT_TRUE(KDSaveDocumentFile(again.c_str(), doc, opened->editor.view));
    EXPECT_TRUE(uidoc::ReadFile(again) == saved) << "what was opened saves as it was saved";

    // Exported: a PDF page with the typed texts on it, an SVG that draws.
    const std::string pdf = folder + "/user.pdf", svg = folder + "/user.svg", png = folder + "/svg.png";
    w->ExportPDF(pdf.c_str(), false);
    std::string text;
    ASSERT_EQ(VGRunTool({"pdftotext", pdf, "-"}, &text, true), 0);
    // A small kind wraps its text, so line breaks are left out of the comparison.
    std::string flat;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) flat += c;
    for (const std::string& t : typed) {
        if (!t.empty()) {
            EXPECT_NE(flat.find(t), std::string::npos) << t << " not in the PDF:\n" << text;
        }
    }
    ASSERT_TRUE(w->ExportImage(svg.c_str(), "", ""));
    EXPECT_EQ(VGRunTool({"xmllint", "--noout", "--nonet", svg}), 0);
    EXPECT_EQ(VGRunTool({"rsvg-convert", "-o", png, svg}), 0);
    EXPECT_GT(uidoc::ReadFile(png).size(), 100u);
    for (KDDocumentWindow* x = w->pDocuments; x; x = x->next) x->DeleteAutoSave();
}

bool CatalogueUserPath::SettleWindow(MainDialog& w)
{
    GtkWidget* top = w.pNativeWindow;
    if (!VGTestWaitPlaced(top)) return false;
    GdkWindow* native = gtk_widget_get_window(top);
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(native), native);
    if (!monitor) return false;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    // The program moves a frame that sticks out of the work area back inside.
    const bool inside = VGTestWaitFor([&] {
        GdkRectangle f;
        gdk_window_get_frame_extents(native, &f);
        return f.x >= area.x && f.y >= area.y && f.x + f.width <= area.x + area.width &&
               f.y + f.height <= area.y + area.height;
    });
    return inside && VGTestWaitPlaced(top);
}

bool CatalogueUserPath::ClickCell(KDPanelGrid& grid, int position)
{
    GtkWidget* view = grid.GetPaintView();
    const int barId = grid.nControlId == kKDPanelSymbolList ? kKDPanelSymbolScrollBar : kKDPanelConnectorScrollBar;
    GtkWidget* bar = LMacWindow::GetControlHandle(grid.owner.hView, barId);
    const int w = grid.CellWidth(), h = grid.CellHeight();
    const int column = position % int(grid.columnCount), row = position / int(grid.columnCount);
    for (int turns = 0; turns < 200; ++turns) {
        const int top = row * h - grid.scrollOffset;
        if (top >= 0 && top + h <= gtk_widget_get_allocated_height(view) * scale) break;
        int sx = 0, sy = 0;
        if (!bar || !gtk_widget_get_mapped(bar)) return false;
        if (!CatalogueScreenPoint(bar, gtk_widget_get_allocated_width(bar) / 2.0,
                                  gtk_widget_get_allocated_height(bar) / 2.0, sx, sy))
            return false;
        const int before = grid.scrollOffset;
        if (!Xdo({"mousemove", "--sync", std::to_string(sx), std::to_string(sy)}) ||
            !Xdo({"click", top < 0 ? "4" : "5"}))
            return false;
        // At the end of its scroll range the grid may show the last row only in part.
        if (!VGTestWaitFor([&] { return grid.scrollOffset != before; }, 3000)) break;
    }
    const int middle = row * h - grid.scrollOffset + h / 2;
    if (middle < 0 || middle > gtk_widget_get_allocated_height(view) * scale) return false;
    int sx = 0, sy = 0;
    if (!CatalogueScreenPoint(view, (column + 0.5) * w / scale, (row + 0.5) * h / scale - grid.scrollOffset / scale, sx,
                              sy))
        return false;
    return CatalogueClickAt(sx, sy);
}
