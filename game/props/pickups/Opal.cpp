// Opals, their render prop and opal bags.
#include "game/props/pickups/Opal.h"

#include <cstring>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "framework/PXDropShadow.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

namespace {

// Draws opals and opal bags and handles their collection. A fully opaque opal turns its matrix
// towards the camera in Draw and joins a linked list on the shared render prop, which later draws
// that list in batches, once per model, and empties it. An opal with an alpha below one is drawn
// singly at once instead. The models belong to the render prop's type and opals merely borrow the
// first, so that type needs its geometry before the opal type builds its own. Bags use the
// ordinary collectable drawing and tint a named material for the length of their own draw.
const float kTwoPi = 6.28318531f;
const float kAlreadyCollectedAlpha = 0.15f;
const int kDrawFlags = 3;

void DrawBlobs(Model* model, int count, Model::Blob* blobs) {
    model->Blob_Begin();
    model->Blob_Draw(count, blobs, 0);
}

// The colour stays white so that alpha is the one thing that differs between a batched opal and a
// fading one.
void FillBlob(Model::Blob* b, const Matrix& m, float alpha) {
    b->localToWorld = m;
    b->colour[0] = b->colour[1] = b->colour[2] = 1.0f;
    b->colour[3] = alpha;
    b->geometryIndex = 0;
}

} // namespace

// ------------------------------------------------------------------ opal type

void OpalDescriptor::Init() {
    CollectableDescriptor::Init();
    pMaterialName = "fx_105";
    collectableRecord = -1;
    collectableFlags |= CF_BOB | CF_FRONT_FACING | CF_CLASS_MODEL | CF_BLITTER_LOD | CF_TRANSPARENT;
    particleColour = QEVector4{1.0f, 0.0f, 0.0f, 1.0f};
    boomerangLevel = 1;
    pRenderProp = nullptr;
    // Fetched here so that the render prop is looked up or made along with the opal type, before
    // an opal needs it. The pointer must be null first, or the lookup would be skipped.
    GetOpalRenderProp();
    searchMask |= PROP_CutScene;
}

// Finds the shared render prop once and caches it. The scene is searched first, then the last one
// initialised, and one is created only if both fail. The result is null when there is no scene and
// none is up, and the next call then tries again.
OpalRenderProp* OpalDescriptor::GetOpalRenderProp() {
    if (!pRenderProp) {
        QESceneManager* scene = QESceneManager::GetInstance();
        QEProp* found = scene ? scene->FindProp("OpalRenderProp") : nullptr;
        if (!found) {
            found = OpalRenderProp::pCurrent;
        }
        if (!found && scene) {
            found = scene->CreateProp("OpalRenderProp");
        }
        pRenderProp = (OpalRenderProp*)found;
    }
    return pRenderProp;
}

void OpalDescriptor::CreateGeometry() {
    // The base makes the material; the model is borrowed, never loaded.
    pModelName = nullptr;
    pAnimScriptName = nullptr;
    pAnimationName = nullptr;
    CollectableDescriptor::CreateGeometry();
    OpalRenderProp* render = GetOpalRenderProp();
    // Null when the render prop, its type or the first model is absent; the opal type then has no
    // model and no bounding volume.
    Model* model = render && render->pDescriptor ? render->GetDescriptor()->pModels[0] : nullptr;
    pModel = model;
    pAnimation = nullptr;
    pBoundingVolume = model && gQEPropGeometry.pGetModelBoundingVolume
                          ? gQEPropGeometry.pGetModelBoundingVolume(model)
                          : nullptr;
    if (model) {
        model->SetRenderTypeOverride(kDrawFlags);
    }
}

void OpalDescriptor::Deinit() {
    // The model is the render prop type's, destroyed there.
    pModel = nullptr;
    CollectableDescriptor::Deinit();
}

// ------------------------------------------------------------------ opal

void Opal::Init() {
    Collectable::Init();
    pModel = nullptr;
    bCutsceneHidden = false;
    bInBatch = false;
    pNextInBatch = nullptr;
    // Band 6 fails the test for bands below 4 in UpdateShadow, so a new opal casts no shadow until
    // Draw has stored a real band.
    distanceBand = 6;
}

void Opal::ClearData() {
    // Every opal makes the whole type magnetic.
    SetMagnetic(true);
    collectFlags |= CIF_RANG_MAGNETISABLE;
    // A random start in the bob cycle keeps opals that stand together from moving in step.
    bobPhase = QERand_Float(0.0f, kTwoPi);
    startPoint = target = QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
    bCutsceneHidden = false;
    // A spawnable opal waits out of play until a spawner uses it. A placed one goes straight to
    // idle, written to the field so that SetState and its effects are bypassed.
    if (HasFlag(CIF_SPAWNABLE)) {
        SetState(COLLECTABLE_GONE);
        progress = 0.0f;
    } else {
        state = COLLECTABLE_IDLE;
        ownMatrix.SetTranslation(position);
    }
    distanceBand = 6;
}

void Opal::LoadDone() {
    Collectable::LoadDone();
    // Loading forgets an earlier collection. ClearData, which Reset shares, leaves this flag
    // alone.
    collectFlags &= ~(u32)CIF_ALREADY_COLLECTED;
    ClearData();
}

void Opal::Deinit() {
    // A listed opal going away (its chunk torn down) must not stay on the
    // render prop's list.
    OpalRenderProp* render = GetDescriptor()->pRenderProp;
    // The pointer is read directly, not through GetOpalRenderProp, so that teardown can't create a
    // render prop. The list has no back links, so it is emptied whole; the other opals on it can
    // be added again by their next Draw.
    if (bInBatch && render) {
        render->ClearList();
    }
    Collectable::Deinit();
}

void Opal::Reset() {
    Collectable::Reset();
    ClearData();
}

// The change lasts until the next Update, which writes the translation again from position and
// bobOffset.
void Opal::SetPos(const QEVector3& p) { ownMatrix.SetTranslation(p); }

void Opal::SetSpawnable(bool) { collectFlags |= CIF_SPAWNABLE; }

void Opal::SetState(CollectableState s) {
    Collectable::SetState(s);
    if (s == COLLECTABLE_SPAWNING) {
        ownMatrix.SetTranslation(position);
    } else if (s == COLLECTABLE_COLLECTED) {
        // Draw reads this flag and shows the opal as a faint ghost if it comes back into play.
        collectFlags |= CIF_ALREADY_COLLECTED;
    }
}

void Opal::Update() {
    Collectable::Update();
    ownMatrix.SetTranslation(position + QEVector(0.0f, bobOffset, 0.0f));
}

void Opal::UpdateShadow() {
    // The band is the one stored by the last Draw. Bands 0 to 3 cast a shadow, and only from just
    // spawned up to magnetised, so an opal being collected has none.
    if (distanceBand >= 4 || state < COLLECTABLE_JUST_SPAWNED || state > COLLECTABLE_MAGNETISED || !gb.pDropShadow) {
        return;
    }
    // Uses shadowHeight in place of the opal's own height, so the blob stays at that level while
    // the opal bobs above it.
    const QEVector3 at = QEVector(position.x, shadowHeight, position.z);
    ((PXDropShadow*)gb.pDropShadow)->Add(at, shadowNormal, GetDescriptor()->BoundingRadius(), 0.35f);
}

void Opal::CollectingStateInit() {
    Collectable::CollectingStateInit();
    if (gHudServices.OpalHudCollectedOpal) {
        gHudServices.OpalHudCollectedOpal(position);
    }
}

void Opal::CollectingState() {
    // No shrink: an opal is taken at once.
    SendCollectMe();
    // The state is tested again because sending the message may already have moved it on. With
    // bClaim set, the opal stays in the collecting state here.
    if (state == COLLECTABLE_COLLECTING && !GetDescriptor()->bClaim) {
        SetState(COLLECTABLE_COLLECTED);
    }
}

void Opal::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_CUTSCENE_START:
        // Visibility is saved in a spare flag bit before it is cleared. An opal that was visible
        // gets the bit and reappears at the stop message; one that was already hidden doesn't get
        // it and stays hidden.
        flags = (flags & PROPFLAG_VISIBLE) ? (flags | FLAG_VISIBLE_BEFORE_CUTSCENE)
                                            : (flags & ~(u32)FLAG_VISIBLE_BEFORE_CUTSCENE);
        PropFlagsClear(&flags, PROPFLAG_VISIBLE);
        bCutsceneHidden = true;
        break;
    case MSG_CUTSCENE_STOP:
        // A stop without an earlier hiding start changes nothing, so it can't reveal an opal that
        // something else has hidden.
        if (bCutsceneHidden) {
            if (flags & FLAG_VISIBLE_BEFORE_CUTSCENE) {
                PropFlagsSet(&flags, PROPFLAG_VISIBLE);
            }
            flags &= ~(u32)FLAG_VISIBLE_BEFORE_CUTSCENE;
            bCutsceneHidden = false;
        }
        break;
    // This variant records the visible flag but neither hides the opal nor sets bCutsceneHidden.
    case MSG_CUTSCENE_START_ALT:
        flags = (flags & PROPFLAG_VISIBLE) ? (flags | FLAG_VISIBLE_BEFORE_CUTSCENE)
                                            : (flags & ~(u32)FLAG_VISIBLE_BEFORE_CUTSCENE);
        break;
    default:
        break;
    }
    Collectable::Message(message);
}

void Opal::Draw() {
    if (!(flags & PROPFLAG_VISIBLE)) {
        return;
    }
    // The two factors multiply: a collected opal at full fade has alpha 0.15, and one at half fade
    // has 0.075.
    float alpha = fadeAlpha * (HasFlag(CIF_ALREADY_COLLECTED) ? kAlreadyCollectedAlpha : 1.0f);
    drawAlpha = alpha;
    // Stored before the state check, so the band UpdateShadow reads is refreshed even on a draw
    // that shows nothing.
    distanceBand = lod;
    if (state >= COLLECTABLE_COLLECTING) {
        return;
    }
    if (GetDescriptor()->HasFlag(CF_LOCATOR)) {
        DrawLocator();
    }
    OpalRenderProp* render = GetDescriptor()->GetOpalRenderProp();
    const GameCameraBase* camera = gb.pCamera;
    View* view = View::GetCurrent();
    const Matrix* cam = camera ? &camera->cameraMatrix : (view ? &view->cameraMatrix : nullptr);
    Matrix m;
    m.SetIdentity();
    if (cam) {
        // Taking over the camera's rotation makes the sprite face the viewer. With no camera and
        // no view the identity is kept, and the opal is drawn unrotated.
        m.CopyRotation(cam);
        m.ClearWColumn();
    }
    m.Scale3x3(&m, scale);
    m.SetTranslation(position + QEVector(0.0f, bobOffset, 0.0f));
    if (!render || !render->pDescriptor) {
        return;
    }
    // Batched blobs are filled with alpha 1, so anything fainter has to be drawn here, with both
    // models in the same order as the batch.
    if (alpha < 1.0f) {
        OpalRenderPropDescriptor* rd = render->GetDescriptor();
        for (Model* model : rd->pModels) {
            if (model) {
                model->SetRenderTypeOverride(kDrawFlags);
                Model::Blob blob;
                FillBlob(&blob, m, alpha);
                OpalRenderProp::pDrawBatch(model, 1, &blob);
            }
        }
    } else {
        // The render prop reads ownMatrix when it draws later, so the camera-facing matrix must be
        // stored there for the batch.
        ownMatrix = m;
        render->Add(this);
    }
    // The scene must not draw the borrowed model again.
    pModel = nullptr;
}

// ------------------------------------------------------------------ render prop

const char* OpalRenderPropDescriptor::pBaseOpalModelName = "P0042_FireOpal";
const char* OpalRenderPropDescriptor::pOverlayOpalModelName = "P0042_FireOpalB";

// Single drawing and batches both go through this pointer, so replacing it catches the whole opal
// output.
void (*OpalRenderProp::pDrawBatch)(Model* model, int count, Model::Blob* blobs) = DrawBlobs;
OpalRenderProp* OpalRenderProp::pCurrent = nullptr;

void OpalRenderPropDescriptor::Init() {
    QEPropDescriptor::Init();
    pModels[0] = pModels[1] = nullptr;
    // Drawn wherever the camera is: the opals it draws are culled by their
    // own chunks.
    maxDrawDist = maxUpdateDist = 1.0e18f;
}

// Creates the base model in slot 0 and the overlay in slot 1, which is also their drawing order. A
// failed slot stays null, and the drawing loops skip it.
void OpalRenderPropDescriptor::CreateGeometry() {
    QEPropDescriptor::CreateGeometry();
    const char* names[2] = {pBaseOpalModelName, pOverlayOpalModelName};
    for (int i = 0; i < 2; i++) {
        pModels[i] = gQEPropGeometry.pCreateModel ? gQEPropGeometry.pCreateModel(names[i], nullptr) : nullptr;
        if (!pModels[i]) {
            OSReport("props: warning: opal model \"%s\" is missing; opals will not show\n", names[i]);
        }
    }
}

void OpalRenderPropDescriptor::Deinit() {
    // Iterates by reference so that each slot itself is nulled and no destroyed model can be
    // reached through it.
    for (Model*& model : pModels) {
        if (model && gQEPropGeometry.pDestroyModel) {
            gQEPropGeometry.pDestroyModel(model);
        }
        model = nullptr;
    }
    QEPropDescriptor::Deinit();
}

void OpalRenderProp::Init() {
    QEProp::Init();
    pFirst = nullptr;
    pBlobs = new Model::Blob[BATCH_CAPACITY];
    pCurrent = this;
}

void OpalRenderProp::Deinit() {
    // Must come before the prop goes: an opal left with bInBatch set would be refused by every
    // later Add.
    ClearList();
    delete[] pBlobs;
    pBlobs = nullptr;
    // A render prop initialised after this one has already taken over pCurrent and must keep it.
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
    QEProp::Deinit();
}

void OpalRenderProp::Add(Opal* opal) {
    // Two views drawn before the render prop would otherwise make the
    // opal its own successor.
    if (opal->bInBatch) {
        return;
    }
    opal->bInBatch = true;
    opal->pNextInBatch = pFirst;
    pFirst = opal;
}

void OpalRenderProp::ClearList() {
    for (Opal* o = pFirst; o;) {
        // The successor is read first, because the link is cleared before the loop moves on.
        Opal* next = o->pNextInBatch;
        o->bInBatch = false;
        o->pNextInBatch = nullptr;
        o = next;
    }
    pFirst = nullptr;
}

int OpalRenderProp::ListedCount() const {
    int n = 0;
    for (Opal* o = pFirst; o; o = o->pNextInBatch) {
        n++;
    }
    return n;
}

void OpalRenderProp::Draw() {
    if (!pFirst) {
        return;
    }
    // Models form the outer loop, so every base sprite is drawn before the first overlay. Both
    // passes walk the same list, which is why it is cleared only after the loop.
    for (Model* model : GetDescriptor()->pModels) {
        if (!model) {
            continue;
        }
        model->SetRenderTypeOverride(kDrawFlags);
        model->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
        int n = 0;
        for (Opal* o = pFirst; o; o = o->pNextInBatch) {
            FillBlob(&pBlobs[n++], o->ownMatrix, 1.0f);
            // Flushes a full buffer before the next write could overrun it. With 2500 opals each
            // model gets batches of 1024, 1024 and 452; with exactly 1024 the remainder is zero
            // and no empty batch follows.
            if (n == BATCH_CAPACITY) {
                pDrawBatch(model, n, pBlobs);
                n = 0;
            }
        }
        if (n > 0) {
            pDrawBatch(model, n, pBlobs);
        }
    }
    ClearList();
}

// ------------------------------------------------------------------ bags

const QEVector4 OpalBag::kBagColours[OpalBagDescriptor::BAG_TYPES] = {
    {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f},   {1.0f, 1.0f, 0.0f, 1.0f},
    {1.0f, 0.625f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 0.375f, 0.75f, 1.0f},
};

void OpalBagDescriptor::Init() {
    CollectableDescriptor::Init();
    // A type whose data has no numOpals line therefore makes its numbered bags worth nothing.
    for (s32& n : numOpals) {
        n = 0;
    }
    strcpy(materialToColor, "opalbagcolor");
    boomerangLevel = 2;
    bChangeModelColor = false;
    collectableFlags |= CF_BOB | CF_ROTATE;
}

bool OpalBagDescriptor::LoadLine(QEIniLine* line) {
    if (CollectableDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("numOpals")) {
        for (int i = 0; i < BAG_TYPES; i++) {
            line->AsInt(i, &numOpals[i]);
        }
        return true;
    }
    if (line->IsField("materialToColor")) {
        const char* s = line->GetString(0);
        // A name that doesn't fit with its terminator is ignored and the previous one kept, yet
        // the line still counts as handled.
        if (s && strlen(s) < sizeof materialToColor) {
            strcpy(materialToColor, s);
        }
        return true;
    }
    return false;
}

void OpalBag::Init() {
    Collectable::Init();
    colour = QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
    // One past the last valid type, meaning that none was chosen; LoadDone then keeps the worth
    // and takes the placement's colour.
    bagType = OpalBagDescriptor::BAG_TYPES;
    worth = 25;
    pColourMaterial = nullptr;
}

bool OpalBag::LoadLine(QEIniLine* line) {
    return Collectable::LoadLine(line) || line->LoadInt("numOpals", &worth) || line->LoadInt("bagType", &bagType);
}

void OpalBag::LoadDone() {
    Collectable::LoadDone();
    // A valid type overrides a worth loaded for the single bag. Type 2 gives yellow and
    // numOpals[2]; type 6, the default, keeps the loaded worth or 25.
    if (bagType >= 0 && bagType < OpalBagDescriptor::BAG_TYPES) {
        colour = kBagColours[bagType];
        worth = GetDescriptor()->numOpals[bagType];
    } else {
        colour = loadInfo.color;
    }
    if (pModel) {
        pModel->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    }
    pColourMaterial = Material::Find(GetDescriptor()->materialToColor);
    ClearData();
}

void OpalBag::ClearData() {
    SetMagnetic(true);
    state = (flags & PROPFLAG_ENABLED) ? COLLECTABLE_IDLE : COLLECTABLE_GONE;
}

void OpalBag::Reset() {
    Collectable::Reset();
    ClearData();
    SetMagnetic(true);
    collectFlags |= CIF_RANG_MAGNETISABLE;
}

void OpalBag::Draw() {
    if (!(flags & PROPFLAG_VISIBLE)) {
        return;
    }
    float saved[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (pColourMaterial) {
        // The material is found by name and can be shared, so its colour is put back after the
        // draw; otherwise this bag's tint would carry over to other users.
        memcpy(saved, pColourMaterial->colour, sizeof saved);
        pColourMaterial->colour[0] = colour.x;
        pColourMaterial->colour[1] = colour.y;
        pColourMaterial->colour[2] = colour.z;
        pColourMaterial->colour[3] = colour.w;
    }
    Collectable::Draw();
    if (pColourMaterial) {
        memcpy(pColourMaterial->colour, saved, sizeof saved);
    }
}

void OpalBag::CollectingStateInit() {
    Collectable::CollectingStateInit();
    AwardItemMsg award;
    award.kind = 0;
    award.amount = worth;
    if (gb.pHeroInterface) {
        gb.pHeroInterface->Message(&award);
    }
    if (gHudServices.OpalHudCollectedAward) {
        gHudServices.OpalHudCollectedAward(position + QEVector(0.0f, 10.0f, 0.0f), worth, colour);
    }
}

void OpalBag::ReplaceItem(Matrix* at, int platform) {
    platformId = platform;
    PropFlagsSet(&flags, PROPFLAG_VISIBLE);
    SetState(COLLECTABLE_SPAWNING);
    // A null matrix leaves the bag where it is.
    position = at ? *at->Translation3() : position;
    position.w = 1.0f;
    rotation = QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
    if (pModel) {
        Matrix* m = pModel->GetLocalToWorld();
        m->SetIdentity();
        m->SetTranslation(position);
        pLocalToWorld = m;
    }
    scale = 1.0f;
    // Reset ends in ClearData, which sets the state again from the enabled flag, so the spawning
    // state set above does not outlast this call.
    Reset();
    groupMask &= ~QEPROP_DISABLED;
}
