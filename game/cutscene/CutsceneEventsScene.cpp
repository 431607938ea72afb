// The cutscene events that act on the scene around the actors: the camera,
// effects, messages, the hero's place, the screen, music, depth of field,
// shadows, lights and the control text box.
#include <cmath>

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXDataMessage.h"
#include "framework/PXDropShadow.h"
#include "framework/PXMath.h"
#include "framework/particles/PXParticleEffects.h"
#include "framework/PXPropEx.h"
#include "game/actors/CharacterServices.h"
#include "game/camera/PXCameraMessages.h"
#include "game/cutscene/CutsceneEvents.h"
#include "game/cutscene/CutsceneSystem.h"
#include "game/effects/hits/HitFX.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/lights/LightProps.h"
#include "game/flow/messages/MessageMap.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropEffects.h"
#include "platform/os.h"

namespace {

// With no current camera the message is dropped, so the camera events need no check of their own.
void SendToCamera(QEMessage* message) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        camera->Message(message);
    }
}

// Returns false for a null model or a node index outside its range, and then leaves the output
// unwritten. Callers must test the result before they read the position.
bool NodePosition(Model* model, int node, QEVector3* out) {
    if (!CutsceneEvent_HasNode(model, node)) {
        return false;
    }
    *out = model->GetNodeWorldPosition(node);
    return true;
}

// Through the level's explosion type (the effects fill the entry); nothing
// without one.
void Explode(const QEVector3& at, float scale) {
    // SpawnExplosion is a function pointer that may be unset, so it is tested along with the
    // explosion type before any request is built.
    if (!gb.pExplosionDesc || !gPropEffectServices.SpawnExplosion) {
        return;
    }
    ExplosionInit request;
    request.Init(at, nullptr, ExplosionCE::SOUND, true);
    request.scale = scale;
    gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, request);
}

// Falls back to the mask held by value inside gb while no other one is set, so the result is never
// null and the fade event can use it unchecked.
ScreenMask* Mask() { return gb.pScreenMask ? gb.pScreenMask : &gb.screenMask; }

} // namespace

// --------------------------------------------------------------- camera

void CameraShakeCE::LoadLine() { LoadVector3("offset", &offset); }

// A new shake with the same offset goes out on each Update, so the shake is renewed for as long as
// the event is updated.
void CameraShakeCE::Update() {
    ShakeCameraMessage message;
    message.Init(offset, false);
    SendToCamera(&message);
}

// The || chain stops at the first loader that accepts the current line. Note that "Period" is
// stored in the frequency field and is only a frequency once LoadDone has inverted it.
void CameraIdleCE::LoadLine() {
    LoadVector3("Amplitude", &amplitude) || LoadVector3("Period", &frequency) || LoadVector3("StartAngle", &angle);
}

// Inverts the periods after all lines are read: a period of 4 seconds becomes 0.25 cycles per
// second. A period of 0 stays 0, which avoids the division and holds that axis at its start angle.
// The loop needs x, y and z to lie next to each other as floats. It must run once, since a second
// pass would turn the values back into periods.
void CameraIdleCE::LoadDone() {
    float* f = &frequency.x;
    for (int i = 0; i < 3; i++) {
        if (f[i] != 0.0f) {
            f[i] = 1.0f / f[i];
        }
    }
    // The factor is pi / 180, as sinf in Update takes radians: a start angle of 90 becomes about
    // 1.5708.
    angle = angle * 0.017453292f;
}

// The phase grows by 2 * pi * frequency * delta: at 0.25 cycles per second and a frame of 1/60
// second that is about 0.026 radians. The event's value scales the three amplitudes alike, so at 0
// the offset vanishes while the phase keeps turning.
void CameraIdleCE::Update() {
    angle = angle + frequency * (QE_TWO_PI * gUpdateTimeDelta);
    const QEVector3 sway = amplitude * updateData.value;
    CameraViewOffsetMessage message;
    message.Init(QEVector(sway.x * sinf(angle.x), sway.y * sinf(angle.y), sway.z * sinf(angle.z)));
    SendToCamera(&message);
}

// -------------------------------------------------------------- effects

void ExplosionCE::LoadLine() {
    // Only a pointer to the actor's matrix is kept, and Update reads the position through it when
    // the event fires. Without a player the pointer is null and Update does nothing.
    int actor = -1;
    if (LoadActorID("pos", &actor)) {
        pMatrix = pTempra ? pTempra->GetActorMatrix(actor) : nullptr;
        return;
    }
    LoadFloat("scale", &scale);
}

void ExplosionCE::Update() {
    if (!CutsceneSystem::bIgnoreEvent && pMatrix) {
        Explode(*pMatrix->Translation3(), scale);
    }
}

void ExplosionNodeCE::LoadLine() {
    // The "actor" line is accepted but its model is dropped, because "node" fills both the target
    // model and the node index by itself.
    Model* unused = nullptr;
    LoadActorModel("actor", &unused) || LoadNode("node", &pTarget, &node) || LoadFloat("scale", &scale);
}

void ExplosionNodeCE::Update() {
    QEVector3 at;
    // The position is written only when NodePosition returns true, so it has to stay the last test
    // before the explosion.
    if (!CutsceneSystem::bIgnoreEvent && NodePosition(pTarget, node, &at)) {
        Explode(at, scale);
    }
}

void ChompCE::LoadLine() {
    int actor = -1;
    if (LoadActorID("actor", &actor)) {
        pMatrix = pTempra ? pTempra->GetActorMatrix(actor) : nullptr;
        return;
    }
    // Only a "num" line gets past this test, so the clamp below runs just when the count has been
    // read.
    if (LoadFloat("yOffset", &yOffset) || !LoadInt("num", &count)) {
        return;
    }
    // Every step of the bar spawns them: a typing slip of a huge count
    // would stall the game, not show more (the pools hold far fewer).
    count = count < 0 ? 0 : (count > MAX_COUNT ? MAX_COUNT : count);
}

void ChompCE::Update() {
    if (CutsceneSystem::bIgnoreEvent || !pMatrix || !gb.pHitFX || !gPropEffectServices.SpawnHitEffect) {
        return;
    }
    // The offset follows the actor's own Y axis instead of the world's, so the centre tilts with a
    // leaning actor.
    const QEVector3 base = *pMatrix->Translation3() + *pMatrix->YAxis3() * yOffset;
    for (int i = 0; i < count; i++) {
        const QEVector3 u = QERand_UnitVector();
        // A random direction times 30 to 50 units spreads the hits over a shell around the base,
        // with none nearer than 30 units.
        gPropEffectServices.SpawnHitEffect(gb.pHitFX, base + u * QERand_Float(30.0f, 50.0f), 1.0f, HitFX::KIND_HIT);
    }
}

void DeathGhostCE::LoadLine() { LoadActorModel("actor", &pActor) || LoadFloat("scale", &scale); }

// Each Update emits another ghost at the place where the actor stands at that moment.
void DeathGhostCE::Update() {
    if (pActor && gCharacterServices.EmitGhost) {
        gCharacterServices.EmitGhost(*pActor->GetLocalToWorld()->Translation3(), scale,
                                     QEVector(1.0f, 1.0f, 1.0f, 1.0f));
    }
}

void DropShadowCE::LoadLine() { LoadNode("node", &pTarget, &node) || LoadFloat("scale", &scale); }

// The shadow is added again on each Update from the node's present position, so it follows the
// node and needs no Exit.
void DropShadowCE::Update() {
    QEVector3 at;
    if (gb.pDropShadow && NodePosition(pTarget, node, &at)) {
        static_cast<PXDropShadow*>(gb.pDropShadow)->AddCastDown(at, scale, 0.8f, 0.0f);
    }
}

void StencilShadowCE::LoadLine() { LoadActorModel("actor", &pActor); }

// Picks the meshes whose names begin with "s_" or "S_": "S_body" matches, "shadow" does not. An
// empty name fails on its first character, so the second is not read. The actor must not be null,
// which Enter checks before it sets bEntered.
void StencilShadowCE::ShowShadowSubObjects(bool bShow) {
    for (int i = 0; i < pActor->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
        const char* name = pActor->GetSubObjectName(SUBOBJECT_MESH, i);
        if (name && (name[0] == 's' || name[0] == 'S') && name[1] == '_') {
            pActor->EnableSubObject(SUBOBJECT_MESH, i, bShow, 1);
        }
    }
}

void StencilShadowCE::Enter() {
    if (!pActor) {
        return;
    }
    if (bEntered) {
        shadow.Deinit(); // a second bar of the definition: listed once
    }
    shadow.Init(pActor, 500.0f, nullptr, 500.0f, nullptr);
    ShowShadowSubObjects(true);
    bEntered = true;
}

// Undoes Enter: the shadow is released and the shadow meshes are hidden. Deinit calls this too,
// for a cutscene that ends inside a bar, and bEntered turns a repeated call into a no-op.
void StencilShadowCE::Exit() {
    if (!bEntered) {
        return;
    }
    shadow.Deinit();
    ShowShadowSubObjects(false);
    bEntered = false;
}

void StencilShadowCE::Deinit() { Exit(); }

// ------------------------------------------------------------- messages

bool LoadMessage(QEIniLine* line, const char* key, int* id) { return MessageMap_LoadLine(line, key, id); }

void SendMessageCE::LoadLine() {
    if (pLine && LoadMessage(pLine, "message", &message)) {
        // The name is reported here, while the line's text is still at hand. Update holds back
        // only -1, so a 0 does get sent.
        if (message == 0) {
            const char* name = pLine->GetString(0);
            OSReport("cutscene: \"sendMessage\" names no known message \"%s\": it sends 0\n", name ? name : "");
        }
        return;
    }
    LoadProp("prop", &pProp);
}

void SendMessageCE::Update() {
    if (pProp && message != -1) {
        pProp->SimpleMessage(message);
    }
}

// Destroys the particles of the target prop when the event goes, so that effects its message may
// have started do not outlast the cutscene.
void SendMessageCE::Deinit() {
    QEPropDescriptor* d = pProp ? pProp->pDescriptor : nullptr;
    // This test must come before the cast below: only a descriptor with this mask bit is read as a
    // PXPropExDescriptor with a property list.
    if (!d || !(d->searchMask & PXPROPEX_MESSAGE_GROUP)) {
        return;
    }
    // The properties are reached through the descriptor and not through the prop, so the helper is
    // built with this prop and has to stay in scope for the whole loop.
    PropertyContextHelper context(pProp);
    for (PXProperty* p = ((PXPropExDescriptor*)d)->propertySet.first; p; p = p->next) {
        if (PXParticleSystemProperty* ps = property_cast<PXParticleSystemProperty*>(p)) {
            ps->Command(ps->ResolveCommand("DestroyAll"));
        }
    }
}

void TeleportCE::LoadLine() { LoadProp("prop", &pProp) || LoadActorModel("pos", &pPosition); }

// The destination is read from the model at the time of the Update, so a model that has moved
// since loading gives its new position.
void TeleportCE::Update() {
    if (pProp && pPosition) {
        TeleportMsg message;
        message.Init(*pPosition->GetLocalToWorld()->Translation3(), 0.0f);
        pProp->Message(&message);
    }
}

void SendHeroLTWToCameraCE::LoadLine() { LoadActorModel("Actor", &pActor); }

// Moves the hero to the actor's position and turns him to its yaw alone; any pitch or roll of the
// actor is dropped.
void SendHeroLTWToCameraCE::Update() {
    if (!pActor) {
        return;
    }
    Matrix* m = pActor->GetLocalToWorld();
    if (gb.pHeroInterface) {
        StableRepositionHero message;
        message.Init(*m->Translation3(), PXMath_GetYaw(PXMath_GetDirection(m)), false);
        message.bResetCamera = 0; // the camera is placed by 1066 instead
        gb.pHeroInterface->Message(&message);
    }
    // The camera is told to keep its placement even when there is no hero to move.
    if (GameCameraBase* camera = gb.GetCamera()) {
        camera->SimpleMessage(MSG_KEEP_CUTSCENE_PLACEMENT);
    }
}

// --------------------------------------------------------------- screen

void FadeCE::LoadLine() {
    QEVector3 rgb;
    if (LoadVector3("color", &rgb)) {
        // Only the three colour parts come from the line. The w part is kept here and replaced by
        // the event's value on each Update.
        colour = QEVector(rgb, colour.w);
    }
}

void FadeCE::Enter() { Mask()->bFadeOn = true; }

void FadeCE::Update() {
    colour.w = updateData.value;
    Mask()->SetFadeColor(&colour);
}

void FadeCE::Exit() { Mask()->bFadeOn = false; }

void DepthOfFieldCE::LoadLine() {
    LoadFloat("nearBlur", &planes[0]) || LoadFloat("nearClear", &planes[1]) || LoadFloat("farClear", &planes[2]) ||
        LoadFloat("farBlur", &planes[3]);
}

// The level's planes are saved before the first Update overwrites them, and Exit writes them back
// in the same order.
void DepthOfFieldCE::Enter() {
    Level::DOFGetPlanes(&saved[0], &saved[1], &saved[2], &saved[3]);
    entered++;
}

void DepthOfFieldCE::Update() { Level::DOFSetPlanes(planes[0], planes[1], planes[2], planes[3]); }

void DepthOfFieldCE::Exit() {
    Level::DOFSetPlanes(saved[0], saved[1], saved[2], saved[3]);
    if (entered > 0) {
        entered--;
    }
}

// Restores the planes when the cutscene ends between Enter and Exit. One Exit is enough whatever
// the counter says, as another would write the same saved planes again.
void DepthOfFieldCE::Deinit() {
    if (entered > 0) {
        Exit();
        entered = 0;
    }
}

void PlayMusicCE::LoadLine() {
    LoadString("MusicName", name, sizeof name) || LoadBool("bPlayGameMusicAfterCutscene", &bPlayGameMusicAfter);
}

void PlayMusicCE::Enter() {
    // An empty name starts nothing and leaves bPlaying false, so Deinit has nothing to stop.
    if (gb.pMusicBox && name[0]) {
        gb.pMusicBox->PlayMusic(name, nullptr);
        bPlaying = true;
    }
}

void PlayMusicCE::Exit() {
    if (!gb.pMusicBox) {
        return;
    }
    gb.pMusicBox->StopMusic(name, nullptr);
    bPlaying = false;
    // The game's music is started only from Exit. Deinit just stops the track, so a cutscene torn
    // down halfway does not start new music.
    if (bPlayGameMusicAfter) {
        gb.pMusicBox->PlayMusic(MUSIC_GAME);
    }
}

void PlayMusicCE::Deinit() {
    if (bPlaying && gb.pMusicBox) {
        gb.pMusicBox->StopMusic(name, nullptr);
    }
    bPlaying = false;
}

// The event owns its parameter block and passes each stage on to it: Init before the first line,
// LoadDone after the last, Deinit at the end. Enter hands out a pointer to this block, so the
// event must stay alive while the box uses it.
void ControlTextBoxCE::Init() { parameters.Init(); }

void ControlTextBoxCE::Deinit() { parameters.Deinit(); }

void ControlTextBoxCE::LoadLine() {
    if (pLine) {
        parameters.LoadLine(pLine);
    }
}

void ControlTextBoxCE::LoadDone() { parameters.LoadDone(); }

void ControlTextBoxCE::Enter() {
    // The HUD's box takes the block and opens for no prop, without a callback.
    if (gHudServices.ControlTextBoxShow) {
        gHudServices.ControlTextBoxShow(&parameters, nullptr);
    }
}

// --------------------------------------------------------------- lights

void PointLightCE::LoadLine() {
    if (LoadActorID("Actor", &actor)) {
        return;
    }
    QEVector3 rgb;
    if (LoadVector3("color", &rgb)) {
        colour = QEVector(rgb, colour.w);
        return;
    }
    LoadFloat("radius", &radius) || LoadInt("lightRegionID", &regionId);
}

// A region ID of 0 means no region and is not looked up. The resolved prop is cast without a type
// check, so any other ID has to name a light region.
void PointLightCE::LoadDone() {
    LightRegionProp* region =
        regionId != 0 ? (LightRegionProp*)QESceneManager::PropResolver_Resolve(regionId) : nullptr;
    pRegion = region ? region->GetVolume() : nullptr;
}

void PointLightCE::Enter() {
    Matrix* m = pTempra ? pTempra->GetActorMatrix(actor) : nullptr;
    // A light that is still lit is kept: adding a second would overwrite the only pointer through
    // which the first can be removed.
    if (!m || pLight) {
        return;
    }
    radius = RADIUS;
    pLight = GameLightManager::AddDynamicLight(*m->Translation3(), radius, colour, pRegion, false);
}

void PointLightCE::Update() {
    // The matrix is fetched anew each time, so the light follows the actor and simply stays put if
    // the actor has no matrix.
    Matrix* m = pTempra ? pTempra->GetActorMatrix(actor) : nullptr;
    if (pLight && m) {
        pLight->SetPos(*m->Translation3());
    }
}

// Clearing the pointer makes this repeatable, so Deinit can call it whether or not the bar has
// already ended.
void PointLightCE::Exit() {
    if (pLight) {
        GameLightManager::RemoveDynamicLight(pLight);
        pLight = nullptr;
    }
}

void PointLightCE::Deinit() { Exit(); }
