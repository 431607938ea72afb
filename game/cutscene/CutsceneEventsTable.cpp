// The game's cutscene event table and the key form the events share.
#include <cstdio>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "game/cutscene/CutsceneEvents.h"
#include "game/cutscene/PXTempraPlayer3.h"

// Splits a value of the form "actor:point" into a model and a reference point index. The result
// tells whether the line has this key, not whether the point exists: a missing colon, player or
// model still gives true, with a null model or an index of -1, so callers must check the outputs.
bool CutsceneEvent_LoadRefPoint(const char* name, Model** model, int* refPoint) {
    // The line and the player are static members of the event base class, so this only works while
    // an event's line is being loaded.
    QEIniLine* line = PXTempraPlayerEvent::pLine;
    const char* text = nullptr;
    // Leaves both outputs untouched when the key does not match, so a later line with another key
    // cannot wipe a point that was already found.
    if (!line || !line->LoadString(name, &text)) {
        return false;
    }
    *model = nullptr;
    *refPoint = -1;
    const char* colon = text ? strchr(text, ':') : nullptr;
    PXTempraPlayer3* player = PXTempraPlayerEvent::pTempra;
    if (!colon || !player) {
        return true;
    }
    char actor[64];
    // Copies just the part before the colon: for "hero:hand" the precision is 4 and the buffer
    // gets "hero", while colon + 1 below gives "hand". A name of more than 63 characters is cut
    // short and still terminated.
    snprintf(actor, sizeof actor, "%.*s", (int)(colon - text), text);
    *model = player->GetActorModel(player->actorList.GetActorId(actor));
    *refPoint = *model ? (*model)->GetRefPointIndex(colon + 1) : -1;
    return true;
}

// Tells whether a node index may be used on the model. A null model and negative indices, such as
// the -1 of an unresolved node, are refused.
bool CutsceneEvent_HasNode(Model* model, int node) {
    if (!model || node < 0) {
        return false;
    }
    Animation* anim = model->GetAnimation();
    // The animation's node count is the limit when the model has one, otherwise the model's own
    // count. With 20 nodes, 0 to 19 pass and 20 fails.
    return node < (anim ? anim->GetNmbrOfNodes() : model->GetNmbrOfNodes());
}

// Each constructor only sets the class: the fields take their defaults.
PXTempraPlayerEvent* AttachPropToCritterCE::Create() { return QE_NEW AttachPropToCritterCE; }
// These functions take no arguments and return the new event as its base type, so one kind of
// function pointer in the table below fits them all.
PXTempraPlayerEvent* AttachCE::Create() { return QE_NEW AttachCE; }
PXTempraPlayerEvent* AttachActorToRefPointCE::Create() { return QE_NEW AttachActorToRefPointCE; }
PXTempraPlayerEvent* AttachPropCE::Create() { return QE_NEW AttachPropCE; }
PXTempraPlayerEvent* AttachPropToRefPointCE::Create() { return QE_NEW AttachPropToRefPointCE; }
PXTempraPlayerEvent* AlphaChangeCE::Create() { return QE_NEW AlphaChangeCE; }
PXTempraPlayerEvent* CameraShakeCE::Create() { return QE_NEW CameraShakeCE; }
PXTempraPlayerEvent* CameraIdleCE::Create() { return QE_NEW CameraIdleCE; }
PXTempraPlayerEvent* ScaleCE::Create() { return QE_NEW ScaleCE; }
PXTempraPlayerEvent* AttachScaleOffsetCE::Create() { return QE_NEW AttachScaleOffsetCE; }
PXTempraPlayerEvent* ExplosionCE::Create() { return QE_NEW ExplosionCE; }
PXTempraPlayerEvent* ExplosionNodeCE::Create() { return QE_NEW ExplosionNodeCE; }
PXTempraPlayerEvent* ChompCE::Create() { return QE_NEW ChompCE; }
PXTempraPlayerEvent* SendMessageCE::Create() { return QE_NEW SendMessageCE; }
PXTempraPlayerEvent* TeleportCE::Create() { return QE_NEW TeleportCE; }
PXTempraPlayerEvent* SendHeroLTWToCameraCE::Create() { return QE_NEW SendHeroLTWToCameraCE; }
PXTempraPlayerEvent* FadeCE::Create() { return QE_NEW FadeCE; }
PXTempraPlayerEvent* DropShadowCE::Create() { return QE_NEW DropShadowCE; }
PXTempraPlayerEvent* StencilShadowCE::Create() { return QE_NEW StencilShadowCE; }
PXTempraPlayerEvent* PlayMusicCE::Create() { return QE_NEW PlayMusicCE; }
PXTempraPlayerEvent* DeathGhostCE::Create() { return QE_NEW DeathGhostCE; }
PXTempraPlayerEvent* DepthOfFieldCE::Create() { return QE_NEW DepthOfFieldCE; }
PXTempraPlayerEvent* ColorCE::Create() { return QE_NEW ColorCE; }
PXTempraPlayerEvent* DisableWobbleTechCE::Create() { return QE_NEW DisableWobbleTechCE; }
PXTempraPlayerEvent* ControlTextBoxCE::Create() { return QE_NEW ControlTextBoxCE; }
PXTempraPlayerEvent* ColorToGroundCE::Create() { return QE_NEW ColorToGroundCE; }
PXTempraPlayerEvent* ResetClothCE::Create() { return QE_NEW ResetClothCE; }
PXTempraPlayerEvent* RagdollCE::Create() { return QE_NEW RagdollCE; }
PXTempraPlayerEvent* PointLightCE::Create() { return QE_NEW PointLightCE; }
PXTempraPlayerEvent* PrelitCE::Create() { return QE_NEW PrelitCE; }

// Maps an event's name in the cutscene data to the function that creates it. The null pair marks
// the end, as the array carries no count, so new rows go above it. An event class needs both a
// Create function and a row here to be found by name. The spelling is part of the data format,
// including the capitals of "Ragdoll", "PointLight" and "Prelit".
PXTempraPlayerEventCreationTable gEventCreationTable[] = {
    {"attachPropToCritter", AttachPropToCritterCE::Create},
    {"attach", AttachCE::Create},
    {"attachActorToRefPoint", AttachActorToRefPointCE::Create},
    {"attachProp", AttachPropCE::Create},
    {"attachPropToRefPoint", AttachPropToRefPointCE::Create},
    {"alphaChange", AlphaChangeCE::Create},
    {"cameraShake", CameraShakeCE::Create},
    {"cameraIdle", CameraIdleCE::Create},
    {"scale", ScaleCE::Create},
    {"attachScaleOffset", AttachScaleOffsetCE::Create},
    {"explosion", ExplosionCE::Create},
    {"explosionNode", ExplosionNodeCE::Create},
    {"chomp", ChompCE::Create},
    {"sendMessage", SendMessageCE::Create},
    {"teleport", TeleportCE::Create},
    {"sendHeroLTWToCamera", SendHeroLTWToCameraCE::Create},
    {"fade", FadeCE::Create},
    {"dropShadow", DropShadowCE::Create},
    {"stencilShadow", StencilShadowCE::Create},
    {"playMusic", PlayMusicCE::Create},
    {"deathGhost", DeathGhostCE::Create},
    {"depthOfField", DepthOfFieldCE::Create},
    {"color", ColorCE::Create},
    {"disableWobbleTech", DisableWobbleTechCE::Create},
    {"controlTextBox", ControlTextBoxCE::Create},
    {"colorToGround", ColorToGroundCE::Create},
    {"resetCloth", ResetClothCE::Create},
    {"Ragdoll", RagdollCE::Create},
    {"PointLight", PointLightCE::Create},
    {"Prelit", PrelitCE::Create},
    {nullptr, nullptr},
};
