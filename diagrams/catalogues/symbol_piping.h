// The piping and instrumentation catalogues (22 to 28): valves, instruments, signal lines,
// filters, pumps, compressors and electrical machines. Every kind is a row of its catalogue's
// table; a slot whose kind is not drawn yet answers a placeholder under the kind's own name.
#pragma once

#include "vmath2.h"

class KDSymbol;
class KDSymbolFactory;
class LGraphicsPath;
class LRichTextArea;

// --- Default labels ---

// The text in the default format (12-point "Lucida Grande", black, centred both ways); new,
// owned by the caller. The text must not be null.
LRichTextArea* CreatePIDext(const char* text);
// Makes the block the symbol's text (the symbol owns it), as a file's text is installed: the
// old block is destroyed, the text bounds marked stale and the symbol marked changed with its
// text to lay out. The block the symbol already holds changes nothing.
void KDPipingInstallText(KDSymbol& symbol, LRichTextArea* text);

// --- Valves ---

// The bow-tie with the disc (path 1) and the disc alone (path 2).
void KDPipingGlobeValvePathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingGateValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingBallValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingButterflyValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingCheckValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingPlugValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// Block valve, bleed valve and stem (path 1); the bleed valve alone (path 2).
void KDPipingBlockBleedValvePathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
// Frame, check-valve N and spring (path 1); the arrowhead alone (path 2).
void KDPipingAutoCirculationValvePathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingAngleValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Instrumentation (path 1 is filled, path 2 stroked) ---

void KDPipingIndicator2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingSharedIndicatorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingTargetMeterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingProgrammableIndicatorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingComputerIndicatorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingThermometerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingFlowmeterPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);

// --- Lines and piping (marks only stroked; the box alone is hit) ---

// One period of a wave about y = 0.2h: a hump up on the left, one down on the right, reaching
// y = -0.8h and 1.2h; "Filter" and "Cavity Pump" draw it too, at half-sizes of their own.
void KDPipingWavedGuidePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingPneumaticSignalPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingCapillaryTubePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingHydraulicSignalPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingElectricSignalPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingRadioLinkPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Filters (of two paths, path 1 is filled and hit, path 2 stroked) ---

void KDPipingModeFilterPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingFixedBedAirFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingOxygenEnrichedFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The box, and three waves stacked inside it with two ticks.
void KDPipingFilterPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingGasFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingAirFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The drum and the arrowheads, and the two arcs (which reach beyond path 1).
void KDPipingRotaryFilterPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingLiquidFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingHighEfficiencyFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingSuctionFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingBandpassFilterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Pumps (path 1 is filled and hit, path 2 painted over it) ---

// The body, legs and drive, and the wave of three periods inside the body.
void KDPipingCavityPumpPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingLiquidVacuumPumpPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
// The casing open at its left edge (the inlet) with the outlet leg at the upper right, and the
// foot; "Centrifugal Blower" draws it too, at a half-size of its own.
void KDPipingCentrifugalPumpPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The casing on its foot, and the rollers (filled too) with their lines.
void KDPipingPeristalticPumpPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingDisplacementPumpPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingGearPumpPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingProportionatingPumpPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The casing, pipes and drive, and the shaft (painted in the line colour).
void KDPipingHorizontalPumpPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingReciprocatingPumpPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's makers, one per catalogue: the factory of slot index, null past the last.
KDSymbolFactory* KDMakePipingValveFactory(unsigned index);
KDSymbolFactory* KDMakePipingInstrumentFactory(unsigned index);
KDSymbolFactory* KDMakePipingLineFactory(unsigned index);
KDSymbolFactory* KDMakePipingFilterFactory(unsigned index);
KDSymbolFactory* KDMakePipingPumpFactory(unsigned index);
KDSymbolFactory* KDMakePipingCompressorFactory(unsigned index);
KDSymbolFactory* KDMakePipingMachineFactory(unsigned index);

// --- Compressors, blower, bag and barrel ---

void KDPipingBagPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingAirCompressorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingAxialCompressorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The centrifugal pump shrunk into the lower part, its drive, shaft, inlet pipe and flanges
// (path 1); the shaft and the inlet pipe again, painted solid in the line colour (path 2).
void KDPipingCentrifugalBlowerPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
// The body (path 1) and the six hoops standing out beyond it (path 2).
void KDPipingBarrelPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);

// --- Ejector, boiler, ring and piston compressors, bed column ---

// The circle and its chords (path 1), the two curves inside (path 2).
void KDPipingEjectorCompressorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
// Open at the top of the neck.
void KDPipingBoilerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The inner disc (path 1) and the hub with its eight vanes (path 2); the ring's outer circle,
// of radius w, is the node's own.
void KDPipingLiquidRingCompressorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingPistonCompressorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The tower with its two head lines (path 1), and the bed painted solid in the line colour (path 2).
void KDPipingLiquidizedBedColumnPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);

// --- Generators, motors and gear ---

// The circle (path 1) and the alternating-current wave below its centre (path 2).
void KDPipingACGeneratorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingACMotorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize);
void KDPipingDieselMotorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingElectricMotorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Heat exchangers, reboiler and heater ---

void KDPipingHairpinExchangerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingUTubeHeatExchangerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingSinglePassHeatExchangerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingReboilerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPipingHeaterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
