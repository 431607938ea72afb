// The reticle over a locked-on target: it zooms in from three times its
// size while turning, snaps to its size, pulses gently while locked and
// shrinks out by fading. The camera's lock-on makes it by name
// ("LockOnTarget", row "CLS_LockOnTarget") and starts and stops it; a race
// vehicle may let the zoom slow the game clock for its player. Draw with
// a screen position draws a fixed reticle there instead.
//
// Main thread only.
#pragma once

#include "game/camera/LockOnTarget.h"

class Material;

class LockOnTargetDescriptor : public QEPropDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    void Init() override;
    // "PlayerMaterial", "OtherMaterial", "Colour", "bSetRot",
    // "bUseMultipleTrails", "sndLockOn".
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;

    Material* pPlayerMaterial;
    Material* pOtherMaterial;
    // Every Start sets it: shared by the markers of this type.
    float size;
    QEVector4 colour;
    bool bSetRot;
    bool bUseMultipleTrails;
    int sndLockOn;
    char playerMaterialName[NAME_LENGTH];
    char otherMaterialName[NAME_LENGTH];
};

class LockOnTarget : public LockOnTargetBase {
public:
    enum { OFF = 0, ZOOMING_IN = 1, LOCKED = 2, SHRINKING_OUT = 3, TRAILS = 6 };
    // The slow-motion floor of the game clock while zooming.
    static constexpr float MIN_TIME_SCALE = 0.1f;

    void Init() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Start(QEVector3* tracked, const QEVector3& offset, float cameraPush, bool usePlayerMaterial, bool drawIn3D,
               bool restart, bool snap, float size) override;
    void Stop(bool immediately) override;
    // The fixed screen-space reticle at *screenPos (640 x 512).
    void Draw(QEVector3* screenPos);

    LockOnTargetDescriptor* Descriptor() const { return static_cast<LockOnTargetDescriptor*>(pDescriptor); }
    QEVector3 GetCentre() const;

    QEVector3* pTracked;
    QEVector3 offset;
    u32 playerBits;
    int state;
    float size;
    float cameraPush;
    float roll;
    float pulsePhase;
    float alpha;
    bool bDrawIn3D;
    bool bUsePlayerMaterial;
    bool bSlowMotion;
    QEVector3 trailCentre[TRAILS];
    float trailSize[TRAILS];

private:
    void DrawQuad(const Matrix& rotation, const QEVector3& centre, float quadSize, float quadAlpha,
                  const QEVector3& toward);
};

QEPropDescriptor* LockOnTarget_CreateDescriptor();
QEProp* LockOnTarget_Create(QEPropDescriptor* descriptor);
