// A document compared field by field with another, and one that holds every property.
#pragma once

#include "documentmanager.h"
#include "documentview.h"

// Every object alike in every stored field; the page settings too unless withPage is false.
void ExpectSameDocument(KDDocumentManager& a, KDDocumentManager& b, bool withPage = true);
// Every object type with every property it can carry set away from its default, at values
// whose decimal forms are not exact; one guide in the view.
void BuildEveryProperty(KDDocumentManager& doc, KDDocumentView& view);
