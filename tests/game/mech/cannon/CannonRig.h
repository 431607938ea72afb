// The manned cannon's test room: a cannon type from ini text on a model
// with the two muzzle points, the eye point and a base sub-object; the
// cannon placed at the origin facing +z; a hero stand-in that records what
// it is sent, with a pad of the test's own that the cannon also reads; a
// camera that records its messages and looks where the test says; a screen
// mask, an attack manager and a registry of the test's own; and targets
// standing as collision spheres that record the hits they are sent.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/collision/CollisionWorld.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/ui/UIElements.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/CutsceneSystemDouble.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/Hud.h"
#include "game/hud/HudMeters.h"
#include "game/mech/cannon/MortarCannon.h"
#include "game/props/PropMaker.h"
#include "game/props/base/PropMessages.h"
#include "support/TestPlatform.h"

namespace {

// A prop that keeps the ids it is sent.
class RecordingProp : public QEProp {
public:
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id ? 1 : 0;
        }
        return n;
    }
    std::vector<int> ids;
};

class CannonHero : public HeroDouble {
public:
    CannonHero() { body.pLocalToWorld = &matrix; }
    QEProp* GetProp() override { return &body; }
    PXInput* GetInput() override { return pInput; }
    bool IsDieing() override { return bDieing; }
    bool IsInFirstPerson() override { return bFirstPerson; }

    RecordingProp body;
    PXInput* pInput = nullptr;
    bool bDieing = false;
    bool bFirstPerson = false;
};

// Placed by its source and target; records what it is told.
class CannonCamera : public PXCamera {
public:
    CannonCamera() {
        pSource = &source;
        pTarget = &target;
        pLocalToWorld = &cameraMatrix;
    }
    ~CannonCamera() override { pSource = pTarget = nullptr; }
    void Look(const QEVector3& from, const QEVector3& to) {
        source.pos = from;
        target.pos = to;
        View::SetCameraMatrixLookAt(&cameraMatrix, from, to);
    }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == MSG_GC2_FIRST_PERSON_ENTER) {
            enters.push_back(*static_cast<FirstPersonEnterMessage*>(m));
        }
    }
    float GetFirstPersonFOVZoomLevel() override { return zoom; }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id ? 1 : 0;
        }
        return n;
    }

    PXCameraPoint source, target;
    std::vector<int> ids;
    std::vector<FirstPersonEnterMessage> enters;
    float zoom = 0.0f;
};

class RecordingMask : public ScreenMask {
public:
    void SetState(int s, bool) override {
        state = (u32)s;
        states.push_back(s);
    }
    std::vector<int> states;
};

// A shot at something: what the cannon sent.
struct CannonHit {
    QEProp* pProjectile;
    u8 bOwnedByHero;
    u8 bFlag;
    f32 value;
    s32 trailing;
    bool bResult;
    QEVector3 at;
};

class CannonTarget : public QEProp {
public:
    void Message(QEMessage* m) override {
        if (m->id == MSG_HIT_BY_PROJECTILE) {
            HitByProjectileMessage* h = static_cast<HitByProjectileMessage*>(m);
            hits.push_back({h->pProjectile, h->bOwnedByHero, h->bFlag, h->value, h->trailing, h->pResult != nullptr,
                            h->pResult ? h->pResult->pos : QEVector(0.0f, 0.0f, 0.0f)});
        }
    }
    std::vector<CannonHit> hits;
};

class CannonRig : public CollisionWorld {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        MdlModel model = BoxModel({"metal"}, {{0}, {0}});
        model.subObjects[0].name = "m_base";
        model.subObjects[1].name = "guns";
        for (auto [name, x, y] : {std::tuple{"R_GunLeft", -20.0f, 50.0f}, std::tuple{"R_GunRight", 20.0f, 50.0f},
                                  std::tuple{"r_camera", 0.0f, 60.0f}}) {
            MdlRefPoint r;
            r.name = name;
            r.origin[0] = x;
            r.origin[1] = y;
            model.refPoints.push_back(r);
        }
        AddModel("cannon", model);
        BeginWorld();
        Manager(QEVector(-5000.0f, -1000.0f, -5000.0f), QEVector(5000.0f, 1000.0f, 15000.0f));
        TestPlatform_Start();
        UIObject_MenuStringsInit(32 * 1024);
        UISystem_RegisterTypes();
        Hud_RegisterTypes();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = kDt;
        QERand_SetSeed(5);
        gb = GameGlobals();
        gb.SetHero(&hero);
        gb.pInputRegistry = &registry;
        gb.pCutsceneSystem = &cutscenes;
        gb.pScreenMask = &mask;
        gb.pAttackManager = &attacks;
        gb.pCamera = &camera;
        gb.inputs.pGlobalInput = &pad;
        gb.gameTime = 10.0f;
        attacks.Init();
        pad.Init(INPUT_PAD0);
        hero.pInput = &pad;
        controller.Init(hero.GetProp(), &pad, &registry);
        HeroAt(100.0f);
        camera.Look(QEVector(0.0f, 60.0f, 0.0f), QEVector(0.0f, 60.0f, 1000.0f));
        beams.pDescriptor = &beamType;
        beamType.Init();
        beams.Init();
    }
    void TearDown() override {
        maker.Clear();
        beams.Deinit();
        beamType.Deinit();
        gb = GameGlobals();
        UIObject_MenuStringsDeinit();
        gUpdateTimeDelta = savedDt;
        CollisionWorld::TearDown();
    }
    MortarCannonDescriptor* Type(const std::string& lines = "") {
        return maker.Type<MortarCannonDescriptor, MortarCannon>("Model = cannon\nMaxUpdateDist = 5000\n" +
                                                                lines);
    }
    // Placed at the origin facing +z, with the rig's beam prop in place of
    // the scene's.
    MortarCannon* Make(const std::string& lines = "", MortarCannonDescriptor* type = nullptr) {
        MortarCannon* c =
            maker.Make<MortarCannonDescriptor, MortarCannon>(type ? type : Type(), "pos = 0 0 0\n" + lines);
        c->lasers.pBeams = &beams;
        return c;
    }
    void HeroAt(float x) { hero.matrix.SetTranslation(QEVector(x, 0.0f, 0.0f)); }
    void Set(int command, bool bDown) {
        pad.prevControls[command] = pad.controls[command];
        pad.controls[command] = bDown ? 1.0f : 0.0f;
    }
    // One frame at 60 Hz: the commands' new values, the input delivery,
    // then the cannon's update.
    void Frame(MortarCannon* c, bool bAction = false, bool bThrow = false) {
        gb.gameTime += kDt;
        Set(ZU_ACTION, bAction);
        Set(ZU_THROW, bThrow);
        registry.Update();
        c->Update();
    }
    // The hero presses "action" beside the cannon and is put on it.
    void Mount(MortarCannon* c) {
        Frame(c);
        Frame(c, true);
        Frame(c);
        Frame(c);
    }
    // A target sphere of radius 40 at the point.
    CannonTarget* TargetAt(const QEVector3& at) {
        targets.push_back(std::make_unique<CannonTarget>());
        CannonTarget* t = targets.back().get();
        t->pDescriptor = nullptr;
        t->Init();
        matrices.push_back(std::make_unique<Matrix>());
        matrices.back()->SetIdentity();
        matrices.back()->SetTranslation(at);
        t->pLocalToWorld = matrices.back().get();
        infos.push_back(std::make_unique<QECollisionInfo>());
        infos.back()->prop = t;
        owned[0]->AddSphere(matrices.back()->Translation3(), 40.0f, 0.0f, QEVector4{1, 1, 1, 1},
                            QECOLLISION_MODE_DYNAMIC, infos.back().get(), 0);
        owned[0]->Update();
        return t;
    }

    float savedDt = 0.0f;
    CannonHero hero;
    PXInput pad;
    InputRegistry registry;
    InputController controller;
    CutsceneSystemDouble cutscenes;
    RecordingMask mask;
    AttackManager attacks;
    CannonCamera camera;
    RadizuCannonBeamDescriptor beamType;
    RadizuCannonBeam beams;
    PropMaker maker;
    std::vector<std::unique_ptr<CannonTarget>> targets;
    std::vector<std::unique_ptr<Matrix>> matrices;
    std::vector<std::unique_ptr<QECollisionInfo>> infos;
};

} // namespace
