// The Business Processes catalogue (catalogue 10): 150 kinds in one table, of which the basic
// events, activities, marked tasks, conversations and data kinds are built here, the gateways and
// the framed event kinds in symbol_bpmn_frames and symbol_bpmn_events.
#pragma once

#include "catalogues/pathkind.h"

class LGraphicsPath;

enum KDBPMNFamily : unsigned char {
    kKDBPMNBasic,    // a shape of its own
    kKDBPMNDiamond,  // a trigger in the diamond frame
    kKDBPMNCircle,   // a trigger in the circle frame
};

struct KDBPMNRecipe;

// One kind: its pair's index, display name (in kind), class stem, family, whether placing it
// gives the blue gradient and whether it comes with a line of its own.
struct KDBPMNKind {
    unsigned index;
    const char* stem;
    KDBPMNFamily family;
    bool gradient;
    bool ownLine;
    KDPathKind kind;              // name, default half-size, anchors, icon half-size, maker
    const KDBPMNRecipe* recipe;   // null for a kind of symbol_bpmn_frames.h or one not built yet
};

constexpr unsigned kKDBPMNKindCount = 150;
extern const KDBPMNKind kKDBPMNKinds[kKDBPMNKindCount];

// --- Builders (local frame, centre at the origin, y down; w and h the half-size) ---

void KDStartPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDIntermediateLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDIntermediatePathMake(LGraphicsPath& fill, LGraphicsPath& line, const Vec2<float>& halfSize);
void KDEndPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The activities' rounded rectangle, radius 0.25 min(w, h), as a new figure, closed.
void KDTaskPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDSubProcessPathMake(LGraphicsPath& outline, LGraphicsPath& marker, LGraphicsPath& border,
                          const Vec2<float>& halfSize);
void KDSubProcessLinePathMake(LGraphicsPath& marker, LGraphicsPath& border, const Vec2<float>& halfSize);
void KDTransactionPathMake(LGraphicsPath& outline, LGraphicsPath& inner, const Vec2<float>& halfSize);
void KDTransactionLinePathMake(LGraphicsPath& inner, const Vec2<float>& halfSize);
void KDCallActivityPathMake(LGraphicsPath& outline, LGraphicsPath& border, const Vec2<float>& halfSize);
void KDCallActivityLinePathMake(LGraphicsPath& border, const Vec2<float>& halfSize);
void KDLoopSubProcessPathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize);

void KDReceiveProcessPathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize);
void KDUserTaskPathMake(LGraphicsPath& outline, LGraphicsPath& marker, const Vec2<float>& halfSize);
void KDAttachedTimerPathMake(LGraphicsPath& outline, LGraphicsPath& clock, const Vec2<float>& halfSize);
void KDReceiveTask2PathMake(LGraphicsPath& envelope, LGraphicsPath& flap, const Vec2<float>& halfSize);
void KDSendTaskPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

void KDConversationPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDSubConversationPathMake(LGraphicsPath& marker, LGraphicsPath& hexagon, const Vec2<float>& halfSize);
void KDDataObjectPathMake(LGraphicsPath& page, LGraphicsPath& bars, const Vec2<float>& halfSize);
void KDDataStorePathMake(LGraphicsPath& lines, LGraphicsPath& silhouette, const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index, null for a kind not built yet.
KDSymbolFactory* KDMakeBPMNFactory(unsigned index);
