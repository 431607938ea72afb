// The hero's animation switching and its animation events.
#include "game/hero/Zu.h"

#include "engine/core/math/QEMatrix.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

// The state each animation change falls back to before the new animation's own events are read, so
// an effect left on by an animation cut short does not linger. The two boomerang hand events do
// nothing in ProcessAnimationEvent's switch and only reach the state machine.
const Zu::AnimEvents Zu::defaultEvents[NUM_DEFAULT_EVENTS] = {
    EVENT_BITE_HEAD_OFF, EVENT_RANG_ZU_RIGHT_ON, EVENT_RANG_ZU_LEFT_ON, EVENT_TRAIL_OFF, EVENT_LOOK_AT_ON,
    EVENT_FLIES_OFF,
};

// Null for a node out of range. Callers test it before they index bMissingAnim with the same node.
QEAnimScript* Zu::GetAnimScript(AnimScriptNode node) {
    return node >= 0 && node < NUM_ANIM_SCRIPTS ? &animScript[node] : nullptr;
}

void Zu::SetAnim(int id, float tween, AnimScriptNode node, u32 flags) {
    QEAnim* anim = GetQEAnim(id);
    // One bit per id, 32 to a word, so that each absent animation is reported once and not on
    // every request: id 37 is bit 5 of word 1.
    if (!anim && id >= 0 && id < NUM_ANIMS && !(missingAnimLogged[id / 32] & (1u << (id % 32)))) {
        missingAnimLogged[id / 32] |= 1u << (id % 32);
        OSReport("Zu: animation %d \"%s\" is not in the hero's script\n", id, anims[id].name ? anims[id].name : "");
    }
    // A null animation is passed on as well, because the overload marks the node for
    // IsAnimFinished.
    SetAnim(anim, tween, node, flags);
}

void Zu::SetAnim(QEAnim* anim, float tween, AnimScriptNode node, u32 flags) {
    QEAnimScript* script = GetAnimScript(node);
    if (!script) {
        return;
    }
    // The script goes on playing what it had, but the node is flagged so that a state waiting for
    // the end of this animation does not wait for ever.
    if (!anim) {
        bMissingAnim[node] = 1;
        return;
    }
    // A state may ask for its animation every frame; without RESTART the one already playing is
    // left to run on.
    if (anim == script->GetCurrentAnim() && !(flags & QEAnimScript::RESTART)) {
        return;
    }
    bMissingAnim[node] = 0;
    // The defaults must come before the first-frame events below. The other way round they would
    // undo, for example, a bite head that the new animation turns on at its start.
    for (AnimEvents e : defaultEvents) {
        ProcessAnimationEvent(e);
    }
    script->SetAnim(anim, 1.0f, tween, (int)flags);
    // Events on the new animation's first frame take effect at once.
    for (QEAnimScript& s : animScript) {
        for (int e = 0; e < NUM_ANIM_EVENTS; e++) {
            if (s.CheckEvent(e)) {
                ProcessAnimationEvent(e);
            }
        }
    }
}

bool Zu::IsCurrentAnim(int id, AnimScriptNode node) {
    QEAnim* anim = GetQEAnim(id);
    QEAnimScript* script = GetAnimScript(node);
    return anim && script && script->GetCurrentAnim() == anim;
}

// A bad node and an absent animation count as finished, so states move on. A node that has no
// current animation and no flag counts as unfinished.
bool Zu::IsAnimFinished(AnimScriptNode node) {
    QEAnimScript* script = GetAnimScript(node);
    if (!script) {
        return true;
    }
    return bMissingAnim[node] ||
           (script->GetCurrentAnim() && (script->current.flags & QEAnimScript_AnimInfo::FINISHED));
}

void Zu::ProcessAnimationEvent(int event) {
    switch (event) {
    case EVENT_BITE_HEAD_ON:
        EnableHead(HEAD_BITE);
        break;
    case EVENT_BITE_HEAD_OFF:
        EnableHead(HEAD_NORMAL);
        break;
    case EVENT_LEFT_TOE:
    case EVENT_LEFT_FOOT:
    case EVENT_RIGHT_TOE:
    case EVENT_RIGHT_FOOT: {
        // A toe touches down softly, a heel firmly; the bridge sways toward
        // the foot's side.
        const bool bLeft = event == EVENT_LEFT_TOE || event == EVENT_LEFT_FOOT;
        const bool bToe = event == EVENT_LEFT_TOE || event == EVENT_RIGHT_TOE;
        AddFootEffect(bLeft, bToe, nullptr);
        // A left heel gives 10 and 400, a right toe -10 and 200.
        BridgeHit(bLeft ? 10.0f : -10.0f, bToe ? 200.0f : 400.0f);
        break;
    }
    case EVENT_LOOK_AT_ON:
        headLookAt.bEnabled = true;
        break;
    case EVENT_LOOK_AT_OFF:
        headLookAt.bEnabled = false;
        break;
    case EVENT_FLIES_ON:
        flies.Enable();
        break;
    case EVENT_FLIES_OFF:
        flies.Disable();
        break;
    case EVENT_BEGIN_MELEE_TRAIL:
        if (pMeleeTrails && gHeroEffects.MeleeTrailsEnable) {
            // White until the held kind's stones colour it.
            gHeroEffects.MeleeTrailsEnable(pMeleeTrails, animScript[ANIM_SCRIPT_WHOLE_BODY].GetCurrentAnim(),
                                           QEVector(1.0f, 1.0f, 1.0f, 1.0f));
        }
        break;
    case EVENT_TRAIL_ON:
    case EVENT_TRAIL_OFF:
    case EVENT_C_TRAIL_ON:
    case EVENT_C_TRAIL_OFF:
    case EVENT_LC_TRAIL_ON:
    case EVENT_RC_TRAIL_ON:
    case EVENT_LC_TRAIL_OFF:
    case EVENT_RC_TRAIL_OFF:
    case EVENT_BREATH:
        EffectsPropEvent(event);
        break;
    default:
        // The boomerang hands come with the boomerangs.
        break;
    }
    // The state machine hears of every event, handled above or not, and after its effect here has
    // been applied.
    stateMachine.ProcessAnimEvent((u32)event);
}

void Zu::UpdateAnimation() {
    // A second call at the same game time would step the scripts again and add the travel twice.
    if (!(abilities & ZU_ABILITY_ANIMATE) || lastAnimateTime == gb.gameTime) {
        return;
    }
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    QEAnimScript& body = animScript[ANIM_SCRIPT_WHOLE_BODY];
    // A type without a script (no "BadFile") has nothing to step.
    if (!body.pTemplate) {
        lastAnimateTime = gb.gameTime;
        return;
    }
    const QEVector3 travel = body.Animate(animation, animScriptNodeIndex[ANIM_SCRIPT_WHOLE_BODY]);
    if (pLocalToWorld) {
        // The travel comes in the hero's own axes and is turned into the world's here. It is added
        // to the displacement, so what others put there this frame is kept.
        displacement += *pLocalToWorld->XAxis3() * travel.x + *pLocalToWorld->YAxis3() * travel.y +
                        *pLocalToWorld->ZAxis3() * travel.z;
    }
    QEAnimScript& upper = animScript[ANIM_SCRIPT_UPPER_BODY];
    // A finished upper body is no longer stepped. Its travel is dropped, since only the whole body
    // moves the hero.
    if (!(upper.current.flags & QEAnimScript_AnimInfo::FINISHED)) {
        upper.Animate(animation, animScriptNodeIndex[ANIM_SCRIPT_UPPER_BODY]);
    }
    lastAnimateTime = gb.gameTime;
}

void Zu::UpdateEvents() {
    if (RadizuActivated() || GetState() == STATE_VEHICLE) {
        return;
    }
    for (QEAnimScript& s : animScript) {
        if (!s.pTemplate) {
            continue; // no script, no events
        }
        for (int e = 0; e < NUM_ANIM_EVENTS; e++) {
            if (s.CheckEvent(e)) {
                ProcessAnimationEvent(e);
            }
        }
        if (pLocalToWorld) {
            // In water 0x200 goes to the sound call in place of the floor's id.
            QEVector3 pos = GetPos();
            PXSound_Play3d(&s, &pos, InWater(nullptr, nullptr) ? 0x200u : GetFloorID(), 0.0f, false);
        }
    }
}
