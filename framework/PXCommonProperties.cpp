#include "framework/PXCommonProperties.h"

#include <string.h>

#include "engine/core/QEIni.h"
#include "engine/core/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/QEAnimScript.h"
#include "framework/PXParticleEffects.h"
#include "framework/PXProp.h"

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

namespace {

bool SameName(const char* a, const char* b) { return a && b && Str_CompareIgnoreCase(a, b) == 0; }

bool bRegistered = false;

void IgnoreEvent(QEAnimScript*, void*) {}

// The owning prop's own script: the prop that fired must be the current one.
QEAnimScript* CurrentPropScript() {
    PXProp* prop = (PXProp*)PXProperty::GetOwnerProp();
    return prop ? prop->animScript : nullptr;
}

} // namespace

void PXCommonProperties_RegisterAll(PXPropertyClassRegistry* registry) {
    if (bRegistered || !registry) {
        return;
    }
    bRegistered = true;
    PXPropertyClassInfo* const kClasses[] = {
        &PXScriptProperty::classInfo,        &PXPositionProperty::classInfo,  &PXMatrixProperty::classInfo,
        &PXMatrixRefProperty::classInfo,     &PXRefPointProperty::classInfo,  &PXModelProperty::classInfo,
        &PXAnimScriptProperty::classInfo,    &PXAnimEventProperty::classInfo, &PXAnimProperty::classInfo,
        &PXPropAttachmentProperty::classInfo, &PXMaterialAliasProperty::classInfo,
    };
    for (PXPropertyClassInfo* c : kClasses) {
        registry->Add(c);
    }
    PXParticleEffects_RegisterAll(registry);
}

// ------------------------------------------------------------ positions

void PXPositionProperty::InitInstance() { *(QEVector3*)GetInstanceData() = QEVector(0.0f, 0.0f, 0.0f); }

bool PXPositionProperty::LoadLineInstance(QEIniLine* line) {
    return name && line->LoadVector3(name, (QEVector3*)GetInstanceData());
}

void PXMatrixProperty::InitInstance() { GetMatrixRef()->SetIdentity(); }

QEVector3 PXMatrixProperty::GetPos() const {
    Matrix* m = GetMatrixRef();
    return m ? *m->Translation3() : QEVector(0.0f, 0.0f, 0.0f);
}

QEVector3* PXMatrixProperty::GetPosRef() const {
    Matrix* m = GetMatrixRef();
    return m ? m->Translation3() : nullptr;
}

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

void PXRefPointProperty::Resolve(PXPropertySet* set) {
    model = property_cast<PXModelProperty*>(set->Find(modelName));
    if (model && model->defaultValue) {
        refPoint = model->defaultValue->GetRefPointIndex(refPointName ? refPointName : name);
    }
    modelName = refPointName = nullptr;
}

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

void PXAnimProperty::Resolve(PXPropertySet* set) {
    animScript = property_cast<PXAnimScriptProperty*>(set->Find("defaultAnimScript"));
    if (animScript && animScript->defaultValue) {
        anim = animScript->defaultValue->GetAnim(animName ? animName : name);
    }
    animName = nullptr;
}

int PXAnimProperty::ResolveCommand(const char* command) const { return SameName(command, "Play") ? CMD_PLAY : 0; }

void PXAnimProperty::Command(int c) {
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
            if (c->fn == Callback && c->data == this) {
                c->fn = IgnoreEvent;
                c->data = nullptr;
            }
        }
    }
    PXScriptProperty::Deinit();
}

void PXAnimEventProperty::Callback(QEAnimScript* script, void* property) {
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
        type = PXProperty_CopyName(s);
        return true;
    }
    return line->LoadString("origin", &originName);
}

void PXPropAttachmentProperty::Resolve(PXPropertySet* set) {
    origin = property_cast<PXMatrixProperty*>(set->Find(originName ? originName : "localToWorld"));
    originName = nullptr;
}

void PXPropAttachmentProperty::InitInstance() {
    QEProp** slot = (QEProp**)GetInstanceData();
    *slot = nullptr;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred(type ? type : name, slot);
    }
}

void PXPropAttachmentProperty::DeinitInstance() {
    QEProp** slot = (QEProp**)GetInstanceData();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(slot);
    }
    *slot = nullptr;
}

void PXPropAttachmentProperty::Follow() {
    QEProp* attached = GetProp();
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
    for (PXProperty* p = set->first; p && p != this && !holder; p = set->GetNext(p)) {
        PXMaterialAliasProperty* a = property_cast<PXMaterialAliasProperty*>(p);
        if (a && a->table && a->bOwnsTable) {
            holder = a;
        }
    }
    const int count = m->GetNmbrOfMaterials();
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
            if (Material* made = Material::Create(alias)) {
                if (table[i] != own) {
                    table[i]->Destroy(); // an earlier alias of the same slot
                }
                table[i] = made;
            }
        }
    }
}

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
    inst->flags = bActive ? FLAG_ACTIVE : 0;
    Model* m = model ? model->GetModel() : nullptr;
    inst->ownMaterials = m ? m->ppMaterials : nullptr;
    if (m && table && m->GetNmbrOfMaterials() == tableCount && CheckFlag(FLAG_ACTIVE)) {
        m->ppMaterials = table;
    }
}

void PXMaterialAliasProperty::Command(int c) {
    if (c == CMD_ACTIVATE || c == CMD_DEACTIVATE) {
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
    if (!m || !inst->ownMaterials) {
        return;
    }
    m->ppMaterials = (CheckFlag(FLAG_ACTIVE) && table && m->GetNmbrOfMaterials() == tableCount) ? table
                                                                                                : inst->ownMaterials;
}
