/*
 * Lets props own particle systems and feed them from point, line and directed-line emitters, all
 * set up by ini lines. Each property works on two levels: Init, LoadLine and Resolve fill the
 * shared property, while the instance methods work on the current prop's own data block. A
 * system's block holds one pointer that the scene manager fills some time after InitInstance; an
 * emitter's block holds a whole emitter copied from the property's prototype. ResolveInstance
 * joins the two by handing the system's pointer to the emitter, so it has to run after the system
 * is made. From then on Update and Command place the emitter at its origin just for the length of
 * each call.
 */
#include "framework/particles/PXParticleEffects.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PXCommonProperties.h"
#include "framework/particles/PXParticleSystem.h"
#include "framework/PXPath.h"

// The third argument is the parent class's info, or nullptr for a class with no parent here. Both
// line emitters name the point emitter as their parent, matching their C++ base.
#define PX_CLASS(Class, text, base) \
    PXPropertyClassInfo Class::classInfo = {text, &PXPropertyConstructor<Class>::Construct, base, nullptr}

PX_CLASS(PXParticleSystemProperty, "PXParticleSystem", nullptr);
PX_CLASS(PXParticleEmitterProperty, "PXParticleEmitter", nullptr);
PX_CLASS(PXParticleLineEmitterProperty, "PXParticleLineEmitter", &PXParticleEmitterProperty::classInfo);
PX_CLASS(PXParticleDirectedLineEmitterProperty, "PXParticleDirectedLineEmitter",
         &PXParticleEmitterProperty::classInfo);

namespace {

// A null on either side never matches, not even another null, so a missing command name resolves
// to no command.
bool SameName(const char* a, const char* b) { return a && b && Str_CompareIgnoreCase(a, b) == 0; }

// One flag for the whole program, not one per registry: once a registry has been filled, a
// different one passed later gets nothing. A call with a null registry leaves the flag clear, so a
// later call can still register.
bool bRegistered = false;

// Returns the 1-based position in the list, with 0 for an unknown name. The lists must therefore
// keep the order of the CMD_ enums: "Burst" sits at index 2 of the emitter list, so it gives 3,
// which is CMD_BURST.
int FindCommand(const char* command, const char* const* names, int count) {
    for (int i = 0; i < count; i++) {
        if (SameName(command, names[i])) {
            return i + 1;
        }
    }
    return 0;
}

// The path property of that name, or null when there is none of that class.
PXProperty* FindPath(PXPropertySet* set, const char* name) {
    // By class only: there is no current prop (instance) while resolving.
    return property_cast<PXPathProperty*>(set->Find(name));
}

} // namespace

void PXParticleEffects_RegisterAll(PXPropertyClassRegistry* registry) {
    if (bRegistered || !registry) {
        return;
    }
    bRegistered = true;
    registry->Add(&PXParticleSystemProperty::classInfo);
    registry->Add(&PXParticleEmitterProperty::classInfo);
    registry->Add(&PXParticleLineEmitterProperty::classInfo);
    registry->Add(&PXParticleDirectedLineEmitterProperty::classInfo);
}

PXPathSegment* PXParticleEffects_GetPath(PXProperty* p) {
    // A spline path's segment starts with the plain one.
    PXPathProperty* path = property_cast<PXPathProperty*>(p);
    return path ? path->GetPath() : nullptr;
}

// ------------------------------------------------------------ system

void PXParticleSystemProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    modelName = "defaultModel";
    model = nullptr;
    originName = "localToWorld";
    origin = nullptr;
    bLocalParticles = false;
}

// The chain stops at the first key that takes the line, and the result tells the caller whether
// any did.
bool PXParticleSystemProperty::LoadLine(QEIniLine* line) {
    return line->LoadString("model", &modelName) || line->LoadString("origin", &originName) ||
           line->LoadBool("localParticles", &bLocalParticles);
}

void PXParticleSystemProperty::Resolve(PXPropertySet* set) {
    model = property_cast<PXModelProperty*>(set->Find(modelName));
    origin = property_cast<PXMatrixProperty*>(set->Find(originName));
    // The names point into the ini image, which goes before the props do.
    modelName = originName = nullptr;
}

int PXParticleSystemProperty::ResolveCommand(const char* command) const {
    static const char* const kCommands[] = {"DestroyAll"};
    return FindCommand(command, kCommands, 1);
}

PXParticleSystem* PXParticleSystemProperty::GetSystem() const {
    // The instance data is a single QEProp pointer. The cast down is unchecked, so the property's
    // name must be that of a particle system descriptor.
    return static_cast<PXParticleSystem*>(*(QEProp**)GetInstanceData());
}

void PXParticleSystemProperty::InitInstance() {
    QEProp** slot = (QEProp**)GetInstanceData();
    *slot = nullptr;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The address of the slot is handed over, not a value: the prop is written through it
        // later. The block must stay where it is until then or until DeinitInstance cancels the
        // request.
        scene->CreatePropDeferred(name, slot);
    }
}

void PXParticleSystemProperty::DeinitInstance() {
    QEProp** slot = (QEProp**)GetInstanceData();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(slot);
    }
    *slot = nullptr;
}

void PXParticleSystemProperty::ResolveInstance() {
    PXParticleSystem* system = GetSystem();
    // With no system yet there is nothing to place, and the call leaves everything as it was.
    if (!system || !system->pDescriptor) {
        return;
    }
    // A reference, so the assignments below change the descriptor's own box.
    BoundingVolume& box = system->GetDescriptor()->boundingVolume;
    Model* m = model ? model->GetModel() : nullptr;
    BoundingVolume* whole = m ? m->GetBoundingVolume(-1) : nullptr;
    if (whole) {
        box = *whole;
        box.Scale(1.5f);
    } else {
        // The box is stored as a corner and a size: -500 plus 1000 gives the far corner at +500 on
        // each axis.
        box.min = QEVector(-500.0f, -500.0f, -500.0f, 500.0f);
        box.size = QEVector(1000.0f, 1000.0f, 1000.0f);
    }
    // Without an origin matrix the system stays on its own (identity) one.
    Matrix* placement = origin ? origin->GetMatrixRef() : nullptr;
    // The system keeps a pointer, not a copy, so a matrix the origin owns is followed as it
    // changes. When the origin has none to lend, the pointer goes to the system's own matrix,
    // which Update refills.
    system->pLocalToWorld = placement ? placement : &system->matrix;
}

void PXParticleSystemProperty::Update() {
    PXParticleSystem* system = GetSystem();
    if (system && origin) {
        // This copy shows only while pLocalToWorld points at the system's own matrix. Query asks
        // for updates only with localParticles, so without it the copy is not requested.
        origin->GetMatrix(&system->matrix);
    }
}

void PXParticleSystemProperty::Command(int c) {
    PXParticleSystem* system = GetSystem();
    if (c == CMD_DESTROY_ALL && system) {
        system->DestroyAllParticles();
    }
}

// ------------------------------------------------------------ emitters

void PXParticleEmitterProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    particleTypeName = nullptr;
    particleType = nullptr;
    originName = "localToWorld";
    origin = nullptr;
    // A virtual call: a derived class's version runs here, so any field that version copies must
    // be set before this Init is called.
    InitPrototype();
}

bool PXParticleEmitterProperty::LoadLine(QEIniLine* line) {
    // Every line is an instance line too; the prototype takes it now, while
    // the ini is loaded.
    const bool bEmitterKey = Prototype()->LoadLine(line);
    return line->LoadString("particleType", &particleTypeName) || line->LoadString("origin", &originName) ||
           bEmitterKey;
}

void PXParticleEmitterProperty::Resolve(PXPropertySet* set) {
    // A pointer found earlier is kept. The names are cleared at the end, so a second pass would
    // have nothing left to look up.
    if (!particleType) {
        particleType = property_cast<PXParticleSystemProperty*>(set->Find(particleTypeName));
    }
    if (!origin) {
        origin = property_cast<PXMatrixProperty*>(set->Find(originName));
    }
    particleTypeName = originName = nullptr;
}

int PXParticleEmitterProperty::ResolveCommand(const char* command) const {
    static const char* const kCommands[] = {"Activate", "Deactivate", "Burst", "DestroyAll"};
    return FindCommand(command, kCommands, 4);
}

// Virtual, so the block receives the emitter kind that GetInstanceDataSize made room for. A
// derived class must override both together.
void PXParticleEmitterProperty::InitInstance() { CopyPrototype(); }

// Changes only this prop's copy; the prototype and the other props' emitters keep their values.
bool PXParticleEmitterProperty::LoadLineInstance(QEIniLine* line) { return GetEmitter()->LoadLine(line); }

void PXParticleEmitterProperty::LoadDoneInstance() { GetEmitter()->LoadDone(); }

void PXParticleEmitterProperty::ResolveInstance() {
    // Takes the pointer as it stands now. If the system has not been made, the emitter keeps null
    // and Update takes its early exit.
    GetEmitter()->pSystem = particleType ? particleType->GetSystem() : nullptr;
}

// Picks one of three placements. A point emitter feeding a local-particle system gets the
// identity, so it emits at (0, 0, 0) in the system's space. With an origin at (10, 0, 5) and no
// local particles, it emits at (10, 0, 5). With neither, the result is false and the emitter's
// pointers are untouched. On success they point into the caller's variables, so the caller must
// put the old ones back before returning.
bool PXParticleEmitterProperty::PlaceEmitter(PXParticleEmitter* e, Matrix* local, QEVector3* zero,
                                             bool bAllowLocal) {
    local->SetIdentity();
    if (bAllowLocal && !EmitsFromLines() && particleType && particleType->bLocalParticles) {
        // The system draws through the origin: particles start in its space.
    } else if (origin) {
        origin->GetMatrix(local);
    } else {
        return false;
    }
    e->pMatrix = local;
    if (EmitsFromLines()) {
        *zero = QEVector(0.0f, 0.0f, 0.0f);
        // The lines supply the start points, so the position adds nothing and the origin acts
        // through the matrix alone.
        e->SetPosition(zero);
    } else {
        e->pPosition = local->Translation3();
    }
    return true;
}

void PXParticleEmitterProperty::Update() {
    PXParticleEmitter* e = GetEmitter();
    if (!e->bActive || !e->pSystem) {
        e->Update(); // only drops the carried fraction
        return;
    }
    const Matrix* savedMatrix = e->pMatrix;
    const QEVector3* savedPosition = e->pPosition;
    Matrix local;
    QEVector3 zero;
    if (PlaceEmitter(e, &local, &zero, true)) {
        e->Update();
    } else {
        // With nowhere to emit from, the carry is dropped so that it does not add to a later
        // frame's emission.
        e->accumulator = 0.0f;
    }
    // Nothing is left pointing at this frame's locals.
    e->pMatrix = savedMatrix;
    e->pPosition = savedPosition;
}

void PXParticleEmitterProperty::Command(int c) {
    PXParticleEmitter* e = GetEmitter();
    switch (c) {
    case CMD_ACTIVATE:
        // Acts only on a change of state: a repeated Activate leaves lastDt of a running emitter
        // alone.
        if (!e->bActive) {
            e->lastDt = 0.0f;
            e->bActive = true;
        }
        break;
    case CMD_DEACTIVATE:
        if (e->bActive) {
            e->lastDt = 0.0f;
            e->bActive = false;
        }
        break;
    // Does not look at bActive, so a stopped emitter can still burst, and its state stays as it
    // was.
    case CMD_BURST: {
        const Matrix* savedMatrix = e->pMatrix;
        const QEVector3* savedPosition = e->pPosition;
        Matrix local;
        QEVector3 zero;
        if (PlaceEmitter(e, &local, &zero, false)) {
            e->Burst();
        }
        e->pMatrix = savedMatrix;
        e->pPosition = savedPosition;
        break;
    }
    // Clears the whole system, including particles from other emitters that feed it, then stops
    // this emitter. The system's own DestroyAll command leaves emitters running.
    case CMD_DESTROY_ALL:
        if (e->pSystem) {
            e->pSystem->DestroyAllParticles();
        }
        if (e->bActive) {
            e->lastDt = 0.0f;
            e->bActive = false;
        }
        break;
    default:
        break;
    }
}

void PXParticleLineEmitterProperty::Init(const char* newName) {
    PXParticleEmitterProperty::Init(newName);
    lineName = nullptr;
    line = nullptr;
}

bool PXParticleLineEmitterProperty::LoadLine(QEIniLine* l) {
    return l->LoadString("line", &lineName) || PXParticleEmitterProperty::LoadLine(l);
}

void PXParticleLineEmitterProperty::Resolve(PXPropertySet* set) {
    if (!line) {
        line = FindPath(set, lineName);
    }
    lineName = nullptr;
    PXParticleEmitterProperty::Resolve(set);
}

void PXParticleLineEmitterProperty::ResolveInstance() {
    PXParticleEmitterProperty::ResolveInstance();
    // The cast relies on CopyPrototype having built a line emitter in the block. Without a path
    // property, pLine keeps the value copied from the prototype.
    if (line) {
        ((PXParticleLineEmitter*)GetEmitter())->pLine = PXParticleEffects_GetPath(line);
    }
}

void PXParticleDirectedLineEmitterProperty::Init(const char* newName) {
    sourceLineName = destLineName = nullptr;
    sourceLine = destLine = nullptr;
    emissionType = 6;
    directionType = 0;
    linearDirectionType = 0;
    minRadialOffs = 50.0f;
    maxRadialOffs = 200.0f;
    // After the defaults: the prototype copies them.
    PXParticleEmitterProperty::Init(newName);
}

void PXParticleDirectedLineEmitterProperty::InitPrototype() {
    // Init comes first, since it would otherwise overwrite the five values set below.
    directedPrototype.Init();
    directedPrototype.emissionType = emissionType;
    directedPrototype.directionType = directionType;
    directedPrototype.linearDirection = linearDirectionType;
    directedPrototype.minRadialOffs = minRadialOffs;
    directedPrototype.maxRadialOffs = maxRadialOffs;
}

bool PXParticleDirectedLineEmitterProperty::LoadLine(QEIniLine* l) {
    // The prototype reads the same five keys among the emitter's.
    const bool bOwn = l->LoadString("sourceline", &sourceLineName) || l->LoadString("destline", &destLineName) ||
                      l->LoadInt("EmissionType", &emissionType) || l->LoadInt("DirectionType", &directionType) ||
                      l->LoadInt("LinearDirectionType", &linearDirectionType) ||
                      l->LoadFloat("MinRadialOffs", &minRadialOffs) || l->LoadFloat("MaxRadialOffs", &maxRadialOffs);
    // The base call stands on the left so that it always runs. With bOwn first, a line such as
    // MinRadialOffs would set the field here but never reach the prototype that the props are
    // copied from.
    return PXParticleEmitterProperty::LoadLine(l) || bOwn;
}

void PXParticleDirectedLineEmitterProperty::Resolve(PXPropertySet* set) {
    if (!sourceLine) {
        sourceLine = FindPath(set, sourceLineName);
    }
    if (!destLine) {
        destLine = FindPath(set, destLineName);
    }
    sourceLineName = destLineName = nullptr;
    PXParticleEmitterProperty::Resolve(set);
}

void PXParticleDirectedLineEmitterProperty::ResolveInstance() {
    PXParticleEmitterProperty::ResolveInstance();
    PXParticleDirectedLineEmitter* e = (PXParticleDirectedLineEmitter*)GetEmitter();
    // The two ends are independent: a missing one keeps the prototype's pointer while the other is
    // still set.
    if (sourceLine) {
        e->pSourceLine = PXParticleEffects_GetPath(sourceLine);
    }
    if (destLine) {
        e->pDestLine = PXParticleEffects_GetPath(destLine);
    }
}
