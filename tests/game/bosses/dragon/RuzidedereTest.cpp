// The dragon's fight: the stage table by health and the tail lost every
// third counted hit, the 2 s rule with sound 1621 and the plane's bomb,
// explosions as hits, the restart on 84, the freeze during a cutscene, the
// tail ripple and the tip growing back, the state queries, the tail
// sub-object names and the radar's walk of the dragon types.
#include "game/bosses/dragon/DragonWorld.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "framework/PXPath.h"
#include "game/flow/messages/GameMessages.h"

using namespace dragonworld;

namespace {

// Drives one dragon through the whole default fight with tail hits alone. The default counts of 2,
// 3 and 3 sections at 3 hits each make 8 x 3 = 24 health, so two of the ten sections outlast the
// dragon.
TEST_F(DragonTest, TheDefaultFightEndsStagesOnTheSixthFifteenthAndTwentyFourthCountedHit) {
    Ruzidedere* r = Dragon();
    const RuzidedereDescriptor* d = r->GetDescriptor();
    EXPECT_EQ(r->maxHealth, 24);
    EXPECT_FLOAT_EQ(r->healthBar.maximum, 24.0f);
    // Each minimum is the last one less the stage's sections times three: 24 - 2 x 3 = 18, 18 - 3
    // x 3 = 9, 9 - 3 x 3 = 0.
    EXPECT_EQ(d->GetStageHealthMin(0), 18);
    EXPECT_EQ(d->GetStageHealthMin(1), 9);
    EXPECT_EQ(d->GetStageHealthMin(2), 0);
    EXPECT_EQ(r->tailCount, 10);
    struct StageStart {
        int afterHit, stage, tailCount, state;
    };
    // The state in each row is the one reached after STATE_STAGE_END has run its course, so it is
    // compared only once the frames below have passed.
    const StageStart starts[] = {{6, 1, 8, Ruzidedere::STATE_PATH_FLY_AND_FIRE},
                                 {15, 2, 5, Ruzidedere::STATE_DIVE_DOWN},
                                 {24, 3, 2, Ruzidedere::STATE_DIE}};
    int next = 0;
    Frames(r, 31); // past the second of invincibility every stage starts with
    for (int hit = 1; hit <= 24; hit++) {
        const int tailBefore = r->tailCount;
        TailHit(r, 0);
        ASSERT_EQ(r->health, 24 - hit) << hit;
        const bool ends = hit == 6 || hit == 15 || hit == 24;
        // Checked before any update: the hit's own message must bring on the stage's end, not the
        // next frame.
        EXPECT_EQ(r->GetState() == Ruzidedere::STATE_STAGE_END, ends) << hit;
        // Every third counted hit starts a section's ripple at the tip.
        EXPECT_EQ(r->explodeTimer > 0.0f, hit % 3 == 0) << hit;
        // Long enough for the ripple, the invincibility and a stage's end
        // (the last stage's fall takes longest).
        Frames(r, ends && hit == 24 ? 200 : 66);
        // The section is counted off when its ripple ends, not when the hit lands, so this has to
        // come after the frames.
        if (hit % 3 == 0) {
            EXPECT_EQ(r->tailCount, tailBefore - 1) << hit;
        }
        if (next < 3 && hit == starts[next].afterHit) {
            EXPECT_EQ(r->stage, starts[next].stage) << hit;
            EXPECT_EQ(r->tailCount, starts[next].tailCount) << hit;
            EXPECT_EQ(r->GetState(), starts[next].state) << hit;
            next++;
        }
    }
    // Shows that no row of the table was passed over without being compared.
    EXPECT_EQ(next, 3);
}

TEST_F(DragonTest, WithinTwoSecondsAHitOnlyFlashesAndSoundsAndTheBombIsSilent) {
    Ruzidedere* r = Dragon();
    // Clears the second of invincibility a stage starts with, so that the first hit counts.
    r->invincibleTimer = 0.0f;
    TailHit(r, 2);
    EXPECT_EQ(r->health, 23);
    EXPECT_TRUE(r->bHitThisFrame);
    EXPECT_FLOAT_EQ(r->invincibleTimer, 2.0f);
    EXPECT_EQ(Played(Ruzidedere::SND_HIT), 1) << "a counted hit sounds too with a positive invincibility";
    // Leaves about 0.17 s of the 2 s. The two hits that follow must not start the time again: ten
    // more frames (0.33 s) are then enough for the second bomb to count, which a renewed 2 s would
    // prevent.
    Frames(r, 55); // 1.83 s
    TailHit(r, 2);
    EXPECT_EQ(r->health, 23) << "still invincible";
    EXPECT_EQ(Played(Ruzidedere::SND_HIT), 2);
    // The plane's bomb: no 1621, whether it counts or not.
    QEPropDescriptor bombType;
    char bombName[] = "FighterBomb2";
    bombType.name = bombName;
    MessageLog bomb;
    bomb.pDescriptor = &bombType;
    TailHit(r, 2, &bomb);
    Frames(r, 10);
    // A flinching dragon takes no counted hits, so the flag is cleared to leave the timer as the
    // one thing under test.
    r->bFlinching = false;
    TailHit(r, 2, &bomb);
    EXPECT_EQ(r->health, 22);
    EXPECT_EQ(Played(Ruzidedere::SND_HIT), 2);
    // bombName is declared after bombType and so its lifetime ends first; the descriptor must not
    // be left pointing at it.
    bombType.name = nullptr;
    // A body hit never counts but sounds.
    r->invincibleTimer = 0.0f;
    r->bFlinching = false;
    QECollisionResult res = HitOn(&r->bodyInfo[1], r->position);
    HitByProjectileMessage body;
    body.pProjectile = &bullet;
    body.pResult = &res;
    r->Message(&body);
    EXPECT_EQ(r->health, 22);
    EXPECT_EQ(Played(Ruzidedere::SND_HIT), 3);
}

// The blast is sent three times: refused at the stage's start, counted once the timer is cleared,
// then refused again because the counted one has shut out the next. None of them plays the hit
// sound, unlike a shot.
TEST_F(DragonTest, AnExplosionCountsAsAHitOutsideTheFlinchAndInvincibility) {
    Ruzidedere* r = Dragon();
    ExplodeMsg blast;
    r->Message(&blast);
    EXPECT_EQ(r->health, 24) << "the stage starts with a second of invincibility";
    r->invincibleTimer = 0.0f;
    r->Message(&blast);
    EXPECT_EQ(r->health, 23);
    r->Message(&blast);
    EXPECT_EQ(r->health, 23);
    EXPECT_EQ(Played(Ruzidedere::SND_HIT), 0);
}

TEST_F(DragonTest, StageResetInTheMiddleOfStageOneRestoresItsStartingTailBarAndPathFlying) {
    Ruzidedere* r = Dragon();
    r->stage = 1;
    // A state the fight can really reach: 18 - 11 = 7 hits into the stage, which is two full
    // sections of three, so 8 - 2 = 6 are left.
    r->health = 11;
    r->tailCount = 6;
    r->SetState(Ruzidedere::STATE_FLY_ABOVE, true);
    QEMessage reset;
    reset.id = Ruzidedere::MSG_STAGE_RESET;
    r->Message(&reset);
    EXPECT_EQ(r->stage, 1);
    // The stage's starting hits, 18 with the defaults: the stage then ends
    // at 9 with its three sections gone, as a stage played through does.
    EXPECT_EQ(r->health, 18);
    EXPECT_EQ(r->tailCount, 8);
    // The bar's value is a share of its maximum, here 0.75, and not a count of hits.
    EXPECT_NEAR(r->healthBar.value, 18.0f / 24.0f, 1e-5f);
    EXPECT_EQ(r->GetState(), Ruzidedere::STATE_PATH_FLY_AND_FIRE);
    EXPECT_FALSE(r->bFlinching);
    // The tail is lost from the high indices down, so eight sections left means spheres 0 to 7 on
    // and 8 and 9 off. The count was written directly above, so the reset itself has to bring the
    // spheres in line with it.
    for (int i = 0; i < Ruzidedere::TAIL; i++) {
        EXPECT_EQ(r->tailInfo[i].enabled != 0, i < 8) << i;
    }
}

TEST_F(DragonTest, DuringACutsceneTheDragonNeitherMovesNorDrawsNorCountsDown) {
    CutsceneSystemDouble cutscenes;
    cutscenes.bPlaying = true;
    gb.pCutsceneSystem = &cutscenes;
    Ruzidedere* r = Dragon();
    // Neither the 1 s a stage starts with nor the 2 s a hit gives, so a timer that was set anew
    // would show as clearly as one that ran.
    r->invincibleTimer = 1.5f;
    r->bHitThisFrame = true;
    const QEVector3 at = r->position;
    const int state = r->GetState();
    Frames(r, 30);
    r->Draw();
    EXPECT_FLOAT_EQ(r->invincibleTimer, 1.5f);
    EXPECT_EQ(r->position.y, at.y);
    EXPECT_EQ(r->GetState(), state);
    EXPECT_TRUE(r->bHitThisFrame) << "nothing drawn, so the flash waits";
    // The same dragon goes on as soon as the cutscene stops, which shows that the cutscene alone
    // was holding it.
    cutscenes.bPlaying = false;
    r->Update();
    EXPECT_LT(r->invincibleTimer, 1.5f);
}

TEST_F(DragonTest, ATailLossRipplesFromTheTipOneBlastATenthApartThenTheTipRegrows) {
    Ruzidedere* r = Dragon();
    r->invincibleTimer = 0.0f;
    bangs.clear();
    // Started directly and not by a third hit, so health stays at 24 throughout. The first blast
    // comes with the call itself, before any update.
    r->TailSectionExplodeInit();
    ASSERT_EQ(bangs.size(), 1u);
    int frames = 0;
    // The end of the ripple is told by the timer being exactly zero; the limit of 100 frames keeps
    // a ripple that never ends from hanging the run.
    while (r->explodeTimer != 0.0f && frames < 100) {
        EXPECT_TRUE(r->bFlinching);
        r->Update();
        frames++;
    }
    EXPECT_EQ(bangs.size(), 10u) << "one per section left";
    EXPECT_NEAR((float)frames / 30.0f, 1.0f, 0.1f);
    EXPECT_EQ(r->tailCount, 9);
    EXPECT_FALSE(r->bFlinching);
    EXPECT_FALSE(r->tailInfo[9].enabled) << "the old tip's sphere is gone";
    EXPECT_TRUE(r->bTipAttached);
    EXPECT_FLOAT_EQ(r->tipScale, 0.1f);
    r->Update();
    // The tip grows by a tenth of its own size each update and is held at 1. From 0.1 it gets
    // there on the 25th step, as 1.1 to the 25th is about 10.8; adding a fixed 0.01 would have
    // reached only 0.41 after the 31 updates made here.
    EXPECT_NEAR(r->tipScale, 0.11f, 1e-6f);
    Frames(r, 30);
    EXPECT_FLOAT_EQ(r->tipScale, 1.0f);
    // While it ripples, hits change nothing.
    r->TailSectionExplodeInit();
    TailHit(r, 0);
    EXPECT_EQ(r->health, 24);
}

TEST_F(DragonTest, TheStageQueriesAnswerTheFlyUnderAndHoverStates) {
    Ruzidedere* r = Dragon();
    struct Case {
        int stage, state;
        bool final, hover;
    };
    // The final query needs both the last stage and a fly-under state: diving down in stage 2
    // answers yes, diving up in stage 2 or matching in stage 1 no. The hover query is answered yes
    // in stage 1 as well as in stage 2.
    const Case cases[] = {
        {2, Ruzidedere::STATE_FLY_UNDER_MOVE_BEHIND, true, false},
        {2, Ruzidedere::STATE_DIVE_DOWN, true, false},
        {2, Ruzidedere::STATE_DIVE_UP, false, false},
        {1, Ruzidedere::STATE_FLY_UNDER_MATCH, false, false},
        {1, Ruzidedere::STATE_FLY_ABOVE, false, true},
        {2, Ruzidedere::STATE_ATTACK_FIRE_LASER, false, true},
        {0, Ruzidedere::STATE_PATH_FLY, false, false},
    };
    for (const Case& c : cases) {
        r->stage = c.stage;
        // Written straight into the state machine, so that the queries see the state without a
        // change of state through SetState.
        r->fsm.current = c.state;
        // Fresh messages for each case, so no flag carries over from the one before. C++ reserves
        // the word final only in certain places, so it can name a variable.
        TestFlagMsg final(Ruzidedere::MSG_FINAL_STAGE_QUERY), hover(Ruzidedere::MSG_HOVER_STAGE_QUERY);
        r->Message(&final);
        r->Message(&hover);
        EXPECT_EQ(final.bFlag != 0, c.final) << c.stage << " " << c.state;
        EXPECT_EQ(hover.bFlag != 0, c.hover) << c.stage << " " << c.state;
    }
    r->fsm.current = Ruzidedere::STATE_PATH_FLY;
}

TEST_F(DragonTest, TailSubObjectNamesAreReadFromCharacterFourteenWithinZeroToNine) {
    struct Case {
        const char* name;
        int section;
    };
    // "A331_M_segment" is exactly 14 characters long, so the number starts at its terminator and
    // reads as 0. One character less is too short to look at, and 12 lies past the last section,
    // 9.
    const Case cases[] = {
        {"A331_M_segment03", 3}, {"A331_M_segment09", 9}, {"A331_M_segment", 0},
        {"A331_M_segment12", -1}, {"A331_M_segmen", -1},  {"A331_M_segment-1", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ruzidedere::TailSectionOfName(c.name), c.section) << c.name;
    }
    EXPECT_EQ(Ruzidedere::TailSectionOfName(nullptr), -1);
}

TEST_F(DragonTest, CountsPastTheFanOrTheTailAreHeldAtLoad) {
    struct Case {
        std::string lines;
        int volley, burst, health, c0, c1, c2;
    };
    // The volley is held to 0..9, the burst to 0..10 and a section's health to 1..100000. The
    // stages share the ten sections in order: of 9, 4 and -1 the first takes 9, the second gets
    // the 1 left over and the third 0. Without the upper limit on health, 2000000000 times the
    // sections lost would overflow a 32-bit int.
    const Case cases[] = {
        {"", 9, 5, 3, 2, 3, 3},
        {"iAttack1NumFireballs = 12\niAttack2NumFireballs = 11\n", 9, 10, 3, 2, 3, 3},
        {"iAttack1NumFireballs = -1\niAttack2NumFireballs = -4\n", 0, 0, 3, 2, 3, 3},
        {"TailSectionHealth = 0\nStage1TailCount = 9\nStage2TailCount = 4\nStage3TailCount = -1\n", 9, 5, 1, 9, 1,
         0},
        {"TailSectionHealth = 2000000000\n", 9, 5, 100000, 2, 3, 3},
    };
    for (const Case& c : cases) {
        RuzidedereDescriptor* d = DragonType(c.lines);
        EXPECT_EQ(d->attack1NumFireballs, c.volley) << c.lines;
        EXPECT_EQ(d->attack2NumFireballs, c.burst) << c.lines;
        EXPECT_EQ(d->tailSectionHealth, c.health) << c.lines;
        EXPECT_EQ(d->stageTailCount[0], c.c0) << c.lines;
        EXPECT_EQ(d->stageTailCount[1], c.c1) << c.lines;
        EXPECT_EQ(d->stageTailCount[2], c.c2) << c.lines;
        // Whatever the script asks for, the stages together must not take more sections than the
        // tail has.
        EXPECT_LE(d->TotalTailLoss(), Ruzidedere::TAIL);
    }
}

TEST_F(DragonTest, WithoutAPathOrWithOneOfNoLengthTheDragonHoversAtItsPlacement) {
    // A spline path whose two points are one: no length to fly.
    PXSplinePathSegmentProp flat;
    flat.pDescriptor = nullptr;
    flat.Init();
    QEIni* ini = maker.Ini("[p]\nwaypoints {\n  waypoint = 500 3000 500\n  waypoint = 500 3000 500\n}\n");
    for (QEIniLine* l = ini->GetNextLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
        flat.LoadLine(l);
    }
    flat.LoadDone();
    flat.id = 61;
    // Registered under its id, so that "pathID = 61" below can find it.
    QESceneManager::PropResolver_Add(&flat, "flat");
    for (const char* placement : {"pos = 0 3000 0\n", "pos = 0 3000 0\npathID = 61\n"}) {
        Ruzidedere* r = Dragon(nullptr, placement);
        // The path is there in the second case but is refused for having no length. The dragon
        // then keeps its placement at x = 0 and is not moved to the path's point at 500.
        EXPECT_FALSE(r->HasPath()) << placement;
        Frames(r, 60);
        EXPECT_FLOAT_EQ(r->position.x, 0.0f) << placement;
        EXPECT_FLOAT_EQ(r->position.z, 0.0f) << placement;
        // A heading taken from two equal points could divide by a zero length, and a yaw that is
        // not a number would spread into the matrices.
        EXPECT_TRUE(std::isfinite(r->yaw));
    }
    // The dragons go first, while the path they were placed with still exists; the path is a local
    // object and must also leave the resolver before it goes out of scope.
    maker.Clear();
    QESceneManager::PropResolver_Remove(&flat);
    flat.Deinit();
}

TEST_F(DragonTest, TailMeshesAreTakenFromCharacterFourteenAndOthersSkipped) {
    Ruzidedere* r = Dragon(DragonType("", "P_DragonTail", "P_DragonTail"));
    ASSERT_NE(r->pModel, nullptr);
    // The values are the model's boxes in the order they were added: box 2 has no number and
    // becomes section 0, box 1 is section 3 and box 5 section 7. The capital S of box 5 does not
    // matter, since the name is read only from character 14 on. Sections without a mesh hold -1.
    const int expect[Ruzidedere::TAIL] = {2, -1, -1, 1, -1, -1, -1, 5, -1, -1};
    for (int i = 0; i < Ruzidedere::TAIL; i++) {
        EXPECT_EQ(r->tailSubObjects[i], expect[i]) << "section " << i;
    }
}

TEST_F(DragonTest, EveryTailHitThrowsFiveDebrisPiecesAndAnExplosionNone) {
    Ruzidedere* r = Dragon();
    RuzidedereDebriPS* debris = (RuzidedereDebriPS*)RuzidedereDebriPS_Create(nullptr);
    QEBaseParticleSystemDescriptor type;
    type.Init();
    // The system was created without a type, so the test lends it one before Init.
    debris->pDescriptor = &type;
    debris->Init();
    debris->SimpleMessage(-3);
    r->debrisPS = debris;
    r->invincibleTimer = 0.0f;
    TailHit(r, 4); // counted
    EXPECT_EQ(r->health, 23);
    EXPECT_EQ(debris->particleCount, 5);
    TailHit(r, 4); // invincible: debris all the same
    EXPECT_EQ(debris->particleCount, 10);
    r->invincibleTimer = 0.0f;
    // Timer and flinch are both cleared so that the blast counts; the debris staying at 10 then
    // comes from its being an explosion and not from its being refused.
    r->bFlinching = false;
    ExplodeMsg blast;
    r->Message(&blast);
    EXPECT_EQ(r->health, 22);
    EXPECT_EQ(debris->particleCount, 10);
    // The test owns the system, so the dragon has to let go of it before it is deleted; the dragon
    // itself lives on until TearDown. The type is closed last because the system points at it.
    r->debrisPS = nullptr;
    debris->Deinit();
    delete debris;
    type.Deinit();
}

TEST_F(DragonTest, StageZeroCirclesItsSplinePathAtItsBaseHeightGatheringSpeedTo300) {
    PXSplinePathSegmentProp loop;
    loop.pDescriptor = nullptr;
    loop.Init();
    QEIni* ini = maker.Ini("[p]\nwaypoints {\n  waypoint = 0 0 0\n  waypoint = 6000 0 0\n"
                           "  waypoint = 6000 0 -6000\n  waypoint = 0 0 -6000\n}\n");
    for (QEIniLine* l = ini->GetNextLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
        loop.LoadLine(l);
    }
    loop.LoadDone();
    loop.id = 62;
    QESceneManager::PropResolver_Add(&loop, "loop");
    Ruzidedere* r = Dragon(nullptr, "pos = 50 3000 50\npathID = 62\n");
    ASSERT_TRUE(r->HasPath());
    // The height comes from the placement and not from the path, whose points all lie at 0; x and
    // z come from the path.
    EXPECT_FLOAT_EQ(r->baseHeight, 3000.0f);
    EXPECT_NEAR(r->position.x, 0.0f, 1e-3f) << "placed on the path's first point";
    // A static shared by all dragons, so a speed left by an earlier one would otherwise carry over
    // into this flight.
    Ruzidedere::fSplineAccel = 0.0f;
    QEVector3 last = r->position;
    for (int i = 0; i < 150; i++) {
        r->Update();
        const QEVector3 step = r->position - last;
        // Full speed is 300 / 30 = 10 units a frame; a tenth more is allowed, and a little for
        // rounding.
        EXPECT_LE(sqrtf(step.Dot()), 300.0f / 30.0f * 1.1f + 1e-3f) << i;
        EXPECT_FLOAT_EQ(r->position.y, 3000.0f);
        last = r->position;
    }
    EXPECT_FLOAT_EQ(Ruzidedere::fSplineAccel, 300.0f);
    // At no more than 11 units a frame, 150 frames cover at most 1650 of the 6000 along the first
    // side, so the dragon cannot have come round the corner yet.
    EXPECT_GT(r->position.x, 500.0f) << "on its way east along the first side";
    EXPECT_EQ(r->GetState(), Ruzidedere::STATE_PATH_FLY);
    maker.Clear();
    QESceneManager::PropResolver_Remove(&loop);
    loop.Deinit();
}

TEST_F(DragonTest, TheRadarWalkSkipsTypesOfChunksOutOfPlayAndSurvivesHeadAndMiddleUnlinking) {
    Ruzidedere_InstallServices();
    RuzidedereDescriptor* a = DragonType();
    RuzidedereDescriptor* b = DragonType();
    RuzidedereDescriptor* c = DragonType();
    // Starts with null and hands back each type found to get the next, until null comes back.
    auto walk = [] {
        std::vector<QEPropDescriptor*> seen;
        for (QEPropDescriptor* d = gPropServices.RuzidedereNextDesc(nullptr); d;
             d = gPropServices.RuzidedereNextDesc(d)) {
            seen.push_back(d);
        }
        return seen;
    };
    // The newest type comes first, as each is linked in at the head. The inner parentheses keep
    // the macro from splitting the list at its commas.
    EXPECT_EQ(walk(), (std::vector<QEPropDescriptor*>{c, b, a}));
    auto away = std::make_unique<QEDistanceLevelChunk>(); // not ready
    c->pChunk = away.get();
    // c is the head of the list, so the walk has to step over it from the very start and not stop
    // there. A type without a chunk counts as in play.
    EXPECT_EQ(walk(), (std::vector<QEPropDescriptor*>{b, a}));
    c->pChunk = nullptr;
    // b is unlinked from the middle and then c from the head; after the second the list's start
    // must move to a, and a must no longer point back.
    b->Deinit();
    EXPECT_EQ(walk(), (std::vector<QEPropDescriptor*>{c, a}));
    c->Deinit();
    EXPECT_EQ(walk(), (std::vector<QEPropDescriptor*>{a}));
    EXPECT_EQ(RuzidedereDescriptor::pFirstDesc, a);
    EXPECT_EQ(a->pPrevDesc, nullptr);
}

} // namespace
