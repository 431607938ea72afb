// The demo level's scenery ("CLS_DemoScenery", one in the global chunk):
// what the level shows beyond its chunks' props (the rain is the
// weather's). A rope hangs between two trees of the grove and a marker
// sprite where the grove's glider starts its lap; crates and balls cast
// shadows, the far end is out of focus, a ripple trail circles on the brook
// with a splash each second, the ocean rolls and a crate and a box break
// apart (the meadow's heat haze is a placed HeatWave of its own). Every two seconds the property props are
// told "Open" or "Close" in turn. It starts as the global chunk loads,
// steps once the level is live (the chunk manager has a current chunk),
// draws in the very last layer, after the level's own layers, and ends with
// its chunk.
#pragma once

class QEProp;
class QEPropDescriptor;

QEProp* DemoScenery_Create(QEPropDescriptor* descriptor);
// The placed scenery's update count since it started; 0 without one.
unsigned DemoScenery_GetFrame();
