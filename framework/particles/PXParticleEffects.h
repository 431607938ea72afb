// Particle effects on property props (PXPropEx.h): a particle system made
// for each prop ("*PXParticleSystem = <descriptor to create>") and point,
// line and directed-line emitters that feed it ("*PXParticleEmitter",
// "*PXParticleLineEmitter", "*PXParticleDirectedLineEmitter").
//
// System keys: "model" (default "defaultModel"), "origin" (default
// "localToWorld"), "localParticles" (the particles move with the origin).
// Emitter keys: "particleType" (the system property), "origin"; the line
// emitters add "line", or "sourceline" and "destline" (path properties);
// the directed one its five defaults ("EmissionType" 6, "DirectionType" 0,
// "LinearDirectionType" 0, "MinRadialOffs" 50, "MaxRadialOffs" 200). The
// emitter's own keys ("rate", "angle" ...) go among the same lines.
//
// Commands: the system's "DestroyAll" (1); the emitters' "Activate" (1),
// "Deactivate" (2), "Burst" (3) and "DestroyAll" (4). Main thread only.
#pragma once

#include "framework/particles/PXParticleEmitter.h"
#include "framework/PXProperty.h"

class PXMatrixProperty;
class PXModelProperty;
class PXParticleSystem;
class PXPathSegment;
class QEProp;

// Registers the four classes below (once; later calls do nothing).
void PXParticleEffects_RegisterAll(PXPropertyClassRegistry* registry);

class PXParticleSystemProperty : public PXProperty {
public:
    enum { CMD_DESTROY_ALL = 1 };

    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES && bLocalParticles; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(QEProp*); }
    int GetInstanceDataAlignment() const override { return alignof(QEProp*); }
    // Asks for the system prop of the descriptor named by the property's
    // own name (an owned copy), made at the next chunk-load step.
    void InitInstance() override;
    // Cancels a creation still pending, so it is never written into a freed
    // block.
    void DeinitInstance() override;
    // The descriptor's box from the model (1.5 times its whole box), or the
    // +-500 cube without one; the placement from the origin's matrix, or
    // the system's own matrix when the origin keeps none.
    void ResolveInstance() override;
    // With localParticles: the origin's matrix becomes the one the system
    // draws through.
    void Update() override;
    void Command(int c) override;
    // The current prop's system; null until it is made (or when it could
    // not be).
    PXParticleSystem* GetSystem() const;

    static PXPropertyClassInfo classInfo;
    const char* modelName = nullptr; // until Resolve
    PXModelProperty* model = nullptr;
    const char* originName = nullptr; // until Resolve
    PXMatrixProperty* origin = nullptr;
    bool bLocalParticles = false;
};

// The point emitter. The emitter lines among the property's lines are
// applied once, as the descriptor loads, to a prototype that every prop's
// emitter is copied from (the chunk's ini is gone by the time later props
// are made); a prop's placement lines may still override them.
class PXParticleEmitterProperty : public PXProperty {
public:
    enum { CMD_ACTIVATE = 1, CMD_DEACTIVATE = 2, CMD_BURST = 3, CMD_DESTROY_ALL = 4 };

    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return sizeof(PXParticleEmitter); }
    int GetInstanceDataAlignment() const override { return 16; }
    void InitInstance() override;
    bool LoadLineInstance(QEIniLine* line) override;
    void LoadDoneInstance() override;
    void ResolveInstance() override;
    // Emits along the origin (the identity for a point emitter whose system
    // keeps its particles local); an inactive emitter only drops its carry.
    void Update() override;
    void Command(int c) override;
    PXParticleEmitter* GetEmitter() const { return (PXParticleEmitter*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
    const char* particleTypeName = nullptr; // until Resolve
    PXParticleSystemProperty* particleType = nullptr;
    const char* originName = nullptr; // until Resolve
    PXMatrixProperty* origin = nullptr;

protected:
    // The prototype of this class's emitter kind.
    virtual PXParticleEmitter* Prototype() { return &prototype; }
    // The prototype's Init (and the class's defaults after it).
    virtual void InitPrototype() { prototype.Init(); }
    // A copy of the prototype built in the current prop's instance data.
    virtual void CopyPrototype() { new (GetInstanceData()) PXParticleEmitter(prototype); }
    // Line emitters start their particles at their lines, turned by the
    // origin, never in local space.
    virtual bool EmitsFromLines() const { return false; }
    // Points pMatrix and pPosition at a matrix of the caller's (valid only
    // for the caller's use); false with no origin to emit from.
    bool PlaceEmitter(PXParticleEmitter* e, Matrix* local, QEVector3* zero, bool bAllowLocal);

    PXParticleEmitter prototype;
};

class PXParticleLineEmitterProperty : public PXParticleEmitterProperty {
public:
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(PXParticleLineEmitter); }
    void ResolveInstance() override;

    static PXPropertyClassInfo classInfo;
    const char* lineName = nullptr; // until Resolve
    PXProperty* line = nullptr;     // a path property

protected:
    PXParticleEmitter* Prototype() override { return &linePrototype; }
    void InitPrototype() override { linePrototype.Init(); }
    void CopyPrototype() override { new (GetInstanceData()) PXParticleLineEmitter(linePrototype); }
    bool EmitsFromLines() const override { return true; }

    PXParticleLineEmitter linePrototype;
};

class PXParticleDirectedLineEmitterProperty : public PXParticleEmitterProperty {
public:
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(PXParticleDirectedLineEmitter); }
    void ResolveInstance() override;

    static PXPropertyClassInfo classInfo;
    const char* sourceLineName = nullptr; // until Resolve
    const char* destLineName = nullptr;   // until Resolve
    PXProperty* sourceLine = nullptr;     // path properties
    PXProperty* destLine = nullptr;
    s32 emissionType = 6;
    s32 directionType = 0;
    s32 linearDirectionType = 0;
    f32 minRadialOffs = 50.0f;
    f32 maxRadialOffs = 200.0f;

protected:
    PXParticleEmitter* Prototype() override { return &directedPrototype; }
    // The emitter's Init, then the five defaults above.
    void InitPrototype() override;
    void CopyPrototype() override { new (GetInstanceData()) PXParticleDirectedLineEmitter(directedPrototype); }
    bool EmitsFromLines() const override { return true; }

    PXParticleDirectedLineEmitter directedPrototype;
};

// The segment a path property ("PXPath" or a class derived from it) keeps
// for the current prop, or null when p is no path property.
PXPathSegment* PXParticleEffects_GetPath(PXProperty* p);
