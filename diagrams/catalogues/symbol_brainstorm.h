// The Brainstorming Diagram catalogue (catalogue 8): five topic kinds that start with a two-line
// "Topic" text.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;
class LRichTextArea;

// "Topic" at 12 points, a line break and "Press Tab to add a subtopic" at 8 points; new, owned by
// the caller.
LRichTextArea* CreateDefaultText();

// The ellipse filling the box, closed.
void MakeTopicPathOval(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index, null past the last.
KDSymbolFactory* KDMakeBrainstormFactory(unsigned index);
