/*
 * Draws one arrow, flare and tube again and again, once for each target in a small slot array
 * where null marks a free slot. SetProp fills or frees a slot and enables the pointer when needed;
 * Update frees the slots of targets no longer enabled and disables the pointer when none is left.
 * Draw asks each target what to show, moves the shared sections to it through MoveToProp and
 * UpdateScale, and draws them before going on to the next. Any section may be null, so each use
 * tests for it.
 */
#include "game/props/mission/ObjectivePointer.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/BoundingVolume.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/StaticFXProp.h"

const char* const ObjectivePointer::pElementNames[3] = {"P0836_ObjPointerArrow", "P0836_ObjPointerFlare",
                                                        "P0836_ObjPointerTube"};

ObjectivePointer* ObjectivePointer::pInstance = nullptr;

namespace {

// The prop's own bounding box, else its type's; null when neither has one.
const BoundingVolume* BoxOf(const QEProp* p) {
    if (p->pBoundingVolume) {
        return p->pBoundingVolume;
    }
    return p->pDescriptor ? p->pDescriptor->pBoundingVolume : nullptr;
}

// A prop without a matrix counts as standing at the origin.
QEVector3 PosOf(const QEProp* p) {
    return p->pLocalToWorld ? *p->pLocalToWorld->Translation3() : QEVector(0.0f, 0.0f, 0.0f);
}

// The section's matrix: identity scaled by s, times the target's matrix.
void PlaceOn(QEProp* section, const QEProp* target, const QEVector3& s, float alpha) {
    // Set before the matrix test, so the fade applies even when the section can't be placed.
    section->fadeAlpha = alpha;
    if (!section->pLocalToWorld || !target->pLocalToWorld) {
        return;
    }
    Matrix scale;
    scale.SetIdentity();
    scale.Scale3x3(&scale, s);
    section->pLocalToWorld->Multiply4x4(&scale, target->pLocalToWorld);
}

} // namespace

void ObjectivePointerDescriptor::Init() {
    QEPropDescriptor::Init();
    flags |= 0x42;
}

StaticFXProp* ObjectivePointer::Arrow() const { return static_cast<StaticFXProp*>(pArrow); }

void ObjectivePointer::Init() {
    QEProp::Init();
    // Nulled before the scene is given the fields' addresses, so that nothing stored through them
    // is wiped and a section not created reads as null.
    pArrow = pFlare = pTube = nullptr;
    QEProp** fields[3] = {&pArrow, &pFlare, &pTube};
    QESceneManager* scene = QESceneManager::GetInstance();
    for (int i = 0; i < 3 && scene; i++) {
        scene->CreatePropDeferred(pElementNames[i], fields[i]);
    }
    for (QEProp*& t : targets) {
        t = nullptr;
    }
    pInstance = this;
}

void ObjectivePointer::Deinit() {
    // A pointer made later has already taken pInstance over and must keep it.
    if (pInstance == this) {
        pInstance = nullptr;
    }
    QEProp::Deinit();
}

void ObjectivePointer::Resolve() {
    QEProp::Resolve();
    // Starts disabled together with its sections; SetProp enables it when the first target
    // arrives.
    Disable();
    if (StaticFXProp* arrow = Arrow()) {
        arrow->placeRot = QEVector(0.0f, 0.0f, 0.0f);
        arrow->placePos = QEVector(0.0f, 0.0f, 0.0f);
        arrow->placeScale = QEVector(2.0f, 2.0f, 2.0f);
        // Drawn by the pointer only, once a target is known.
        PropFlagsClear(&arrow->flags, PROPFLAG_VISIBLE);
    }
    PropFlagsSet(&flags, PROPFLAG_VISIBLE);
}

void ObjectivePointer::Enable() {
    QEProp::Enable();
    for (QEProp* s : {pArrow, pFlare, pTube}) {
        if (s) {
            s->Enable();
        }
    }
}

void ObjectivePointer::Disable() {
    QEProp::Disable();
    for (QEProp* s : {pArrow, pFlare, pTube}) {
        if (s) {
            s->Disable();
        }
    }
}

// Also finds a free slot when asked for null.
int ObjectivePointer::FindProp(QEProp* prop) const {
    for (int i = 0; i < MAX_TARGETS; i++) {
        if (targets[i] == prop) {
            return i;
        }
    }
    return -1;
}

void ObjectivePointer::SetProp(QEProp* prop, bool bOn) {
    // A null prop would match a free slot in FindProp and pass for a held target.
    if (!prop) {
        return;
    }
    const int slot = FindProp(prop);
    if (!bOn) {
        if (slot >= 0) {
            targets[slot] = nullptr;
        }
        return;
    }
    // Keeping each target in one slot only means that a single removal is enough and that it is
    // drawn once.
    if (slot >= 0) {
        return;
    }
    const int free = FindProp(nullptr);
    if (free < 0) {
        return;
    }
    targets[free] = prop;
    QESceneManager* scene = QESceneManager::GetInstance();
    const bool bEnabled = scene ? scene->IsEnabled(this, QESceneManager::WorkingChunkIndex()) : !IsDisabled();
    if (!bEnabled) {
        Enable();
    }
}

void ObjectivePointer::Update() {
    QEProp::Update();
    QESceneManager* scene = QESceneManager::GetInstance();
    bool bAny = false;
    for (QEProp*& t : targets) {
        // t refers to the slot itself and SetProp nulls that slot, so the test of t below already
        // sees the target gone. Without a scene no target is dropped.
        if (t && scene && !scene->IsEnabled(t, QESceneManager::WorkingChunkIndex())) {
            SetProp(t, false);
        }
        bAny = bAny || t;
    }
    if (!bAny) {
        Disable();
    }
}

// Scales the sections by a hundredth of the target's box and fades them by the hero's distance: at
// 375 alpha is 0.5, from 750 on it is 1. Without a hero the distance is 0, so the sections are
// fully faded; without a box the flare and tube scale to nothing.
void ObjectivePointer::UpdateScale(QEProp* target) {
    const BoundingVolume* box = BoxOf(target);
    QEVector3 s = box ? QEVector(box->size.x, box->size.y, box->size.z) * 0.01f : QEVector(0.0f, 0.0f, 0.0f);
    const QEVector3 heroPos = gb.pHeroInterface ? gb.pHeroInterface->GetPos() : PosOf(target);
    const QEVector3 d3 = heroPos - PosOf(target);
    const float d = sqrtf(d3.x * d3.x + d3.y * d3.y + d3.z * d3.z);
    const float alpha = fminf(1.0f, d / kFadeDistance);
    // Placed before s.y is changed for the tube, so the flare keeps the full height.
    if (pFlare) {
        PlaceOn(pFlare, target, s, alpha);
    }
    // For a box 200 high s.y is 2: the tube stands at 2 from a distance of 1500 on, at 1 at 750,
    // and at 0.5 from 375 inwards.
    if (pTube) {
        // The tube shrinks to a quarter of its height as the hero closes in.
        s.y = fmaxf(0.25f * s.y, fminf(s.y, s.y * d / kTubeShrinkDistance));
        PlaceOn(pTube, target, s, alpha);
    }
    // Only the fade: the arrow's place comes from MoveToProp and its scale was fixed in Resolve.
    if (pArrow) {
        pArrow->fadeAlpha = alpha;
    }
}

void ObjectivePointer::MoveToProp(QEProp* target) {
    const QEVector3 at = PosOf(target);
    if (StaticFXProp* arrow = Arrow()) {
        const BoundingVolume* box = BoxOf(target);
        // Raised by the box's height, so the arrow sits above the target rather than in it.
        arrow->placePos = at + QEVector(0.0f, box ? box->size.y : 0.0f, 0.0f);
    }
    // UpdateScale rebuilds both matrices from the target's, so this translation lasts only for a
    // target that has no matrix.
    for (QEProp* s : {pFlare, pTube}) {
        if (s && s->pLocalToWorld) {
            s->pLocalToWorld->SetTranslation(at);
        }
    }
    UpdateScale(target);
}

void ObjectivePointer::Draw() {
    if (!(flags & PROPFLAG_VISIBLE)) {
        return;
    }
    QEProp::Draw();
    StaticFXProp* arrow = Arrow();
    // Each target receives the rotation the one before it left, and the last answer stays in the
    // arrow for the next Draw.
    QEVector3 rotation = arrow ? arrow->rotation : QEVector(0.0f, 0.0f, 0.0f);
    for (QEProp* target : targets) {
        if (!target) {
            continue;
        }
        DrawPointerSectionMsg m = {};
        m.id = MSG_DRAW_POINTER_SECTION;
        m.mask = POINTER_SECTION_ARROW | POINTER_SECTION_FLARE | POINTER_SECTION_TUBE;
        m.pSender = this;
        m.rotation = rotation;
        // Sent before anything is drawn, since the answer in m decides the sections and the
        // arrow's turn.
        target->Message(&m);
        MoveToProp(target);
        rotation = m.rotation;
        if (arrow) {
            arrow->rotation = rotation;
            PropFlagsSet(&arrow->flags, PROPFLAG_VISIBLE);
        }
        // The order must match the section bits: index 0 is bit 1, index 1 bit 2, index 2 bit 4. A
        // target answering mask 5 gets the arrow and the tube.
        QEProp* sections[3] = {pArrow, pFlare, pTube};
        for (int i = 0; i < 3; i++) {
            if (sections[i] && (m.mask & (1u << i))) {
                sections[i]->Draw();
            }
        }
        // Hidden again, so that drawing outside this loop doesn't show the arrow at the last
        // target.
        if (arrow) {
            PropFlagsClear(&arrow->flags, PROPFLAG_VISIBLE);
        }
    }
}

// Only the flag Draw tests is changed: the targets stay listed and Update goes on dropping
// disabled ones, so the markers return after the cutscene.
void ObjectivePointer::Message(QEMessage* message) {
    // Only the cutscene's start and stop: the engine prop's handling is
    // not called.
    if (message->id == MSG_CUTSCENE_START) {
        PropFlagsClear(&flags, PROPFLAG_VISIBLE);
    } else if (message->id == MSG_CUTSCENE_STOP) {
        PropFlagsSet(&flags, PROPFLAG_VISIBLE);
    }
}

// Both functions capture nothing and look up pInstance at each call, so they need no new
// installation when the pointer is replaced, and do nothing while there is none.
void ObjectivePointer::InstallServices() {
    // The prop gb found by the name "ObjectivePointer", when it is the one
    // this class made (a prop of another class under that name is left
    // alone).
    gCharacterServices.ObjectivePointerAdd = [](QEProp* p) {
        if (pInstance && gb.pObjectivePointer == pInstance) {
            pInstance->SetProp(p, true);
        }
    };
    gCharacterServices.ObjectivePointerRemove = [](QEProp* p) {
        if (pInstance && gb.pObjectivePointer == pInstance) {
            pInstance->SetProp(p, false);
        }
    };
}
