// The game's property classes that let property props take part in
// combat: attack targets for enemies and collision spheres.
#include "game/flow/properties/GameProperties.h"

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/material/Material.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/messages/GameMessages.h"

// Registers a prop with gAttackManager so that enemies can pick it, and adds a sphere for it to
// the engine's collision manager. In both classes Init sets defaults, LoadLine overrides them from
// the ini data, and Resolve then replaces names with pointers or a message id. After that,
// commands switch the prop on or off and Update passes on its current position. Values such as
// radius and priority sit on the property itself, while the sphere's position and collision info
// are kept in instance data.
PXPropertyClassInfo AttackRequestProperty::classInfo = {
    "AttackRequest", &PXPropertyConstructor<AttackRequestProperty>::Construct, &MessageHandlerProperty::classInfo,
    nullptr};
PXPropertyClassInfo CollisionSphereProperty::classInfo = {
    "CollisionSphere", &PXPropertyConstructor<CollisionSphereProperty>::Construct, nullptr, nullptr};

namespace {

const QEVector3 kZero = {0.0f, 0.0f, 0.0f, 0.0f};

// A null on either side is no match, so two nulls do not count as the same name.
bool SameName(const char* a, const char* b) { return a && b && Str_CompareIgnoreCase(a, b) == 0; }

} // namespace

// ------------------------------------------------------------ attack request

void AttackRequestProperty::Init(const char* newName) {
    MessageHandlerProperty::Init(newName);
    radius = 100.0f;
    priority = 0;
    areaType = ATTACK_AREA_LINE;
    line = nullptr;
}

void AttackRequestProperty::Deinit() {
    // The property owns line. Clearing it after the delete makes a second Deinit harmless, as
    // deleting null does nothing.
    delete line;
    line = nullptr;
    MessageHandlerProperty::Deinit();
}

bool AttackRequestProperty::LoadLine(QEIniLine* l) {
    if (l->LoadInt("AttackAreaType", &areaType)) {
        // A repeated AttackAreaType line keeps the existing data instead of leaking it and losing
        // the values loaded so far.
        if (areaType == ATTACK_AREA_LINE && !line) {
            line = QE_NEW AttackLineData();
        }
        return true;
    }
    // The line settings are taken once an AttackAreaType line has created the data, so that field
    // has to come before them in the ini block.
    if (line) {
        bool bUseX;
        if (l->LoadBool("UseXAxis", &bUseX)) {
            line->bUseXAxis = bUseX;
            return true;
        }
        if (l->LoadFloat("LengthOfLine", &line->length)) {
            return true;
        }
    }
    return l->LoadFloat("Radius", &radius) || l->LoadInt("Priority", &priority) || MessageHandlerProperty::LoadLine(l);
}

void AttackRequestProperty::Resolve(PXPropertySet* set) {
    MessageHandlerProperty::Resolve(set);
    // Set after the base call, so this id stands even if the base writes the field.
    message = MSG_SEND_ATTACK_REQUEST;
}

int AttackRequestProperty::ResolveCommand(const char* command) const {
    if (SameName(command, "Activate")) {
        return CMD_ACTIVATE;
    }
    return SameName(command, "Deactivate") ? CMD_DEACTIVATE : MessageHandlerProperty::ResolveCommand(command);
}

void AttackRequestProperty::Command(int c) {
    QEProp* owner = GetOwnerProp();
    if (c == CMD_ACTIVATE) {
        // The line's length stays the data's "LengthOfLine": the manager
        // keeps one length, and the axis row's (1 for an unscaled prop)
        // would shrink every line target to a point.
        gAttackManager.AddAttackObject(owner, priority, areaType, areaType == ATTACK_AREA_LINE ? line : nullptr, 0);
        MessageHandlerProperty::Command(c);
    } else if (c == CMD_DEACTIVATE) {
        gAttackManager.RemoveAttackObject(owner);
    } else {
        MessageHandlerProperty::Command(c);
    }
}

void AttackRequestProperty::Message(QEMessage* m) {
    if (m->id != MSG_SEND_ATTACK_REQUEST) {
        MessageHandlerProperty::Message(m);
        return;
    }
    QEProp* owner = GetOwnerProp();
    QEProp* asker = static_cast<SendAttackRequestMsg*>(m)->pProp;
    // The reply needs a position and someone to receive it. Without them it is skipped, but
    // Trigger below still runs.
    if (owner && owner->pLocalToWorld && asker) {
        AttackRequestMsg reply;
        // The reported point is half the radius above the prop: with the default 100 it is raised
        // by 50. The reply lives on the stack, so its address is good just for the length of this
        // call.
        reply.Init(owner, owner->GetPos() + QEVector(0.0f, radius * 0.5f, 0.0f), radius, false, kZero, priority, false,
                   false, false, false, false);
        asker->Message(&reply);
    }
    Trigger();
}

void AttackRequestProperty::Update() {
    QEProp* owner = GetOwnerProp();
    if (!owner || !owner->pLocalToWorld) {
        return;
    }
    // The target point is lifted by half the model's height, so a box 120 high raises it by 60.
    // Without a model or a box it stays at the prop's own position.
    float halfHeight = 0.0f;
    if (owner->pModel && owner->pBoundingVolume) {
        halfHeight = owner->pBoundingVolume->size.y * 0.5f;
    }
    gAttackManager.UpdateAttackInfo(owner, owner->GetPos() + QEVector(0.0f, halfHeight, 0.0f), 80.0f, false, kZero,
                                    nullptr, false, false, false, true, true);
}

// ------------------------------------------------------------ collision sphere

void CollisionSphereProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    // Unless the data names another origin, the sphere is centred on the prop's own local-to-world
    // property.
    originName = pLocalToWorldPropertyName;
    origin = nullptr;
    radius = yOffset = 0.0f;
    materialId = 0;
}

bool CollisionSphereProperty::LoadLine(QEIniLine* line) {
    return line->LoadFloat("CollisionRadius", &radius) || line->LoadFloat("YOffset", &yOffset) ||
           Material::LoadMaterialID(line, "MaterialID", &materialId) || line->LoadString("origin", &originName);
}

void CollisionSphereProperty::Resolve(PXPropertySet* set) {
    origin = property_cast<PXPositionProperty*>(set->Find(originName));
    // The name is needed just for this lookup. The later methods test origin for null, so a failed
    // lookup does not stop them.
    originName = nullptr;
}

int CollisionSphereProperty::ResolveCommand(const char* command) const {
    if (SameName(command, "Activate")) {
        return CMD_ACTIVATE;
    }
    return SameName(command, "Deactivate") ? CMD_DEACTIVATE : 0;
}

void CollisionSphereProperty::InitInstance() {
    Instance* in = GetInstance();
    // The info belongs to the owner prop, so several sphere properties on one prop share its
    // enabled flag.
    in->info = &static_cast<PXProp*>(GetOwnerProp())->collisionInfo;
    in->pos = kZero;
}

void CollisionSphereProperty::ResolveInstance() {
    Instance* in = GetInstance();
    QEVector3* ref = origin ? origin->GetPosRef() : nullptr;
    if (!ref && origin) {
        in->pos = origin->GetPos();
    }
    QECollisionManager* manager = gQE.GetCollisionManager();
    // Init leaves radius at 0, so data without a CollisionRadius adds no sphere.
    if (radius <= 0.0f || !manager || !manager->IsInitialised()) {
        return;
    }
    const QECollisionMode mode = (GetOwnerProp()->flags & 1) ? QECOLLISION_MODE_DYNAMIC : QECOLLISION_MODE_STATIC;
    // Passes an address, either the origin's own vector or the instance's copy. Update refreshes
    // the copy when the origin has no vector to point at.
    manager->AddSphere(ref ? ref : &in->pos, radius, yOffset, QEVector(1.0f, 1.0f, 1.0f, 1.0f), mode, in->info,
                       (unsigned)materialId);
}

void CollisionSphereProperty::Update() {
    if (origin && !origin->GetPosRef()) {
        GetInstance()->pos = origin->GetPos();
    }
}

void CollisionSphereProperty::Command(int c) {
    if (c == CMD_ACTIVATE || c == CMD_DEACTIVATE) {
        GetInstance()->info->enabled = c == CMD_ACTIVATE;
    }
}
