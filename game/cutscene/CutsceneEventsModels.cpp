// The cutscene events that move, scale, colour and pose the actors' models
// and props.
#include <cstring>

#include "engine/collision/QECharacterDynamics.h"
#include "engine/collision/QECloth.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QEDynamicBones.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/PXProp.h"
#include "game/cutscene/CutsceneEvents.h"

namespace {

// A reference point that failed to load is -1 and is refused here, before it can be used as an
// index.
bool HasRefPoint(Model* model, int refPoint) {
    return model && refPoint >= 0 && refPoint < model->GetNmbrOfRefPoints(true);
}

// The node's rest-pose origin carried by its current animation matrix
// under the model's own: the pose a prop held in that hand takes.
bool NodeAnimMatrix(Model* model, int node, Matrix* out) {
    Animation* anim = model ? model->GetAnimation() : nullptr;
    // On failure out is left untouched, so callers may pass a live matrix directly.
    if (!anim || node < 0 || node >= anim->GetNmbrOfNodes()) {
        return false;
    }
    short index = (short)node;
    Matrix nodeMatrix;
    anim->CalculateMatrices(&nodeMatrix, 1, &index, model->GetLocalToWorld());
    Matrix origin;
    origin.SetIdentity();
    origin.SetTranslation(anim->GetNodeOrigin(node));
    out->Multiply(&origin, &nodeMatrix);
    return true;
}

// The saved colour is the base for the blend or tint during the bar and is put back on exit. With
// no model, both helpers do nothing.
void SaveColour(Model* model, float saved[4]) {
    if (model) {
        memcpy(saved, model->colour, sizeof model->colour);
    }
}

void RestoreColour(Model* model, const float saved[4]) {
    if (model) {
        model->SetColour(saved[0], saved[1], saved[2], saved[3]);
    }
}

} // namespace

// ------------------------------------------------------------ attachments

void AttachPropToCritterCE::Init() { pNanobot = Model::Create("A091_Nanobot"); }

// The event owns the model made in Init; clearing the pointer makes a second Deinit harmless.
void AttachPropToCritterCE::Deinit() {
    if (pNanobot) {
        pNanobot->Destroy();
        pNanobot = nullptr;
    }
}

void AttachPropToCritterCE::LoadLine() {
    // The chain stops at the first load that accepts the line, so each line fills at most one
    // field. The other LoadLine methods work the same way.
    LoadActorModel("prop", &pActor) || LoadInt("numNodes", &nodeCount) || LoadProp("hero", &pHero);
}

void AttachPropToCritterCE::Draw() {
    if (!pActor || !pNanobot) {
        return;
    }
    const int points = pActor->GetNmbrOfRefPoints(true);
    // The data may ask for more copies than the model has points: 8 asked with 5 points draws 5.
    const int count = nodeCount < points ? nodeCount : points;
    // One model serves all the points: its matrix is rewritten and marked dirty before each draw,
    // and it ends up at the last point.
    Matrix* m = pNanobot->GetLocalToWorld();
    for (int i = 0; i < count; i++) {
        const QEVector3 at = pActor->GetRefPointWorldPosition(i);
        m->SetIdentity();
        if (pHero && pHero->pLocalToWorld) {
            m->SetLookAt(at, pHero->GetPos());
        }
        m->SetTranslation(at);
        pNanobot->SetLocalToWorldDirty();
        pNanobot->Draw();
    }
}

void AttachCE::LoadLine() {
    LoadActorModel("actor", &pActor) || LoadNode("node", &pTarget, &node) ||
        LoadInt("bUseOrientation", &useOrientation);
}

void AttachCE::Update() {
    if (!pActor || !CutsceneEvent_HasNode(pTarget, node)) {
        return;
    }
    Matrix* m = pActor->GetLocalToWorld();
    // Without orientation the actor takes only the node's position and stands unrotated and
    // unscaled. Otherwise NodeAnimMatrix writes the full pose straight into the actor's matrix,
    // and a failure returns before the matrix is marked dirty.
    if (useOrientation == 0) {
        m->SetIdentity();
        m->SetTranslation(pTarget->GetNodeWorldPosition(node));
    } else if (!NodeAnimMatrix(pTarget, node, m)) {
        return;
    }
    pActor->SetLocalToWorldDirty();
}

void AttachActorToRefPointCE::LoadLine() {
    CutsceneEvent_LoadRefPoint("refPoint", &pTarget, &refPoint) || LoadActorModel("actor", &pActor);
}

void AttachActorToRefPointCE::Update() {
    // The last test does the work: it writes the matrix into the actor, which is marked dirty only
    // when that succeeds.
    if (pActor && HasRefPoint(pTarget, refPoint) &&
        pTarget->GetRefPointWorldMatrix(refPoint, pActor->GetLocalToWorld())) {
        pActor->SetLocalToWorldDirty();
    }
}

void AttachPropCE::LoadLine() { LoadProp("prop", &pProp) || LoadNode("node", &pTarget, &node); }

void AttachPropCE::Update() {
    // The order of the tests matters. NodeAnimMatrix moves the prop as part of the condition, so a
    // prop without a model is still moved; the model is checked last, only for the dirty mark.
    if (pProp && pProp->pLocalToWorld && NodeAnimMatrix(pTarget, node, pProp->pLocalToWorld) && pProp->pModel) {
        pProp->pModel->SetLocalToWorldDirty();
    }
}

void AttachPropToRefPointCE::LoadLine() {
    CutsceneEvent_LoadRefPoint("refPoint", &pTarget, &refPoint) || LoadProp("prop", &pProp);
}

void AttachPropToRefPointCE::Update() {
    if (pProp && pProp->pLocalToWorld && HasRefPoint(pTarget, refPoint) &&
        pTarget->GetRefPointWorldMatrix(refPoint, pProp->pLocalToWorld) && pProp->pModel) {
        pProp->pModel->SetLocalToWorldDirty();
    }
}

void AttachScaleOffsetCE::LoadLine() {
    LoadVector3("offset", &offset) || LoadActorModel("actor", &pActor) || LoadFloat("scale", &scale) ||
        LoadNode("node", &pTarget, &node);
}

void AttachScaleOffsetCE::Update() {
    if (!pActor || !CutsceneEvent_HasNode(pTarget, node)) {
        return;
    }
    Matrix* m = pActor->GetLocalToWorld();
    m->SetIdentity();
    m->Scale3x3(m, scale);
    // The offset is added in world axes, so it does not turn with the node, and scale does not
    // affect it.
    QEVector3 at = pTarget->GetNodeWorldPosition(node) + offset;
    m->SetTranslation(at);
    pActor->SetLocalToWorldDirty();
}

// ---------------------------------------------------------------- looks

void AlphaChangeCE::LoadLine() { LoadActorModel("actor", &pActor) || LoadFloat("alpha", &rate); }

void AlphaChangeCE::Update() {
    if (pActor) {
        // Adds up frame by frame: a rate of -0.5 lowers alpha by 1 over two seconds. Nothing here
        // restores it when the bar ends.
        pActor->colour[3] += rate * gUpdateTimeDelta;
    }
}

void ScaleCE::LoadLine() { LoadActorModel("actor", &pActor) || LoadVector3("scale", &scale); }

void ScaleCE::Update() {
    if (!pActor) {
        return;
    }
    Matrix* m = pActor->GetLocalToWorld();
    // The position is set aside so that scaling cannot shift the model. The factor applies to the
    // matrix as it stands: two updates at 2 with no new pose in between give 4.
    const QEVector3 at = *m->Translation3();
    m->SetTranslation(QEVector(0.0f, 0.0f, 0.0f));
    m->Scale3x3(m, scale);
    m->SetTranslation(at);
    pActor->SetLocalToWorldDirty();
}

void ColorCE::LoadLine() { LoadActorModel("actor", &pActor) || LoadVector3("color", &target); }

void ColorCE::Enter() { SaveColour(pActor, saved); }

void ColorCE::Update() {
    if (!pActor) {
        return;
    }
    // Blends from the colour saved on entry, not the current one, so the result depends only on
    // the bar's value. With saved 0.2, target 1 and value 0.25, a channel becomes 0.25 + 0.15 =
    // 0.4. Alpha is held at 1 until Exit restores it.
    const float v = updateData.value;
    pActor->SetColour(target.x * v + saved[0] * (1.0f - v), target.y * v + saved[1] * (1.0f - v),
                      target.z * v + saved[2] * (1.0f - v), 1.0f);
}

void ColorCE::Exit() { RestoreColour(pActor, saved); }

void ColorToGroundCE::LoadLine() { LoadActorModel("actor", &pActor); }

void ColorToGroundCE::Enter() { SaveColour(pActor, saved); }

void ColorToGroundCE::Update() {
    if (!pActor) {
        return;
    }
    const QEVector3 from = pActor->GetWorldCentre();
    QECollisionResult hit;
    // Looks for ground up to 1000 units below the model's centre. On a miss the model keeps the
    // colour of the last update that found some.
    if (!QECollision_RayCollide(from, from - QEVector(0.0f, 1000.0f, 0.0f), &hit, QECOLLISION_MODE_GROUND, 0x200)) {
        return;
    }
    const QEVector4 ground = PXProp_GroundColor(&hit);
    // Multiplies the saved colour, not the current one, or the tint would compound: saved 0.8 over
    // ground 0.5 stays at 0.4 instead of falling to 0.2 on the next update.
    pActor->SetColour(ground.x * saved[0], ground.y * saved[1], ground.z * saved[2], ground.w * saved[3]);
}

void ColorToGroundCE::Exit() { RestoreColour(pActor, saved); }

void PrelitCE::LoadLine() { LoadActorModel("actor", &pActor); }

void PrelitCE::LoadDone() {
    // Takes effect as soon as the track has loaded, not when a bar starts, and this class does not
    // undo it.
    if (pActor) {
        pActor->SetRenderTypeOverride(PRELIT);
    }
}

// ------------------------------------------------------- secondary motion

void DisableWobbleTechCE::LoadLine() { LoadActorModel("actor", &pActor); }

void DisableWobbleTechCE::Enter() {
    if (pActor) {
        gDynamicBones.Enable(pActor, false);
    }
}

// Switches the bones on without regard to their state before Enter.
void DisableWobbleTechCE::Exit() {
    if (pActor) {
        gDynamicBones.Enable(pActor, true);
    }
}

void ResetClothCE::LoadLine() { LoadActorModel("actor", &pActor); }

void ResetClothCE::Update() {
    // Runs on every update of the bar, not just the first. The actor is tested in the loop
    // condition, so a null one ends the loop before any call.
    for (int i = 0; pActor && i < pActor->GetNmbrOfClothObjects(); i++) {
        if (QECloth* cloth = pActor->GetClothObject(i)) {
            cloth->Settle(5, nullptr);
        }
    }
}

void RagdollCE::Init() {
    pDynamics = QE_NEW QECharacterDynamics;
    pDynamics->Init();
}

void RagdollCE::Deinit() {
    if (pDynamics) {
        pDynamics->Deinit();
        delete pDynamics;
        pDynamics = nullptr;
    }
}

void RagdollCE::LoadLine() {
    LoadNode("Prop", &pTarget, &node) || LoadVector3("vDirection", &direction) || LoadFloat("force", &force) ||
        LoadFloat("influenceRadius", &influenceRadius);
}

void RagdollCE::LoadDone() {
    // Waits for LoadDone because the target is known only once all keys are read. Enter, Update
    // and Draw all depend on this flag.
    bLoaded = pDynamics && pTarget && pDynamics->Load(pTarget);
    // With unit length, force alone sets the strength: direction (0, 3, 4) with force 10 gives an
    // impulse of (0, 6, 8).
    direction = Normalise(direction);
}

void RagdollCE::Enter() {
    if (!bLoaded) {
        return;
    }
    // The bodies must take the model's present pose before the impulse, or they would start from
    // an older one. Without a valid node the rag doll still runs, just without the push.
    pDynamics->SetToCurrentPosition();
    if (CutsceneEvent_HasNode(pTarget, node)) {
        pDynamics->ApplyImpulse(pTarget->GetNodeWorldPosition(node), direction * force, influenceRadius);
    }
}

void RagdollCE::Update() {
    if (bLoaded) {
        pDynamics->Update();
    }
}

void RagdollCE::Draw() {
    if (bLoaded) {
        pDynamics->Draw();
    }
}
