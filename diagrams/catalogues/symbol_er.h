// The ER Diagram catalogue (catalogue 3): entities, relationships and attributes, plain and weak
// (drawn with a second outline inside the first), the specialization triangle and the derived
// attribute.
#pragma once

#include "catalogues/pathkind.h"

constexpr unsigned kKDERCatalogue = 3;
constexpr unsigned kKDERKindCount = 8;

extern const KDPathKind kKDERKinds[kKDERKindCount];

// Outline builders: the weak kinds put the outer outline into the fill path and both outlines,
// the inner one first, into the stroke path.
void MakeWeakEntityLinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeWeakEntityPath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);
void MakeWeakRelationshipLinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeWeakRelationshipPath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);
void MakeMultivaluedAttributeLinePath(LGraphicsPath& path, const Vec2<float>& halfSize);
void MakeMultivaluedAttributePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index, null past the last.
KDSymbolFactory* KDMakeERFactory(unsigned index);
