// The Fishbone Diagram catalogue (catalogue 17): spines, a fish frame, categories that join a
// nearby spine when placed, primary causes and two plain shapes. No kind snaps to even spacing.
#pragma once

#include "vmath2.h"

class KDStroke;
class KDSymbolFactory;
class LGraphicsPath;
class LRichTextArea;

// The text at 12 points, centred; new, owned by the caller.
LRichTextArea* CreateText(const char* text);
// A line 1 wide in white with an alpha of 1, practically invisible; new, owned by the caller.
KDStroke* CreateStroke();

// A fish along the x axis, tail left, head right, with its eye.
void KDCauseAndEffectFishBonePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// A block arrow pointing right; both main frames share it.
void KDCauseAndEffectMainFramePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDCauseAndEffectMainFrame2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The open outline of a fish.
void KDCauseAndEffectFishFramePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index, null past the last.
KDSymbolFactory* KDMakeFishboneFactory(unsigned index);
