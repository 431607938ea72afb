#include "game/standins/StandInRuzezidirHook.h"

#include "engine/core/QEIni.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/Boomerang.h"

namespace {

// Only props of this class are hooks: anything else is never a warp hook
// and has no free flag.
bool IsWarpHook(QEProp* hook) {
    RuzezidirHookDescriptor* d = hook ? static_cast<RuzezidirHookDescriptor*>(hook->pDescriptor) : nullptr;
    return d && d->bWarpHook;
}

void SetFree(QEProp* hook, bool bFree) {
    if (hook) {
        static_cast<RuzezidirHook*>(hook)->bFree = bFree ? 1 : 0;
    }
}

} // namespace

void RuzezidirHookDescriptor::Init() {
    GamePropDescriptor::Init();
    bWarpHook = false;
}

bool RuzezidirHookDescriptor::LoadLine(QEIniLine* line) {
    return line->LoadBool("bWarpHook", &bWarpHook) || GamePropDescriptor::LoadLine(line);
}

void RuzezidirHook::Init() {
    GameProp::Init();
    bFree = 1;
}

void RuzezidirHook::Message(QEMessage* msg) {
    if (msg->id == MSG_TARGET_REQUEST_RANG && bFree && pLocalToWorld) {
        TargetRequestMsg* request = static_cast<TargetRequestMsg*>(msg);
        // Only a lash or warp boomerang's hook search: other boomerangs'
        // requests (the multi-target's) reach it too.
        BoomerangDescriptor* d = request->pBoomerang ? request->pBoomerang->GetDescriptor() : nullptr;
        if (d && d->HasAbility(RANG_LASH_OR_WARP)) {
            TargetRequestMsg::TargetNode node = {GetPos(), GetPos(), this, {0, 0, 1, 0}};
            request->answers.Add(node);
        }
        return;
    }
    GameProp::Message(msg);
}

void StandInRuzezidirHook_Install() {
    gHeroHooks.IsWarpHook = IsWarpHook;
    gHeroHooks.SetFree = SetFree;
}
