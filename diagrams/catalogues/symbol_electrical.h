// The Electrical Diagrams catalogue (catalogue 12): circuit symbols drawn as line art.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;
struct KDPathKind;

// Builders append their figures to the path (nothing is cleared) from the half-size alone. A
// two-path builder fills the line path (the part only stroked) through the kind's line builder
// first, then appends its first path.

// --- Grounds, junction, cells and sources ---

void KDGroundPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDGroundIconPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDEquipotentialPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDEquipotentialIconPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChassisPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDCellPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDCellIconPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDBatteryPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDAccumulatorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDIdealSourcePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The cross of Various connections; its dot is a circle of radius 0.2 w at the centre.
void KDVariousConnLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Resistors, attenuator, contact and capacitors ---

// The zigzag from the left lead to the right one, open.
void KDResistorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDResistor2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDResistor3PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The zigzag into the first path, the line across it into the second.
void KDAttenuatorPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize);
void KDContactPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDCapacitorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDCapacitor2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Antennas, crystal, circuit breaker and fuses ---

// The mast and its two slanted lines; the dot is a circle of radius 0.05 w at (0, -0.25 h).
void KDAntennaLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDLoopAntennaPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDCrystalPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDCircuitBreakerLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDCircuitBreakerPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize);
void KDFuseLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDFusePathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize);
void KDFuse2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDFuse3LinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDFuse3PathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize);

// --- Components, transducers and coils ---

void KDGenericComponentLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDGenericComponentPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize);
void KDTransducerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDTransducer2LinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDTransducer2PathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize);
void KDInductorLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDInductorPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize);
void KDHalfInductorLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDHalfInductorPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize);
void KDCurrentTransformerLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDCurrentTransformerPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize);

// --- Switch, push buttons, lamps and plain shapes ---

void KDSPSTSwitchLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDSPSTSwitchPathMake(LGraphicsPath& first, LGraphicsPath& second, const Vec2<float>& halfSize);
void KDOvalPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDCirclePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDLightBulbPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDBulbPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPushButtonMakePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPushButtonBreakPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Diodes, LEDs, transistor and light dependent resistor ---
// A three-path builder fills the line path (its third) through the kind's line builder first,
// then appends the black parts to the first path and the body the fill takes to the second.

void KDLEDPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDLED2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDDiodePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDDiodeLEDLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDDiodeLEDPathMake(LGraphicsPath& black, LGraphicsPath& body, LGraphicsPath& outline, const Vec2<float>& halfSize);
void KDPhotoDiodeLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPhotoDiodePathMake(LGraphicsPath& black, LGraphicsPath& body, LGraphicsPath& outline,
                          const Vec2<float>& halfSize);
void KDNPN_BipolarTransistorLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDNPN_BipolarTransistorPathMake(LGraphicsPath& black, LGraphicsPath& body, LGraphicsPath& outline,
                                     const Vec2<float>& halfSize);
// The circle's radius follows h (0.6 h), the meander's widths w.
void KDLightDependentResistorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Amplifier, transistor, polarized capacitor and waveforms ---

void KDOperationalAmplifierPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDBipolarTransistor2LinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The lines into the second path, the emitter's arrowhead into the first.
void KDBipolarTransistor2PathMake(LGraphicsPath& arrowhead, LGraphicsPath& lines, const Vec2<float>& halfSize);
void KDPolarizedCapacitorLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The lines into the second path, the curved plate (half an ellipse opening left) into the first.
void KDPolarizedCapacitorPathMake(LGraphicsPath& arc, LGraphicsPath& lines, const Vec2<float>& halfSize);
// The waveforms: one line per segment, each a figure of its own; the Sine Wave one open curve.
void KDPulsePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPulse2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDSawtoothPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDSineWavePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChoppedSquareWavePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDSquareWavePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDStepPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDStep2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The row of kind index (0 to 53).
const KDPathKind& KDElectricalKind(unsigned index);

// The registry's maker: the factory of kind index, null past the last.
KDSymbolFactory* KDMakeElectricalFactory(unsigned index);
