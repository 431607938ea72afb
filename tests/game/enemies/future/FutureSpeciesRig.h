// The future levels' species on one rig: a one-node skeleton shared by a
// lizard model (fists, arms and body points), a crab model (three body
// spheres and two claws) and a skink model (tail, bat and charred bat
// sub-objects and a bat point), each with a script of its own, and typed
// enemies placed as a chunk places them.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/ModelFixture.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/enemies/EnemyRules.h"
#include "game/props/hits/Projectile.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// Clips of 10 frames at 30 a second, so a third of a second each.
const char* const kLizardScript = "mesh lizard\nskeleton rig\n"
                                  "anim idle1\n0-10\nanim idle2\n10-20\nanim walk\n20-40\ncycle loop\n"
                                  "anim run\n20-40\ncycle loop\nanim alert\n40-50\n"
                                  "anim aidle1\n50-60\nanim aidle2\n60-70\n"
                                  "anim melee1\n70-80\nevent Attack 74-76\nanim melee2\n80-90\nevent Attack 84-86\n"
                                  "anim quickturn\n90-100\nanim flinch\n100-110\nanim death\n110-120\n"
                                  "anim pickup\n120-130\nevent DustOn 121-122\nevent rockPickup 124-125\n"
                                  "event DustOff 127-128\n"
                                  "anim throw\n130-140\nevent rockThrow 134-135\n"
                                  "anim sleep\n140-150\ncycle loop\nanim wakeup\n150-160\n";

// The pick-up and throw clips serve both rock sizes, so a huge rock is handled with the same event
// timing as a small one. The refPt names must match the points that SetUp puts on the model. Melee
// starts and hits within the same 400 units.
const char* const kLizardLines =
    "[lizard]\nBadFile = lizard\nanimIdle1 = idle1\nanimIdle2 = idle2\nanimWalk = walk\nanimRun = run\n"
    "animAlert = alert\nanimAttackIdle1 = aidle1\nanimAttackIdle2 = aidle2\nanimMelee1 = melee1\n"
    "animMelee2 = melee2\nanimQuickTurn = quickturn\nanimFlinch = flinch\nanimDeath = death\n"
    "animPickupRock = pickup\nanimThrowRock = throw\nanimPickupHugeRock = pickup\nanimThrowHugeRock = throw\n"
    "animSleep = sleep\nanimWakeUp = wakeup\n"
    "refPtLeftFist = l_fist\nrefPtRightFist = r_fist\nrefPtRightArm1 = r_arm1\nrefPtRightArm2 = r_arm2\n"
    "refPtLeftArm1 = l_arm1\nrefPtLeftArm2 = l_arm2\n"
    "alertRange = 2000\nremainAlertRange = 2500\nstartAttackRange = 1500\nstartMeleeRange = 400\n"
    "meleeHitRange = 400\n";

// The death clip spans 100 frames, 3.33 seconds, so that it outlasts the crab's three-second
// explosion delay. It shares frames with block, closed and the later clips, which does no harm
// because the rig's node stays still.
const char* const kCrabScript = "mesh crab\nskeleton rig\n"
                                "anim walk\n0-20\ncycle loop\nanim run\n20-40\ncycle loop\n"
                                "anim idle01\n40-50\nanim idle02\n50-60\nanim attackidle\n60-70\n"
                                "anim attack\n70-80\nevent attackImpact 74-76\nanim flinch\n80-90\nanim alert\n90-100\n"
                                "anim death\n100-200\nanim block\n110-120\nanim closed\n120-130\ncycle loop\n"
                                "anim falling\n130-140\ncycle loop\nanim Landing\n140-150\nanim Opening\n150-160\n";

// With 50 health a crab survives two taser bolts at 17 apiece and dies on the third: 33, 16, -1.
const char* const kCrabLines = "[crab]\nBadFile = crab\nalertRange = 2000\nremainAlertRange = 2500\n"
                               "startAttackRange = 1500\nstartMeleeRange = 300\nmaxHealth = 50\n";

// Walk, Run and runscared reuse frames 10-30, so tests tell the skink's movements apart by state
// and sub-object rather than by pose.
const char* const kSkinkScript = "mesh skink\nskeleton rig\n"
                                 "anim idle01\n0-10\nanim Walk\n10-30\ncycle loop\nanim Run\n10-30\ncycle loop\n"
                                 "anim Flinch\n30-40\nanim death01\n40-50\nanim runscared\n10-30\ncycle loop\n"
                                 "anim Alert\n50-60\nanim Block\n60-70\nanim attackidle01\n70-80\n"
                                 "anim Attack\n80-90\nevent AttackSwing 82-83\nanim BatBurn\n90-100\n";

// The bat hits out to 400 although a swing starts at 300, which leaves room for a target that is
// near the edge when the swing begins.
const char* const kSkinkLines = "[skink]\nBadFile = skink\nalertRange = 2000\nremainAlertRange = 2500\n"
                                "startAttackRange = 1500\nstartMeleeRange = 300\nmeleeHitRange = 400\n";

// Node 0 is the rig's one node, so a point's origin is also its offset from the enemy's root.
MdlRefPoint Point(const char* name, float x, float y, float z, float radius) {
    MdlRefPoint p;
    p.name = name;
    p.origin[0] = x;
    p.origin[1] = y;
    p.origin[2] = z;
    p.radius = radius;
    p.node = 0;
    return p;
}

// Fixture that builds models, clips and scripts in memory, makes enemy types and placed enemies
// from ini text, and drives them frame by frame against the fixture's victim. Whatever the helpers
// create registers its own release, so a test that stops early still gets cleaned up.
class FutureRig : public EnemyRules {
protected:
    // The names have to agree across three places: BadFile in the type lines picks the .bad.bni
    // script, whose mesh and skeleton lines name the model and the rig files added here.
    void SetUp() override {
        MdlModel lizard = BoxModel({"wood"}, {{0}});
        lizard.nodeOrigins.push_back({0, 0, 0, 0});
        // Enemies face down negative z at rotation 0, so a z of -30 holds the fists out in front
        // of the body.
        lizard.refPoints = {Point("l_fist", -40, 80, -30, 12), Point("r_fist", 40, 80, -30, 12),
                            Point("r_arm1", 40, 90, 0, 15),    Point("r_arm2", 40, 85, -15, 14),
                            Point("l_arm1", -40, 90, 0, 15),   Point("l_arm2", -40, 85, -15, 14)};
        MdlModel crab = BoxModel({"wood"}, {{0}});
        crab.nodeOrigins.push_back({0, 0, 0, 0});
        crab.refPoints = {Point("r_A024_sphere01", 0, 40, 0, 50), Point("r_A024_sphere02", -60, 30, 0, 20),
                          Point("r_A024_sphere03", 60, 30, 0, 20), Point("R_009_attack_L", -50, 20, -60, 10),
                          Point("R_009_attack_R", 50, 20, -60, 10)};
        MdlModel skink = BoxModel({"wood"}, {{0}, {0}, {0}, {0}});
        skink.nodeOrigins.push_back({0, 0, 0, 0});
        // The four names go onto the four boxes of the model above. The array, the loop bound and
        // the box count must change together.
        const char* parts[] = {"body", "m_100_tail", "m_100_bat", "m_100_CrispyBat"};
        for (int i = 0; i < 4; i++) {
            skink.subObjects[i].name = parts[i];
        }
        skink.refPoints = {Point("R_Bat01", 20, 50, -20, 5)};
        // Two keys with the same default pose, at frames 0 and 200, cover the longest clip range
        // (the crab's death ends at 200) and keep the node still throughout.
        std::vector<AnmNode> nodes(1);
        nodes[0].name = "root";
        nodes[0].keys.resize(2);
        nodes[0].keys[1].frame = 200;
        std::vector<u8> anm, ang;
        std::string error;
        // A fatal failure here leaves SetUp at once; gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("rig.anm", anm);
        AddFile("rig.ang", ang);
        AddModel("lizard", lizard);
        AddModel("crab", crab);
        AddModel("skink", skink);
        AddFile("lizard.bad.bni", CompileIniText(kLizardScript));
        AddFile("crab.bad.bni", CompileIniText(kCrabScript));
        AddFile("skink.bad.bni", CompileIniText(kSkinkScript));
        EnemyRules::SetUp();
        QEAnimScript_InitModule();
        // One update advances a 30-a-second clip by one frame, so an event window such as 74-76
        // cannot be stepped over.
        gUpdateTimeDelta = 1.0f / 30.0f;
        // Offer refreshes the victim's entry in the attack manager, so the victim is registered
        // once here, before a test can call it.
        ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
        // At 0.5 the lizard's difficulty roll goes to alert each time, which keeps chance out of
        // the tests that don't set a value of their own.
        SetDifficulty(0.5f);
    }
    void TearDown() override {
        // Last made goes first: projectiles and enemies hold pointers to their types, and those
        // types were registered earlier. The shared script templates go after all of them.
        for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it) {
            (*it)();
        }
        QEAnimScript::templates.Deinit();
        EnemyRules::TearDown();
    }
    // Makes a type D for enemies of class E from ini text. The compiled ini is owned through a
    // unique_ptr in inis, so its address stays the same when that vector grows, and it outlives
    // this call.
    template <class D, class E> D* TypeOf(const std::string& text) {
        inis.push_back(std::make_unique<CompiledIni>());
        D* d = (D*)CharacterType_Load(inis.back().get(), PXPropExCreationRow<D, E>::CreateDescriptor, text);
        cleanups.push_back([d] {
            d->Deinit();
            delete d;
        });
        return d;
    }
    // The type must come from TypeOf with the same D and E, since the creation row casts and
    // builds by those classes. The caller gets a borrowed pointer that is good until TearDown.
    template <class D, class E> E* PlaceOf(D* d, const std::string& placement) {
        E* e = (E*)PXPropExCreationRow<D, E>::CreateProp(d);
        CharacterPlacement_Load(e, d, placement);
        // Released before its type: the cleanups run last to first.
        cleanups.push_back([e] {
            // Deinit needs a live object, so it comes before the destructor; the raw memory is
            // freed as a separate last step.
            e->Deinit();
            e->~E();
            ::operator delete((void*)e);
        });
        return e;
    }
    // A projectile of a type of its own (the rocks, the taser bolts).
    Projectile* Bolt(ProjectileDescriptor** type, const std::string& lines) {
        // A null *type builds the type from lines and stores it for the caller. Later calls with
        // the same pointer share that type and ignore lines. The type's cleanup is pushed before
        // the projectile's, so the projectile is destroyed first.
        if (!*type) {
            inis.push_back(std::make_unique<CompiledIni>(lines));
            ProjectileDescriptor* d = (ProjectileDescriptor*)Projectile_CreateDescriptor();
            d->Init();
            d->ParseGMSection(&inis.back()->ini, inis.back()->ini.GetFirstLine());
            d->CreateGeometry();
            d->LoadDone();
            d->Resolve();
            *type = d;
            cleanups.push_back([d] {
                d->Deinit();
                delete d;
            });
        }
        // The type's property set may ask for more room than the class itself. Taking the larger
        // size means the constructor below cannot write past the block.
        const size_t size = std::max((size_t)(*type)->propertySet.instanceSize, sizeof(Projectile));
        Projectile* p = new (::operator new(size, __FILE__, __LINE__)) Projectile();
        // The type has to be in place before Init and the steps after it, which run in the order
        // of a prop's normal life.
        p->pDescriptor = *type;
        p->Init();
        p->CreateGeometry();
        p->LoadDone();
        p->Resolve();
        p->Reset();
        cleanups.push_back([p] {
            p->Deinit();
            p->~Projectile();
            ::operator delete((void*)p);
        });
        return p;
    }
    // Gives an empty string when there is no script or no current clip, so callers can compare
    // without a null check.
    static const char* AnimName(Character* c) {
        QEAnimScript* s = c->GetAnimScript();
        return s && s->GetCurrentAnim() ? s->GetCurrentAnimName() : "";
    }
    // The victim offered at pos (the hero's request), taken in at once.
    void Offer(Enemy* e, const QEVector3& pos) {
        // Matrix, attack manager and message must all carry the same position, or the enemy would
        // aim at one place and hit-test another. EnemyWorld:: is spelled out because a plain Offer
        // would find this method.
        victimMatrix.SetTranslation(pos);
        gAttackManager.UpdateAttackInfo(&victim, pos, 30.0f, false, QEVector(0, 0, 0), nullptr, true, false, false,
                                        true, true);
        AttackRequestMsg m = EnemyWorld::Offer(pos);
        e->Message(&m);
    }
    // One frame with the hero at pos, drawn in the last frame (as the
    // level's draw marks an enemy on screen) unless told otherwise.
    void Frame(Enemy* e, const QEVector3& pos, bool bOnScreen = true) {
        // The offer and bDrawn come before Update so that this frame's decisions see them. bDrawn
        // is written anew on each call, so an off-screen frame does not carry over to the next.
        Offer(e, pos);
        e->bDrawn = bOnScreen;
        e->Update();
        e->GetDescriptor()->Update();
    }
    // Runs frames until stop() holds or the time is up, and returns the time spent. stop is asked
    // before each frame, so a condition that already holds gives 0 and runs nothing. A timeout is
    // not reported, so callers check the state afterwards.
    template <class Stop> float Fight(Enemy* e, float seconds, const QEVector3& pos, Stop stop, bool bOnScreen = true) {
        float t = 0.0f;
        for (; t < seconds && !stop(); t += gUpdateTimeDelta) {
            Frame(e, pos, bOnScreen);
        }
        return t;
    }
    void SetDifficulty(float v) { GetGameData()->header.dda.value[GameDDA::DDA_INGAME] = v; }

    // Release steps in order of creation, run backwards by TearDown. They hold raw pointers, so a
    // test must not free these objects itself.
    std::vector<std::function<void()>> cleanups;
};

} // namespace
