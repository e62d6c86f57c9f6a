// Feature variants: named on/off flags drawn at random once per installation and kept in the
// user setting "Software"/"SVar", so that optional behaviours can be tried on part of the
// installations. The record is the plain concatenation of the keys drawn so far.
#pragma once

#include <cstdint>

// Random bits not yet taken (-1 before the first draw) and how many have been taken.
extern int32_t iLSVariantRandomBits;
extern int32_t iLSVariantRandBitsUsed;

// Whether the variant named by the pair is on. A pair met for the first time is drawn from the
// random bits and its key appended to the record; later calls give the same answer.
bool LSVariant(const char* onKey, const char* offKey);
// The same call for the application layer.
bool LSVariantApp(const char* onKey, const char* offKey);

// Seeds the generator before the first batch and takes a new batch of 31 bits.
void LSVariantRandomBitsInit();
// 31 random bits from rand(), the time and the host name.
int32_t LSVariantRandomBitsGenerate();
// Hash of this computer's host name; 0 without one.
uint32_t LSVariantComputerNameHash();
// The host-name hash over a given name.
uint32_t LSVariantNameHash(const char* name);
