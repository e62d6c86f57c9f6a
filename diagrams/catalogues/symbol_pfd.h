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
// A pass builder that draws one outline as its fill path and as its stroke path: built once, then
// copied, which costs less than building it again (arcs, turns).
void KDCopyPath(LGraphicsPath& to, const LGraphicsPath& from);
template <void (*Build)(LGraphicsPath&, const Vec2<float>&)>
void KDSamePathPass(LGraphicsPath& fill, LGraphicsPath& stroke, const Vec2<float>& halfSize)
{
    Build(stroke, halfSize);
    KDCopyPath(fill, stroke);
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

// --- Kettles and the rotary calciner ---

void KDPFDKettlePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The agitator (turned and moved over the kettle) and the kettle; painted kettle first.
void KDPFDAgitatedKettlePathMake(LGraphicsPath& agitator, LGraphicsPath& kettle, const Vec2<float>& halfSize);
void KDPFDJacketedKettlePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The vessel and the open jacket wrapped round its lower half; painted jacket first.
void KDPFDKettleJacketedPathMake(LGraphicsPath& vessel, LGraphicsPath& jacket, const Vec2<float>& halfSize);
void KDPFDRotaryCalcinerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Centrifuges, classifier, crystallizers and cyclone ---

void KDPFDCentrifugePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDSolidBowlCentrifugePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDVerticalCentrifugePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDRackClassifierPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The agitator (its drive box above the top edge) and the jacketed vessel; painted vessel first.
void KDPFDAgitatedCrystallizerPathMake(LGraphicsPath& agitator, LGraphicsPath& vessel, const Vec2<float>& halfSize);
void KDPFDVacuumCrystallizerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The vessel and the agitator hung upside down in it; painted vessel first.
void KDPFDPachucaCrystallizerPathMake(LGraphicsPath& vessel, LGraphicsPath& agitator, const Vec2<float>& halfSize);
void KDPFDCyclonePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Towers and columns ---

// The box with corners of radius 0.6 min(w, h), one closed figure from the top edge's right end
// clockwise; the column kinds, and kinds of other catalogues, add their insides after it.
void KDPFDTowerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDTower2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDPackedColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDPlateColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDSanctionedColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDDiskAndDonutColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Adsorption and packed columns, reactors and the autoclave ---

void KDPFDAdsorptionColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDPackedAdsorptionColumnsPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDPackedColumns2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDColumnWithTraysPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDAdsorptionPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDCatalyticReactorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDAutoclavePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Desiccant, dryers, kiln and flaker ---

// The vessel with its pipes, and the granules (painted in the line colour, never hit).
void KDPFDDessicantPathMake(LGraphicsPath& outline, LGraphicsPath& granules, const Vec2<float>& halfSize);
void KDPFDBatchDryerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDAdsorption2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDRotaryDryerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDSprayDryerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDTunnelDryerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDKilnPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The whole drawing (stroked), and the drum and arrowheads alone (filled).
void KDPFDFlakerPathMake(LGraphicsPath& stroke, LGraphicsPath& fill, const Vec2<float>& halfSize);

// --- Evaporators, extractors and the screener ---

void KDPFDEvaporatorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDEvaporator2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDCentrifugalExtractorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDExtractorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDScreenerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Filters, precipitators, the hydroscreen and the scrubber ---

void KDPFDFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDBagFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDFilterPressPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDElectricalPrecipitatorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The drum with its arrows, the trough, and the rotation arc (left open); painted trough, main
// path, then the arc stroked alone.
void KDPFDRotaryFilterPathMake(LGraphicsPath& main, LGraphicsPath& trough, LGraphicsPath& arc,
                               const Vec2<float>& halfSize);
// The whole drawing (stroked), and the drum and arrowheads again (filled).
void KDPFDRotaryVacuumFilterPathMake(LGraphicsPath& outline, LGraphicsPath& solid, const Vec2<float>& halfSize);
void KDPFDPrecipitatorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDHydroscreenPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDScrubberPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Settlers and thickeners ---

void KDPFDSettlerThickenerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The tank is open at the top.
void KDPFDThickenerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDSettlerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDDrumSettlerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Crushers, mills and grinders ---

// Two-path kinds: the casing with its arrows (bounds and clicks), then the moving parts painted
// over it.
void KDPFDRollCrusherPathMake(LGraphicsPath& casing, LGraphicsPath& rolls, const Vec2<float>& halfSize);
// The whole drawing (stroked, and hit) and the rolls again (the only filled part).
void KDPFDRollCrusher2PathMake(LGraphicsPath& lines, LGraphicsPath& rolls, const Vec2<float>& halfSize);
void KDPFDJawCrusherPathMake(LGraphicsPath& casing, LGraphicsPath& jaws, const Vec2<float>& halfSize);
void KDPFDRodMillPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPFDBallMillPathMake(LGraphicsPath& drum, LGraphicsPath& balls, const Vec2<float>& halfSize);
void KDPFDAutogenousGrinderPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The disc, plates and arrows; the second path takes no figure.
void KDPFDGrinderPathMake(LGraphicsPath& body, LGraphicsPath& second, const Vec2<float>& halfSize);

// The registry's maker: the factory of slot index, null past the last.
KDSymbolFactory* KDMakePFDFactory(unsigned index);
