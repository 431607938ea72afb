// The air states' world: the body rig's course with a hero whose script
// holds the clips the jump, fall, bite and break states play (each stops
// at its end: the short ones after one frame, the bites after half a
// second), its other states recording how they were entered, a camera
// looking north, and the effects that the states spawn counted.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/actors/CharacterServices.h"
#include "game/hero/ZuBodyRig.h"

struct AirEffectCounts {
    int dust = 0;
    int splashes = 0;
};
inline AirEffectCounts gAirEffects;

class ZuAirWorld : public ZuBodyWorld {
protected:
    void SetUp() override {
        std::string script = "mesh hero\nskeleton hero\nanim relaxIdle\n0-1\ncycle loop\n";
        for (const char* clip : {"Jump", "JumpToGlide", "GlideIdle", "GlideReachIdle", "Fall", "LongFall",
                                 "SplatLand", "landing", "GetUp", "Skid", "SkidRecover", "SkidTurn", "SkidTurn180",
                                 "Walk", "biteGrowl1", "biteGrowl2", "biteGrowl3", "biteGrowl4", "biteDiveRise",
                                 "ZuShootUp", "fallDive1", "fallDive1_backwards", "fallDiveCycle"}) {
            script += std::string("anim ") + clip + "\n0-1\n";
        }
        for (const char* clip : {"bite1", "bite1a", "bite2", "bite3", "bite4", "biteDiveForward"}) {
            script += std::string("anim ") + clip + "\n0-15\n";
        }
        AddFile("zuair.bad.bni", CompileIniText(script));
        ZuBodyWorld::SetUp();
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 10.0f;
        gb.closeCombat.mode = false;
        camera.Look(V(3000, 100, 300), V(3000, 0, 0));
        camera.pHeroMoveYaw = &moveYaw;
        moveYaw.yaw = camera.GetYaw();
        savedEffects = gCharacterServices;
        gAirEffects = AirEffectCounts();
        gCharacterServices.EmitFootStep = [](const QEVector3&, float, u32) { gAirEffects.dust++; };
        gCharacterServices.SpawnWaterSplash = [](const QEVector3&, float, float) { gAirEffects.splashes++; };
    }
    void TearDown() override {
        for (auto& z : zus) {
            z->pCamera = nullptr;
            z->pPowerRadizu = nullptr;
        }
        gCharacterServices = savedEffects;
        camera.pHeroMoveYaw = nullptr;
        gb.closeCombat.mode = false;
        gUpdateTimeDelta = savedDelta;
        ZuBodyWorld::TearDown();
    }
    // A hero at the spot in a recording state, with its camera, standing on
    // a plain floor contact.
    Zu* Hero(const QEVector3& at = V(3000, 0, 0)) {
        if (!heroType) {
            heroType = ZuType("BadFile = zuair\n");
        }
        Zu* z = Stand(at);
        Tell(z);
        z->stateMachine.Reset(Zu::STATE_HURT, nullptr);
        z->pCamera = &camera;
        OnContact(z, V(0, 1, 0), 0x8);
        return z;
    }
    // The same hero in the air: no contacts, no glue.
    Zu* Airborne(const QEVector3& at) {
        Zu* z = Hero(V(3000, 0, 0));
        z->pCollisionObject->floor.count = z->pCollisionObject->wall.count = 0;
        z->abilities &= ~(u32)ZU_ABILITY_GROUND_GLUE;
        z->pCollisionObject->UncheckedTeleport(at);
        z->SetPos(at);
        return z;
    }
    void Stick(float x, float y) {
        pad.leftStickX = x;
        pad.leftStickY = y;
        const float m = std::sqrt(x * x + y * y);
        pad.leftStickMagnitude = m < 1.0f ? m : 1.0f;
    }
    // Control c pressed this frame (held: held since last frame too; off:
    // released).
    void Press(int c) { pad.controls[c] = 1.0f, pad.prevControls[c] = 0.0f; }
    void Hold(int c) { pad.controls[c] = pad.prevControls[c] = 1.0f; }
    void Release(int c) { pad.controls[c] = pad.prevControls[c] = 0.0f; }
    // One frame of state s on its own: the clock, the animation, the
    // state's update, the movement and the state's transition.
    void Frame(Zu* z, ZuState* s) {
        gb.gameTime += gUpdateTimeDelta;
        z->frameStartPos = QEVector(z->GetPos(), 1.0f);
        z->UpdateAnimation();
        s->Update();
        z->UpdateMovement();
        s->Transition();
    }
    static int EnteredWith(Zu* z, int state) {
        const std::vector<int>& e = StateOf(z, state)->entered;
        return e.empty() ? -1 : e.back();
    }
    int CameraSaw(int id) const {
        int n = 0;
        for (int i : camera.ids) {
            n += i == id;
        }
        return n;
    }

    RigCamera camera;
    PXCameraHeroMoveYaw moveYaw;
    CharacterServices savedEffects = {};
    float savedDelta = 0.0f;
};
