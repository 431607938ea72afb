// The framework's property classes for positions and matrices, models and
// animation scripts, animations and their events, message handlers, attached
// props, material replacement, per-prop paths and their follower, and
// positional and ambient sounds. Any property prop may declare them in its
// descriptor section ("*PXAnim = open" with its settings as sub-lines).
//
// Name fields that are only used while the descriptor resolves point into
// the ini; names used later are copied. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXPath.h"
#include "framework/PXProperty.h"
#include "framework/sound/PXSound.h"
#include "framework/sound/PXSoundPlayer.h"

class Material;
class Model;
class QEAnimScript;
struct QEAnim;

// Registers the classes below in their documented order, then the particle
// classes (PXParticleEffects.h); once, later calls do nothing. The game's
// registration calls it first.
void PXCommonProperties_RegisterAll(PXPropertyClassRegistry* registry);

// "PXPosition": a per-prop vector, read from the placement line keyed by
// the property's own name.
class PXPositionProperty : public PXProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(QEVector3); }
    int GetInstanceDataAlignment() const override { return 16; }
    void InitInstance() override;
    bool LoadLineInstance(QEIniLine* line) override;
    virtual QEVector3 GetPos() const { return *(QEVector3*)GetInstanceData(); }
    // Null when the class keeps no position.
    virtual QEVector3* GetPosRef() const { return (QEVector3*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
};

// "PXMatrix": a per-prop matrix, identity at first.
class PXMatrixProperty : public PXPositionProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(Matrix); }
    int GetInstanceDataAlignment() const override { return 16; }
    void InitInstance() override;
    bool LoadLineInstance(QEIniLine*) override { return false; }
    QEVector3 GetPos() const override;
    QEVector3* GetPosRef() const override;
    // Null when the class keeps no matrix.
    virtual Matrix* GetMatrixRef() const { return (Matrix*)GetInstanceData(); }
    virtual void GetMatrix(Matrix* out) const;

    static PXPropertyClassInfo classInfo;
};

// "PXMatrixRef": a per-prop pointer to a matrix kept elsewhere (the
// published "localToWorld" is one over the prop's matrix pointer).
class PXMatrixRefProperty : public PXMatrixProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(Matrix*); }
    int GetInstanceDataAlignment() const override { return alignof(Matrix*) > 16 ? alignof(Matrix*) : 16; }
    void InitInstance() override { SetMatrixRef(nullptr); }
    Matrix* GetMatrixRef() const override { return *(Matrix**)GetInstanceData(); }
    void SetMatrixRef(Matrix* m) { *(Matrix**)GetInstanceData() = m; }

    static PXPropertyClassInfo classInfo;
};

class PXModelProperty;

// "PXRefPoint": a reference point of a model property's model ("model",
// default "defaultModel"; "refPoint", default the property's own name),
// under the current prop's pose. It keeps no matrix.
class PXRefPointProperty : public PXMatrixProperty {
public:
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return 0; }
    int GetInstanceDataAlignment() const override { return 4; }
    void InitInstance() override {}
    QEVector3 GetPos() const override;
    QEVector3* GetPosRef() const override { return nullptr; }
    Matrix* GetMatrixRef() const override { return nullptr; }
    void GetMatrix(Matrix* out) const override;

    static PXPropertyClassInfo classInfo;
    const char* modelName = nullptr;
    PXModelProperty* model = nullptr;
    const char* refPointName = nullptr;
    s32 refPoint = -1;

private:
    Model* CurrentModel() const;
};

// "PXModel": a per-prop model pointer; the published "defaultModel" aliases
// the prop's own model field and carries the descriptor's model.
class PXModelProperty : public PXProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(Model*); }
    int GetInstanceDataAlignment() const override { return alignof(Model*); }
    void InitInstance() override { *GetModelRef() = nullptr; }
    Model* GetModel() const { return *GetModelRef(); }
    Model** GetModelRef() const { return (Model**)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    Model* defaultValue = nullptr; // the descriptor's, published one only
};

// "PXAnimScript": the same for an animation script.
class PXAnimScriptProperty : public PXProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(QEAnimScript*); }
    int GetInstanceDataAlignment() const override { return alignof(QEAnimScript*); }
    void InitInstance() override { *GetAnimScriptRef() = nullptr; }
    QEAnimScript* GetAnimScript() const { return *GetAnimScriptRef(); }
    QEAnimScript** GetAnimScriptRef() const { return (QEAnimScript**)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    QEAnimScript* defaultValue = nullptr;
};

// "PXAnim": "Play" (1) starts an anim ("anim", default the property's name)
// of the prop's own script, tweened over "tweenTime". An anim the script
// lacks plays nothing.
class PXAnimProperty : public PXProperty {
public:
    enum { CMD_PLAY = 1 };
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int ResolveCommand(const char* command) const override;
    void Command(int c) override;

    static PXPropertyClassInfo classInfo;
    PXAnimScriptProperty* animScript = nullptr;
    const char* animName = nullptr;
    QEAnim* anim = nullptr;
    f32 tweenTime = 0.0f;
};

// "PXAnimEvent": runs its script when the prop's own animation passes a
// code event ("event", default the property's name) of the descriptor's
// script; other props of the descriptor do not react.
class PXAnimEventProperty : public PXScriptProperty {
public:
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    void Deinit() override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    static void Callback(QEAnimScript* script, void* property);

    static PXPropertyClassInfo classInfo;
    PXAnimScriptProperty* animScript = nullptr;
    const char* eventName = nullptr;
};

// A message handler: runs its script when a message of its id arrives. The
// class is not registered: the game registers a subclass that turns
// messageName into message in Resolve (before calling this Resolve).
class PXMessageHandlerProperty : public PXScriptProperty {
public:
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    // The script, and the link to the next handler of the list.
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    virtual void Message(QEMessage* message);

    static PXPropertyClassInfo classInfo;
    const char* messageName = nullptr; // the "message" key, until Resolve
    s32 message = 0; // 0 never matches: the game's ids start at 255
    PXMessageHandlerProperty* nextHandler = nullptr;
};

// "PXPropAttachment": a prop of class "type" (default the property's name)
// made for each prop by the scene manager's deferred creation, whose matrix
// follows "origin" (default "localToWorld") every frame.
class PXPropAttachmentProperty : public PXProperty {
public:
    ~PXPropAttachmentProperty() override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    int GetInstanceDataSize() const override { return sizeof(QEProp*); }
    int GetInstanceDataAlignment() const override { return alignof(QEProp*); }
    void InitInstance() override;
    // Cancels a creation still pending, so it is never written into a
    // freed block.
    void DeinitInstance() override;
    void ResolveInstance() override { Follow(); }
    void Update() override { Follow(); }
    QEProp* GetProp() const { return *(QEProp**)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    char* type = nullptr; // owned copy
    const char* originName = nullptr;
    PXMatrixProperty* origin = nullptr;

private:
    void Follow();
};

// "PXMaterialAlias": replaces the model's material "modelMaterial" by
// "aliasMaterial" while active ("bActive", default true). All aliases of a
// descriptor share one table; "activate" 1, "deactivate" 2 and
// "permanantActivate" 3 (immune to later deactivation) switch it per prop.
class PXMaterialAliasProperty : public PXProperty {
public:
    enum { CMD_ACTIVATE = 1, CMD_DEACTIVATE = 2, CMD_PERMANENT_ACTIVATE = 3 };
    enum { FLAG_ACTIVE = 1, FLAG_PERMANENT = 2 };
    void Init(const char* name) override;
    // The table's first holder destroys the alias materials and frees it.
    void Deinit() override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(Instance); }
    int GetInstanceDataAlignment() const override { return alignof(Instance); }
    void InitInstance() override;
    void LoadDoneInstance() override { Apply(); }
    void Command(int c) override;

    void SetFlag(int bits, bool bOn);
    bool CheckFlag(int bits) const { return (GetFlags() & (u32)bits) != 0; }
    u32 GetFlags() const { return GetInstance()->flags; }
    u32* GetFlagsPtr() const { return &GetInstance()->flags; }

    static PXPropertyClassInfo classInfo;
    const char* modelName = nullptr;
    PXModelProperty* model = nullptr;
    const char* modelMaterialName = nullptr;
    const char* aliasMaterialName = nullptr;
    Material** table = nullptr; // shared by the descriptor's aliases
    s32 tableCount = 0;
    bool bOwnsTable = false;
    bool bActive = true;

private:
    // The prop's own table is kept per prop, so switching one prop back
    // never installs another's.
    struct Instance {
        u32 flags;
        Material** ownMaterials;
    };
    Instance* GetInstance() const { return (Instance*)GetInstanceData(); }
    void Apply();
};

// "PXPath": a per-prop polyline, a whole PXPathSegment in the prop's
// instance data. Its points are the "waypoint" sub-lines of the placement
// line keyed by the property's name ("route { waypoint = x y z ... }");
// single "waypoint" lines are not taken, so the paths of one prop never
// share points. The segment joins no path network.
class PXPathProperty : public PXProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(PXPathSegment); }
    int GetInstanceDataAlignment() const override { return alignof(PXPathSegment); }
    void InitInstance() override;
    void DeinitInstance() override;
    bool LoadLineInstance(QEIniLine* line) override;
    void LoadDoneInstance() override;
    void ResolveInstance() override;
    // The current prop's segment.
    PXPathSegment* GetPath() const { return (PXPathSegment*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
};

// "PXSplinePath": the same with a PXSplinePathSegment (a spline through the
// block's points).
class PXSplinePathProperty : public PXPathProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(PXSplinePathSegment); }
    int GetInstanceDataAlignment() const override { return alignof(PXSplinePathSegment); }
    void InitInstance() override;
    void DeinitInstance() override;
    bool LoadLineInstance(QEIniLine* line) override;
    void LoadDoneInstance() override;
    PXSplinePathSegment* GetSplinePath() const { return (PXSplinePathSegment*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
};

// "PXPathFollower": moves a matrix ("target", default "localToWorld") along
// a path property of the prop ("path") at "pathSpeed" units a second. A
// polyline is run as a closed loop (the last point leads back to the
// first); a follower that does not loop ("bLooping" false) stops when it
// is back at the first point (the last one in reverse). Points that
// coincide are passed over. Placement keys: "bFunctioning" (moving from
// the start, and again after "reset"), "pathSpeed", "bLooping". A follower
// without a path of two or more points, or without a target, does nothing.
class PXPathFollowerProperty : public PXProperty {
public:
    enum { CMD_START = 1, CMD_STOP = 2, CMD_SWITCH_DIRECTION = 3, CMD_RESET = 4 };
    struct Instance {
        u8 bMoving;
        u8 bReverse; // from the higher point index to the lower
        u8 bLooping;
        u8 bFunctioning;
        void* segment; // a PXPathSegment or PXSplinePathSegment of the prop
        f32 segmentLength; // of the current point-to-point step (polylines)
        s32 fromIndex;
        s32 toIndex;
        f32 pathSpeed; // units a second; for splines, of the total length
        f32 t; // fraction of the step (polylines) or of the spline
    };

    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(Instance); }
    int GetInstanceDataAlignment() const override { return alignof(Instance); }
    void InitInstance() override;
    bool LoadLineInstance(QEIniLine* line) override;
    void ResolveInstance() override;
    void Update() override;
    void Command(int c) override;
    Instance* GetInstanceData() const { return (Instance*)PXProperty::GetInstanceData(); }
    void UpdateNormalPath();
    void UpdateSplinePath();

    static PXPropertyClassInfo classInfo;
    u32 bSpline = 0;
    const char* pathName = nullptr; // until Resolve
    PXPathProperty* path = nullptr;
    const char* targetName = nullptr; // until Resolve
    PXMatrixProperty* target = nullptr;

private:
    void PlaceTarget(const QEVector3& pos) const;
    // The next point in the travel direction; passing the first point again
    // ends a lap.
    void StepPoints(Instance* in, int numPoints) const;
};

// "PXSoundAttachment": "play" (1) starts the sound event named like the
// property at the position of "origin" (default "localToWorld"), following
// it while it sounds; "stop" (2) stops it. The voice stops with its prop,
// so the sound layer never follows a position that is gone; a new play
// stops the voice before for the same reason.
class PXSoundAttachmentProperty : public PXProperty {
public:
    enum { CMD_PLAY = 1, CMD_STOP = 2 };
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(s32); }
    int GetInstanceDataAlignment() const override { return alignof(s32); }
    void InitInstance() override { *GetInstanceData() = 0; }
    void DeinitInstance() override;
    void Command(int c) override;
    // The voice handle.
    s32* GetInstanceData() const { return (s32*)PXProperty::GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    s32 sound = 0;
    const char* originName = nullptr; // until Resolve
    PXPositionProperty* origin = nullptr;
};

// "PXAmbientSound": a looping sound at the origin that fades in over
// 0.25 s while it is on and out over 0.25 s when it goes out of range. On
// at the start when "bOnByDefault" (default true); "play" (1) turns it on,
// "stop" (2) off, stopping the voice at once.
class PXAmbientSoundProperty : public PXSoundAttachmentProperty {
public:
    enum : u32 { FLAG_ON = 0x80000000u };
    struct Instance {
        PXSoundFader fader; // its first word is the voice handle
        u32 flags;
    };

    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    int GetInstanceDataSize() const override { return sizeof(Instance); }
    int GetInstanceDataAlignment() const override { return alignof(Instance); }
    void InitInstance() override;
    void DeinitInstance() override;
    void Update() override;
    void Command(int c) override;
    Instance* GetInstanceData() const { return (Instance*)PXProperty::GetInstanceData(); }

    // The "on" bit from bOnByDefault.
    void ResetSoundFader() {
        Instance* in = GetInstanceData();
        in->flags = bOnByDefault ? (in->flags | FLAG_ON) : (in->flags & ~(u32)FLAG_ON);
    }
    void SetSoundFaderPitch(float pitch) { PXSound_SetPitch(GetInstanceData()->fader.player.handle, pitch); }
    // A message for the fader's player (-4 stops the voice).
    void MessageSoundFader(QEMessage* message) { GetInstanceData()->fader.player.Message(message); }

    static PXPropertyClassInfo classInfo;
    bool bOnByDefault = true;
};
