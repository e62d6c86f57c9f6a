// The Flowchart catalogue (catalogue 1): 32 path-drawn process, data, storage and connector
// symbols.
#pragma once

#include "llib/gui/geometry.h"
#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;
struct KDAnchor;

// The centre, the four corners, then the middles of the sides (the relationships of another
// catalogue share them).
extern const KDAnchor kKDFlowchartDiamondAnchors[9];

// The circle through both ends of a chord of half-length a whose arc stands s away from the
// chord's middle: radius and half-angle in degrees. Flat (drawn as the straight chord) when s is
// not above 0, where the radius would be unbounded.
struct KDChordArc {
    float radius = 0;
    float theta = 0;  // degrees
    bool flat = true;
};
KDChordArc KDMakeChordArc(float a, float s);

// Outline builders: each appends its figures computed from the half-size alone. Two-path kinds
// fill the silhouette into the first path and every drawn line into the second.
void MakeStartEndPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeDecisionPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeSubProcessPath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);
void MakeSubProcessLinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeDocumentPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeInputOutputPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeExternalDataPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeDatabasePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);
void MakeDatabaseLinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeDiskStoragePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);
void MakeDiskStorageLinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeManualInputPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeCardPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeDisplayPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeManualOperationPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakePreparationPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeInternalStoragePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);
void MakeInternalStorageLinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeSequentialStoragePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);
void MakeSequentialStorageLinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakePunchedTapePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeFlowchartConnectorPath(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDExtractPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDMergePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDSortPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDSummingJunctionPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDOrPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDOffPagePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDCollatePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDParallelModePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDAnnotation1PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDAnnotation2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDLoopLimitPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDMultiDocPathMake(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);
void KDMultiDocLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDTransferPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDDelayPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The infinity sign (one closed figure of two crossing strokes and two lobes); the Annotations
// catalogue and the flow meter of another catalogue draw it, so its geometry is fixed for both.
void KDInfinityPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index, null past the last.
KDSymbolFactory* KDMakeFlowchartFactory(unsigned index);
