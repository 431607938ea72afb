/*
 * Runs marker slots that draw one shared model at tracked positions. Spawn and Stop write a slot's
 * times and flags, Update releases the slot once endTime has passed, and DrawSlot does the
 * following, popping in and fading, so those advance only while the prop is drawn. The descriptor
 * turns sub-object names into indices, which DrawSlot switches on or off by the slot's kind. A
 * tracked position is kept as a bare pointer and read on each draw until endTime, so it must
 * outlive the marker.
 */
#include "game/effects/screen/Exclamation.h"

#include <cstdio>

#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// The descriptor flag LoadDone sets.
constexpr u32 kExclamationLoaded = 0x4000;

// All three must hold. A loaded cutscene whose state is still 0 leaves the markers alone.
bool CutsceneUnderWay() {
    CutsceneSystemBase* cs = gb.pCutsceneSystem;
    return cs && cs->IsLoaded() && cs->GetState() != 0;
}

} // namespace

// Scale for each pop-in step. At 30 steps a second the table lasts a third of a second: 0.1 s in,
// popInTime is 3 and the scale 0.5. It ends on 1.0 because DrawSlot leaves the scale alone
// afterwards.
const float Exclamation::popInScale[POP_IN_STEPS] = {2.0f, 1.5f, 1.0f, 0.5f, 1.0f, 1.25f, 1.0f, 0.84375f, 1.0f, 1.0f};

void ExclamationDescriptor::Init() {
    QEPropDescriptor::Init();
    for (int i = 0; i < MAX_SUB_OBJECTS; i++) {
        subObjects[i] = -1;
        subObjectNames[i][0] = '\0';
    }
}

bool ExclamationDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (!line->IsField("subObjects")) {
        return false;
    }
    for (int i = 0; i < MAX_SUB_OBJECTS; i++) {
        const char* name = line->GetString(i);
        // A missing value becomes an empty name, which LoadDone turns into -1. Names are cut to 31
        // characters.
        snprintf(subObjectNames[i], NAME_LENGTH, "%s", name ? name : "");
    }
    return true;
}

void ExclamationDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    for (int i = 0; i < MAX_SUB_OBJECTS; i++) {
        const char* name = subObjectNames[i];
        subObjects[i] = (name[0] && pModel) ? pModel->GetSubObjectIndex(SUBOBJECT_MESH, name) : -1;
        subObjectNames[i][0] = '\0';
    }
    flags |= kExclamationLoaded;
}

void Exclamation::Init() {
    QEProp::Init();
    pMarker = nullptr;
    for (Slot& s : slots) {
        s.position = QEVector(0.0f, 0.0f, 0.0f);
        s.colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
        s.pTracked = nullptr;
        s.kind = 0;
        s.scale = 1.0f;
        s.endTime = 0.0f;
        s.heightOffset = 120.0f;
        s.popInTime = 0.0f;
        s.bStopping = false;
    }
}

void Exclamation::CreateGeometry() {
    QEProp::CreateGeometry();
    Model* model = pDescriptor ? pDescriptor->pModel : nullptr;
    // The prop owns this instance and Deinit destroys it. Without a descriptor model it stays null
    // and DrawSlot returns before drawing.
    pMarker = model ? Model::Create(model->GetName()) : nullptr;
}

void Exclamation::Deinit() {
    if (pMarker) {
        pMarker->Destroy();
        pMarker = nullptr;
    }
    QEProp::Deinit();
}

void Exclamation::Spawn(int kind, QEVector3* tracked, float heightOffset) {
    if (!tracked) {
        return;
    }
    // Every free slot takes the marker: with both free, both show it.
    for (Slot& s : slots) {
        if (s.pTracked) {
            continue;
        }
        s.kind = kind;
        s.pTracked = tracked;
        s.heightOffset = heightOffset;
        s.endTime = gb.gameTime + LIFE;
        s.popInTime = 0.0f;
        s.bStopping = false;
        s.position = *tracked;
        s.colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void Exclamation::Stop(QEVector3* tracked, bool fadeOut) {
    for (Slot& s : slots) {
        if (!s.pTracked || s.pTracked != tracked) {
            continue;
        }
        // The end moves to 0.99 s from now: a stop at 11.0 ends at 11.99. Alpha drops by 1 a
        // second, so a fully shown marker is almost gone by then.
        if (fadeOut && s.endTime > gb.gameTime) {
            s.endTime = gb.gameTime + STOP_FADE;
        } else {
            // An end time of 0 has already passed, so DrawSlot no longer reads the tracked
            // position and the next Update frees the slot.
            s.endTime = 0.0f;
        }
        s.bStopping = true;
    }
}

void Exclamation::Update() {
    QEProp::Update();
    for (Slot& s : slots) {
        // Stop sets endTime to 0 here, so the test below frees the slot within this same update.
        if (s.pTracked && s.endTime > gb.gameTime && CutsceneUnderWay()) {
            Stop(s.pTracked, false);
        }
        if (s.endTime <= gb.gameTime) {
            s.pTracked = nullptr;
        }
    }
}

void Exclamation::Draw() {
    for (Slot& s : slots) {
        if (s.pTracked) {
            DrawSlot(s);
        }
    }
}

void Exclamation::DrawSlot(Slot& s) {
    if (s.endTime > gb.gameTime) {
        s.position = *s.pTracked;
        s.position.y += s.heightOffset;
        if (s.popInTime < (float)POP_IN_STEPS) {
            s.scale = popInScale[(int)s.popInTime];
            // The fade waits until the pop-in is over. A marker spawned at 10.0 ends at 13.0 and
            // starts to fade just after 12.0.
            s.popInTime += POP_IN_RATE * gUpdateTimeDelta;
        } else if (s.bStopping || s.endTime - gb.gameTime < 1.0f) {
            s.colour.w -= gUpdateTimeDelta;
            if (s.colour.w < 0.0f) {
                s.colour.w = 0.0f;
            }
        }
    }
    if (!pMarker) {
        return;
    }
    View* view = gb.pView ? gb.pView : View::GetCurrent();
    Matrix* m = pMarker->GetLocalToWorld();
    m->SetIdentity();
    if (view) {
        *m = view->cameraMatrix;
    }
    // The copied camera matrix gives the orientation; its translation must be replaced, or the
    // marker would sit at the camera.
    m->SetTranslation(s.position);
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            // Touches elements 0-2, 4-6 and 8-10 only, so the position set above is not scaled.
            m->m[r * 4 + c] *= s.scale;
        }
    }
    pMarker->SetLocalToWorldDirty();
    const ExclamationDescriptor* d = static_cast<const ExclamationDescriptor*>(pDescriptor);
    for (int k = 0; d && k < ExclamationDescriptor::MAX_SUB_OBJECTS; k++) {
        if (d->subObjects[k] != -1) {
            // A kind of 5 shows sub-objects 0 and 2 and hides 1, 3 and 4. Hiding is explicit
            // because the other slot may have left them on in the shared model.
            pMarker->EnableSubObject(SUBOBJECT_MESH, d->subObjects[k], (s.kind & (1 << k)) != 0, 1);
        }
    }
    pMarker->SetColour(s.colour.x, s.colour.y, s.colour.z, s.colour.w);
    pMarker->Draw();
}

QEPropDescriptor* Exclamation_CreateDescriptor() { return DescriptorCreatorHelper<ExclamationDescriptor>::Create(); }

QEProp* Exclamation_Create(QEPropDescriptor*) { return PropCreatorHelper<Exclamation>::Create(nullptr); }
