// The ice bridge: a slab that holds only briefly. The first footstep or
// force on it starts the crumble countdown: it trembles, mist pours from it
// and the prints pressed into it glow and fade; then it shatters with its
// companion ice block, and comes back whole once its respawn time has
// passed and it is out of view.
//
// Main thread only.
#pragma once

#include "engine/render/model/BoundingVolume.h"
#include "framework/StructList.h"
#include "game/props/breakables/Shatterable.h"

class Material;
class MistPS;

class IceBridgeDescriptor : public ShatterableDescriptor {
public:
    void Init() override;
    // "crumbleTime", "respawnTime" (seconds).
    bool LoadLine(QEIniLine* line) override;

    f32 crumbleTime;
    f32 respawnTime;
};

class IceBridge : public Shatterable {
public:
    enum { PRINTS = 30, HERO_MECH = 1 };
    static constexpr float kPrintLife = 1.5f;
    static constexpr float kTremble = 8.0f;
    static constexpr float kTrembleSpeed = 25.0f;
    static constexpr float kBlockRise = 200.0f;

    struct Data {
        float deathTime;
        float restY[4];
        float uv[4][2];
        QEVector3 corner[4];
        float colour[4][4];
    };

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    void AddIcePrint(QEMessage* footStep);
    void DestroyAllPrints();
    IceBridgeDescriptor* GetDescriptor() const { return (IceBridgeDescriptor*)pDescriptor; }

    f32 crumbleTimer;
    f32 respawnTime;
    QEVector3 home;
    f32 tremble;
    s32 direction;
    QEProp* pIceBlock; // "P0923_IceBlockR2"
    Material* pPrintMaterial;
    StructList<Data> prints;
    MistPS* pMist;
    BoundingVolume mistBox;

private:
    void StartCrumble();
    void Break();
};
