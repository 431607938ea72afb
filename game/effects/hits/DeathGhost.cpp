/*
 * Keeps a fixed set of ghost records and draws them all with one model. Emit fills a record,
 * Update ages it and frees it at the end of its life, and Draw poses the prop's single matrix and
 * material anew for each live ghost. A scale of 0 marks a free record throughout, so no separate
 * flag is kept. Draw puts the fade alpha and the material's values back afterwards.
 */
#include "game/effects/hits/DeathGhost.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "game/flow/services/GameGlobals.h"

void DeathGhostDescriptor::Init() {
    PXPropExDescriptor::Init();
    fadeInTime = 0.5f;
    fadeOutTime = 0.5f;
    lifeTime = 1.5f;
    scrollSpeed = 0.3f;
    materialName[0] = 0;
    pMaterial = nullptr;
}

bool DeathGhostDescriptor::LoadLine(QEIniLine* line) {
    if (PXPropExDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->LoadFloat("fadeInTime", &fadeInTime) || line->LoadFloat("fadeOutTime", &fadeOutTime) ||
        line->LoadFloat("lifeTime", &lifeTime) || line->LoadFloat("scrollSpeed", &scrollSpeed)) {
        return true;
    }
    if (line->IsField("material")) {
        const char* name = line->GetString(0);
        snprintf(materialName, sizeof materialName, "%s", name ? name : "");
        return true;
    }
    return false;
}

void DeathGhostDescriptor::LoadDone() {
    PXPropExDescriptor::LoadDone();
    // Looked up only now, when the keys have been read and the name is known.
    pMaterial = materialName[0] ? Material::Find(materialName) : nullptr;
}

void DeathGhost::Init() {
    PXPropEx::Init();
    memset(ghosts, 0, sizeof ghosts);
}

DeathGhost::Ghost* DeathGhost::Emit(const QEVector3& pos, float scale, QEVector4 colour) {
    Ghost* g = nullptr;
    for (Ghost& candidate : ghosts) {
        if (candidate.scale == 0.0f) {
            g = &candidate;
            break;
        }
        // The first record is always taken as a start, so g cannot be null after the loop. With no
        // free record, it ends on the greatest age.
        if (!g || candidate.age > g->age) {
            g = &candidate;
        }
    }
    g->position = QEVector(pos, 1.0f);
    // If either factor is 0 the record still counts as free, and no ghost shows.
    g->scale = scale * GetDescriptor()->defaultScale;
    g->age = 0.0f;
    g->scroll = 0.0f;
    g->colour = colour;
    return g;
}

void DeathGhost::Update() {
    PXPropEx::Update();
    const DeathGhostDescriptor* d = GetDescriptor();
    for (Ghost& g : ghosts) {
        if (g.scale == 0.0f) {
            continue;
        }
        g.age += gUpdateTimeDelta;
        g.scroll += d->scrollSpeed * gUpdateTimeDelta;
        if (g.age >= d->lifeTime) {
            g.scale = 0.0f;
        }
    }
}

// With the defaults, ages 0.25 and 1.25 both give 0.5. Where the fades overlap, the fade-out wins
// because it is tested last. A fade-in time of 0 is never divided by, since no age is below it.
float DeathGhost::GetAlpha(float age) const {
    const DeathGhostDescriptor* d = GetDescriptor();
    float alpha = 1.0f;
    if (age < d->fadeInTime) {
        alpha = age / d->fadeInTime;
    }
    if (age > d->lifeTime - d->fadeOutTime) {
        alpha = (d->lifeTime - age) / d->fadeOutTime;
    }
    return alpha;
}

int DeathGhost::CountLive() const {
    int n = 0;
    for (const Ghost& g : ghosts) {
        n += g.scale != 0.0f;
    }
    return n;
}

void DeathGhost::Draw() {
    Material* material = GetDescriptor()->pMaterial;
    // Without its material the ghost's colour and scroll have nowhere to go.
    if (!pModel || !material || !pLocalToWorld) {
        return;
    }
    View* view = gb.pView ? gb.pView : View::GetCurrent();
    const QEVector3 camera = view ? *view->cameraMatrix.Translation3() : QEVector(0.0f, 0.0f, 0.0f);
    const float savedAlpha = fadeAlpha;
    for (const Ghost& g : ghosts) {
        if (g.scale == 0.0f) {
            continue;
        }
        fadeAlpha = GetAlpha(g.age);
        Matrix* m = pLocalToWorld;
        m->SetIdentity();
        // Only the yaw is turned, so the ghost stays upright whatever the camera's height. A
        // camera straight along +z gives an angle of 0 and a yaw of pi.
        m->SetRotationYaw(QE_PI - atan2f(camera.x - g.position.x, camera.z - g.position.z));
        m->Scale3x3(m, g.scale);
        // Set after the scaling, which is meant for the rotation part alone.
        m->SetTranslation(QEVector(g.position.x, g.position.y, g.position.z));
        // The matrix is rewritten in place, so the model must be told that it changed.
        pModel->SetLocalToWorldDirty();
        // The material is found by name and may serve other models. Restoring it also keeps one
        // ghost's scroll from adding to the next one's.
        const Matrix savedUV = material->uvMatrix;
        float savedColour[4];
        memcpy(savedColour, material->colour, sizeof savedColour);
        material->ScrollUVOffset(0.0f, g.scroll);
        material->colour[0] = g.colour.x;
        material->colour[1] = g.colour.y;
        material->colour[2] = g.colour.z;
        material->colour[3] = g.colour.w;
        PXPropEx::Draw();
        material->uvMatrix = savedUV;
        memcpy(material->colour, savedColour, sizeof savedColour);
    }
    fadeAlpha = savedAlpha;
}

void DeathGhost_ServiceEmit(const QEVector3& pos, float scale, const QEVector4& colour) {
    if (gb.pDeathGhost) {
        static_cast<DeathGhost*>(gb.pDeathGhost)->Emit(pos, scale, colour);
    }
}
