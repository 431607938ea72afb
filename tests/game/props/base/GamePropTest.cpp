/*
 * Drives the shared behaviour of gameplay props through their messages: mission gating, the chrono
 * slow-down, ice crystals, mech punches, switching, and updates handed to a controller. The
 * fixture fills gCharacterServices with lambdas that stand in for the crystal, distortion and
 * boomerang code and reach the fixture through gWorld. Props come from a PropMaker, and time moves
 * as a test sets gb.gameTime or steps it along with Update. A controller has to be in the prop
 * resolver before the props that name it are resolved. TearDown takes the props down before the
 * services they may call.
 */
#include "game/props/base/GameProp.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/PlatformObject.h"
#include "game/flow/ProgressFixture.h"
#include "game/props/base/ControllerProp.h"
#include "game/props/PropMaker.h"

namespace {

const float kDt = 1.0f / 60.0f;

// A gameplay prop that records the step its own update sees.
class RecordingProp : public GameProp {
public:
    // Runs inside the prop's Update, so the step stored is the one chrono has scaled, not the
    // global one the test set. A prop given pOrder also adds its tag to a list it shares with
    // others.
    void PropUpdate() override {
        steps.push_back(gUpdateTimeDelta);
        if (pOrder) {
            pOrder->push_back(tag);
        }
    }
    std::vector<float> steps;
    std::vector<int>* pOrder = nullptr;
    int tag = 0;
};

// A pooled crystal: its own link field, its host, what it heard.
class FakeCrystal : public QEProp {
public:
    FakeCrystal() { matrix.SetIdentity(); }
    void Message(QEMessage* m) override {
        if (m->id == MSG_SHATTER) {
            shatters++;
            Leave();
        }
    }
    // The host is cleared before it is told, so a call coming back here during the message sends
    // nothing twice. A null host also marks the crystal as free for the next spawn.
    void Leave() {
        if (host) {
            RemoveIceMessage remove;
            remove.pCrystal = this;
            QEProp* h = host;
            host = nullptr;
            h->Message(&remove);
        }
    }
    Matrix matrix;
    // Its address is handed out by the IceCrystalLink service, which lets a host chain its
    // crystals through the crystals themselves.
    QEProp* link = nullptr;
    QEProp* host = nullptr;
    int shatters = 0;
    int destroys = 0;
};

class GamePropWorld;
// The service lambdas capture nothing, so they find the running fixture through this pointer.
GamePropWorld* gWorld = nullptr;

class GamePropWorld : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        Load();
        gWorld = this;
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = kDt;
        gb.gameTime = 0.0f;
        gCharacterServices = {};
        QESceneManager::PropResolver_Init();
        for (FakeCrystal& c : crystals) {
            // Lets a host read where the crystal stands, which the distance rule between crystals
            // depends on.
            c.pLocalToWorld = &c.matrix;
        }
        gCharacterServices.IceCrystalLink = [](QEProp* c) { return &static_cast<FakeCrystal*>(c)->link; };
        gCharacterServices.SpawnIceCrystal = [](QEPropDescriptor*, const QEVector3& pos, const QEVector3&, QEProp* host,
                                                float) -> QEProp* {
            // Takes the first crystal without a host, so one that has left is used again before
            // later ones. With all eight taken the answer is null.
            for (FakeCrystal& c : gWorld->crystals) {
                if (!c.host) {
                    c.host = host;
                    c.link = nullptr;
                    c.matrix.SetTranslation(pos);
                    return &c;
                }
            }
            return nullptr;
        };
        // Counted apart from shattering, so a test can tell which of the two ways a crystal went.
        // Leave then sends the removal to the host.
        gCharacterServices.DestroyIceCrystal = [](QEProp* c) {
            static_cast<FakeCrystal*>(c)->destroys++;
            static_cast<FakeCrystal*>(c)->Leave();
        };
        // The handle is just an address that is not null; what matters is the count, which is back
        // at 0 when each distortion opened was also released.
        gCharacterServices.AddChronoParticle = [](Model*, const QEVector3*) -> void* {
            gWorld->chronoOpen++;
            return &gWorld->chronoOpen;
        };
        gCharacterServices.RemoveChronoParticle = [](void*) { gWorld->chronoOpen--; };
        gCharacterServices.BoomerangHasAbility = [](QEProp* b, u32 ability) {
            return b == &gWorld->chronoRang && ability == BOOMERANG_ABILITY_CHRONO;
        };
        gCharacterServices.BoomerangChronoMultiplier = [](QEProp*) { return gWorld->stoneFactor; };
    }
    void TearDown() override {
        // Comes first so that whatever the props give back on the way out still finds the
        // services, the resolver and gWorld.
        maker.Clear();
        QESceneManager::PropResolver_Deinit();
        gCharacterServices = {};
        gUpdateTimeDelta = savedDt;
        gWorld = nullptr;
        ProgressFixture::TearDown();
    }
    GamePropDescriptor* Type(const std::string& lines = "") {
        return maker.Type<GamePropDescriptor, RecordingProp>(lines);
    }
    // Loaded from its placement lines as a chunk loads it; not yet resolved.
    template <class P = RecordingProp> P* Place(QEPropDescriptor* d, const std::string& lines = "", int id = 0) {
        P* p = maker.Load<GamePropDescriptor, P>(d, lines);
        // An id of 0 means the prop is not registered, so no other prop can find it through the
        // resolver.
        if (id > 0) {
            p->id = id;
            QESceneManager::PropResolver_Add(p, "");
        }
        return p;
    }
    template <class P = RecordingProp> P* Make(QEPropDescriptor* d, const std::string& lines = "") {
        P* p = Place<P>(d, lines);
        p->Resolve();
        p->Reset();
        return p;
    }
    ControllerProp* Controller(int id, int count) {
        QEPropDescriptor* d = new ControllerPropDescriptor();
        d->Init();
        d->LoadDone();
        maker.Adopt(d);
        // Raw memory and placement new match how the maker destroys a prop, by destructor call and
        // ::operator delete. The descriptor above uses plain new because the maker deletes it.
        ControllerProp* c = new (::operator new(sizeof(ControllerProp))) ControllerProp();
        c->pDescriptor = d;
        c->Init();
        // Set between Init and LoadDone, the place where placement lines would be read.
        c->propCount = count;
        c->LoadDone();
        c->id = id;
        QESceneManager::PropResolver_Add(c, "");
        maker.Adopt(c);
        return c;
    }
    void Frames(GameProp* p, float seconds) {
        // Rounds to whole steps, so 0.2 s makes 12 updates and 11.9 s makes 714. The clock moves
        // before each update, which therefore sees the new time.
        for (int i = 0, n = (int)(seconds / kDt + 0.5f); i < n; i++) {
            gb.gameTime += kDt;
            p->Update();
        }
    }
    void Send(GameProp* p, int id) {
        QESimpleMessage m;
        m.id = id;
        m.data = 0;
        p->Message(&m);
    }
    void Rang(GameProp* p, QEProp* boomerang, BoomerangMessage* out = nullptr) {
        BoomerangMessage m;
        m.pBoomerang = boomerang;
        p->Message(&m);
        // Props answer by writing into the message, so a copy is handed out for tests that check
        // the reply.
        if (out) {
            *out = m;
        }
    }

    float savedDt = 0.0f;
    int chronoOpen = 0;
    float stoneFactor = 0.0f;
    QEProp chronoRang = {};
    QEProp plainRang = {};
    FakeCrystal crystals[8];
    PropMaker maker;
};

// ------------------------------------------------------------------ mission gating

TEST_F(GamePropWorld, GatingFollowsEveryStatusByTheRoleTheMissionIsNamedUnder) {
    GamePropDescriptor* d = Type();
    // Before holds at status 0, during from 1 to 7, after at 8 and 9. Retry covers the same range
    // as during, but only once the mission has been completed. The last row names one mission in
    // two roles, and the prop is on when either of them holds.
    struct Role {
        const char* lines;
        bool enabled[10];      // status 0..9, never completed
        bool enabledRetry[10]; // status 0..9 after a completion
    } roles[] = {
        {"beforeMissionID = m52", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"missionID = m52", {0, 1, 1, 1, 1, 1, 1, 1, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {"afterMissionID = m52", {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
        {"retryMissionID = m52", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {"beforeMissionID = m52\nafterMissionID = m52", {1, 0, 0, 0, 0, 0, 0, 0, 1, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
    };
    Mission* m = FindMission("m52");
    for (const Role& r : roles) {
        // One prop goes through all twenty combinations, so Reset has to turn it back on as well
        // as off.
        GameProp* p = Make(d, r.lines);
        for (int completions = 0; completions < 2; completions++) {
            for (int status = 0; status <= 9; status++) {
                m->status = status;
                m->completionCount = completions;
                p->Reset();
                const bool expected = completions ? r.enabledRetry[status] : r.enabled[status];
                EXPECT_EQ(!p->IsDisabled(), expected) << r.lines << " status " << status << " completions " << completions;
            }
        }
    }
}

TEST_F(GamePropWorld, MissionAndRetryKeysTakeTheLaterLineAndNoIdsLeaveTheStateAlone) {
    GamePropDescriptor* d = Type();
    const int m52 = Id("m52"), m2 = Id("m2");
    GameProp* a = Make(d, "missionID = m52\nretryMissionID = m2");
    EXPECT_EQ(a->missionIds.during, m52);
    EXPECT_EQ(a->missionIds.retry, m2);
    // missionID fills both the during and the retry id. Read second, it overwrites the m2 set by
    // the line before; in the first prop the retry line came second and kept m2.
    GameProp* b = Make(d, "retryMissionID = m2\nmissionID = m52");
    EXPECT_EQ(b->missionIds.during, m52);
    EXPECT_EQ(b->missionIds.retry, m52);
    GameProp* c = Make(d, "missionID = none\nControllerPropID = 0");
    EXPECT_EQ(c->missionIds.during, 0);
    // Tried from both states, so a Reset that forced the prop either on or off would fail one of
    // the two checks.
    c->Disable();
    FindMission("m52")->status = Mission::ACTIVATED;
    c->Reset();
    EXPECT_TRUE(c->IsDisabled()) << "no ids: gating keeps the prop as it is";
    c->Enable();
    c->Reset();
    EXPECT_FALSE(c->IsDisabled());
}

TEST_F(GamePropWorld, AChangeHeldOverACutsceneIsAppliedAtItsStopAndASecondChangeReplacesIt) {
    GamePropDescriptor* d = Type();
    Mission* m = FindMission("m52");
    m->status = Mission::UNAVAILABLE;
    GameProp* p = Make(d, "missionID = m52");
    ASSERT_TRUE(p->IsDisabled());
    m->status = Mission::ACTIVATED;
    // The last value marks a cutscene as started, which makes the prop hold the change back
    // instead of applying it.
    MissionChangedMessage change = {MSG_MISSION_CHANGED, Id("m52"), Mission::ACTIVATED, 1};
    p->Message((QEMessage*)&change);
    EXPECT_TRUE(p->IsDisabled()) << "the cutscene still plays";
    Send(p, MSG_CUTSCENE_STOP);
    EXPECT_FALSE(p->IsDisabled());
    EXPECT_FALSE(p->bMissionChangePending);
    // -1 stands for no pending change.
    EXPECT_EQ(p->pendingMissionId, -1);

    // Another mission's change during the cutscene replaces the pending one.
    m->status = Mission::COMPLETED;
    p->Message((QEMessage*)&change);
    MissionChangedMessage other = {MSG_MISSION_CHANGED, Id("m2"), Mission::ACTIVATED, 1};
    p->Message((QEMessage*)&other);
    // There is room for one pending id, so the change of m52 is lost here. Its status of COMPLETED
    // would have turned the prop off, yet the stop below leaves it on.
    EXPECT_EQ(p->pendingMissionId, Id("m2"));
    Send(p, MSG_CUTSCENE_STOP);
    EXPECT_FALSE(p->IsDisabled()) << "m2 is not the prop's: nothing re-evaluated";

    // Without a cutscene the change applies at once.
    change.bCutsceneStarted = 0;
    // The message still says ACTIVATED while the mission itself is COMPLETED, and the prop goes
    // off: the message names the mission, but gating reads the status from the mission.
    p->Message((QEMessage*)&change);
    EXPECT_TRUE(p->IsDisabled());
}

// ------------------------------------------------------------------ chrono

TEST_F(GamePropWorld, ChronoFreezesTheOwnUpdateForTwelveSecondsAndARefreshExtendsIt) {
    RecordingProp* plain = Make(Type());
    Rang(plain, &chronoRang);
    EXPECT_FALSE(plain->ChronoActive()) << "a type without bChronorangable";
    EXPECT_EQ(chronoOpen, 0);

    stoneFactor = 0.0f; // stone level 3
    RecordingProp* p = Make(Type("bChronorangable = true"));
    Rang(p, &chronoRang);
    ASSERT_TRUE(p->ChronoActive());
    EXPECT_EQ(p->chronoFactor, 0.0f);
    // The prop's own update keeps running during the freeze, with a step of 0, which is why the
    // list of steps is not empty.
    Frames(p, 10.0f);
    EXPECT_EQ(p->localTime, 0.0f);
    for (float s : p->steps) {
        ASSERT_EQ(s, 0.0f);
    }
    // The scaled step must not outlast the prop's update, or the props updated after it would slow
    // down too.
    EXPECT_EQ(gUpdateTimeDelta, kDt) << "the step is restored";
    Rang(p, &chronoRang); // 10 s later: 12 s from now
    // The second hit moves the end from 12 s to 22 s. At 10 + 11.9 = 21.9 s the prop is still
    // frozen, and the next 0.2 s go past the end.
    Frames(p, 11.9f);
    EXPECT_TRUE(p->ChronoActive());
    EXPECT_EQ(p->localTime, 0.0f);
    Frames(p, 0.2f);
    EXPECT_FALSE(p->ChronoActive());
    EXPECT_EQ(chronoOpen, 0) << "the distortion went back to its pool";
    p->steps.clear();
    Frames(p, 0.5f);
    EXPECT_EQ(p->steps.back(), kDt);
    EXPECT_GT(p->localTime, 0.4f);
}

TEST_F(GamePropWorld, ChronoWithoutAChronoBoomerangUsesAFifthAndResetReleasesTheEffect) {
    RecordingProp* p = Make(Type("bChronorangable = true"));
    ChronoEffectMessage direct;
    direct.pProp = p;
    p->Message(&direct);
    ASSERT_TRUE(p->ChronoActive());
    // The boomerang service would answer 0 here, so 0.2 shows it was not asked. One second of
    // frames then adds 0.2 s of local time.
    EXPECT_FLOAT_EQ(p->chronoFactor, 0.2f);
    Frames(p, 1.0f);
    EXPECT_NEAR(p->localTime, 0.2f, 1e-4f);
    EXPECT_EQ(gUpdateTimeDelta, kDt);
    // Done one second in, with eleven still to run, so the release has to come from Reset and not
    // from the effect ending.
    p->Reset();
    EXPECT_FALSE(p->ChronoActive());
    EXPECT_EQ(chronoOpen, 0) << "Reset releases the distortion instead of leaking it";
    EXPECT_EQ(p->localTime, 0.0f);
}

TEST_F(GamePropWorld, ABoomerangAlwaysGetsTheReplyButOnlyAnUpdatingPropIsSlowed) {
    RecordingProp* p = Make(Type("bChronorangable = true"));
    Send(p, PROPFLAG_MSG_UPDATE_OFF);
    ASSERT_FALSE(p->flags & PROPFLAG_UPDATING);
    BoomerangMessage reply;
    Rang(p, &chronoRang, &reply);
    // The reply is filled in even with updating off; that switch holds back the slow-down alone.
    EXPECT_EQ(reply.hitSound, 29);
    EXPECT_FALSE(p->ChronoActive());
    Send(p, PROPFLAG_MSG_UPDATE_ON);
    Rang(p, &plainRang, &reply);
    EXPECT_EQ(reply.hitSound, 29);
    EXPECT_FALSE(p->ChronoActive()) << "a boomerang without the chrono ability";
    Rang(p, &chronoRang);
    EXPECT_TRUE(p->ChronoActive());
}

// ------------------------------------------------------------------ ice

QECollisionResult HitOn(GameProp* p, const QEVector3& at) {
    QECollisionResult r;
    r.Init();
    r.hit = 1;
    r.pos = at;
    r.normal = QEVector(0.0f, 1.0f, 0.0f);
    // Ties the hit to the prop in both steps, result to collision info and info to prop, so that a
    // receiver can get from the hit to its host.
    r.info = &p->collisionInfo;
    p->collisionInfo.prop = p;
    return r;
}

TEST_F(GamePropWorld, ANewCrystalWithinAHundredShattersTheOlderAndResetDestroysTheRest) {
    GameProp* p = Make(Type());
    // Only the third lands near another crystal: 60 from the first, under the limit of 100, and
    // 240 from the second.
    QECollisionResult hits[3] = {HitOn(p, QEVector(0, 0, 0)), HitOn(p, QEVector(300, 0, 0)),
                                 HitOn(p, QEVector(60, 0, 0))};
    for (QECollisionResult& r : hits) {
        SpawnIceMessage spawn;
        spawn.pResult = &r;
        p->Message(&spawn);
        EXPECT_NE(spawn.pSpawned, nullptr);
    }
    EXPECT_EQ(crystals[0].shatters, 1) << "the third is 60 from the first";
    EXPECT_EQ(crystals[1].shatters, 0);
    EXPECT_EQ(p->IceCrystalCount(), 2);
    // The newest crystal stands at the head of the list.
    EXPECT_EQ(p->pIceCrystals, &crystals[2]);
    p->Reset();
    EXPECT_EQ(p->IceCrystalCount(), 0);
    // Reset uses the destroy service, so the shatter counts stay as they were and the two
    // remaining crystals are counted here.
    EXPECT_EQ(crystals[1].destroys + crystals[2].destroys, 2);
    EXPECT_EQ(crystals[1].host, nullptr);

    // A crystal whose host is someone else's is not taken off this one.
    RemoveIceMessage stray;
    stray.pCrystal = &crystals[5];
    p->Message(&stray);
    EXPECT_EQ(p->IceCrystalCount(), 0);
}

// A crystal that does not answer with 154 cannot hold its host's take-down:
// as many rounds as the host held crystals, then the list is dropped.
TEST_F(GamePropWorld, DestroyingCrystalsThatNeverLeaveEndsAfterOneRoundEach) {
    GameProp* p = Make(Type());
    for (float x : {0.0f, 500.0f}) {
        QECollisionResult hit = HitOn(p, QEVector(x, 0, 0));
        SpawnIceMessage spawn;
        spawn.pResult = &hit;
        p->Message(&spawn);
    }
    ASSERT_EQ(p->IceCrystalCount(), 2);
    // Counts but never calls Leave, so the host's list does not shrink. A loop waiting for an
    // empty list would not end; one bounded by the number of crystals held stops after two calls.
    gCharacterServices.DestroyIceCrystal = [](QEProp* c) { static_cast<FakeCrystal*>(c)->destroys++; };
    p->DestroyIceCrystals();
    EXPECT_EQ(p->IceCrystalCount(), 0);
    EXPECT_EQ(crystals[0].destroys + crystals[1].destroys, 2);
}

TEST_F(GamePropWorld, OnAShatterAtOnceMaterialEveryCrystalGoesAtOnceAndShatterEmptiesTheList) {
    GameProp* glass = Make(Type("materialID = 512"));
    QECollisionResult r = HitOn(glass, QEVector(0, 0, 0));
    SpawnIceMessage spawn;
    spawn.pResult = &r;
    glass->Message(&spawn);
    EXPECT_EQ(crystals[0].shatters, 1);
    EXPECT_EQ(glass->IceCrystalCount(), 0);

    GameProp* p = Make(Type());
    // Placed 500 apart, so none shatters another on arrival.
    for (float x : {0.0f, 500.0f, 1000.0f}) {
        QECollisionResult hit = HitOn(p, QEVector(x, 0, 0));
        SpawnIceMessage s;
        s.pResult = &hit;
        p->Message(&s);
    }
    ASSERT_EQ(p->IceCrystalCount(), 3);
    Send(p, MSG_SHATTER);
    EXPECT_EQ(p->IceCrystalCount(), 0);
    // Three from this prop and one from the glass. The glass crystal had left its host, so the
    // first spawn here took the same one again and it shattered twice.
    EXPECT_EQ(crystals[0].shatters + crystals[1].shatters + crystals[2].shatters, 4);
}

// ------------------------------------------------------------------ mech punch

TEST_F(GamePropWorld, PunchesPlayOnceAWindowAndTheFirstAfterTheWindowOnlyReArms) {
    GamePropDescriptor* d = Type();
    d->sndHitByRadizu = 3;
    GameProp* p = Make(d);
    // The punch at 0 plays and opens a window up to 0.2. At 0.1 the latch stays up without a new
    // sound. At 0.25 the window is over and the punch just drops the latch, so the one at 0.3
    // plays again, with a window ending at 0.5.
    struct Step {
        float at;
        bool bLatched; // a sound was played when the latch goes up
    } steps[] = {{0.0f, true}, {0.1f, true}, {0.25f, false}, {0.3f, true}};
    for (const Step& s : steps) {
        gb.gameTime = s.at;
        RadizuPunchMsg punch;
        p->Message(&punch);
        EXPECT_EQ(p->bPunchLatch, s.bLatched) << s.at;
    }
    EXPECT_FLOAT_EQ(p->punchSoundTime.endTime, 0.5f);
    RadizuPunchMsg other;
    other.word = 1; // another attack kind
    // Well past the window, where a punch of the right kind would drop the latch; that it stays up
    // shows the message was not handled.
    gb.gameTime = 1.0f;
    p->Message(&other);
    EXPECT_TRUE(p->bPunchLatch) << "ignored";
}

// ------------------------------------------------------------------ switching

TEST_F(GamePropWorld, EnableDisableAndFunctionOffSwitchTheFlagsAndKeepTheControllerBit) {
    ControllerProp* c = Controller(40, 4);
    GameProp* p = Place(Type(), "ControllerPropID = 40");
    p->Resolve();
    p->Reset();
    ASSERT_TRUE(p->flags & GameProp::FLAG_CONTROLLED);
    Send(p, PROPFLAG_MSG_DISABLE);
    EXPECT_EQ(p->flags & PROPFLAG_ENABLED, 0u);
    EXPECT_EQ(p->collisionInfo.enabled, 0);
    Send(p, PROPFLAG_MSG_ENABLE);
    // Compared with the whole mask, since a plain truth test would pass with a single one of its
    // bits set.
    EXPECT_EQ(p->flags & PROPFLAG_ENABLED, (u32)PROPFLAG_ENABLED);
    EXPECT_EQ(p->collisionInfo.enabled, 1);
    EXPECT_TRUE(p->flags & GameProp::FLAG_CONTROLLED) << "the chunk still leaves the update to the controller";
    Send(p, PROPFLAG_MSG_FUNCTION_ON);
    Send(p, PROPFLAG_MSG_FUNCTION_OFF);
    EXPECT_FALSE(p->flags & PROPFLAG_FUNCTIONING);
    EXPECT_EQ(p->flags & PROPFLAG_ENABLED, (u32)PROPFLAG_ENABLED) << "FunctionOff leaves the rest";
    EXPECT_EQ(c->registeredCount, 1);
}

TEST_F(GamePropWorld, CollisionSuspendRestoreAndTheQueries) {
    GamePropDescriptor* d = Type();
    d->sndHitHero = 12;
    GameProp* p = Make(d);
    CollisionMsg suspend;
    suspend.id = MSG_COLLISION_SUSPEND;
    p->Message(&suspend);
    EXPECT_EQ(suspend.bFlag, 1);
    EXPECT_EQ(p->collisionInfo.enabled, 0);
    // The same message goes out again, so the flag written at the suspend is still in it for the
    // restore.
    suspend.id = MSG_COLLISION_RESTORE;
    p->Message(&suspend);
    EXPECT_EQ(p->collisionInfo.enabled, 1);
    HitHeroSndMsg sound;
    p->Message(&sound);
    EXPECT_EQ(sound.sound, 12);
    GetPosMsg pos;
    pos.Init();
    p->Message(&pos);
    // The answer is the address of the prop's own position, so it follows the prop if it moves.
    EXPECT_EQ(pos.pPos, p->GetPosPtr());
    LinkedPropQueryMsg linked;
    p->Message(&linked);
    EXPECT_EQ(linked.pAnswer, nullptr);
}

// ------------------------------------------------------------------ controller

TEST_F(GamePropWorld, AControllerStoresTheFirstPropCountPropsAndUpdatesThemInRegistrationOrder) {
    ControllerProp* two = Controller(10, 2);
    ControllerProp* none = Controller(11, 0);
    GamePropDescriptor* d = Type();
    std::vector<int> order;
    RecordingProp* ps[4];
    const char* lines[4] = {"ControllerPropID = 10", "ControllerPropID = 10", "ControllerPropID = 10",
                            "ControllerPropID = 11"};
    for (int i = 0; i < 4; i++) {
        ps[i] = Place(d, lines[i]);
        ps[i]->tag = i;
        ps[i]->pOrder = &order;
    }
    // Resolved out of placement order: the controller keeps resolve order.
    for (int i : {1, 0, 2, 3}) {
        ps[i]->Resolve();
    }
    // Its controller is full by now, yet the prop keeps its controlled flag: a prop already stored
    // is recognised before room is looked for.
    ps[1]->Resolve(); // a repeat is stored once
    EXPECT_EQ(two->registeredCount, 2);
    EXPECT_EQ(none->registeredCount, 0);
    EXPECT_TRUE(ps[0]->flags & GameProp::FLAG_CONTROLLED);
    EXPECT_TRUE(ps[1]->flags & GameProp::FLAG_CONTROLLED);
    EXPECT_FALSE(ps[2]->flags & GameProp::FLAG_CONTROLLED) << "the third is left to its chunk";
    EXPECT_FALSE(ps[3]->flags & GameProp::FLAG_CONTROLLED);
    // The second controller has room for none and must get through an update with an empty list.
    two->Update();
    none->Update();
    EXPECT_EQ(order, (std::vector<int>{1, 0}));

    // A controlled prop taken down leaves its controller.
    ps[1]->Deinit();
    order.clear();
    two->Update();
    EXPECT_EQ(order, (std::vector<int>{0}));
    ps[1]->Init(); // TearDown takes it down again
}

TEST_F(GamePropWorld, AControllerTakenDownHandsItsPropsBackToTheirChunk) {
    ControllerProp* c = Controller(12, 3);
    GameProp* p = Place(Type(), "ControllerPropID = 12");
    p->Resolve();
    ASSERT_TRUE(p->flags & GameProp::FLAG_CONTROLLED);
    // The controller goes before its prop here, so it has to clear the flag itself; left set,
    // neither the controller nor the chunk would update the prop.
    c->Deinit();
    EXPECT_FALSE(p->flags & GameProp::FLAG_CONTROLLED);
    c->Init(); // TearDown takes it down again
    p->Deinit(); // finds no controller any more
    p->Init();
}

} // namespace
