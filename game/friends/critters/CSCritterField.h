// Critter fields: an oriented box in the level that owns a fixed number of
// small creatures of one species, moves them inside it and draws them. The
// descriptor (one per field type) holds the species' settings and, as
// statics shared by every field, what the critter-system hooks learn about
// the world: the hero, the thrown weapons' slots, the scene manager, the
// drop shadow and the game clock.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/model/Model.h"
#include "game/friends/critters/CSCritterCollision.h"
#include "game/friends/critters/CSCritterGrid.h"
#include "game/friends/critters/CSCritterGridSound.h"

class CSCritter;
struct QEAnim;
class CSCritterSound;
class PXDropShadow;
class PXPathSegment;
class QECollisionManager;
class QESceneManager;

// Thrown weapons near critters: slots 0 to 9.
struct CSWeaponSlot {
    bool enabled;
    s32 weaponId;
    float radius;
    QEVector3 position;
    QEVector3 previousPosition; // zero until the second report
};

enum { CS_WEAPON_SLOTS = 10, CS_CRITTER_FIELD_FLAG = (int)0x80000000 };

// A field type's reaction sounds.
struct CSCritterSoundDescriptor {
    void Init();
    bool LoadLine(QEIniLine* line);
    int soundHitByHero;
    int soundReaction;
};

class CSCritterFieldDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    // A clip of the type's script by name; null without a script or clip.
    QEAnim* FindAnim(const char* name) const;

    // Module state, shared by all fields.
    static void SetHero(QEProp* hero);
    static QEProp* GetHero() { return pHero; }
    static QEVector3* GetHeroPosition() { return pHeroPosition; }
    static float GetHeroRadius() { return heroRadius; }
    // Null outside 0 to 9 and before CritterSystem_Init.
    static CSWeaponSlot* GetWeaponData(int slot);
    static QESceneManager* GetSceneManager() { return pSceneManager; }
    static QECollisionManager* GetCollisionManager();
    static PXDropShadow* GetDropShadow() { return pDropShadow; }
    static float* GetGameTime() { return pGameTime; }

    CSCritterCollisionDescriptor collisionDescriptor;
    CSCritterGridDescriptor gridDescriptor;
    CSCritterGridSoundSystemDescriptor gridSoundDescriptor;
    CSCritterSoundDescriptor soundDescriptor;
    bool bLighting;
    float minimumScale;
    float maximumScale;
    int materialFrameCount;
    int materialFPS;
    float materialFrameWidth;
    int textureMappingCount;
    bool bDrawDropShadow;
    bool bAnimationMatrixCaching;
    bool bTextureMappingRandom;
    bool bReactToEachOther;
    bool bCauseOtherCrittersToReact;
    bool bReactToOtherCritters;
    bool bReactToMessagingObstacles;
    bool bReactToHero;
    bool bReactToWeapons;
    float reactionActivateDistance;
    float reactionMovementDistance;
    bool bReceiveMessagingCapability;
    bool bCanCritterDie;
    bool bDeadCrittersRespawn;
    float deadCritterRespawnDistance;
    float deadCritterRespawnDelay;
    bool bDrawUsingBlobs;
    bool bAnimateUsingSubObjects;
    bool bGridEnabled;
    bool critterSoundSystemEnabled;
    bool bSoundsEnabled;
    bool bUseRefPoints;

    CSCritterFieldDescriptor* pNextCritterDescriptor;
    int* pRefSphereIndices;
    int refSphereCount;

    static CSCritterFieldDescriptor* pDescriptorListHead;
    static QEProp* pHero;
    static QEVector3* pHeroPosition;
    static float heroRadius;
    static CSWeaponSlot* pWeaponData;
    static QESceneManager* pSceneManager;
    static PXDropShadow* pDropShadow;
    static float* pGameTime;
};

class CSCritterField : public QEProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    Matrix* GetLocalToWorld() { return &localToWorld; }
    Matrix* GetLocalToWorldInverse() { return &worldToLocal; }
    CSCritterCollision* GetCollision() { return &collision; }
    CSCritter* GetCritter(int i) const { return i >= 0 && i < critterCount ? ppCritters[i] : nullptr; }
    int GetCritterCount() const { return critterCount; }
    int GetCritterIndex(CSCritter* critter) const;
    CSCritterFieldDescriptor* GetDescriptor() const { return (CSCritterFieldDescriptor*)pDescriptor; }
    bool DeadCrittersRespawn() const;
    PXPathSegment* GetPathSegment(int i) const { return i >= 0 && i < 2 ? pPaths[i] : nullptr; }
    float GetTimer() const { return timer; }
    float GetRadius() const { return radius; }
    CSCritterGrid* GetGrid() { return pGrid; }
    // The grid's corners from the critters that pass the filters.
    void UpdateGridDimensions(bool bSkipDead, bool bActiveOnly);

    CSCritter* GetClosestCritter(const QEVector3& point, bool bSkipDead, bool bSkipInactive);
    bool IsReactionInducingHeroNear(CSCritter* critter);
    // Whether the hero (or a point) lies inside the field's box.
    bool IsHeroWithin() const;
    bool IsWithin(const QEVector3& point) const;
    // The hero's position minus the point (not normalised); zero without
    // a hero.
    QEVector3 GetDirectionToHero(const QEVector3& point) const;
    bool GetWeaponHit(CSCritter* critter);
    QEVector3 GeneratePointInField(CSCritter* critter, const QEVector3& min, const QEVector3& max, bool bSnap);
    QEVector3 GeneratePositionUsingDirection(const QEVector3& start, const QEVector3& dir, float distance,
                                             float pitch, float yaw, bool bClip, bool bSnap);
    QEVector3 GeneratePositionAwayFromHero(CSCritter* critter, bool bClip, bool bSnap);
    QEVector3 ClipPositionToField(const QEVector3& point, QEVector3* awayFrom);
    void AdjustFieldAndCritterPositions(const QEVector3& centre);
    bool LoadEmbeddedWaypoints(const char* key, int path, QEIniLine* line);

    // The next blob of this frame's batch, null when full.
    Model::Blob* NextBlob();
    // Draws the debug view: the box (yellow while a weapon is inside) and
    // the rim the clip slides along.
    void DrawDebug();

    Matrix localToWorld;
    Matrix worldToLocal;
    QEVector3 size;
    float radius;
    bool bFieldDeadCrittersRespawn;
    CSCritter** ppCritters;
    int critterCount;
    Model::Blob* pBlobs;
    int blobCount;
    int textureMapping;
    bool bWeaponInside;
    bool bDrawDebug; // the "critterdebug" switch, read at Init
    CSCritterCollision collision;
    CSCritterSound* pSound;
    CSCritterGrid* pGrid;
    CSCritterGridSoundSystem* pGridSound;
    bool bGridDimensionsLive;
    int waypointIds[2];
    PXPathSegment* pPaths[2];
    bool bOwnPath[2];
    float timer;
    bool bHeroMoved;
    QEVector3 heroPosition;
    QEVector3 previousHeroPosition;

protected:
    // Critter i of this field's species (the species' LoadDone calls it for
    // every critter).
    void CreateCritters(CSCritter* (*make)(CSCritterField* field));
    // Every critter's Init, in order (the species' Resolve).
    void InitCritters();
};

// The hooks through which the rest of the game tells every field at once.
void CritterSystem_Init(float* clock);
void CritterSystem_SetHero(QEProp* hero);
void CritterSystem_SetDropShadow(PXDropShadow* shadow);
int CritterSystem_EnableWeapon(int id, float radius);
void CritterSystem_DisableWeapon(int slot);
void CritterSystem_SetWeaponPosition(int slot, const QEVector3& pos);
void CritterSystem_SendMessage(QEMessage* message, const QEVector3& point, float range);
// The level goes: the hero, its position and the drop shadow are forgotten.
void CritterSystem_LevelUnload();
void CSSound_SetCameraMatrix(const Matrix* m);
