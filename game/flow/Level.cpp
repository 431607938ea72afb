#include "game/flow/Level.h"

#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/QEDistanceLevelChunk.h"

float Level::propDistanceScale = 1.0f;
bool Level::bCameraUnderWater = false;

void Level::ApplyViewParameters() { gQE.propDistanceScale = propDistanceScale; }

void Level::Draw() {
    const bool bUnder = bCameraUnderWater;
    gQE.CalculateVisibility(bUnder);
    gQE.DrawTerrain(0);
    gQE.DrawProps(QECHUNK_LAYER_SOLID);
    // Shadows would come here; shadow volumes are not built yet.
    // The near side of the surface first, then the water, then the far side.
    const int nearGroup = bUnder ? 1 : 2;
    const int nearLayer = bUnder ? QECHUNK_LAYER_ABOVE_WATER : QECHUNK_LAYER_BELOW_WATER;
    const int farGroup = bUnder ? 2 : 1;
    const int farLayer = bUnder ? QECHUNK_LAYER_BELOW_WATER : QECHUNK_LAYER_ABOVE_WATER;
    gQE.DrawTerrain(nearGroup);
    gQE.DrawProps(nearLayer);
    gQE.DrawWater();
    gQE.DrawTerrain(3);
    gQE.PostDrawWater();
    gQE.DrawTerrain(farGroup);
    gQE.DrawProps(farLayer);
    // Cutscene actors would come here; cutscenes are not built yet.
    gQE.DrawProps(QECHUNK_LAYER_DRAW_LAST);
    gQE.DrawProps(QECHUNK_LAYER_VERY_LAST);
}
