#include "TraversalWorld.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/sound/PXSound.h"
#include "game/effects/trails/LaserMarks.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/effects/trails/Trails.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/traversal/GenericLaser.h"
#include "game/traversal/Elevator.h"
#include "game/traversal/GrindRail.h"
#include "game/traversal/PressurePad.h"
#include "game/traversal/RopeBridge.h"
#include "game/traversal/ZeveviMissile.h"
#include "game/traversal/mechanisms/PushingProp.h"
#include "game/traversal/mechanisms/RotateProp.h"
#include "game/traversal/mechanisms/RuzezidirHook.h"
#include "game/traversal/mechanisms/SeesawRock.h"
#include "game/traversal/mechanisms/SpinPlatform.h"
#include "game/traversal/mechanisms/TurningPlatform.h"

namespace {

const uint8_t kWhite[4] = {255, 255, 255, 255};

} // namespace

// Builds the model in memory, so no asset file is read. The slab is the first sub-object, the
// extras follow in the order given, and each part is one box. Empty lists give a bare slab.
MdlModel Slab(float w, float h, float d, const std::vector<std::string>& extras,
              const std::vector<std::pair<std::string, std::array<float, 3>>>& refs) {
    MdlModel m;
    m.materials = {"effect_white"};
    MdlSubObject s;
    s.name = "slab";
    MdlPart p;
    // An index into m.materials, whose single entry is set above.
    p.material = 0;
    const float size[3] = {w, h, d}, at[3] = {0, 0, 0};
    Mdl_AddBox(&p, size, at, kWhite);
    s.parts = {p};
    m.subObjects.push_back(s);
    for (const std::string& name : extras) {
        MdlSubObject e;
        e.name = name;
        MdlPart q;
        // Each extra is a 10 x 2 x 10 box resting on the slab's top face. With h = 20 its centre
        // is at y = 11, so it spans y = 10 to 12. All extras of one model share this place, and
        // only their names tell them apart.
        const float small[3] = {10, 2, 10}, top[3] = {0, h * 0.5f + 1, 0};
        Mdl_AddBox(&q, small, top, kWhite);
        e.parts = {q};
        m.subObjects.push_back(e);
    }
    for (const auto& r : refs) {
        MdlRefPoint point;
        point.name = r.first;
        for (int i = 0; i < 3; i++) {
            point.origin[i] = r.second[i];
        }
        m.refPoints.push_back(point);
    }
    return m;
}

namespace {

// Each row ties the alias used in descriptor text to the function that makes the descriptor and
// the one that makes the prop, so both must belong to the same kind of prop. The particle rows
// share one descriptor type and differ only in the prop. The table is handed over without a count:
// the row of nulls marks its end, and new rows go before it.
QEPropCreationTable gRows[] = {
    {"CLS_Platform", ExDescriptorCreatorHelper<Platform, PlatformDescriptor>::Create,
     ExPropCreatorHelper<Platform, PlatformDescriptor>::Create},
    {"CLS_MobilePlatform", ExDescriptorCreatorHelper<MobilePlatform, MobilePlatformDescriptor>::Create,
     ExPropCreatorHelper<MobilePlatform, MobilePlatformDescriptor>::Create},
    {"CLS_AirLockElevator", ExDescriptorCreatorHelper<AirLockElevator, AirLockElevatorDescriptor>::Create,
     ExPropCreatorHelper<AirLockElevator, AirLockElevatorDescriptor>::Create},
    {"CLS_BlackSmokePS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<BlackSmokePS>::Create},
    {"CLS_GenericLaser", DescriptorCreatorHelper<GenericLaserDescriptor>::Create,
     PropCreatorHelper<GenericLaser>::Create},
    {"CLS_ZeveviMissile", ExDescriptorCreatorHelper<ZeveviMissile, ZeveviMissileDescriptor>::Create,
     ExPropCreatorHelper<ZeveviMissile, ZeveviMissileDescriptor>::Create},
    {"CLS_SparkPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create, PropCreatorHelper<SparkPS>::Create},
    {"CLS_ZeveviMissileSmoke", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<ZeveviMissileSmoke>::Create},
    {"CLS_ZeveviMissileFlash", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<ZeveviMissileFlash>::Create},
    {"CLS_OUPLaserMarkList", DescriptorCreatorHelper<OUPLaserMarkListDescriptor>::Create,
     PropCreatorHelper<OUPLaserMarkList>::Create},
    {"CLS_MissileTrail", DescriptorCreatorHelper<QEPropDescriptor>::Create, PropCreatorHelper<MissileTrail>::Create},
    {"CLS_GrindRail", DescriptorCreatorHelper<GrindRailDescriptor>::Create, PropCreatorHelper<GrindRail>::Create},
    {"CLS_Elevator", ExDescriptorCreatorHelper<Elevator, ElevatorDescriptor>::Create,
     ExPropCreatorHelper<Elevator, ElevatorDescriptor>::Create},
    {"CLS_PressurePad", ExDescriptorCreatorHelper<PressurePad, PressurePadDescriptor>::Create,
     ExPropCreatorHelper<PressurePad, PressurePadDescriptor>::Create},
    {"CLS_RopeBridge", DescriptorCreatorHelper<RopeBridgeDescriptor>::Create, PropCreatorHelper<RopeBridge>::Create},
    {"CLS_TurningPlatform", ExDescriptorCreatorHelper<TurningPlatform, TurningPlatformDescriptor>::Create,
     ExPropCreatorHelper<TurningPlatform, TurningPlatformDescriptor>::Create},
    {"CLS_SeesawRock", ExDescriptorCreatorHelper<SeesawRock, SeesawRockDescriptor>::Create,
     ExPropCreatorHelper<SeesawRock, SeesawRockDescriptor>::Create},
    {"CLS_SpinPlatform", ExDescriptorCreatorHelper<SpinPlatform, SpinPlatformDescriptor>::Create,
     ExPropCreatorHelper<SpinPlatform, SpinPlatformDescriptor>::Create},
    {"CLS_PushingProp", ExDescriptorCreatorHelper<PushingProp, PushingPropDescriptor>::Create,
     ExPropCreatorHelper<PushingProp, PushingPropDescriptor>::Create},
    {"CLS_RotateProp", ExDescriptorCreatorHelper<RotateProp, RotatePropDescriptor>::Create,
     ExPropCreatorHelper<RotateProp, RotatePropDescriptor>::Create},
    {"CLS_RuzezidirHook", ExDescriptorCreatorHelper<RuzezidirHook, RuzezidirHookDescriptor>::Create,
     ExPropCreatorHelper<RuzezidirHook, RuzezidirHookDescriptor>::Create},
    {"CLS_MusicalNoteParticles", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<MusicalNoteParticles>::Create},
    {nullptr, nullptr, nullptr},
};

} // namespace

// The id is logged before the message is looked at, so Count also sees messages the rider does not
// act on. Answers are written into the sender's message, which the id tells how to cast.
void RiderProp::Message(QEMessage* m) {
    ids.push_back(m->id);
    if (m->id == MSG_GET_POS) {
        static_cast<GetPosMsg*>(m)->pPos = matrix.Translation3();
    } else if (m->id == MSG_PLATFORM_MOVE) {
        PlatformMoveMsg* move = static_cast<PlatformMoveMsg*>(m);
        // A move without a new position leaves the rider where it stands, though it is still
        // logged.
        if (move->pNewPos) {
            matrix.SetTranslation(*move->pNewPos);
        }
    } else if (m->id == MSG_SPECIAL_RIDER_QUERY) {
        static_cast<GenericQuery*>(m)->bAnswer = bSpecial;
    }
}

// The message lives on the stack and its answer is read as soon as Message returns, so the
// platform has to decide within the call.
bool RiderProp::Board(QEProp* platform) {
    PlatformAttachDetachMsg attach;
    attach.Init(MSG_PLATFORM_ATTACH, this, nullptr, false);
    platform->Message(&attach);
    return attach.bAccepted;
}

void RiderProp::Leave(QEProp* platform) {
    PlatformAttachDetachMsg detach;
    detach.Init(MSG_PLATFORM_DETACH, this, nullptr, false);
    platform->Message(&detach);
}

int RiderProp::Count(int messageId) const {
    int n = 0;
    for (int id : ids) {
        // The comparison adds 1 for a match and 0 otherwise.
        n += id == messageId;
    }
    return n;
}

void TraversalWorld::SetUp() {
    AddModel("Slab", Slab(200, 20, 100, {}, {}));
    // Pairs 1 and 3 have both an origin and a target, while number 2 has an origin alone, which
    // gives tests an incomplete pair.
    AddModel("SmokeProp", Slab(200, 20, 100, {"M_Propeller"},
                               {{"R_Smoke01_Origin", {-50, 0, 0}},
                                {"R_Smoke01_Target", {-50, 10, 0}},
                                {"R_Smoke02_Origin", {0, 0, 40}},
                                {"R_Smoke03_Origin", {50, 0, 0}},
                                {"R_Smoke03_Target", {60, 0, 0}}}));
    // The laser's blast and a missile with its smoke point.
    AddModel("P0214_LazerBlast", Slab(10, 10, 10, {}, {}));
    // A lift: the post and its collision as sub-objects.
    AddModel("Lift", Slab(200, 20, 200, {"m_Post", "c_collide01"}, {}));
    // A floor pad with its button.
    AddModel("Pad", Slab(100, 10, 100, {"button"}, {}));
    AddModel("Missile", Slab(10, 10, 40, {}, {{"R_Smoke", {0, 0, 20}}}));
    // A bridge plank and its collision.
    AddModel("Plank", Slab(80, 4, 40, {"C_Collide"}, {}));
    ColObjWorld::SetUp();
    QEParticleSystem_InitModule(4800);
    // Kept for TearDown, since tests may also change the frame time while they run.
    savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = kDt;
    gb.gameTime = 0.0f;
    // A fixed seed makes the random draws repeat from run to run.
    QERand_SetSeed(0x7031);
    pShadows = new ShadowQueue();
    gb.pDropShadow = &pShadows->shadow;
    gb.pHeroInterface = &hero;
    // The count is static and would otherwise still hold the previous test's rays.
    Platform::shadowRayCount = 0;
}

// The scene stops first, while the riders, shadow queue and hero its props may refer to still
// exist. The global shadow pointer is cleared before the queue that holds the shadow is deleted.
void TraversalWorld::TearDown() {
    StopScene();
    riders.clear();
    gb.pDropShadow = nullptr;
    gb.pHeroInterface = nullptr;
    delete pShadows;
    QEParticleSystem_DeinitModule();
    gUpdateTimeDelta = savedDt;
    gb.gameTime = 0.0f;
    ColObjWorld::TearDown();
}

void TraversalWorld::StartScene(const std::string& text) { StartSceneOn(text, gRows); }

// Props update in list order and all see the same clock, which moves only after the last of them.
// The clock steps by kDt even when a test has changed gUpdateTimeDelta: 60 frames add about one
// second either way.
void TraversalWorld::Frames(const std::vector<QEProp*>& props, int n) {
    for (int i = 0; i < n; i++) {
        for (QEProp* p : props) {
            p->Update();
        }
        gb.gameTime += kDt;
    }
}

void TraversalWorld::Send(QEProp* p, int id) { EventMessage::SendTo(p, id, nullptr); }

// The world owns the rider. The vector holds pointers, so adding more riders does not move earlier
// ones, and the returned pointer stays good until TearDown.
RiderProp* TraversalWorld::Rider(float x, float y, float z) {
    riders.push_back(std::make_unique<RiderProp>());
    riders.back()->SetPos(x, y, z);
    return riders.back().get();
}

void TraversalWorld::StartVoices() {
    voices.Start(&soundIni, "[events]\nGroupIndex 7\nSoundEvent Hum\nmaterial 0\nsound s7\n"
                            "GroupIndex 9\nSoundEvent Clunk\nmaterial 0\nsound s9\n"
                            "GroupIndex 11\nSoundEvent Tick\nmaterial 0\nsound s11\n");
}

void TraversalWorld::StopVoices() { voices.Stop(); }
