// The level-wide death ghost ("DeathGhost", kept in gb.pDeathGhost): where
// a character died a translucent ghost shows, turned toward the camera,
// fading in and out over its life, its material's texture scrolling. Up to
// 16 ghosts at once; a seventeenth restarts the oldest.
//
// Main thread only.
#pragma once

#include "framework/PXPropEx.h"

class Material;

// Creation table row "CLS_DeathGhost".
class DeathGhostDescriptor : public PXPropExDescriptor {
public:
    enum { NAME_LENGTH = 32 };

    void Init() override;
    // After the base's keys (whose "defaultScale", 1 unless given, sizes a
    // ghost at emit scale 1): "fadeInTime", "fadeOutTime", "lifeTime",
    // "scrollSpeed", "material".
    bool LoadLine(QEIniLine* line) override;
    // Finds the material by name (null when the level lacks it).
    void LoadDone() override;

    f32 fadeInTime;
    f32 fadeOutTime;
    f32 lifeTime;
    f32 scrollSpeed;
    char materialName[NAME_LENGTH];
    Material* pMaterial;
};

class DeathGhost : public PXPropEx {
public:
    enum { MAX_GHOSTS = 16 };

    // Scale 0: a free record.
    struct Ghost {
        QEVector4 position;
        QEVector4 colour;
        f32 age;
        f32 scale;
        f32 scroll;
    };

    // Every record free.
    void Init() override;
    // The base's update, then every live ghost ages and scrolls; one that
    // reaches its life time is freed.
    void Update() override;
    // Each live ghost with the prop's model; nothing without a model or a
    // material.
    void Draw() override;

    // The first free record, or the oldest when all are live.
    Ghost* Emit(const QEVector3& pos, float scale, QEVector4 colour);
    // The draw alpha of a ghost of that age: rising over the fade-in time,
    // falling over the fade-out time before its end, 1 between.
    float GetAlpha(float age) const;
    int CountLive() const;

    DeathGhostDescriptor* GetDescriptor() const { return (DeathGhostDescriptor*)pDescriptor; }

    Ghost ghosts[MAX_GHOSTS];
};

// For the characters (gCharacterServices.EmitGhost): on the level's ghost
// prop, nothing without one.
void DeathGhost_ServiceEmit(const QEVector3& pos, float scale, const QEVector4& colour);
