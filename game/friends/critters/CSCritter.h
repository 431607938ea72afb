// The critters themselves: the base every species derives from (scale,
// texture mapping, placement, the collision-sphere cache, its age and the
// return of the dead), the two drawing bases (an animated model, or a
// camera-facing sprite with an animated material), the small effects a
// species runs on a critter (a foot step) and the reaction sound.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/friends/critters/CSCritterMovement.h"

class CSCritterField;
class CSCritterEffect;
class CSCritterFieldDescriptor;
struct CSCritterSoundDescriptor;
class Material;
class Model;

class CSCritter {
public:
    explicit CSCritter(CSCritterField* field);
    virtual ~CSCritter() {}
    virtual void Init();
    virtual void Deinit();
    virtual void Update();
    virtual void Draw() = 0;
    virtual void DrawDebug();
    virtual void Reset();
    virtual QEVector3* GetCollisionSpherePosition(int i) = 0;
    virtual void SetState(int) {}
    virtual int GetState() { return 0; }

    QEVector3* GetPosition() { return matrix.Translation3(); }
    void SetPosition(const QEVector3& pos) { matrix.SetTranslation(pos); }
    float GetScale() const { return scale; }
    CSCritterMovement* GetMovement() { return &movement; }
    CSCritterField* GetCritterField() const { return field; }
    CSCritterFieldDescriptor* GetFieldDescriptor() const;
    float GetRadius() const;
    float GetCollisionSphereRadius(int i) const;
    // The common start: a random horizontal facing, then a random point of
    // the inner four fifths of the box, the steering taken from there.
    void StartFacingRandomly(bool bSnap);
    // A random point in the inner four fifths of the field's box.
    QEVector3 GenerateInnerPosition(bool bSnap);
    // The angle from the critter's facing to its movement target, about its
    // up axis: 0 straight ahead, the sign telling the side.
    float GetTurnAngleToTarget() const;
    QEVector3 GeneratePositionUsingCurrentDirection(float distance, bool bClip, bool bSnap);
    QEVector3 GeneratePositionUsingCurrentDirection(float distance, float pitch, float yaw, bool bClip, bool bSnap);
    // A species kills a critter this way (none of the fireflies does).
    void Kill() {
        bDead = true;
        bActive = false;
    }

    CSCritterField* field;
    Matrix matrix;
    float scale;
    bool bActive;
    int textureMapping;
    QEVector3* pSpherePositions;
    bool bDead;
    bool bSeen;
    CSCritterEffect* pEffect;
    float stateEndTime;
    CSCritterMovement movement;
    int gridCell;
    float timer;
};

class CSAnimatedCritter : public CSCritter {
public:
    explicit CSAnimatedCritter(CSCritterField* f) : CSCritter(f) {}
    void Init() override;
    void Deinit() override;
    // Steps the playing clip (also for a model without an animation, so
    // that a species waiting for a clip's end still moves on).
    void Update() override;
    void Draw() override;
    QEVector3* GetCollisionSpherePosition(int i) override;
    // A null clip (not in the script) leaves the playing one.
    void SetAnim(QEAnim* anim, bool bRestart, float tween, float speed);
    // A type without a script, or a script playing nothing, counts as
    // finished: its idle clips end at once.
    bool AnimFinished() const;
    // The texture offset the critter's mapping gives (0 without mappings).
    float GetTextureOffset() const;

    Model* pModel = nullptr;
    Material* pMaterial = nullptr;
    QEAnimScript animScript;
    bool bVisible = false;
    u16 subObjectFrame = 0;
    // The sub-object drawn last (-1 when none), for the flip-book's tests.
    int lastSubObject = -1;
};

class CSParticleCritter : public CSCritter {
public:
    explicit CSParticleCritter(CSCritterField* f) : CSCritter(f) {}
    void Init() override;
    void Draw() override;
    QEVector3* GetCollisionSpherePosition(int) override { return GetPosition(); }
    // Frames count from 1; a field type without frames shows frame 1.
    int GetAnimationFrame() const;
    // Half the sprite's edge.
    float GetHalfSize() const { return 0.5f * 100.0f * scale; }

    float startTime = 0.0f;
};

class CSCritterEffect {
public:
    virtual ~CSCritterEffect() {}
    virtual void Init() {}
    virtual void Deinit() {}
    virtual void Update() {}
    virtual void Draw() {}
    virtual void EffectStart(CSCritter* critter);
    virtual void EffectStop() { bFinished = true; }
    bool EffectFinished() const { return bFinished; }

    CSCritter* pCritter = nullptr;
    bool bFinished = true;
};

// A landing: a splash in water, else dust of the floor below, and an
// optional camera shake.
class CSCritterEffectFootStep : public CSCritterEffect {
public:
    using CSCritterEffect::EffectStart;
    virtual void EffectStart(CSCritter* critter, const QEVector3& pos, float size, bool bShake, float shake);
};

class CSCritterSound {
public:
    void Init(CSCritterField* f, CSCritterSoundDescriptor* d) {
        field = f;
        desc = d;
    }
    void PlaySound(CSCritter* critter, int sound);

    CSCritterSoundDescriptor* desc = nullptr;
    CSCritterField* field = nullptr;
};
