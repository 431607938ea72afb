// The room of the small species: the ground enemies' grunt model with a
// script per species whose clips bear the species' fixed names, species
// placed as a chunk places them, and the hero's offer renewed each frame.
#pragma once

#include <string>
#include <vector>

#include "game/enemies/LandEnemyRig.h"

namespace {

// Clips on the grunt's timeline (frames 0 to 120 at 30 a second).
const char* const kSpiderClips = "anim Idle01\n0-30\nanim Idle02\n0-30\nanim Idle03\n0-30\n"
                                 "anim Walk01\n40-60\ncycle loop\nanim Run01\n40-60\ncycle loop\n"
                                 "anim jump_entry\n60-64\nanim jump_loop\n64-70\ncycle loop\nanim jump_exit\n70-76\n"
                                 "anim Attack01\n60-76\nevent Attack 68-70\nanim Flinch01\n80-90\n"
                                 "anim Death01\n90-100\n";
const char* const kToadClips = "anim t_idle\n0-30\nanim t_walk\n40-60\ncycle loop\nanim t_run\n40-60\ncycle loop\n"
                               "anim t_alert\n30-40\nanim t_melee\n60-76\nevent Attack 68-70\n"
                               "anim t_ranged\n60-76\nevent Attack 68-70\nanim t_death\n90-100\n"
                               "anim t_flinch\n80-90\n";
const char* const kBatClips = "anim flap\n0-30\ncycle loop\nanim flapfast\n0-30\ncycle loop\n"
                              "anim glide\n40-60\ncycle loop\nanim flinch\n80-90\nanim StartDying\n90-95\n"
                              "anim Dying\n95-100\ncycle loop\nanim EndDying\n100-110\n";
const char* const kLeechClips = "anim Idle1\n0-30\nanim Idle2\n0-30\nanim Idle3\n0-30\n"
                                "anim move\n40-60\ncycle loop\nanim attack\n60-76\nevent launch 66-68\n"
                                "anim AttackImpact\n80-90\nanim attached\n30-40\ncycle loop\nanim GetHit\n80-90\n"
                                "anim AttackMiss\n90-100\nanim Writhe\n100-110\n";
const char* const kGunshipClips = "anim Hover\n0-30\ncycle loop\n";

class SmallEnemyRig : public LandEnemyRig {
protected:
    void SetUp() override {
        const struct {
            const char* name;
            const char* clips;
        } scripts[] = {{"spider", kSpiderClips}, {"toad", kToadClips}, {"bat", kBatClips},
                       {"leech", kLeechClips}, {"gunship", kGunshipClips}};
        for (const auto& s : scripts) {
            AddFile(std::string(s.name) + ".bad.bni",
                    CompileIniText(std::string("mesh grunt\nskeleton grunt\n") + s.clips));
        }
        LandEnemyRig::SetUp();
        ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
        // The hero far off until a test offers it: the attack manager's
        // own offers reach every enemy as it settles.
        victimMatrix.SetTranslation(QEVector(0.0f, 0.0f, 100000.0f));
        gAttackManager.UpdateAttackInfo(&victim, QEVector(0.0f, 0.0f, 100000.0f), 30.0f, false, QEVector(0, 0, 0),
                                        nullptr, true, false, false, true, true);
    }
    void TearDown() override {
        for (Enemy* e : small) {
            e->Deinit();
            e->~Enemy();
            ::operator delete((void*)e);
        }
        for (EnemyDescriptor* d : smallTypes) {
            d->Deinit();
            delete d;
        }
        LandEnemyRig::TearDown();
    }
    // A type of the script's name with these lines.
    EnemyDescriptor* SmallType(const char* script, QEPropDescriptor* (*create)(), const std::string& lines = "") {
        inis.push_back(std::make_unique<CompiledIni>());
        EnemyDescriptor* d = (EnemyDescriptor*)CharacterType_Load(
            inis.back().get(), create,
            std::string("[") + script + "]\nBadFile = " + script +
                "\nbUseVisibleAngle = false\nalertRange = 2000\nremainAlertRange = 2000\nstartAttackRange = 1500\nTimeShareFrequency = 1\n" +
                lines);
        smallTypes.push_back(d);
        return d;
    }
    template <class E>
    E* SmallPlace(EnemyDescriptor* d, QEProp* (*create)(QEPropDescriptor*), const std::string& placement) {
        E* e = (E*)create(d);
        CharacterPlacement_Load(e, d, placement);
        small.push_back(e);
        return e;
    }
    // The hero at pos offered to the enemy, as the attack manager offers it
    // (hero flags: on foot, in the mech, on a vehicle; or not the hero).
    enum Who { HERO, MECH, VEHICLE, FRIEND };
    void Offer(Enemy* e, const QEVector3& pos, Who who = HERO, const Matrix* head = nullptr) {
        victimMatrix.SetTranslation(pos);
        const bool bHero = who != FRIEND;
        gAttackManager.UpdateAttackInfo(&victim, pos, 30.0f, false, QEVector(0, 0, 0), nullptr, bHero, who == MECH,
                                        who == VEHICLE, true, true);
        AttackRequestMsg m;
        m.Init(&victim, pos, 30.0f, false, QEVector(0, 0, 0), 2, bHero, who == MECH, who == VEHICLE, true, true);
        if (head) {
            m.matrix = *head;
        } else {
            m.matrix.SetIdentity();
            m.matrix.SetTranslation(pos);
        }
        // Each offer is a new frame's: the last one does not outrank it.
        e->attackRequest.bActive = false;
        e->Message(&m);
    }
    // Frames with the offer renewed, for seconds or until stop says so.
    template <class Stop> float Run(Enemy* e, const QEVector3& at, float seconds, Stop stop, Who who = HERO) {
        float t = 0.0f;
        while (t < seconds && !stop()) {
            Offer(e, at, who);
            e->Update();
            e->GetDescriptor()->Update();
            t += gUpdateTimeDelta;
        }
        return t;
    }
    float Run(Enemy* e, const QEVector3& at, float seconds, Who who = HERO) {
        return Run(e, at, seconds, [] { return false; }, who);
    }
    static const char* AnimName(Enemy* e) { return e->GetCurrentAnim() ? e->GetCurrentAnim()->name : ""; }
    static void Send(Enemy* e, int id) {
        QEMessage m = {};
        m.id = id;
        e->Message(&m);
    }

    std::vector<Enemy*> small;
    std::vector<EnemyDescriptor*> smallTypes;
};

} // namespace
