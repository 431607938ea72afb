// The satellite strike: one strike at a time, the 0.4-s fall from 2000
// above the target (also for a target above the prop), the impact's
// explosion request, explosion messages and harmless dust ring, the lit
// and fading seconds, and the beam materials given back after each draw.
#include <gtest/gtest.h>

#include "game/effects/ImpactWorld.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "game/effects/impacts/Explosion.h"
#include "game/effects/impacts/SatelliteStrike.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"

namespace {

const char* const kSections = "[Strike]\nalias = CLS_SatelliteStrike\nModel = SatelliteBeam\nStrikeRadius = 750\n"
                              "[ShockWave]\nalias = CLS_ShockWave\n"
                              "[Explosion]\nalias = CLS_Explosion\nlowDetailPropName = ExploLow\n"
                              "[ExploLow]\nalias = CLS_Recorder\n"
                              "[Enemy]\nalias = CLS_Recorder\n";
const char* const kBeams[] = {"fx_beam_02", "fx_beam_04", "fx_beam_05", "fx_beam_01"};

class SatelliteStrikeTest : public ImpactWorld {
protected:
    void SetUp() override {
        ImpactWorld::SetUp();
        for (int i = 0; i < 4; i++) {
            beams[i] = Material::Create(kBeams[i]);
            ASSERT_NE(beams[i], nullptr);
            beams[i]->colour[3] = 0.25f; // what other users left
        }
        StartScene(kSections);
        LoadChunk("[Explosion] pool 1\n"
                  "[Enemy] {\n  ID = 11\n  =\n  ID = 12\n}\n"
                  "[Strike] {\n  pos = 0 300 0\n}\n");
        strike = (SatelliteStrike*)SceneProp("Strike");
        ASSERT_NE(strike, nullptr);
        ASSERT_NE(strike->pShockWave, nullptr) << "made by name";
        explosions = (ExplosionDescriptor*)scene.FindDescriptor("Explosion");
        gb.pExplosionDesc = explosions;
        QEPropDescriptor* enemies = scene.FindDescriptor("Enemy");
        enemies->searchMask |= PROP_ExplodeMsg;
        gb.enemyList.Init("EnemyList", 4);
        gb.propList.Init("PropList", 4);
        gb.enemyList.Add(enemies);
        strike->Resolve();
        ASSERT_NE(Enemy(1), nullptr);
        Enemy(0)->matrix.SetTranslation(QEVector(900, 500, 0));
        Enemy(1)->matrix.SetTranslation(QEVector(0, 500, 1100));
        gb.gameTime = 1.0f;
        view.Init();
        view.SetCameraLookAt(QEVector(0.0f, 500.0f, 2000.0f), QEVector(0.0f, 0.0f, 0.0f));
        view.Use();
    }
    void TearDown() override {
        gb.enemyList.Deinit();
        gb.propList.Deinit();
        gb.pExplosionDesc = nullptr;
        View::pCurrentView = nullptr;
        ImpactWorld::TearDown();
    }
    // Frames until the state leaves s, at most limit.
    int FramesIn(int s, int limit = 400) {
        int n = 0;
        while (strike->state == s && n < limit) {
            strike->Update();
            n++;
        }
        return n;
    }
    RecorderProp* Enemy(int i) { return (RecorderProp*)SceneProp("Enemy", i); }

    SatelliteStrike* strike = nullptr;
    ExplosionDescriptor* explosions = nullptr;
    Material* beams[4] = {};
    View view;
};

TEST_F(SatelliteStrikeTest, OneStrikeFallsExplodesLightsAndFades) {
    EXPECT_EQ(((SatelliteStrikeDescriptor*)strike->pDescriptor)->strikeRadius, 750.0f);
    EXPECT_TRUE(strike->pDescriptor->flags & QEPROP_DRAW_VERY_LAST);
    EXPECT_EQ(strike->pShockWave->hitEvent.word0, 0) << "no hit event";
    // A target above the prop: the beam starts 2000 above it all the same.
    const QEVector3 target = QEVector(0, 500, 0);
    strike->Fire(target);
    EXPECT_EQ(TakeSounds(), (std::vector<int>{515}));
    EXPECT_EQ(strike->state, SatelliteStrike::SS_FALLING);
    EXPECT_FLOAT_EQ(strike->GetPos().y, 2500.0f);
    strike->Fire(QEVector(100, 0, 0));
    EXPECT_FLOAT_EQ(strike->target.x, 0.0f) << "a second Fire changes nothing";
    EXPECT_TRUE(TakeSounds().empty());

    // 2000 / 5000 = 0.4 s: 24 frames (25 as the sum of the steps rounds).
    const int fall = FramesIn(SatelliteStrike::SS_FALLING);
    EXPECT_GE(fall, 24);
    EXPECT_LE(fall, 25);
    EXPECT_FLOAT_EQ(strike->current.y, 500.0f);
    EXPECT_FALSE(strike->bArmed);
    // The explosion: low detail by flag 8 (scale 1.5), the owned bang.
    Explosion* e = (Explosion*)explosions->pFirstInstance;
    RecorderProp* low = (RecorderProp*)e->pLowDetail;
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->ids, (std::vector<int>{268}));
    EXPECT_FLOAT_EQ(low->matrix.m[0], 1.5f);
    EXPECT_TRUE(e->IsDisabled());
    EXPECT_NE(explosions->ownedVoice, 0);
    EXPECT_EQ(TakeSounds(), (std::vector<int>{49, 1112}));
    // The messages: the enemy 900 away only (1000 around the target).
    ASSERT_EQ(Enemy(0)->ids.size(), 1u);
    EXPECT_EQ(Enemy(0)->ids[0], MSG_EXPLODE);
    EXPECT_TRUE(Enemy(1)->ids.empty());
    // The ring: shown, harmless, 200 to 2000.
    ShockWave* wave = strike->pShockWave;
    EXPECT_TRUE(wave->slots[0].bActive);
    EXPECT_EQ(wave->slots[0].maxRadius, 2000.0f);
    EXPECT_TRUE(wave->bShown);
    EXPECT_FALSE(wave->bHurtA || wave->bHurtB || wave->bDistortion);

    for (int s : {SatelliteStrike::SS_LIT, SatelliteStrike::SS_FADING}) {
        const int frames = FramesIn(s);
        EXPECT_GE(frames, 60) << "a second";
        EXPECT_LE(frames, 61);
    }
    EXPECT_EQ(strike->state, SatelliteStrike::SS_IDLE);
    strike->Fire(QEVector(100, 0, 0));
    EXPECT_EQ(strike->state, SatelliteStrike::SS_FALLING) << "after the fade the next works";
    EXPECT_TRUE(strike->bArmed);
}

TEST_F(SatelliteStrikeTest, TheBeamMaterialsAreGivenBackAfterEveryDraw) {
    strike->Draw();
    EXPECT_EQ(beams[3]->colour[3], 0.25f) << "idle: not drawn";
    for (int state : {SatelliteStrike::SS_FALLING, SatelliteStrike::SS_LIT, SatelliteStrike::SS_FADING}) {
        SCOPED_TRACE(state);
        strike->state = (SatelliteStrike::SSState)state;
        strike->colour = QEVector(0.4f, 0.4f, 0.4f, 0.4f);
        strike->Draw();
        for (Material* m : beams) {
            EXPECT_EQ(m->colour[3], 0.25f);
        }
        // Its alpha is the framework draw's (fade and camera); the materials
        // carry the strike's.
        EXPECT_EQ(strike->pModel->colour[0], 0.4f) << "the model takes the strike's colour";
    }
}

} // namespace
