// The air enemies' field: the traps' room with a fortress model (two bays
// and six gun ports on reference points, the bay script's five moves), a
// hero target the attack manager hands out in groups 0 and 2, the paths of
// types 27 and 28, a beam and two missiles the fortress drives through the
// effect entries, and the explosions counted.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPath.h"
#include "game/enemies/TrapWorld.h"
#include "game/enemies/air/FlyingFortress.h"
#include "game/flow/level/BlockProp.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropEffects.h"

// The looped clips are states to rest in and the unlooped ones are the moves between them. Each
// clip starts on the frame where the one before it ends, so the poses join without a jump.
inline constexpr const char* kFortressScript = R"(
mesh P_Fortress
skeleton none
anim idle
0-2
cycle loop
anim open
2-8
anim opened
8-10
cycle loop
anim close
10-16
anim closed
16-18
cycle loop
)";

// The sky enemy's clips on the fortress mesh: it shoots on frames 2 to 4.
inline constexpr const char* kSkyScript = R"(
mesh P_Fortress
skeleton none
anim idle
0-2
cycle loop
anim fly
2-8
cycle loop
anim shoot
8-16
event Attack 10-12
)";

// A beam or missile as the fortress drives them.
struct AirProp : MessageLog {
    bool bOn = false;
    bool bFlying = false;
    // True from the start, so a beam counts as fully extended unless a test clears this.
    bool bFull = true;
    bool bIsLaser = false;
    int launches = 0;
    int resets = 0;
    // Kept as the addresses given and not as copies, so a test can check which anchor a beam
    // follows and see it move.
    QEVector3* pStart = nullptr;
    QEVector3* pEnd = nullptr;
    QEVector3* pTarget = nullptr;
    QEVector3 launchDir{};
    QECollisionInfo* pIgnored = nullptr;
};

struct Bang {
    QEVector3 pos;
    float scale;
    int sound;
    u32 flags;
};

class AirTest : public TrapTest {
protected:
    void AddModels() override {
        TrapTest::AddModels();
        MdlModel fortress = NamedBoxes({{"M_Hull", 0}});
        auto ref = [&fortress](const char* name, float x, float y) {
            MdlRefPoint r;
            r.name = name;
            r.origin[0] = x;
            r.origin[1] = y;
            fortress.refPoints.push_back(r);
        };
        ref("r_Eye01", -300.0f, -200.0f);
        ref("r_Eye02", 300.0f, -200.0f);
        const char* ports[] = {"r_ref01", "r_ref02", "r_ref03", "r_ref04", "r_ref05", "r_ref06"};
        for (int i = 0; i < 6; i++) {
            // The ports stand 600 apart and symmetric about the hull's middle: x = -1500, -900,
            // -300, 300, 900, 1500.
            ref(ports[i], -1500.0f + 600.0f * (float)i, 0.0f);
        }
        AddModel("P_Fortress", fortress);
        AddFile("P_Fortress.bad.bni", CompileIniText(kFortressScript));
        AddFile("P_Sky.bad.bni", CompileIniText(kSkyScript));
    }
    void SetUp() override {
        TrapTest::SetUp();
        // The explosion lambda captures nothing and reaches the fixture's list through the static
        // gBang, which therefore has to be set before an explosion can be spawned.
        gBang = &bangs;
        PXPathManager::Init(29);
        gb.pExplosionDesc = &explosionType;
        gPropEffectServices.SpawnExplosion = [](QEPropDescriptor*, const ExplosionInit& e) {
            gBang->push_back({e.position, e.scale, e.sound, e.flags});
        };
        gBlockPropManager.Init();
        gb.pBlockManager = &gBlockPropManager;
        // The effect entries receive a plain QEProp and cast it without a check, so a prop that
        // reaches them here must be an AirProp; a MessageLog such as hero would be read past its
        // end.
        gEffectServices.LaserSetPosPtr = [](QEProp* l, QEVector3* s, QEVector3* e, Model*, float) {
            static_cast<AirProp*>(l)->pStart = s;
            static_cast<AirProp*>(l)->pEnd = e;
        };
        gEffectServices.LaserStart = [](QEProp* l) { static_cast<AirProp*>(l)->bOn = true; };
        gEffectServices.LaserEnd = [](QEProp* l) { static_cast<AirProp*>(l)->bOn = false; };
        gEffectServices.LaserSetOwner = [](QEProp* l, QEProp*, QECollisionInfo* ignored) {
            static_cast<AirProp*>(l)->pIgnored = ignored;
        };
        gEffectServices.LaserFullyExtended = [](QEProp* l) { return static_cast<AirProp*>(l)->bFull; };
        gEffectServices.LaserIs = [](QEProp* p) { return static_cast<AirProp*>(p)->bIsLaser; };
        gEffectServices.MissileReset = [](QEProp* m) {
            static_cast<AirProp*>(m)->resets++;
            static_cast<AirProp*>(m)->bFlying = false;
        };
        gEffectServices.MissileIsFlying = [](QEProp* m) { return static_cast<AirProp*>(m)->bFlying; };
        // Nothing flies here: a launch raises bFlying, which stays up until MissileReset or the
        // test itself lowers it, and launches keeps counting across resets.
        gEffectServices.MissileLaunch = [](QEProp* m, const QEVector3&, const QEVector3& dir, QEVector3* target, float,
                                           float, QECollisionInfo* ignored) {
            AirProp* p = static_cast<AirProp*>(m);
            p->launches++;
            p->bFlying = true;
            p->pTarget = target;
            p->launchDir = dir;
            p->pIgnored = ignored;
        };
        hero.id = 7;
        QESceneManager::PropResolver_Add(&hero, "hero");
        plane.id = 8;
        QESceneManager::PropResolver_Add(&plane, "plane");
        for (AirProp* p : {&laser, &missiles[0], &missiles[1], &wreck}) {
            p->groupMask = 1;
        }
        // LaserIs answers from this flag; the missiles and the wreck keep it false.
        laser.bIsLaser = true;
    }
    void TearDown() override {
        // Props go first, while the services, paths and managers that their Deinit may use are
        // still in place. TrapTest::TearDown calls Clear once more.
        maker.Clear();
        for (PXPathSegmentProp* p : paths) {
            p->Deinit();
            delete p;
        }
        paths.clear();
        QESceneManager::PropResolver_Remove(&hero);
        QESceneManager::PropResolver_Remove(&plane);
        gEffectServices = EffectServices{};
        gb.pExplosionDesc = nullptr;
        gb.pBlockManager = nullptr;
        PXPathManager::Deinit();
        gBang = nullptr;
        TrapTest::TearDown();
    }
    // Writes the points as ini text and loads them line by line: Path(27, {{0, 100, 0}}) yields
    // "type = 27" and one line "waypoint = 0.000000 100.000000 0.000000". LoadDone waits until the
    // last line is in.
    void Path(int type, const std::vector<QEVector3>& points) {
        std::string text = "type = " + std::to_string(type) + "\nwaypoints {\n";
        for (const QEVector3& p : points) {
            text += "  waypoint = " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
        }
        QEIni* ini = maker.Ini(text + "}\n");
        PXPathSegmentProp* path = new PXPathSegmentProp();
        path->pDescriptor = nullptr;
        path->Init();
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            path->LoadLine(l);
        }
        path->LoadDone();
        paths.push_back(path);
    }
    FlyingFortressDescriptor* FortressType(const std::string& lines = "") {
        return maker.Type<FlyingFortressDescriptor, FlyingFortress>("Model = P_Fortress\nBadFile = P_Fortress\n" + lines);
    }
    // A fortress with its beam, missiles and wreck, as the level would
    // have made them, resolved and reset.
    FlyingFortress* Fortress(const std::string& placement = "pos = 0 3000 0\n", FlyingFortressDescriptor* d = nullptr) {
        // Resolve and Reset are called below, once the beam, missiles and wreck are in their
        // slots. Those are members of the fixture, so a second fortress in one test would share
        // them with the first.
        FlyingFortress* f = maker.Load<FlyingFortressDescriptor, FlyingFortress>(d ? d : FortressType(), placement);
        f->laser = &laser;
        f->bays[0].missile = &missiles[0];
        f->bays[1].missile = &missiles[1];
        f->crashedFortress = &wreck;
        f->Resolve();
        f->Reset();
        return f;
    }
    // The hero (group 0, the launches) and his plane (group 2, the chase)
    // at one point.
    void HeroAt(const QEVector3& at) {
        hero.matrix.SetTranslation(at);
        plane.matrix.SetTranslation(at);
        // The manager gets both props on the first call; later calls move the matrices alone, so
        // neither prop is handed over twice.
        if (!bHeroListed) {
            gAttackManager.AddAttackObject(&hero, ATTACK_PRIORITY_DEFAULT, ATTACK_AREA_POINT, nullptr, 0);
            gAttackManager.AddAttackObject(&plane, ATTACK_PRIORITY_DEFAULT, ATTACK_AREA_POINT, nullptr, 2);
            bHeroListed = true;
        }
    }
    // A hit on a gun port's or bay's collision record.
    static QECollisionResult HitOn(QECollisionInfo* info, const QEVector3& at) {
        QECollisionResult r;
        r.Init();
        r.hit = 1;
        r.info = info;
        r.pos = at;
        return r;
    }
    // pResult points to the local r, which is enough because Message is finished before Shoot
    // returns. The hit position is the fortress's own, so info alone tells which part was hit.
    static void Shoot(FlyingFortress* f, QECollisionInfo* info, bool bHero = true) {
        QECollisionResult r = HitOn(info, f->GetPos());
        HitByProjectileMessage m;
        m.pResult = &r;
        m.bOwnedByHero = bHero;
        f->Message(&m);
    }
    template <class P> static void Seconds(P* p, float s) {
        // The margin absorbs rounding in the summed t: 0.5 seconds at 1/30 run 15 frames, where a
        // sum just under 0.5 would otherwise add a sixteenth. Game time moves before the update,
        // so the prop sees the frame's new time.
        for (float t = 0.0f; t < s - 1e-4f; t += gUpdateTimeDelta) {
            gb.gameTime += gUpdateTimeDelta;
            p->Update();
        }
    }

    QEPropDescriptor explosionType;
    std::vector<Bang> bangs;
    static inline std::vector<Bang>* gBang = nullptr;
    MessageLog hero;
    MessageLog plane;
    bool bHeroListed = false;
    AirProp laser;
    AirProp missiles[2];
    AirProp wreck;
    std::vector<PXPathSegmentProp*> paths;
};
