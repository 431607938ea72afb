// The swooshes of close-combat swings. The trails model holds one mesh
// sub-object per swing shape; a data file ("<mtdFile>.ini", sections
// "Anim") ties each of the owner's attack animations to one of them with
// a life and a texture scroll speed. A trail started by EnableTrail stays
// where the swing began, grows to twice its size and fades to black while
// its texture scrolls.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "game/props/base/GameProp.h"

class Material;
class QEAnimScript;
class QEIni;
struct QEAnim;

struct MeleeTrailData {
    enum { NAME_LENGTH = 32 };
    int subObject;     // mesh sub-object of the trails model
    float scrollSpeed; // texture u per second
    float trailLife;   // seconds
    char animName[NAME_LENGTH];
};

class MeleeTrailsDescriptor : public GamePropDescriptor {
public:
    enum { MAX_TRAIL_DATA = 20, NAME_LENGTH = 64 };

    void Init() override;
    // "mtdFile"; every line also goes on to the base.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;

    // Reads "<name>.ini"; false when it is missing.
    bool InitMeleeTrailData(const char* name);
    // The "Anim" sections of a loaded data file. Entries without "AnimName"
    // or "Subobject", or naming a sub-object the model lacks, are skipped;
    // past 20 the rest are dropped (said once).
    void ReadMeleeTrailData(QEIni* ini);

    char dataFileName[NAME_LENGTH];
    MeleeTrailData trailData[MAX_TRAIL_DATA];
    int trailDataCount;
};

struct MeleeTrailInstanceData {
    MeleeTrailData* pTrailData;
    QEAnim* pAnim;
};

struct MeleeTrail {
    float life;
    float scroll;
    MeleeTrailInstanceData* pInstance;
    Matrix matrix; // placement when the swing began
    QEVector4 colour;
};

class MeleeTrails : public GameProp {
public:
    enum { MAX_INSTANCES = MeleeTrailsDescriptor::MAX_TRAIL_DATA, MAX_TRAILS = 5 };

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;

    // Binds each data entry to the owner's animation of its name; the
    // script's model is the owner whose place a swing takes.
    void ResolveAnims(QEAnimScript* script);
    // A trail for anim at the owner's place, facing direction (null: the
    // owner's facing). Nothing for an animation without an entry or with
    // five trails live.
    void EnableTrail(QEAnim* anim, const QEVector4& colour, const QEVector3* direction);
    int LiveCount() const;

    MeleeTrailsDescriptor* Descriptor() const { return (MeleeTrailsDescriptor*)pDescriptor; }

    QEAnimScript* pAnimScript;
    Material* pTrailMaterial;
    MeleeTrailInstanceData instances[MAX_INSTANCES];
    int instanceCount;
    MeleeTrail trails[MAX_TRAILS];
    bool bLive[MAX_TRAILS];
};

// The hero's melee-trail entries.
void MeleeTrails_ServiceResolveAnims(QEProp* trails, QEAnimScript* script);
void MeleeTrails_ServiceEnable(QEProp* trails, QEAnim* anim, const QEVector4& colour);
void MeleeTrails_ServiceEnableAnchored(QEProp* trails, QEAnim* anim, const QEVector4& colour, const QEVector3& dir);
