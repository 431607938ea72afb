/*
 * Turns descriptor lines into emitters that share one order: LoadLine appends the lines, LoadDone
 * marks the kept ones in pKept and packs their emitters in line order, and Resolve walks both
 * again to pair them. Init has to come first, since LoadDone begins with Deinit, which reads the
 * counts. Once Resolve has set up the props that arrived, Update moves them and Enable and Show
 * switch them by message.
 */
#include "game/effects/particles/RefPointParticle.h"

#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Model.h"

namespace {

// Cuts the text to fit and terminates it; a null in gives an empty string. With size 32, a
// 40-character name keeps 31 characters plus the zero. size must be at least 1, or size - 1 wraps.
void Copy(char* out, size_t size, const char* in) {
    size_t n = in ? strlen(in) : 0;
    if (n >= size) {
        n = size - 1;
    }
    if (n) {
        memcpy(out, in, n);
    }
    out[n] = 0;
}

void Send(QEProp* prop, int id) {
    QEMessage m = {id};
    prop->Message(&m);
}

} // namespace

void RefPointParticleDescriptor::Init() {
    pLines = nullptr;
    lineCount = 0;
    bias = 0.0f;
}

void RefPointParticleDescriptor::Deinit() {
    delete[] pLines;
    Init();
}

bool RefPointParticleDescriptor::LoadLine(QEIniLine* line) {
    if (line->IsField("particle")) {
        if (line->wordCount < 4) {
            return false;
        }
        // The array grows by one per line, so a pointer into pLines does not outlive the next
        // "particle" line.
        Line* grown = QE_NEW Line[lineCount + 1];
        if (lineCount) {
            memcpy(grown, pLines, sizeof(Line) * (size_t)lineCount);
        }
        delete[] pLines;
        pLines = grown;
        Line& l = pLines[lineCount++];
        Copy(l.effectName, sizeof l.effectName, line->GetString(0));
        Copy(l.refPointName, sizeof l.refPointName, line->GetString(1));
        l.group = line->GetInt(2);
        l.bStartsOn = line->GetBool(3);
        return true;
    }
    return line->LoadFloat("particleBias", &bias);
}

void RefPointParticle::Init() {
    pKept = nullptr;
    keptCount = 0;
    pEmitters = nullptr;
    emitterCount = 0;
}

void RefPointParticle::Deinit() {
    QESceneManager* scene = QESceneManager::GetInstance();
    for (int i = 0; i < emitterCount; i++) {
        if (scene && !pEmitters[i].pProp) {
            // A null pProp marks a creation still pending, which would be written through this
            // address, so the cancel has to come before pEmitters is freed.
            scene->CancelPropDeferred(&pEmitters[i].pProp);
        }
    }
    delete[] pKept;
    delete[] pEmitters;
    Init();
}

void RefPointParticle::LoadDone(RefPointParticleDescriptor* desc, Model* model) {
    if (!model || !desc) {
        return;
    }
    Deinit();
    const int lines = desc->lineCount;
    if (lines <= 0) {
        return;
    }
    pKept = QE_NEW bool[lines];
    keptCount = lines;
    int kept = 0;
    for (int i = 0; i < lines; i++) {
        // A bias of 0 keeps the lines, while 0.25 drops those that draw below 0.25, about one in
        // four.
        pKept[i] = QERand_Float(0.0f, 1.0f) >= desc->bias;
        kept += pKept[i] ? 1 : 0;
    }
    // Sized before the reference points are looked up, so emitterCount may end lower. The array
    // must not move afterwards: the scene holds the addresses of its pProp fields.
    pEmitters = kept ? QE_NEW Emitter[kept] : nullptr;
    QESceneManager* scene = QESceneManager::GetInstance();
    for (int i = 0; i < lines; i++) {
        if (!pKept[i]) {
            continue;
        }
        const int refPoint = model->GetRefPointIndex(desc->pLines[i].refPointName);
        if (refPoint < 0) {
            // Clearing the mark keeps the nth true entry of pKept matched to the nth emitter,
            // which Resolve counts on.
            pKept[i] = false;
            continue;
        }
        Emitter& e = pEmitters[emitterCount++];
        e.pProp = nullptr;
        e.refPoint = refPoint;
        e.group = desc->pLines[i].group;
        e.flags = 0;
        if (scene) {
            scene->CreatePropDeferred(desc->pLines[i].effectName, &e.pProp);
        }
    }
}

void RefPointParticle::Resolve(RefPointParticleDescriptor* desc, Model* model, unsigned int propFlags) {
    if (!desc || !model || !pKept) {
        return;
    }
    int n = 0;
    for (int i = 0; i < keptCount && i < desc->lineCount && n < emitterCount; i++) {
        if (!pKept[i]) {
            continue;
        }
        Emitter& e = pEmitters[n++];
        e.group = desc->pLines[i].group;
        // The on bit is taken from the line again here, replacing whatever an earlier Enable had
        // set.
        e.flags = desc->pLines[i].bStartsOn ? EMITTER_ON : 0;
        if (!e.pProp) {
            continue;
        }
        const f32 r = model->GetRefPointRadius(e.refPoint);
        // A cube centred on the reference point: radius 50 gives a minimum of -50 and a size of
        // 100 on each axis.
        e.box.min = QEVector(-r, -r, -r, r);
        e.box.size = QEVector(2.0f * r, 2.0f * r, 2.0f * r, 0.0f);
        e.pProp->flags = propFlags;
        e.pProp->pBoundingVolume = &e.box;
        Send(e.pProp, (e.flags & EMITTER_ON) ? MSG_ENABLE : MSG_DISABLE);
    }
}

void RefPointParticle::Update(Model* model) {
    if (!model) {
        return;
    }
    for (int i = 0; i < emitterCount; i++) {
        Emitter& e = pEmitters[i];
        if (e.pProp && (e.flags & EMITTER_ON) && e.pProp->pLocalToWorld) {
            *e.pProp->GetPosPtr() = model->GetRefPointWorldPosition(e.refPoint);
        }
    }
}

void RefPointParticle::Enable(bool bOn, int group) {
    for (int i = 0; i < emitterCount; i++) {
        Emitter& e = pEmitters[i];
        if (group != -1 && e.group != group) {
            continue;
        }
        e.flags = bOn ? (e.flags | EMITTER_ON) : (e.flags & ~(u32)EMITTER_ON);
        if (e.pProp) {
            Send(e.pProp, bOn ? MSG_ENABLE : MSG_DISABLE);
        }
        if (group != -1) {
            return;
        }
    }
}

void RefPointParticle::Show(bool bShow) {
    for (int i = 0; i < emitterCount; i++) {
        Emitter& e = pEmitters[i];
        if (e.pProp) {
            // The on bit is only read, so showing again after hiding brings back just the emitters
            // that were on.
            Send(e.pProp, bShow && (e.flags & EMITTER_ON) ? MSG_ENABLE : MSG_DISABLE);
        }
    }
}
