#pragma once
// Painting only what the paint pass can show: a shape whose area lies
// wholly outside the painter's clip (a repaint of a few areas of a large
// diagram) skips its drawing calls.

#include "diagram/graph_geometry.h"

class tgraphcontext;

// The logical rectangle cannot reach the clip of the current paint pass.
bool GrOutsidePaintClip(const tgraphcontext &context, const TGrRect &area);
