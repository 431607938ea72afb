// The melee-trails prop, its data file and the hero's entries.
#include "game/effects/trails/MeleeTrails.h"

#include <cstdio>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "platform/os.h"

namespace {

// Ties attack animations to mesh sub-objects through a data file and draws up to five swings from
// one shared model. The descriptor reads the file at load and turns sub-object names into indices;
// ResolveAnims then pairs its entries with the owner's animations. EnableTrail looks an animation
// up among those pairs and fills a free trail, Update ages it, and Draw derives size and
// brightness from the life left. Until ResolveAnims has run no animation has an entry, so
// EnableTrail does nothing. The bLive flags tell which trails hold valid data.
void CopyName(char* out, int size, const char* s) {
    std::strncpy(out, s ? s : "", (size_t)size - 1);
    out[size - 1] = '\0';
}

} // namespace

// ------------------------------------------------------------------ descriptor

void MeleeTrailsDescriptor::Init() {
    GamePropDescriptor::Init();
    dataFileName[0] = '\0';
    trailDataCount = 0;
}

bool MeleeTrailsDescriptor::LoadLine(QEIniLine* line) {
    if (line->IsField("mtdFile")) {
        CopyName(dataFileName, NAME_LENGTH, line->GetString(0));
    }
    return GamePropDescriptor::LoadLine(line);
}

// The base goes first because reading the data file looks sub-object names up in pModel; with a
// null pModel no entry is kept. A missing file is not fatal: the list stays empty and the swings
// simply have no trails.
void MeleeTrailsDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    if (dataFileName[0]) {
        InitMeleeTrailData(dataFileName);
    }
}

void MeleeTrailsDescriptor::Deinit() {
    trailDataCount = 0;
    GamePropDescriptor::Deinit();
}

bool MeleeTrailsDescriptor::InitMeleeTrailData(const char* name) {
    // Room for the longest stored name: 63 characters, ".ini" and the terminator take 68 of the 72
    // bytes.
    char file[NAME_LENGTH + 8];
    std::snprintf(file, sizeof file, "%s.ini", name);
    QEIni ini;
    if (!ini.Init(file, 0, nullptr)) {
        OSReport("MeleeTrails: no trail data \"%s\"\n", file);
        return false;
    }
    ReadMeleeTrailData(&ini);
    ini.Deinit();
    return true;
}

void MeleeTrailsDescriptor::ReadMeleeTrailData(QEIni* ini) {
    trailDataCount = 0;
    MeleeTrailData entry;
    bool bInEntry = false;
    bool bHasSubObject = false;
    bool bFull = false;
    // A finished section is kept only when it names its animation and a
    // sub-object the model has; the next one reuses the cleared entry.
    auto finish = [&]() {
        if (bInEntry && entry.animName[0] && bHasSubObject && entry.subObject >= 0) {
            if (trailDataCount < MAX_TRAIL_DATA) {
                trailData[trailDataCount++] = entry;
            } else if (!bFull) {
                bFull = true;
                OSReport("MeleeTrails: more than %d \"Anim\" sections; the rest are ignored\n", MAX_TRAIL_DATA);
            }
        }
        // Closes the entry even when it was rejected, so the fields of a section of another kind
        // are skipped until the next "Anim".
        bInEntry = false;
    };
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        if (line->GetSectionName()) {
            finish();
            if (line->IsSection("Anim")) {
                // The empty name and the -1 mark what the section has not given yet; finish tests
                // them. Without "TrailLife" the life stays 0 and the trail ends at its first
                // Update.
                entry = MeleeTrailData{-1, 0.0f, 0.0f, {}};
                bInEntry = true;
                bHasSubObject = false;
            }
            // A line may carry a section name and a field together; it then falls through, so that
            // the field counts for the section it opens.
            if (!line->GetFieldName()) {
                continue;
            }
        }
        if (!bInEntry) {
            continue;
        }
        if (line->IsField("AnimName")) {
            CopyName(entry.animName, MeleeTrailData::NAME_LENGTH, line->GetString(0));
        } else if (line->IsField("ScrollSpeed")) {
            entry.scrollSpeed = line->GetFloat(0);
        } else if (line->IsField("TrailLife")) {
            entry.trailLife = line->GetFloat(0);
        } else if (line->IsField("Subobject")) {
            const char* s = line->GetString(0);
            int index = -1;
            bHasSubObject = s && pModel && pModel->SubObjectExists(SUBOBJECT_MESH, s, &index);
            entry.subObject = bHasSubObject ? index : -1;
            if (!bHasSubObject) {
                OSReport("MeleeTrails: no sub-object \"%s\"; its trail is skipped\n", s ? s : "");
            }
        }
    }
    // No further section line follows the last entry, so it has to be closed here or it would be
    // lost.
    finish();
}

// ------------------------------------------------------------------ the prop

void MeleeTrails::Init() {
    GameProp::Init();
    pAnimScript = nullptr;
    pTrailMaterial = nullptr;
    instanceCount = 0;
    for (bool& b : bLive) {
        b = false;
    }
}

void MeleeTrails::LoadDone() {
    GameProp::LoadDone();
    // Draw writes the scroll of the trail in hand to this one material, just before drawing that
    // trail.
    pTrailMaterial = pModel && pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH) > 0 ? pModel->GetSubObjectMaterial(0, 0)
                                                                              : nullptr;
}

void MeleeTrails::Deinit() {
    instanceCount = 0;
    for (bool& b : bLive) {
        b = false;
    }
    GameProp::Deinit();
}

// Entry i of the descriptor lands in instances[i], so binding again leaves the pInstance of a live
// trail on the same data as long as the descriptor's list is unchanged. A null script keeps the
// entries but gives them null animations, which EnableTrail can't match.
void MeleeTrails::ResolveAnims(QEAnimScript* script) {
    pAnimScript = script;
    instanceCount = 0;
    MeleeTrailsDescriptor* d = Descriptor();
    for (int i = 0; i < d->trailDataCount && instanceCount < MAX_INSTANCES; i++) {
        MeleeTrailInstanceData& inst = instances[instanceCount++];
        inst.pTrailData = &d->trailData[i];
        inst.pAnim = script ? script->GetAnim(d->trailData[i].animName) : nullptr;
    }
}

int MeleeTrails::LiveCount() const {
    int n = 0;
    for (bool b : bLive) {
        n += b ? 1 : 0;
    }
    return n;
}

void MeleeTrails::EnableTrail(QEAnim* anim, const QEVector4& colour, const QEVector3* direction) {
    // An entry whose animation the script lacks holds null: no swing is null.
    if (!anim) {
        return;
    }
    // The first match wins: when two data entries name the same animation, the later one is not
    // used.
    MeleeTrailInstanceData* inst = nullptr;
    for (int i = 0; i < instanceCount && !inst; i++) {
        inst = instances[i].pAnim == anim ? &instances[i] : nullptr;
    }
    // The search doesn't ask what the live trails show, so a repeated swing gets a second trail
    // beside the first. With all five live the new swing is dropped and no running one is cut
    // short.
    int slot = -1;
    for (int i = 0; i < MAX_TRAILS && slot < 0; i++) {
        slot = bLive[i] ? -1 : i;
    }
    if (!inst || slot < 0) {
        return;
    }
    MeleeTrail& t = trails[slot];
    t.life = inst->pTrailData->trailLife;
    t.scroll = 0.0f;
    t.pInstance = inst;
    Model* owner = pAnimScript ? pAnimScript->GetModel() : nullptr;
    t.matrix.SetIdentity();
    if (direction) {
        QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
        PXMath_BuildMatrixFromFwd(&t.matrix, *direction, &up);
    } else if (owner) {
        t.matrix = *owner->GetLocalToWorld();
    }
    // The position is set after the rotation, so a trail with its own direction still starts at
    // the owner. Without an owner it stays at the origin.
    if (owner) {
        t.matrix.SetTranslation(*owner->GetLocalToWorld()->Translation3());
    }
    t.colour = colour;
    bLive[slot] = true;
}

void MeleeTrails::Update() {
    const float dt = gUpdateTimeDelta;
    for (int i = 0; i < MAX_TRAILS; i++) {
        if (!bLive[i]) {
            continue;
        }
        MeleeTrail& t = trails[i];
        t.life -= dt;
        if (t.life <= 0.0f) {
            // Draw leaves the last sub-object it showed enabled, so the one of an ended trail is
            // switched off here. If another live trail shares it, Draw enables it again.
            if (pModel) {
                pModel->EnableSubObject(SUBOBJECT_MESH, t.pInstance->pTrailData->subObject, false, 1);
            }
            bLive[i] = false;
        } else {
            t.scroll += t.pInstance->pTrailData->scrollSpeed * dt;
        }
    }
}

void MeleeTrails::Draw() {
    if (!pModel) {
        return;
    }
    for (int i = 0; i < MAX_TRAILS; i++) {
        if (!bLive[i]) {
            continue;
        }
        const MeleeTrail& t = trails[i];
        const MeleeTrailData* data = t.pInstance->pTrailData;
        // f runs from 1 at the swing to 0 at the end (a life of 0 ends at once).
        const float f = data->trailLife > 0.0f ? t.life / data->trailLife : 0.0f;
        // The one model is placed afresh for each live trail. Starting from the stored matrix
        // keeps the growth below from building up over frames.
        Matrix* m = pModel->GetLocalToWorld();
        *m = t.matrix;
        // Scales the three axis rows and leaves the fourth column and the translation in m[12] to
        // m[14] alone, so the mesh grows about its own origin. The factor is 1 at f = 1, 1.5 at f
        // = 0.5 and 2 at f = 0.
        for (int k = 0; k < 12; k++) {
            m->m[k] = (k % 4 == 3) ? m->m[k] : m->m[k] * (2.0f - f);
        }
        pModel->SetLocalToWorldDirty();
        pModel->EnableOnlySubObject(SUBOBJECT_MESH, data->subObject, true, 1);
        pModel->SetColour(t.colour.x * f, t.colour.y * f, t.colour.z * f, 1.0f);
        if (pTrailMaterial) {
            pTrailMaterial->uvMatrix.SetIdentity();
            pTrailMaterial->uvMatrix.m[12] = t.scroll;
            pTrailMaterial->flags |= MATERIAL_FLAG_SETUP_PENDING;
        }
        pModel->Draw();
    }
}

// ------------------------------------------------------------------ hero entries

void MeleeTrails_ServiceResolveAnims(QEProp* trails, QEAnimScript* script) {
    static_cast<MeleeTrails*>(trails)->ResolveAnims(script);
}

void MeleeTrails_ServiceEnable(QEProp* trails, QEAnim* anim, const QEVector4& colour) {
    static_cast<MeleeTrails*>(trails)->EnableTrail(anim, colour, nullptr);
}

// A reference, so this entry is for swings with a direction of their own;
// MeleeTrails_ServiceEnable passes null and takes the owner's facing.
void MeleeTrails_ServiceEnableAnchored(QEProp* trails, QEAnim* anim, const QEVector4& colour, const QEVector3& dir) {
    static_cast<MeleeTrails*>(trails)->EnableTrail(anim, colour, &dir);
}
