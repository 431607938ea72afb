/*
 * Applies ini settings to the cloth objects of a model and feeds them the wind. Loading fills the
 * descriptor with values and names, Resolve turns the names into a model property and a cloth
 * index, LoadDoneInstance then sets the constant values on the prop's own model, and Update renews
 * the wind force. Apply and Update both ask Range which cloth objects to touch, so a missing model
 * or an unknown cloth name makes them do nothing. Gravity and wind use separate force slots and do
 * not overwrite each other.
 */
#include "framework/physics/PXCloth.h"

#include "engine/collision/QECloth.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Model.h"
#include "engine/render/grass/QEWind.h"
#include "platform/os.h"

PXPropertyClassInfo PXClothProperty::classInfo = {"PXCloth", &PXPropertyConstructor<PXClothProperty>::Construct,
                                                  nullptr, nullptr};

namespace {

// The cloth record of that name in the model's data. A descriptor's shared
// model is made without cloth objects, but its records are in the same
// order as the ones every placed copy builds.
int FindClothRecord(const Model* model, const char* name) {
    int i = model->GetSubObjectIndex(SUBOBJECT_CLOTH, name);
    // A miss is final if the model has cloth objects of its own or no template to search; only a
    // model without cloth objects goes on to the records.
    if (i >= 0 || model->GetNmbrOfClothObjects() > 0 || !model->pTemplate) {
        return i;
    }
    const ModelCustomDataEntry* e = model->pTemplate->FindCustomData(MODEL_CUSTOM_CLOTH);
    const ClothData* records = e ? (const ClothData*)e->pData.Get() : nullptr;
    for (int r = 0; records && r < e->count; r++) {
        if (Str_CompareIgnoreCase(records[r].name, name) == 0) {
            // The record number serves as the cloth object index in placed copies, so it depends
            // on both keeping the same order.
            return r;
        }
    }
    return -1;
}

} // namespace

// ------------------------------------------------------------ descriptor

void PXClothDescriptor::Init() { *this = PXClothDescriptor(); }

bool PXClothDescriptor::LoadLine(QEIniLine* line) {
    return line->LoadFloat("gravity", &gravity) || line->LoadFloat("friction", &friction) ||
           line->LoadFloat("windMultiplier", &windMultiplier) || line->LoadInt("iterations", &iterations) ||
           line->LoadInt("lit", &lit) || line->LoadString("clothSubObject", &clothSubObjectName);
}

void PXClothDescriptor::Resolve(Model* model) {
    const char* wanted = clothSubObjectName;
    // The pointer leads into the ini text, so it is dropped on every path; the local copy serves
    // the rest of this call.
    clothSubObjectName = nullptr;
    if (!wanted) {
        clothSubObject = PXCLOTH_ALL_SUBOBJECTS;
        return;
    }
    // A miss gives -1, the same value as PXCLOTH_ALL_SUBOBJECTS, so it has to be changed to the
    // unknown marker below or every cloth object would be tuned.
    clothSubObject = model ? FindClothRecord(model, wanted) : -1;
    if (clothSubObject < 0) {
        // Tuning every cloth object instead would surprise more.
        OSReport("PXCloth: %s has no cloth sub-object \"%s\"; its cloth is left untuned\n",
                 model ? model->GetName() : "(no model)", wanted);
        clothSubObject = PXCLOTH_UNKNOWN_SUBOBJECT;
    }
}

// Returns how many cloth objects to tune, starting at *first. With index 2, a model of three cloth
// objects gives 1 and a model of two gives 0.
int PXClothDescriptor::Range(Model* model, int* first) const {
    *first = 0;
    // The unknown marker is negative too, so it must be caught before the test that takes a
    // negative index to mean all.
    if (!model || clothSubObject == PXCLOTH_UNKNOWN_SUBOBJECT) {
        return 0;
    }
    const int count = model->GetNmbrOfClothObjects();
    if (clothSubObject < 0) {
        return count;
    }
    *first = clothSubObject;
    return clothSubObject < count ? 1 : 0;
}

void PXClothDescriptor::Apply(Model* model) const {
    int first;
    const int n = Range(model, &first);
    for (int i = first; i < first + n; i++) {
        QECloth* c = model->GetClothObject(i);
        // A positive gravity pulls along -Y: the default gives (0, -980, 0).
        c->SetForce(0, QEVector(0.0f, -gravity, 0.0f), CLOTH_FORCE_ACCELERATION);
        c->SetFriction(friction);
        c->SetIterations(iterations);
        c->lit = lit;
    }
}

void PXClothDescriptor::Update(Model* model) const {
    int first;
    const int n = Range(model, &first);
    // Also keeps a null model from being read below, since Range returns 0 for it.
    if (n == 0) {
        return;
    }
    // Sampled once at the model's origin, so all its tuned cloth objects get the same wind.
    const QEVector4 w = QEWind_GetVelocity(*model->GetLocalToWorld()->Translation3());
    // A multiplier of 1 doubles the field: a wind of (3, 0, 1) becomes (6, 0, 2).
    const f32 k = 2.0f * windMultiplier;
    const QEVector3 force = QEVector(w.x * k, w.y * k, w.z * k);
    for (int i = first; i < first + n; i++) {
        model->GetClothObject(i)->SetForce(1, force, CLOTH_FORCE_AIR);
    }
}

// ------------------------------------------------------------ property

void PXClothProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    modelName = "defaultModel";
    model = nullptr;
    descriptor.Init();
}

bool PXClothProperty::LoadLine(QEIniLine* line) {
    return descriptor.LoadLine(line) || line->LoadString("model", &modelName);
}

void PXClothProperty::Resolve(PXPropertySet* set) {
    model = property_cast<PXModelProperty*>(set->Find(modelName));
    modelName = nullptr;
    Model* m = model ? model->defaultValue : nullptr;
    // A cloth name without a model still goes through, so that it is reported and marked unknown.
    // With neither, the index keeps its default of all cloth objects.
    if (m || descriptor.clothSubObjectName) {
        descriptor.Resolve(m);
    }
}

// Works on the model this prop holds now, not on the default model that Resolve searched for the
// name.
void PXClothProperty::LoadDoneInstance() { descriptor.Apply(CurrentModel()); }

void PXClothProperty::Update() { descriptor.Update(CurrentModel()); }
