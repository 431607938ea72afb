/*
 * Draws the far version of an object with an alpha taken from the camera distance, and ties it to
 * a near version that the scene creates later. LoadDone requests the near prop by type name, the
 * scene stores it in pLinked, and Resolve then hands over matrix, ground colour and zone and sets
 * the link back. From then on both classes answer link queries and pass on ground colour through
 * one shared function.
 */
#include "game/props/base/LODFadeProp.h"

#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"

void LODFadePropDescriptor::Init() {
    GamePropDescriptor::Init();
    minDrawDist = 1000.0f;
    fadeDist = 1100.0f;
    highLODProp[0] = '\0';
    bFrontFacing = false;
}

bool LODFadePropDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("minDrawDist")) {
        line->AsFloat(0, &minDrawDist);
        return true;
    }
    if (line->IsField("fadeDist")) {
        line->AsFloat(0, &fadeDist);
        return true;
    }
    if (line->IsField("highLODProp")) {
        const char* name = nullptr;
        highLODProp[0] = '\0';
        // A name of 32 characters or more leaves the field empty, so no near version is requested;
        // the key still counts as read.
        if (line->AsString(0, &name) && name && strlen(name) < NAME_LENGTH) {
            strcpy(highLODProp, name);
        }
        return true;
    }
    if (line->IsField("bFrontFacing")) {
        line->AsBool(0, &bFrontFacing);
        return true;
    }
    return false;
}

void LODFadePropDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    // Squaring here lets Draw compare without a square root. It must happen once per load, after
    // the last line: the defaults become 1000000 and 1210000.
    minDrawDist *= minDrawDist;
    fadeDist *= fadeDist;
}

// ------------------------------------------------------------------ both

bool LODProp_Message(GameProp* self, QEProp* linked, QEMessage* message) {
    if (message->id == MSG_LINKED_PROP_QUERY) {
        static_cast<LinkedPropQueryMsg*>(message)->pAnswer = linked;
        return true;
    }
    // Returns false even after copying the colour, so the caller's base class still handles the
    // message.
    if (message->id == MSG_GROUND_COLOUR_FOUND && linked && linked->pModel && self->pModel) {
        const f32* c = self->pModel->colour;
        linked->pModel->SetColour(c[0], c[1], c[2], c[3]);
    }
    return false;
}

// ------------------------------------------------------------------ far

void LODFadeProp::Init() {
    GameProp::Init();
    pLinked = nullptr;
}

void LODFadeProp::LoadDone() {
    GameProp::LoadDone();
    QESceneManager* scene = QESceneManager::GetInstance();
    if (GetDescriptor()->highLODProp[0] && scene) {
        // The scene keeps the address of pLinked and fills it later, so Deinit has to cancel the
        // request before this prop goes away.
        scene->CreatePropDeferred(GetDescriptor()->highLODProp, &pLinked);
    }
}

void LODFadeProp::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(&pLinked);
    }
    pLinked = nullptr;
    GameProp::Deinit();
}

void LODFadeProp::Resolve() {
    GameProp::Resolve();
    if (!pLinked) {
        return;
    }
    if (pLinked->pLocalToWorld && pLocalToWorld) {
        *pLinked->pLocalToWorld = *pLocalToWorld;
        if (pLinked->pModel) {
            pLinked->pModel->SetLocalToWorldDirty();
        }
    }
    // The near type is made by the "CLS_HighLODProp" row, so it is one.
    HighLODProp* near = static_cast<HighLODProp*>(pLinked);
    near->SetColorToGround();
    // With the link set in both directions, a 211 query sent to either prop yields the other.
    near->pLinked = this;
    // Takes only the low 24 bits from this prop and keeps the near prop's top 8: 0x05000001 with
    // 0x02000010 here gives 0x05000010.
    near->groupMask = (near->groupMask & ~0xFFFFFFu) | (groupMask & 0xFFFFFFu);
}

float LODFadeProp::FadeAlpha(float d2, float min2, float fade2) {
    if (d2 >= fade2) {
        return 1.0f;
    }
    // Equal distances would divide by zero: a hard switch there.
    if (fade2 <= min2) {
        return 0.0f;
    }
    // Linear in squared distance, not in distance. With the default limits, d2 = 1105000 gives 1 -
    // 105000 / 210000 = 0.5, at a distance of about 1051.
    const float a = 1.0f - (fade2 - d2) / (fade2 - min2);
    return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
}

void LODFadeProp::Draw() {
    GameCameraBase* camera = gb.GetCamera();
    if (camera && pLocalToWorld) {
        const QEVector3 eye = camera->GetPosition();
        // A copy, because SetLookAt below rewrites the matrix this position comes from.
        const QEVector3 at = *pLocalToWorld->Translation3();
        if (GetDescriptor()->bFrontFacing) {
            pLocalToWorld->SetLookAt(at, eye);
            if (pModel) {
                pModel->SetLocalToWorldDirty();
            }
        }
        const float d2 = (eye - at).Dot();
        if (d2 < GetDescriptor()->fadeDist) {
            fadeAlpha = FadeAlpha(d2, GetDescriptor()->minDrawDist, GetDescriptor()->fadeDist);
        }
    }
    if (fadeAlpha > 0.0f) {
        GameProp::Draw();
    }
}

void LODFadeProp::Message(QEMessage* message) {
    if (message && !LODProp_Message(this, pLinked, message)) {
        GameProp::Message(message);
    }
}

// ------------------------------------------------------------------ near

void HighLODProp::Init() {
    GameProp::Init();
    pLinked = nullptr;
}

void HighLODProp::Message(QEMessage* message) {
    if (message && !LODProp_Message(this, pLinked, message)) {
        GameProp::Message(message);
    }
}
