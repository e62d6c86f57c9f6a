#include "catalogues/symbol_electrical.h"

#include "catalogues/pathkind.h"
#include "llib/gui/graphicspath.h"

// --- Outlines ---

void KDResistorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const LPointTemplate<float> points[] = {
        {-0.8f * w, 0},        {-0.6f * w, -0.4f * h}, {-0.4f * w, 0.4f * h}, {-0.2f * w, -0.4f * h},
        {0, 0.4f * h},         {0.2f * w, -0.4f * h},  {0.4f * w, 0.4f * h},  {0.6f * w, 0},
    };
    path.AddLines(points, 8);
}

// --- The kinds ---

extern const KDPathKind kKDElectricalKinds[54];

KD_PATH_KIND(KDSymbolElectricalResistor, 12, kKDElectricalKinds, 5);

static const KDAnchor kKDResistorAnchors[] = {{0, -0.4f, 4}, {0, 0.4f, 8}, {-0.8f, 0, 1}, {0.6f, 0, 2}};

const KDPathKind kKDElectricalKinds[54] = {
    KD_PATH_KIND_LATER("Ground"),
    KD_PATH_KIND_LATER("Equi-potential"),
    KD_PATH_KIND_LATER("Chassis"),
    KD_PATH_KIND_LATER("Cell"),
    KD_PATH_KIND_LATER("Battery"),
    // The zigzag is drawn, but a click tests the half-size box.
    {"Resistor", 10, 12, KD_ANCHOR_LIST(kKDResistorAnchors), KDResistorPathMake, nullptr, 0.7f, 0.7f, nullptr,
     kKDPathKindFillNotEditable | kKDPathKindBaseHit, nullptr, KDFactoryNew<KDSymbolElectricalResistorFactory>},
    KD_PATH_KIND_LATER("Resistor 2"),
    KD_PATH_KIND_LATER("Resistor 3"),
    KD_PATH_KIND_LATER("Attenuator"),
    KD_PATH_KIND_LATER("Contact"),
    KD_PATH_KIND_LATER("Capacitor"),
    KD_PATH_KIND_LATER("Capacitor 2"),
    KD_PATH_KIND_LATER("Various connections"),
    KD_PATH_KIND_LATER("Accumulator"),
    KD_PATH_KIND_LATER("Antenna"),
    KD_PATH_KIND_LATER("Loop Antenna"),
    KD_PATH_KIND_LATER("Crystal"),
    KD_PATH_KIND_LATER("Circuit breaker"),
    KD_PATH_KIND_LATER("Fuse"),
    KD_PATH_KIND_LATER("Fuse 2"),
    KD_PATH_KIND_LATER("Fuse 3"),
    KD_PATH_KIND_LATER("Ideal source"),
    KD_PATH_KIND_LATER("Generic component"),
    KD_PATH_KIND_LATER("Transducer"),
    KD_PATH_KIND_LATER("Transducer2"),
    KD_PATH_KIND_LATER("Inductor"),
    KD_PATH_KIND_LATER("Half inductor"),
    KD_PATH_KIND_LATER("Current transformer"),
    KD_PATH_KIND_LATER("SPST switch"),
    KD_PATH_KIND_LATER("Oval"),
    KD_PATH_KIND_LATER("Circle"),
    KD_PATH_KIND_LATER("Light bulb"),
    KD_PATH_KIND_LATER("Bulb"),
    KD_PATH_KIND_LATER("LED"),
    KD_PATH_KIND_LATER("LED2"),
    KD_PATH_KIND_LATER("Diode"),
    KD_PATH_KIND_LATER("Diode LED"),
    KD_PATH_KIND_LATER("Photo diode"),
    KD_PATH_KIND_LATER("NPN Bipolar transistor"),
    KD_PATH_KIND_LATER("Light dependent resistor"),
    KD_PATH_KIND_LATER("Pushbutton make"),
    KD_PATH_KIND_LATER("Pushbutton break"),
    KD_PATH_KIND_LATER("Operational amplifier"),
    KD_PATH_KIND_LATER("Bipolar transistor 2"),
    KD_PATH_KIND_LATER("Polarized capacitor"),
    KD_PATH_KIND_LATER("Dot"),
    KD_PATH_KIND_LATER("Pulse"),
    KD_PATH_KIND_LATER("Pulse"),
    KD_PATH_KIND_LATER("Sawtooth"),
    KD_PATH_KIND_LATER("Sine Wave"),
    KD_PATH_KIND_LATER("Chopped Square Wave"),
    KD_PATH_KIND_LATER("Square Wave"),
    KD_PATH_KIND_LATER("Step"),
    KD_PATH_KIND_LATER("Step"),
};
static_assert(sizeof kKDElectricalKinds / sizeof kKDElectricalKinds[0] == 54, "catalogue 12 has 54 kinds");

KDSymbolFactory* KDMakeElectricalFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDElectricalKinds, 54, index);
}
