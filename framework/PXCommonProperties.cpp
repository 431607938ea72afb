/*
 * Implements the stock property classes that props are assembled from: positions and matrices,
 * reference points, animations and their events, messages, attached props, material aliases, paths
 * with their followers, and sounds. A property object is a description shared between props, while
 * state that differs per prop lies in instance data, which the functions ending in Instance set
 * up, load and release. LoadLine notes names from the ini text, and Resolve then turns them into
 * pointers to other properties of the set and clears them. At run time ResolveCommand maps a
 * command word to a number, 0 meaning unknown, and Command acts on it for the current prop.
 */
#include "framework/PXCommonProperties.h"

#include <string.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/physics/PXCloth.h"
#include "framework/particles/PXParticleEffects.h"
#include "framework/PXProp.h"

// The base argument records the parent class for property_cast. The path follower depends on it:
// it looks up its path as a PXPathProperty and then asks whether that is a PXSplinePathProperty.
#define PX_CLASS(Class, text, base) \
    PXPropertyClassInfo Class::classInfo = {text, &PXPropertyConstructor<Class>::Construct, base, nullptr}

PX_CLASS(PXPositionProperty, "PXPosition", nullptr);
PX_CLASS(PXMatrixProperty, "PXMatrix", &PXPositionProperty::classInfo);
PX_CLASS(PXMatrixRefProperty, "PXMatrixRef", &PXMatrixProperty::classInfo);
PX_CLASS(PXRefPointProperty, "PXRefPoint", &PXMatrixProperty::classInfo);
PX_CLASS(PXModelProperty, "PXModel", nullptr);
PX_CLASS(PXAnimScriptProperty, "PXAnimScript", nullptr);
PX_CLASS(PXAnimEventProperty, "PXAnimEvent", &PXScriptProperty::classInfo);
PX_CLASS(PXAnimProperty, "PXAnim", nullptr);
PX_CLASS(PXPropAttachmentProperty, "PXPropAttachment", nullptr);
PX_CLASS(PXMaterialAliasProperty, "PXMaterialAlias", nullptr);
PX_CLASS(PXMessageHandlerProperty, "PXMessageHandler", &PXScriptProperty::classInfo);
PX_CLASS(PXPathProperty, "PXPath", nullptr);
PX_CLASS(PXSplinePathProperty, "PXSplinePath", &PXPathProperty::classInfo);
PX_CLASS(PXPathFollowerProperty, "PXPathFollower", nullptr);
PX_CLASS(PXSoundAttachmentProperty, "PXSoundAttachment", nullptr);
PX_CLASS(PXAmbientSoundProperty, "PXAmbientSound", &PXSoundAttachmentProperty::classInfo);

namespace {

// A null on either side is no match, not even two nulls, so callers can pass names that were not
// set.
bool SameName(const char* a, const char* b) { return a && b && Str_CompareIgnoreCase(a, b) == 0; }

// Set for good by the first registration; a later call, even with another registry, adds nothing.
bool bRegistered = false;

// Takes the place of callbacks whose property has gone; see PXAnimEventProperty::Deinit.
void IgnoreEvent(QEAnimScript*, void*) {}

// The owning prop's own script: the prop that fired must be the current one.
QEAnimScript* CurrentPropScript() {
    PXProp* prop = (PXProp*)PXProperty::GetOwnerProp();
    return prop ? prop->animScript : nullptr;
}

} // namespace

void PXCommonProperties_RegisterAll(PXPropertyClassRegistry* registry) {
    // A null registry returns before the flag is set, so a later call with a real one still
    // registers everything.
    if (bRegistered || !registry) {
        return;
    }
    bRegistered = true;
    PXPropertyClassInfo* const kClasses[] = {
        &PXScriptProperty::classInfo,        &PXPositionProperty::classInfo,  &PXMatrixProperty::classInfo,
        &PXMatrixRefProperty::classInfo,     &PXRefPointProperty::classInfo,  &PXModelProperty::classInfo,
        &PXAnimScriptProperty::classInfo,    &PXAnimEventProperty::classInfo, &PXAnimProperty::classInfo,
        &PXPropAttachmentProperty::classInfo, &PXPathProperty::classInfo,    &PXSplinePathProperty::classInfo,
        &PXPathFollowerProperty::classInfo,  &PXClothProperty::classInfo,   &PXMaterialAliasProperty::classInfo,
        &PXSoundAttachmentProperty::classInfo, &PXAmbientSoundProperty::classInfo,
    };
    for (PXPropertyClassInfo* c : kClasses) {
        registry->Add(c);
    }
    PXParticleEffects_RegisterAll(registry);
}

// ------------------------------------------------------------ positions

void PXPositionProperty::InitInstance() { *(QEVector3*)GetInstanceData() = QEVector(0.0f, 0.0f, 0.0f); }

// The property's own name is the key in the prop's text, so an unnamed property reads nothing.
bool PXPositionProperty::LoadLineInstance(QEIniLine* line) {
    return name && line->LoadVector3(name, (QEVector3*)GetInstanceData());
}

void PXMatrixProperty::InitInstance() { GetMatrixRef()->SetIdentity(); }

QEVector3 PXMatrixProperty::GetPos() const {
    Matrix* m = GetMatrixRef();
    return m ? *m->Translation3() : QEVector(0.0f, 0.0f, 0.0f);
}

// Points into the live matrix, so a holder sees the prop move; it is null when there is no matrix.
QEVector3* PXMatrixProperty::GetPosRef() const {
    Matrix* m = GetMatrixRef();
    return m ? m->Translation3() : nullptr;
}

// Without a matrix the output is left as it was, so the caller should give it a value beforehand.
void PXMatrixProperty::GetMatrix(Matrix* out) const {
    if (Matrix* m = GetMatrixRef()) {
        *out = *m;
    }
}

void PXRefPointProperty::Init(const char* newName) {
    PXMatrixProperty::Init(newName);
    modelName = "defaultModel";
    refPointName = nullptr;
}

bool PXRefPointProperty::LoadLine(QEIniLine* line) {
    return line->LoadString("model", &modelName) || line->LoadString("refPoint", &refPointName);
}

// The index is looked up once on the model property's default model and then used on the model of
// whichever prop is current, so those models must number their reference points alike. Without a
// refPoint line the property's own name is looked up.
void PXRefPointProperty::Resolve(PXPropertySet* set) {
    model = property_cast<PXModelProperty*>(set->Find(modelName));
    if (model && model->defaultValue) {
        refPoint = model->defaultValue->GetRefPointIndex(refPointName ? refPointName : name);
    }
    modelName = refPointName = nullptr;
}

// A negative index counts as not found, and the getters below then fall back: GetPos gives the
// origin, GetMatrix leaves its output untouched.
Model* PXRefPointProperty::CurrentModel() const { return model && refPoint >= 0 ? model->GetModel() : nullptr; }

QEVector3 PXRefPointProperty::GetPos() const {
    Model* m = CurrentModel();
    return m ? m->GetRefPointWorldPosition(refPoint) : QEVector(0.0f, 0.0f, 0.0f);
}

void PXRefPointProperty::GetMatrix(Matrix* out) const {
    if (Model* m = CurrentModel()) {
        m->GetRefPointWorldMatrix(refPoint, out);
    }
}

// ------------------------------------------------------------ animation

bool PXAnimProperty::LoadLine(QEIniLine* line) {
    return line->LoadString("anim", &animName) || line->LoadFloat("tweenTime", &tweenTime);
}

// Finds the animation on the default script, by the property's own name when no anim line was
// given. Command later plays it on the current prop's script.
void PXAnimProperty::Resolve(PXPropertySet* set) {
    animScript = property_cast<PXAnimScriptProperty*>(set->Find("defaultAnimScript"));
    if (animScript && animScript->defaultValue) {
        anim = animScript->defaultValue->GetAnim(animName ? animName : name);
    }
    animName = nullptr;
}

int PXAnimProperty::ResolveCommand(const char* command) const { return SameName(command, "Play") ? CMD_PLAY : 0; }

void PXAnimProperty::Command(int c) {
    // An animation that was not found makes the command do nothing.
    if (c != CMD_PLAY || !animScript || !anim) {
        return;
    }
    if (QEAnimScript* script = animScript->GetAnimScript()) {
        script->SetAnim(anim, 1.0f, tweenTime, QEAnimScript::RESTART);
    }
}

bool PXAnimEventProperty::LoadLine(QEIniLine* line) {
    return PXScriptProperty::LoadLine(line) || line->LoadString("event", &eventName);
}

// One callback is added here for the whole description, with this property as its data. Callback
// then sorts out which prop the event belongs to.
void PXAnimEventProperty::Resolve(PXPropertySet* set) {
    PXScriptProperty::Resolve(set);
    animScript = property_cast<PXAnimScriptProperty*>(set->Find("defaultAnimScript"));
    if (animScript && animScript->defaultValue) {
        animScript->defaultValue->AddEventCallback(eventName ? eventName : name, Callback, this);
    }
    eventName = nullptr;
}

void PXAnimEventProperty::Deinit() {
    // The callbacks live on the shared template, which may outlast this
    // descriptor: they are made harmless rather than left pointing here.
    QEAnimScript* script = animScript ? animScript->defaultValue : nullptr;
    QEAnimScriptTemplate* t = script ? script->pTemplate : nullptr;
    for (int i = 0; t && i < t->eventTotal[QEAnim::LIST_CODE]; i++) {
        for (QEAnimScriptCallback* c = t->events[QEAnim::LIST_CODE][i].callbacks; c; c = c->next) {
            // Both function and data must match, so callbacks of other properties on the same
            // event stay. The entry itself remains in the list and is only turned into a no-op.
            if (c->fn == Callback && c->data == this) {
                c->fn = IgnoreEvent;
                c->data = nullptr;
            }
        }
    }
    PXScriptProperty::Deinit();
}

void PXAnimEventProperty::Callback(QEAnimScript* script, void* property) {
    // The template is shared, so scripts of other props raise the same event. Without this check
    // the script would be triggered for the current prop when a different one fired. The first
    // test also rules out there being no current prop at all.
    if (PXProperty::GetOwnerProp() && CurrentPropScript() == script) {
        ((PXAnimEventProperty*)property)->Trigger();
    }
}

// ------------------------------------------------------------ messages

void PXMessageHandlerProperty::Init(const char* newName) {
    PXScriptProperty::Init(newName);
    messageName = nullptr;
    message = 0;
    nextHandler = nullptr;
}

bool PXMessageHandlerProperty::LoadLine(QEIniLine* line) {
    return line->LoadString("message", &messageName) || PXScriptProperty::LoadLine(line);
}

void PXMessageHandlerProperty::Resolve(PXPropertySet* set) {
    PXScriptProperty::Resolve(set);
    nextHandler = nullptr;
    // Links to the next handler after this one in the set, so that the handlers can be walked as a
    // chain without casting every property. The last one keeps null.
    for (PXProperty* p = next; p; p = set->GetNext(p)) {
        if ((nextHandler = property_cast<PXMessageHandlerProperty*>(p)) != nullptr) {
            break;
        }
    }
    messageName = nullptr;
}

void PXMessageHandlerProperty::Message(QEMessage* m) {
    if (m->id == message) {
        Trigger();
    }
}

// ------------------------------------------------------------ attachment

PXPropAttachmentProperty::~PXPropAttachmentProperty() { PXProperty_FreeName(type); }

bool PXPropAttachmentProperty::LoadLine(QEIniLine* line) {
    const char* s;
    if (line->LoadString("type", &s)) {
        // Kept: props made after the chunk resolved still need it.
        PXProperty_FreeName(type);
        // The property owns this copy. A repeated type line replaces it, and the destructor frees
        // the last one.
        type = PXProperty_CopyName(s);
        return true;
    }
    return line->LoadString("origin", &originName);
}

// With no origin line the attached prop follows the owner's localToWorld matrix.
void PXPropAttachmentProperty::Resolve(PXPropertySet* set) {
    origin = property_cast<PXMatrixProperty*>(set->Find(originName ? originName : "localToWorld"));
    originName = nullptr;
}

void PXPropAttachmentProperty::InitInstance() {
    QEProp** slot = (QEProp**)GetInstanceData();
    *slot = nullptr;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The prop is made later and delivered through the slot, so the slot reads null until
        // then. With no type line the property's name is the prop type.
        scene->CreatePropDeferred(type ? type : name, slot);
    }
}

void PXPropAttachmentProperty::DeinitInstance() {
    QEProp** slot = (QEProp**)GetInstanceData();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The request is identified by the slot's address. It is withdrawn before the instance
        // goes, since a late delivery would write into memory no longer in use.
        scene->CancelPropDeferred(slot);
    }
    *slot = nullptr;
}

void PXPropAttachmentProperty::Follow() {
    QEProp* attached = GetProp();
    // Does nothing until the deferred prop exists. After that each call copies the origin's matrix
    // over the attached prop's own.
    if (attached && attached->pLocalToWorld && origin) {
        origin->GetMatrix(attached->pLocalToWorld);
    }
}

// ------------------------------------------------------------ materials

void PXMaterialAliasProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    modelName = "defaultModel";
    modelMaterialName = aliasMaterialName = nullptr;
    table = nullptr;
    tableCount = 0;
    bOwnsTable = false;
    bActive = true;
}

bool PXMaterialAliasProperty::LoadLine(QEIniLine* line) {
    return line->LoadString("modelMaterial", &modelMaterialName) ||
           line->LoadString("aliasMaterial", &aliasMaterialName) || line->LoadString("model", &modelName) ||
           line->LoadBool("bActive", &bActive);
}

// Builds a replacement material list for the model: the template's materials, with the matching
// slots exchanged for new ones. For materials A, B, C an alias of B to X gives A, X, C; a second
// alias of C to Y works on the same table and gives A, X, Y.
void PXMaterialAliasProperty::Resolve(PXPropertySet* set) {
    const char* wanted = modelMaterialName;
    const char* alias = aliasMaterialName;
    model = property_cast<PXModelProperty*>(set->Find(modelName));
    modelName = modelMaterialName = aliasMaterialName = nullptr;
    Model* m = model ? model->defaultValue : nullptr;
    if (!wanted || !m) {
        return;
    }
    Material* target = Material::Find(wanted);
    const char* targetName = target ? target->name : wanted;
    // The first alias of the list that built a table shares it.
    PXMaterialAliasProperty* holder = nullptr;
    // Only properties ahead of this one in the set are searched, and only the one that built a
    // table counts, not those that share it.
    for (PXProperty* p = set->first; p && p != this && !holder; p = set->GetNext(p)) {
        PXMaterialAliasProperty* a = property_cast<PXMaterialAliasProperty*>(p);
        if (a && a->table && a->bOwnsTable) {
            holder = a;
        }
    }
    const int count = m->GetNmbrOfMaterials();
    // A shared table of another length would be indexed wrongly, so this alias stays without a
    // table and Apply leaves the model alone.
    if (holder && holder->tableCount != count) {
        return;
    }
    if (!holder) {
        table = QE_NEW Material*[count > 0 ? count : 1];
        tableCount = count;
        bOwnsTable = true;
        for (int i = 0; i < count; i++) {
            table[i] = m->GetTemplateMaterial(i);
        }
    } else {
        table = holder->table;
        tableCount = holder->tableCount;
    }
    for (int i = 0; i < count; i++) {
        Material* own = m->GetTemplateMaterial(i);
        if (own && SameName(own->name, targetName) && alias) {
            // When the material can't be made, the slot keeps what it had.
            if (Material* made = Material::Create(alias)) {
                if (table[i] != own) {
                    table[i]->Destroy(); // an earlier alias of the same slot
                }
                table[i] = made;
            }
        }
    }
}

// Only the property that built the table destroys its contents, including materials put there by
// aliases sharing it. Entries equal to the template's belong to the model and are left, so the
// model must still be valid here. Sharers merely drop their pointer, and must not use it after the
// owner has gone.
void PXMaterialAliasProperty::Deinit() {
    if (bOwnsTable && table) {
        Model* m = model ? model->defaultValue : nullptr;
        for (int i = 0; i < tableCount; i++) {
            if (table[i] && (!m || table[i] != m->GetTemplateMaterial(i))) {
                table[i]->Destroy();
            }
            table[i] = nullptr;
        }
        delete[] table;
    }
    table = nullptr;
    tableCount = 0;
    bOwnsTable = false;
}

int PXMaterialAliasProperty::ResolveCommand(const char* command) const {
    static const char* const kCommands[] = {"activate", "deactivate", "permanantActivate"};
    // The command number is the place in the list plus one, so the list must keep the order of the
    // CMD_ values.
    for (int i = 0; i < 3; i++) {
        if (SameName(command, kCommands[i])) {
            return i + 1;
        }
    }
    return 0;
}

void PXMaterialAliasProperty::InitInstance() {
    GetInstance()->flags = 0;
    GetInstance()->ownMaterials = nullptr;
}

void PXMaterialAliasProperty::SetFlag(int bits, bool bOn) {
    u32* f = GetFlagsPtr();
    *f = bOn ? (*f | (u32)bits) : (*f & ~(u32)bits);
}

void PXMaterialAliasProperty::Apply() {
    Instance* inst = GetInstance();
    // Starts from the loaded default, which discards flags set by earlier commands, a permanent
    // activation included.
    inst->flags = bActive ? FLAG_ACTIVE : 0;
    Model* m = model ? model->GetModel() : nullptr;
    // The model's own list is remembered before the swap; Command needs it to switch back.
    inst->ownMaterials = m ? m->ppMaterials : nullptr;
    if (m && table && m->GetNmbrOfMaterials() == tableCount && CheckFlag(FLAG_ACTIVE)) {
        m->ppMaterials = table;
    }
}

void PXMaterialAliasProperty::Command(int c) {
    if (c == CMD_ACTIVATE || c == CMD_DEACTIVATE) {
        // Once permanently activated, the alias ignores both other commands: a deactivate after it
        // leaves the table in place.
        if (!CheckFlag(FLAG_PERMANENT)) {
            SetFlag(FLAG_ACTIVE, c == CMD_ACTIVATE);
        }
    } else if (c == CMD_PERMANENT_ACTIVATE) {
        SetFlag(FLAG_ACTIVE | FLAG_PERMANENT, true);
    } else {
        return;
    }
    Model* m = model ? model->GetModel() : nullptr;
    Instance* inst = GetInstance();
    // Before Apply has recorded the model's own list there is nothing to go back to, so only the
    // flags change.
    if (!m || !inst->ownMaterials) {
        return;
    }
    m->ppMaterials = (CheckFlag(FLAG_ACTIVE) && table && m->GetNmbrOfMaterials() == tableCount) ? table
                                                                                                : inst->ownMaterials;
}

// ------------------------------------------------------------ paths

void PXPathProperty::InitInstance() { GetPath()->Init(); }

void PXPathProperty::DeinitInstance() { GetPath()->Deinit(); }

bool PXPathProperty::LoadLineInstance(QEIniLine* line) {
    // Only the block of this path: a lone "waypoint" line would otherwise
    // join every path of the prop.
    return name && line->IsField(name) && GetPath()->LoadWaypoints(line, name);
}

void PXPathProperty::LoadDoneInstance() { GetPath()->LoadDone(); }

void PXPathProperty::ResolveInstance() { GetPath()->Resolve(); }

void PXSplinePathProperty::InitInstance() {
    // Instance memory is raw: the segment's own defaults are laid first.
    new (GetSplinePath()) PXSplinePathSegment();
    GetSplinePath()->Init();
}

void PXSplinePathProperty::DeinitInstance() { GetSplinePath()->Deinit(); }

// Takes only the block under this path's name, for the same reason as in PXPathProperty.
bool PXSplinePathProperty::LoadLineInstance(QEIniLine* line) {
    return name && line->IsField(name) && GetSplinePath()->LoadWaypoints(line, name);
}

void PXSplinePathProperty::LoadDoneInstance() { GetSplinePath()->LoadDone(); }

// ------------------------------------------------------------ follower

namespace {

// The straight distance between two waypoints; both indices must be below GetNumPoints.
float PointDistance(const PXPathSegment* s, int a, int b) {
    return (s->GetPoint(b)->GetPos() - s->GetPoint(a)->GetPos()).Magnitude();
}

} // namespace

void PXPathFollowerProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    bSpline = 0;
    pathName = nullptr;
    path = nullptr;
    targetName = "localtoworld";
    target = nullptr;
}

bool PXPathFollowerProperty::LoadLine(QEIniLine* line) { return line->LoadString("path", &pathName); }

void PXPathFollowerProperty::Resolve(PXPropertySet* set) {
    target = property_cast<PXMatrixProperty*>(set->Find(targetName));
    path = property_cast<PXPathProperty*>(set->Find(pathName));
    // Decided once here. ResolveInstance relies on it to cast the path, and the update and
    // commands use it to know what t means.
    bSpline = property_cast<PXSplinePathProperty*>(path) != nullptr;
    pathName = targetName = nullptr;
}

int PXPathFollowerProperty::ResolveCommand(const char* command) const {
    static const char* const kCommands[] = {"start", "stop", "switchDirection", "reset"};
    for (int i = 0; i < 4; i++) {
        if (SameName(command, kCommands[i])) {
            return i + 1;
        }
    }
    return 0;
}

void PXPathFollowerProperty::InitInstance() {
    Instance* in = GetInstanceData();
    // A follower stands still by default, aimed from point 0 to point 1, and loops once it is set
    // going.
    in->bMoving = 0;
    in->bReverse = 0;
    in->bLooping = 1;
    in->bFunctioning = 0;
    in->segment = nullptr;
    in->segmentLength = 0.0f;
    in->fromIndex = 0;
    in->toIndex = 1;
    in->pathSpeed = 0.0f;
    in->t = 0.0f;
}

bool PXPathFollowerProperty::LoadLineInstance(QEIniLine* line) {
    Instance* in = GetInstanceData();
    bool b;
    if (line->LoadBool("bFunctioning", &b)) {
        // bFunctioning is kept beside bMoving because it is the state that a reset returns to,
        // whatever start and stop did since.
        in->bFunctioning = in->bMoving = b;
        return false; // others may read it too
    }
    if (line->LoadFloat("pathSpeed", &in->pathSpeed)) {
        return true;
    }
    if (line->LoadBool("bLooping", &b)) {
        in->bLooping = b;
        return true;
    }
    return false;
}

void PXPathFollowerProperty::ResolveInstance() {
    Instance* in = GetInstanceData();
    in->segment = nullptr;
    if (!path) {
        return;
    }
    // A path of fewer than two points (or of no length, for a spline) has
    // nothing to follow.
    if (bSpline) {
        PXSplinePathSegment* s = ((PXSplinePathProperty*)path)->GetSplinePath();
        if (s->GetNumPoints() >= 2 && s->spline.totalLength > 0.0f) {
            in->segment = s;
            // Turns the speed from length per second into a share of the whole spline per second:
            // 200 on a spline 1000 long becomes 0.2, a lap in five seconds. A second call without
            // reloading would divide again.
            in->pathSpeed /= s->spline.totalLength;
        }
        return;
    }
    PXPathSegment* s = path->GetPath();
    if (s->GetNumPoints() >= 2) {
        in->segment = s;
        // A polyline keeps its speed as a length and needs the length of the current step instead,
        // measured again whenever the step changes.
        in->segmentLength = PointDistance(s, in->fromIndex, in->toIndex);
    }
}

void PXPathFollowerProperty::PlaceTarget(const QEVector3& pos) const {
    // Only the translation is written; the target keeps its rotation.
    if (Matrix* m = target ? target->GetMatrixRef() : nullptr) {
        m->SetTranslation(pos);
    }
}

void PXPathFollowerProperty::Command(int c) {
    Instance* in = GetInstanceData();
    PXPathSegment* s = (PXPathSegment*)in->segment;
    switch (c) {
    case CMD_START:
        in->bMoving = 1;
        break;
    case CMD_STOP:
        in->bMoving = 0;
        break;
    case CMD_SWITCH_DIRECTION:
        in->bReverse = !in->bReverse;
        // A spline's t is the place on the whole spline, the same whichever
        // way it is run; a polyline's is the share of the step, which now
        // runs the other way.
        if (!bSpline) {
            // The place stays the same while the ends swap: a quarter of the way from point 1 to 2
            // becomes three quarters of the way from 2 to 1. The step's length is unchanged.
            in->t = 1.0f - in->t;
            const s32 from = in->fromIndex;
            in->fromIndex = in->toIndex;
            in->toIndex = from;
        }
        break;
    case CMD_RESET:
        in->bMoving = in->bFunctioning;
        in->bReverse = 0;
        in->fromIndex = 0;
        in->toIndex = 1;
        in->t = 0.0f;
        // A segment is set only for paths of at least two points, so points 0 and 1 exist here. At
        // share 0 the target lands on point 0.
        if (s) {
            if (!bSpline) {
                in->segmentLength = PointDistance(s, 0, 1);
            }
            PlaceTarget(InterpolateLinear(s->GetPoint(0)->GetPos(), s->GetPoint(1)->GetPos(), 0.0f));
        }
        break;
    }
}

void PXPathFollowerProperty::Update() {
    Instance* in = GetInstanceData();
    if (!in->bMoving || !in->segment) {
        return;
    }
    if (bSpline) {
        UpdateSplinePath();
    } else {
        UpdateNormalPath();
    }
}

// Moves both ends on by one point, wrapping at the ends of the list. Whether to go on is decided
// when the from index wraps, so the closing step is travelled too: with four points the steps are
// 0-1, 1-2, 2-3 and 3-0, and a path that doesn't loop stops back at point 0.
void PXPathFollowerProperty::StepPoints(Instance* in, int n) const {
    if (!in->bReverse) {
        if (++in->fromIndex >= n) {
            in->fromIndex = 0;
            in->bMoving = in->bLooping;
        }
        if (++in->toIndex >= n) {
            in->toIndex = 0;
        }
    } else {
        if (--in->fromIndex < 0) {
            in->fromIndex = n - 1;
            in->bMoving = in->bLooping;
        }
        if (--in->toIndex < 0) {
            in->toIndex = n - 1;
        }
    }
}

void PXPathFollowerProperty::UpdateNormalPath() {
    Instance* in = GetInstanceData();
    const PXPathSegment* s = (const PXPathSegment*)in->segment;
    const int n = s->GetNumPoints();
    // A step between two equal points has no length to divide by: it is
    // passed at once, and so is every such step after it (a whole lap at
    // most, should every point coincide).
    if (in->segmentLength > 0.0f) {
        // t is the share of the current step covered: a speed of 200 for 0.02 seconds on a step
        // 100 long adds 0.04.
        in->t += gUpdateTimeDelta * in->pathSpeed / in->segmentLength;
    }
    bool bStep = in->t >= 1.0f || in->segmentLength <= 0.0f;
    if (in->t >= 1.0f) {
        // The excess is carried over as a share, not a distance: 1.04 becomes 0.04 of the next
        // step, however long that is.
        in->t -= 1.0f;
    }
    for (int i = 0; bStep && i < n; i++) {
        StepPoints(in, n);
        in->segmentLength = PointDistance(s, in->fromIndex, in->toIndex);
        // Goes on only past steps of no length, and ends early if a path that doesn't loop has
        // reached its end.
        bStep = in->segmentLength <= 0.0f && in->bMoving;
    }
    PlaceTarget(InterpolateLinear(s->GetPoint(in->fromIndex)->GetPos(), s->GetPoint(in->toIndex)->GetPos(), in->t));
}

void PXPathFollowerProperty::UpdateSplinePath() {
    Instance* in = GetInstanceData();
    const PXSplinePathSegment* s = (const PXSplinePathSegment*)in->segment;
    // The speed was divided by the spline's length in ResolveInstance, so this is a share of the
    // whole spline.
    const float d = in->pathSpeed * gUpdateTimeDelta;
    if (!in->bReverse) {
        in->t += d;
        if (in->t >= 1.0f) {
            in->bMoving = in->bLooping;
            // t wraps whether or not the path loops: 0.99 plus 0.02 gives 0.01, and a path that
            // doesn't loop stops there. One subtraction is enough while a single update covers
            // less than the whole spline.
            in->t -= 1.0f;
        }
    } else {
        in->t -= d;
        if (in->t < 0.0f) {
            in->bMoving = in->bLooping;
            in->t += 1.0f;
        }
    }
    PlaceTarget(s->GetPosition(in->t));
}

// ------------------------------------------------------------ sounds

void PXSoundAttachmentProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    sound = 0;
    originName = "localtoworld";
    origin = nullptr;
}

bool PXSoundAttachmentProperty::LoadLine(QEIniLine* line) { return line->LoadString("origin", &originName); }

void PXSoundAttachmentProperty::Resolve(PXPropertySet* set) {
    // The property's name is the name of the sound. The origin may be of any class derived from
    // PXPosition, such as a matrix or a reference point.
    sound = PXSound_ResolveSound(name);
    if (originName) {
        origin = property_cast<PXPositionProperty*>(set->Find(originName));
    }
    originName = nullptr;
}

int PXSoundAttachmentProperty::ResolveCommand(const char* command) const {
    if (SameName(command, "play")) {
        return CMD_PLAY;
    }
    return SameName(command, "stop") ? CMD_STOP : 0;
}

// The voice was given a pointer to the prop's position, so it is stopped before that position
// goes.
void PXSoundAttachmentProperty::DeinitInstance() { PXSound_Stop(GetInstanceData()); }

void PXSoundAttachmentProperty::Command(int c) {
    s32* handle = GetInstanceData();
    if (c == CMD_PLAY) {
        QEVector3* pos = origin ? origin->GetPosRef() : nullptr;
        // With no position nothing is played, and a voice already running is left alone.
        if (pos) {
            // Only the latest voice is known here, so an older one still
            // following this prop is stopped rather than lost.
            PXSound_Stop(handle);
            *handle = PXSound_Play3d(sound, pos, 0, -1, 0.0f, true);
        }
    } else if (c == CMD_STOP) {
        PXSound_Stop(handle);
    }
}

void PXAmbientSoundProperty::Init(const char* newName) {
    PXSoundAttachmentProperty::Init(newName);
    bOnByDefault = true;
}

bool PXAmbientSoundProperty::LoadLine(QEIniLine* line) {
    return PXSoundAttachmentProperty::LoadLine(line) || line->LoadBool("bOnByDefault", &bOnByDefault);
}

void PXAmbientSoundProperty::InitInstance() {
    // Instance memory is raw, so the object is constructed in place before its fader is set up.
    Instance* in = new (GetInstanceData()) Instance();
    in->fader.Init(0.25f, 0.25f);
    in->flags = 0;
    ResetSoundFader();
}

void PXAmbientSoundProperty::DeinitInstance() { PXSound_Stop(&GetInstanceData()->fader.player.handle); }

// Play and stop only change a flag; this hands the wanted state and the position to the fader,
// which must be updated regularly for the sound to follow. Without an origin the sound is not
// driven at all.
void PXAmbientSoundProperty::Update() {
    if (!origin) {
        return;
    }
    Instance* in = GetInstanceData();
    in->fader.Update(sound, true, (in->flags & FLAG_ON) != 0, GetOwnerProp(), origin->GetPosRef(), 0, -1);
}

void PXAmbientSoundProperty::Command(int c) {
    Instance* in = GetInstanceData();
    if (c == CMD_PLAY) {
        // Takes effect at the next Update, which passes the flag to the fader.
        in->flags |= FLAG_ON;
    } else if (c == CMD_STOP) {
        in->flags &= ~(u32)FLAG_ON;
        in->fader.Reset(); // at once, with no fade
    }
}
