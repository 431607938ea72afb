#include "game/hud/RaradarTriggerBox.h"

#include <math.h>
#include <new>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

namespace {

constexpr const char* kWallModel = "p6002_collisionplane";
constexpr int kWallCollisionSubObject = 1; // "C_plane", beside the unseen plane
constexpr float kQuarterTurn = 1.5707960f;
const QEVector3 kPromptPos = {230.0f, 402.0f, 0.0f, 0.0f};
constexpr float kPromptWidth = 352.0f;
constexpr float kPromptHeight = 80.0f;

// A wall's handle sits after the wall pointers in the same block.
QECollisionHandle* Handles(Model** walls, int count) { return reinterpret_cast<QECollisionHandle*>(walls + count); }

} // namespace

void RaradarTriggerBoxDescriptor::Init() {
    TriggerPropDescriptor::Init();
    flags |= FLAG_VEHICLE_WALLS;
}

QEPropDescriptor* RaradarTriggerBoxDescriptor_Create() { return QE_NEW RaradarTriggerBoxDescriptor; }

void RaradarTriggerBox::Init() {
    TriggerPolyProp::Init();
    collisionInfo = QECollisionInfo();
    ppWalls = nullptr;
    wallCount = 0;
    prompt.Init();
    bPromptShown = false;
}

bool RaradarTriggerBox::LoadLine(QEIniLine* line) { return TriggerPolyProp::LoadLine(line) || prompt.LoadPropLine(line); }

void RaradarTriggerBox::LoadDone() {
    // The action command reaches OnAction even without an OnAction event.
    flags |= FLAG_ACTION_ARMED;
    TriggerPolyProp::LoadDone();
    collisionInfo.ownerWord = 0;
    collisionInfo.enabled = 1;
    collisionInfo.prop = this;
    collisionInfo.handle = nullptr;
    BuildWalls();
    prompt.SetStringID(PROMPT_STRING); // over any "stringID" of the placement
    prompt.SetTextPosition(kPromptPos);
    prompt.SetTextWidthHeight(kPromptWidth, kPromptHeight);
    flags &= ~(u32)QEPROP_NOT_DRAWN; // the prompt draws
    savedFlags = flags;
}

void RaradarTriggerBox::BuildWalls() {
    const int n = poly.cornerCount;
    if (n < 2 || !poly.pCorners) {
        return;
    }
    const QEVector3 first = poly.GetPoint(0);
    // Every wall is as high as the last waypoint stands from the first (a
    // fence drawn downwards as high as one drawn up), on the first's height.
    const float height = fabsf(poly.GetPoint(n - 1).y - first.y);
    if (height <= 0.0f) {
        OSReport("vehicle fence %d: its last waypoint is level with its first; no walls\n", (int)id);
        return;
    }
    QECollisionManager* manager = gQE.GetCollisionManager();
    const int count = n - 1;
    ppWalls = (Model**)::operator new(count * (sizeof(Model*) + sizeof(QECollisionHandle)), std::nothrow);
    if (!ppWalls) {
        OSReport("vehicle fence %d: no memory for %d walls\n", (int)id, count);
        return;
    }
    wallCount = count;
    QECollisionHandle* handles = Handles(ppWalls, count);
    for (int i = 0; i < count; i++) {
        ppWalls[i] = nullptr;
        handles[i] = nullptr;
        const QEVector3 from = poly.GetPoint(i);
        QEVector3 d = poly.GetPoint(i + 1) - from;
        d.y = 0.0f;
        const float length = d.Magnitude();
        Model* wall = length > 0.0f ? Model::Create(kWallModel) : nullptr;
        if (!wall) {
            continue;
        }
        Matrix rotation;
        rotation.SetRotationYaw(PXMath_GetYaw(d) - kQuarterTurn);
        Matrix* m = wall->GetLocalToWorld();
        m->Scale3x3(&rotation, QEVector(length, height, 1.0f));
        m->SetTranslation(QEVector(from.x, first.y, from.z));
        wall->SetLocalToWorldDirty();
        if (manager && manager->IsInitialised()) {
            handles[i] = manager->AddModel(wall, kWallCollisionSubObject, QECOLLISION_MODE_STATIC, &collisionInfo,
                                           COLLISION_FLAGS);
        }
        // Nothing draws the walls: they only collide.
        wall->EnableSubObject(SUBOBJECT_MESH, 0, false, SUBOBJECT_FLAG_HIDDEN);
        ppWalls[i] = wall;
    }
}

void RaradarTriggerBox::Deinit() {
    QECollisionHandle* handles = ppWalls ? Handles(ppWalls, wallCount) : nullptr;
    for (int i = 0; i < wallCount; i++) {
        if (handles[i]) {
            // The manager may outlive the prop: its items stop answering
            // for a prop that is gone.
            handles[i]->manager->UnLoadModel(handles[i], ppWalls[i], kWallCollisionSubObject);
        }
        if (ppWalls[i]) {
            ppWalls[i]->Destroy();
        }
    }
    ::operator delete(ppWalls);
    ppWalls = nullptr;
    wallCount = 0;
    prompt.Deinit();
    TriggerPolyProp::Deinit();
}

bool RaradarTriggerBox::TargetOnVehicle() const {
    BaseHeroInterface* hero = gb.pHeroInterface;
    return TestsHero() && hero && hero->IsOnVehicle();
}

void RaradarTriggerBox::Update() {
    TriggerPolyProp::Update();
    const bool bInside = pTrigger && pTrigger->IsInside();
    const bool bLeft = pTrigger && (pTrigger->flags & TriggerObject::FLAG_LEFT);
    const bool bOnVehicle = TargetOnVehicle();
    if (bOnVehicle && bInside && !bPromptShown) {
        prompt.SetState(ControlTextObject::STATE_FADING_IN);
        bPromptShown = true;
    } else if (bLeft || !bOnVehicle) {
        bPromptShown = false; // shown again on the next stay
    }
    prompt.Update();
}

void RaradarTriggerBox::Draw() {
    QEProp* heroProp = gb.pHeroInterface ? gb.pHeroInterface->GetProp() : nullptr;
    const QEVector3* at = heroProp && heroProp->pLocalToWorld ? heroProp->pLocalToWorld->Translation3() : nullptr;
    if (!at || (*at - *placement.Translation3()).MagSquared() > kDrawDistanceSq) {
        return;
    }
    const bool bInside = pTrigger && pTrigger->IsInside();
    if (bInside || !TestsHero() || TargetOnVehicle()) {
        prompt.Draw();
    }
}

void RaradarTriggerBox::ClosePrompt() {
    const int s = prompt.GetState();
    if (s == ControlTextObject::STATE_SHOWN) {
        prompt.SetState(ControlTextObject::STATE_FADING_OUT);
    } else if (s == ControlTextObject::STATE_FADING_IN) {
        // The text only fades out once shown: a prompt still appearing
        // passes through shown and fades out from where it had come to.
        const float alpha = prompt.attributes.colour.w;
        prompt.SetState(ControlTextObject::STATE_SHOWN);
        prompt.SetState(ControlTextObject::STATE_FADING_OUT);
        prompt.attributes.colour.w = alpha;
    }
}

void RaradarTriggerBox::OnAction() {
    gb.bTriggerActed = true; // no event: the action only dismisses the prompt
    ClosePrompt();
}

void RaradarTriggerBox::OnExit() {
    TriggerPolyProp::OnExit();
    ClosePrompt();
}
