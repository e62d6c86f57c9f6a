// The Annotations catalogue (catalogue 9): speech and thought bubbles, a note, a star, a plus,
// an infinity sign and an exclamation mark. None adjusts its anchors after an edit.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;

// Outline builders: each appends its figures computed from the half-size alone. The infinity
// sign's builder, KDInfinityPathMake, is declared with the Flowchart catalogue.
void KDTalkingBubblePathLeftMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDTalkingBubblePathRightMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDTalkingBubble2PathLeftMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDTalkingBubble2PathRightMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDThinkingBubblePathLeftMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDThinkingBubblePathRightMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDNoteStickerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDStarPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDPlusPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDExclamationPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The trail size of the thinking bubbles, 0.1 (w^2 + h^2) / h; 0 for a bubble of no height,
// where it would be unbounded.
float KDThinkingBubbleTrail(const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index, null past the last.
KDSymbolFactory* KDMakeAnnotationFactory(unsigned index);
