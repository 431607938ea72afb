#include "game/flow/Level.h"

#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/QEDistanceLevelChunk.h"
#include "engine/render/QEShadow.h"

float Level::propDistanceScale = 1.0f;
bool Level::bCameraUnderWater = false;
bool Level::bShadows = false;
QEVector3 Level::shadowLight = {0.0f, 100.0f, 0.0f, 0.0f};
float Level::shadowLength = 10.0f;

namespace {

Model* gCasters[Level::MAX_SHADOW_CASTERS];
int gCasterCount = 0;
bool gbCollecting = false;

void DrawShadows() {
    if (Level::bShadows && gCasterCount > 0) {
        QEShadow_BeginScene();
        for (int i = 0; i < gCasterCount; i++) {
            QEShadow_Render(gCasters[i], Level::shadowLight, Level::shadowLength, Level::shadowLight);
        }
        QEShadow_EndScene(true, false, nullptr);
    }
    gCasterCount = 0;
}

} // namespace

void Level::AddShadowCaster(Model* model) {
    if (gbCollecting && model && gCasterCount < MAX_SHADOW_CASTERS) {
        gCasters[gCasterCount++] = model;
    }
}

void Level::ApplyViewParameters() { gQE.propDistanceScale = propDistanceScale; }

void Level::Draw() {
    const bool bUnder = bCameraUnderWater;
    gQE.CalculateVisibility(bUnder);
    gQE.DrawTerrain(0);
    // Only what the solid layer draws casts, and only in this frame.
    gCasterCount = 0;
    gbCollecting = true;
    gQE.DrawProps(QECHUNK_LAYER_SOLID);
    gbCollecting = false;
    DrawShadows();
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
