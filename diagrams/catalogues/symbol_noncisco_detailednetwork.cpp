/*
 * Holds the upper half of catalogue 18, fifteen kinds whose rows carry slots 30 to 44. The classes
 * count their rows from 0, while the maker looks a row up by its stored slot. It receives
 * catalogue indexes from the basic table's maker.
 */
#include "catalogues/symbol_noncisco_detailednetwork.h"

#include "catalogues/pathkind.h"

// --- Network (Non-Cisco): the detailed equipment, slots 30 to 44 ---

#define KD_NONCISCO(Word, Index) KD_BITMAP_KIND(KDSymbolNetwork##Word, 18, kKDNonCiscoDetailedKinds, Index)
// The number is the row position, 30 below the slot: PatchPanel is row 7 and its factory reports
// slot 37.
KD_NONCISCO(AB_Switch, 0);
KD_NONCISCO(BiometricReader, 1);
KD_NONCISCO(CardReader, 2);
KD_NONCISCO(DiagnosticDevice, 3);
KD_NONCISCO(ExternalHD, 4);
KD_NONCISCO(FiberOptic, 5);
KD_NONCISCO(MLPS, 6);
KD_NONCISCO(PatchPanel, 7);
KD_NONCISCO(PBX, 8);
KD_NONCISCO(RadioTower, 9);
KD_NONCISCO(Repeater, 10);
KD_NONCISCO(Satellite, 11);
KD_NONCISCO(SatelliteDish, 12);
KD_NONCISCO(VOIP_Phone, 13);
KD_NONCISCO(WebService, 14);
#undef KD_NONCISCO

// Pictures follow on from the basic kinds: slot 30 gives 399 and slot 44 gives 413.
const KDBitmapKind kKDNonCiscoDetailedKinds[15] = {
    KD_NONCISCO_ROW("A/B Switch", 30, 16, 8, AB_Switch, 4.5f, 18, -10, -30),
    KD_NONCISCO_ROW("Biometric Reader", 31, 16, 14, BiometricReader, 4.5f, 12, -10, -17.5f),
    KD_NONCISCO_ROW("Card Reader", 32, 16, 8, CardReader, 4.5f, 18, -10, -30),
    KD_NONCISCO_ROW("Diagnostic Device", 33, 16, 8, DiagnosticDevice, 4.5f, 18, -10, -30),
    KD_NONCISCO_ROW("External HD", 34, 8, 16, ExternalHD, 12.5f, 8, -30, -12),
    KD_NONCISCO_ROW("Fiber Optic", 35, 8, 16, FiberOptic, 12.5f, 8, -30, -12),
    KD_NONCISCO_ROW("MLPS", 36, 16, 14, MLPS, 4.5f, 12, -10, -17.5f),
    KD_NONCISCO_ROW("Patch Panel", 37, 16, 8, PatchPanel, 4.5f, 18, -10, -30),
    KD_NONCISCO_ROW("PBX", 38, 16, 8, PBX, 4.5f, 18, -10, -30),
    KD_NONCISCO_ROW("Radio Tower", 39, 8, 16, RadioTower, 12.5f, 8, -30, -12),
    KD_NONCISCO_ROW("Repeater", 40, 16, 8, Repeater, 4.5f, 18, -10, -30),
    KD_NONCISCO_ROW("Satellite", 41, 16, 8, Satellite, 4.5f, 18, -10, -30),
    KD_NONCISCO_ROW("Satellite Dish", 42, 14, 16, SatelliteDish, 5.5f, 8, -12, -12),
    KD_NONCISCO_ROW("VOIP Phone", 43, 16, 16, VOIP_Phone, 4.5f, 8, -10, -12),
    KD_NONCISCO_ROW("Web Service", 44, 16, 13, WebService, 4.5f, 12, -10, -17.5f),
};

KDSymbolFactory* KDMakeNonCiscoDetailedFactory(unsigned index)
{
    // The lookup compares stored slots, so 30 is not taken off first; an index of 45 or more
    // matches no row and gives null.
    return KDMakeBitmapKindFactory(kKDNonCiscoDetailedKinds, 15, index);
}
