// The Process Flow catalogue (catalogue 21): stream and flow markers, mixers and agitators,
// towers and columns, and the rest of the process equipment. Every kind is a row of one table;
// a slot whose kind is not drawn yet answers a placeholder under the kind's own name.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;
struct KDPathKind;

// --- Helpers the process and piping builders share ---

// AddLine, then the figure ended open: the next operation starts a figure of its own.
void KDPFDOpenLine(LGraphicsPath& path, float x0, float y0, float x1, float y1);
// AddLines through count points given as (x, y) multiples of the half-size, closed or ended
// open.
void KDPFDPolyline(LGraphicsPath& path, const Vec2<float>& halfSize, const float* xy, unsigned count, bool close);
// The box from (x0, y0) to (x1, y1) with corners of radius r, from the top edge clockwise,
// closed.
void KDPFDRoundedBox(LGraphicsPath& path, float x0, float y0, float x1, float y1, float r);
// A pass builder that draws one outline as its fill path and as its stroke path.
template <void (*Build)(LGraphicsPath&, const Vec2<float>&)>
void KDSamePathPass(LGraphicsPath& fill, LGraphicsPath& stroke, const Vec2<float>& halfSize)
{
    Build(fill, halfSize);
    Build(stroke, halfSize);
}
// The factory of row index of a catalogue's table of count rows, or, for a row whose kind is
// drawn later, a placeholder under the kind's name; null past the last row.
KDSymbolFactory* KDPathKindOrPlaceholder(unsigned catalogue, const KDPathKind* table, unsigned count, unsigned index);

// --- Flow and stream markers ---

void KDPFDFlowDirectionPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDFlowDirection2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDLiquidFlowPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDWeightFlowPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDGasFlowPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Mixers, agitators, blenders and the rotary feeder ---

void KDPFDPropellerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// Two flat blades, a drive box with rounded corners and the shaft between them; the kettles and
// crystallizers draw it too, at a half-size of their own.
void KDPFDAgitatorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDMixerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDDrumMixerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDHelicalMixerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDInlineMixerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDJetMixerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The trough with its arrows (body), and the S-shaped ribbon inside it.
void KDPFDRibbonBlenderPathMake(LGraphicsPath& body, LGraphicsPath& ribbon, const Vec2<float>& halfSize);
void KDPFDRollBlenderPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDStaticMixerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDMixingTeePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDRotaryFeederPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Towers and columns ---

// The box with corners of radius 0.6 min(w, h), one closed figure from the top edge's right end
// clockwise; the column kinds, and kinds of other catalogues, add their insides after it.
void KDPFDTowerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDTower2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDPackedColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDPlateColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDSanctionedColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDDiskAndDonutColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's maker: the factory of slot index, null past the last.
KDSymbolFactory* KDMakePFDFactory(unsigned index);
