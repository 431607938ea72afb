// Props and prop descriptors. Everything placed in a level is a prop
// (QEProp or a class derived from it); every prop belongs to a descriptor
// (QEPropDescriptor or derived), the shared half loaded once from an ini
// section that holds the model, animation, animation script and material of
// all its instances, the distances, the type and the draw-layer flags.
//
// Both are made by the scene manager (QESceneManager.h) in the current heap,
// which while a chunk loads is that chunk's heap, and released with it.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Animation;
class Material;
class Model;
class QEAnimScript;
class QEIni;
struct BoundingVolume;
struct QEIniLine;

// What props receive through Message: an id, then the data of derived
// message types. The engine sends -3 (the prop joined the props updated
// this frame) and -4 (it left them), both as {id, 0}.
struct QEMessage {
    s32 id;
};

struct QESimpleMessage : QEMessage {
    s32 data;
};

enum {
    QEPROP_MSG_UPDATE_ON = -3,
    QEPROP_MSG_UPDATE_OFF = -4,
};

// Flag bits of QEPropDescriptor::flags and QEProp::flags.
enum {
    QEPROP_TYPE_MASK = 0x3, // 0 static, 1 dynamic, 2 global (3 counts as global)
    QEPROP_TYPE_STATIC = 0,
    QEPROP_TYPE_DYNAMIC = 1,
    QEPROP_TYPE_GLOBAL = 2,
    QEPROP_NOT_UPDATED = 0x4,
    QEPROP_NOT_DRAWN = 0x8,
    QEPROP_NO_COLLISION = 0x10,
    QEPROP_HANDLES_MISSING_FILES = 0x20,
    QEPROP_PRELIT = 0x40,
    QEPROP_ALPHA = 0x80,
    QEPROP_DRAW_LAST = 0x100,
    QEPROP_BELOW_WATER = 0x200,
    QEPROP_CAPTURE = 0x400,
    QEPROP_SORTABLE_GLOBAL = 0x800,
    QEPROP_DRAW_BEFORE_WATER = 0x1000,
    QEPROP_NO_DESC_MODEL_MATRICES = 0x2000,
    QEPROP_DRAW_VERY_LAST = 0x4000,
};

// Bit 31 of a prop's groupMask: disabled.
const u32 QEPROP_DISABLED = 0x80000000u;

// What props and descriptors need of the model, animation, animation-script
// and material modules. Those modules fill the table when they start; an
// empty entry behaves as a module that makes nothing (creation gives null,
// queries give null or false).
struct QEPropGeometry {
    Model* (*pCreateModel)(const char* name, const char* animationName);
    void (*pDestroyModel)(Model* model);
    Animation* (*pGetModelAnimation)(Model* model);
    // The model's whole-model bounding volume.
    BoundingVolume* (*pGetModelBoundingVolume)(Model* model);
    Matrix* (*pGetModelLocalToWorld)(Model* model);
    void (*pMarkModelMatrixDirty)(Model* model);
    bool (*pModelHasCloth)(Model* model);
    void (*pEnableModelCloth)(Model* model, bool bOn);
    // Draws every sub-object.
    void (*pDrawModel)(Model* model);
    // True when, over the sub-objects in order, their materials in order and
    // the materials chained to each, a texture (its alias where one is set)
    // is named "capture" ignoring case.
    bool (*pModelHasCaptureTexture)(Model* model);
    Animation* (*pCreateAnimation)(const char* name, bool bCacheWorldspace);
    void (*pDestroyAnimation)(Animation* animation);
    // The script owns its model and that model's animation.
    QEAnimScript* (*pCreateAnimScript)(const char* name, bool bCacheWorldspace);
    Model* (*pGetAnimScriptModel)(QEAnimScript* script);
    void (*pDestroyAnimScript)(QEAnimScript* script);
    Material* (*pCreateMaterial)(const char* name);
    void (*pDestroyMaterial)(Material* material);
};

extern QEPropGeometry gQEPropGeometry;

// The placement record into which a loading prop's lines are read: one,
// shared by all props, so a prop's placement lines must come between its
// Init and its LoadDone with no other prop's Init in between.
struct QEPropLoadInfo {
    Matrix matrix;
    QEVector3 pos;
    QEVector3 rot; // pitch, yaw, roll in radians
    QEVector3 scale;
    QEVector4 color;

    // Identity, position and rotation 0, scale 1, colour 1.
    void Init();
    // pos, rot, scale (three floats) and color (three or four, alpha 1).
    bool LoadLine(QEIniLine* line);
    // matrix = rotation from rot, axis rows scaled by scale, translation pos.
    void LoadDone();
};

class QEPropDescriptor;

class QEProp {
public:
    // Props are taken down by Deinit; the destructor is virtual so that a
    // prop deleted through its base still runs its own class's.
    virtual ~QEProp() {}
    // Clears the prop (links, geometry, id 0, groupMask 1, flags from the
    // descriptor, the working chunk's index) and the placement record.
    virtual void Init();
    virtual void CreateGeometry() {}
    // Reads ID, zone, collide, groupMask and the placement lines; true when
    // the line was consumed (ID, zone, groupMask only).
    virtual bool LoadLine(QEIniLine* line);
    // Applies the placement to the model's matrix, when there is a model.
    virtual void LoadDone();
    virtual void OnPropSwapIn() {}
    virtual void OnPropSwapOut() {}
    // Leaves the prop resolver and destroys the model.
    virtual void Deinit();
    virtual void Resolve() {}
    virtual void Reset() {}
    virtual void Update() {}
    virtual void Draw() {}
    virtual void DrawReflection();
    // -3 / -4 switch the model's cloth on / off; everything else is ignored.
    virtual void Message(QEMessage* message);
    virtual void Enable() { groupMask &= ~QEPROP_DISABLED; }
    virtual void Disable() { groupMask |= QEPROP_DISABLED; }

    void SimpleMessage(int messageId);
    // These need pLocalToWorld. A prop faces along its negative Z axis.
    QEVector3 GetPos() const { return *pLocalToWorld->Translation3(); }
    QEVector3* GetPosPtr() const { return pLocalToWorld->Translation3(); }
    QEVector3 GetDir() const { return -*pLocalToWorld->ZAxis3(); }
    bool IsDisabled() const { return (groupMask & QEPROP_DISABLED) != 0; }

    static QEPropLoadInfo loadInfo;

    // Fields in the order the engine documents them.
    QEPropDescriptor* pDescriptor; // set by the creator before Init
    Model* pModel;
    Matrix* pLocalToWorld; // the model's matrix after LoadDone; null without a model
    BoundingVolume* pBoundingVolume;
    u32 flags;
    s32 id;        // 0 none; 1 and more are in the prop resolver
    u32 groupMask; // low 24 bits zones (default 1), bit 31 disabled
    u16 lod;
    u16 clipCode;
    f32 fadeAlpha;
    f32 distanceSq;
    QEProp* pNext;
    QEProp* pPrev;
    QEProp* pUpdatePrev;
    QEProp* pUpdateNext;
    QEProp* pNextInstance;
    QEProp* pNextDraw;
    u8 bFlag;
    s32 chunkIndex; // the working chunk when Init ran, -1 when none
};

class QEPropDescriptor {
public:
    enum { NAME_LENGTH = 32 };

    virtual ~QEPropDescriptor() {}

    // Distances 1000, flags 0x40 (prelit), geometry and lists cleared.
    virtual void Init();
    // Reads the descriptor keys; true when the line was consumed (Model and
    // Material are not).
    virtual bool LoadLine(QEIniLine* line);
    // Creates the model, animation, script and material from the names read.
    virtual void CreateGeometry();
    virtual void LoadDone() {}
    // Destroys what CreateGeometry made and frees the name copy.
    virtual void Deinit();
    virtual void Update() {}
    virtual void Draw() {}
    virtual void Resolve() {}

    // Hands every line after sectionLine up to the next section that has a
    // field other than "alias" to LoadLine.
    void ParseGMSection(QEIni* ini, QEIniLine* sectionLine);
    // The first disabled instance, enabled; null when none is left.
    QEProp* CreateInstance();
    // Disables the instance (it goes back to the pool).
    void DestroyInstance(QEProp* prop);

    // Fields in the order the engine documents them. Before CreateGeometry
    // the four geometry fields hold names read from the ini (or set by
    // derived descriptors). The name is the scene manager's (Deinit frees
    // it): a descriptor made elsewhere starts without one.
    char* name = nullptr;
    f32 maxUpdateDist;
    f32 maxDrawDist;
    u32 searchMask;
    u32 reserved0;
    u32 flags;
    s32 updatePriority;
    BoundingVolume* pBoundingVolume;
    u32 reserved1;
    f32 maxScissorDist;
    QEPropDescriptor* pNext;
    QEProp* pFirstInstance;
    union {
        Model* pModel;
        const char* pModelName;
    };
    union {
        Animation* pAnimation;
        const char* pAnimationName;
    };
    union {
        QEAnimScript* pAnimScript;
        const char* pAnimScriptName;
    };
    union {
        Material* pMaterial;
        const char* pMaterialName;
    };
    u32 reserved2;
    QEPropDescriptor* pNextSolid;
    QEPropDescriptor* pNextDrawLast;
    QEPropDescriptor* pNextVeryLast;
    QEProp* pFirstSolid;
    QEProp* pFirstDrawLast;
    QEProp* pFirstVeryLast;
    u32 reserved3;

private:
    void ApplyTypeWord(const char* word);
};

// "prop_static..." (ignoring case) becomes "prop_..." with the rest of the
// name; other names are returned unchanged. Temporary string.
const char* RemStaticPrefix(const char* name);

// The descriptor's name put in place of each "%s" of format ("%%" gives
// "%"); nothing else of the text is interpreted. Temporary string.
const char* QEProp_FormatName(const char* format, const char* descriptorName);
