// What the cutscene systems draw: the track's actors, a briefing's
// television look, the subtitles, the missing-track prompt and the
// place-name banner.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/QEFont.h"
#include "engine/render/QEShape.h"
#include "engine/render/View.h"
#include "framework/input/PXInput.h"
#include "game/cutscene/CutsceneProp.h"
#include "game/cutscene/CutsceneSystem.h"
#include "game/cutscene/CutsceneSystemScope.h"
#include "game/flow/CutsceneObject.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/mission/TriggerProp.h"
#include "game/props/shops/ShopServices.h"

using namespace cutscene_detail;

namespace {

// Shared by both systems, made by the first Init, gone with the first Deinit.
Material* gpStatic = nullptr;
Material* gpCaps = nullptr;
// Per actor slot: lit by the level's lights unless its model is prelit.
GameLightHint gHints[CutsceneSystem::ACTOR_SLOTS];
// Filled when an actor starts and read at every draw, so the material scan runs once per start and
// not once per frame.
bool gPrelit[CutsceneSystem::ACTOR_SLOTS];

// All 2D drawing here uses a 640 by 512 space with the view set to ortho. The literals 320 and 256
// further down are its halves and have to change along with it.
constexpr float kScreenW = 640.0f;
constexpr float kScreenH = 512.0f;
// How long the same place name stays suppressed after it was set. The count only runs while no
// banner is up.
constexpr float kRepeatSeconds = 60.0f;
constexpr float kHoldSeconds = 3.0f;
// A full fade from 0 to 1 takes half a second.
constexpr float kFadeRate = 2.0f; // alpha per second
const QEVector4 kPlate = {0.1333f, 0.5098f, 0.7961f, 1.0f};
const QEVector4 kCaps = {0.1294f, 0.5098f, 0.7922f, 1.0f};

float Random01() { return (float)rand() / (float)RAND_MAX; }

void DrawText(const char* text, float x, float y, float scale, float alpha) {
    if (!gb.pFont || !text) {
        return;
    }
    // Alpha 0 to 1 becomes 0 to 128 in the colour's top byte: 0.5 gives 64, 1.0 gives 128. The
    // clamp below keeps an alpha outside that range from spilling out of the byte.
    const int a = (int)(alpha * 128.0f + 0.5f);
    const u32 colour = ((u32)(a < 0 ? 0 : a > 128 ? 128 : a) << 24) | 0x808080u;
    gb.pFont->DrawString2dWrapped(text, x, y, 731.43f * scale, 617.14f * scale * 0.1f, scale,
                                  FONT_JUSTIFY_CENTRE | FONT_JUSTIFY_MIDDLE, colour);
}

// A textured cap from x0 to x1 (x1 < x0 mirrors it).
void DrawCap(float x0, float y0, float x1, float y1, const QEVector4& colour) {
    if (!gpCaps) {
        return;
    }
    gpCaps->Use();
    // The sprite is drawn with its corners in rising order, and the mirroring is done by swapping
    // u. For x0 = 120 and x1 = 40 it covers 40 to 120 with u running from 1 to 0.
    const float u0 = x1 < x0 ? 1.0f : 0.0f;
    QEShape_DrawSprite(QEVector3{x1 < x0 ? x1 : x0, y0, 0.0f, 0.0f}, QEVector3{x1 < x0 ? x0 : x1, y1, 0.0f, 0.0f}, u0,
                       0.0f, 1.0f - u0, 1.0f, colour);
}

// One prelit material is enough to make the whole model count as prelit. Empty material slots are
// skipped.
bool AnyPrelitMaterial(Model* model) {
    const int n = model->GetNmbrOfMaterials();
    for (int i = 0; i < n; i++) {
        const Material* m = model->GetTemplateMaterial(i);
        if (m && m->type == MATERIAL_TYPE_PRELIT) {
            return true;
        }
    }
    return false;
}

// Trigger props reach the banner through this, and it is the main system's banner even while
// another system is current.
void LocationSetTextID(int textId) { CutsceneSystem::GetMain()->location.SetTextID(textId); }

} // namespace

// The null tests let each system call this in turn while the materials are created once.
void CutsceneSystem::InitDrawing() {
    subtitleScale = kSubtitleScale;
    if (!gpStatic) {
        gpStatic = Material::Create("FX_Static");
    }
    if (!gpCaps) {
        gpCaps = Material::Create("FX_335");
    }
}

// The pointers are cleared after Destroy(), so a second call finds nothing to free and a later
// InitDrawing() creates the materials again. Drawing tests both pointers and leaves out the static
// or the caps when they are gone.
void CutsceneSystem::DeinitDrawing() {
    if (gpStatic) {
        gpStatic->Destroy();
        gpStatic = nullptr;
    }
    if (gpCaps) {
        gpCaps->Destroy();
        gpCaps = nullptr;
    }
    subtitleBuffer[0] = 0;
}

// The start call prepares the slot's prelit flag and light hint, and the draw call uses them;
// other modes do nothing. An actor outside the slots still draws, but with the lights reset, since
// it has no hint to keep.
void CutsceneSystem::ActorCallback(CallBackMode mode, int actorIndex, Model* model, QEAnimScript* script) {
    if (!model && script) {
        model = script->GetModel();
    }
    if (!model) {
        return;
    }
    const bool bSlot = actorIndex >= 0 && actorIndex < ACTOR_SLOTS;
    if (mode == CALLBACK_START) {
        if (bSlot) {
            // Both entries are renewed here because a slot is reused: without this a new actor
            // would be drawn with the flag and light hint of the one before it.
            gPrelit[actorIndex] = AnyPrelitMaterial(model);
            gHints[actorIndex].Init();
        }
        return;
    }
    if (mode != CALLBACK_DRAW) {
        return;
    }
    float saved[4];
    // The model's colour is an input to the lighting and is then overwritten for the draw, so it
    // is kept here and put back at the end.
    memcpy(saved, model->colour, sizeof saved);
    CutsceneSystemBase* current = gb.pCutsceneSystem;
    const bool bLit = bSlot && !gPrelit[actorIndex];
    // The briefing test comes first, so a briefing's actors get the radio lights even when their
    // slot would be lit by the level.
    if (current && current->GetMode() == MODE_BRIEFING) {
        GameLightManager::ResetLightsRadio();
    } else if (bLit) {
        // A copy, so raising it does not move the model. The lights are sampled half the bounding
        // box's height above the model's origin, or at the origin when there is no box.
        QEVector3 pos = *model->GetLocalToWorld()->Translation3();
        if (BoundingVolume* box = model->GetBoundingVolume(-1)) {
            pos.y += box->size.y * 0.5f;
        }
        GameLightManager::SetLights(pos, QEVector4{saved[0], saved[1], saved[2], saved[3]}, &gHints[actorIndex]);
        // The actor's own colour has gone into the lights, so the model gets a flat 2.0 here and
        // keeps only its alpha.
        model->SetColour(2.0f, 2.0f, 2.0f, saved[3]);
    } else {
        GameLightManager::ResetLights();
    }
    model->Draw();
    if (bLit) {
        GameLightManager::LightEnd();
    }
    // Without this the next draw would feed the 2.0 written above into SetLights() as the actor's
    // colour.
    memcpy(model->colour, saved, sizeof saved);
}

void CutsceneSystem::DrawBackground(Material* material) {
    if (!material) {
        return;
    }
    const PXInput* pad = gb.inputs.pGlobalInput;
    // The right stick slides the picture without resizing it: a stick X of 0.5 gives x = -20, so
    // the sprite spans -20 to 620. With no pad it stays centred.
    const float x = pad ? -40.0f * pad->rightStickX : 0.0f;
    const float y = pad ? 5.0f * pad->rightStickY : 0.0f;
    material->Use();
    QEShape_DrawSprite(QEVector3{x, y, 0.0f, 0.0f}, QEVector3{kScreenW + x, kScreenH + y, 0.0f, 0.0f},
                       QEVector4{1.0f, 1.0f, 1.0f, 1.0f});
}

// A positive alpha lays black of that strength over the screen and draws the static equally
// strong. Zero or less means the faint flicker of a running briefing, so callers may pass a
// negative value. The band is the height of the black bars closing in from top and bottom; 256
// covers the whole screen.
void CutsceneSystem::DrawStatic(float alpha, float band) {
    View* view = View::GetCurrent();
    if (!view) {
        return;
    }
    const bool bWasOrtho = view->SetOrtho(true);
    float staticAlpha = alpha;
    if (alpha > 0.0f) {
        ScreenMask_DrawRect(0.0f, 0.0f, kScreenW, kScreenH, QEVector4{0.0f, 0.0f, 0.0f, alpha});
    } else {
        // A new random strength on each call, below 0.05 as a rule. About one call in a hundred
        // (10 of 1001 values) may reach 0.2, which shows as an occasional flash.
        staticAlpha = Random01() * ((rand() % 1001) < 10 ? 0.2f : 0.05f);
    }
    if (gpStatic) {
        gpStatic->Use();
        // A random texture offset on each call makes the noise jump instead of standing still.
        const float u = Random01();
        const float v = Random01();
        const QEVector4 white = {1.0f, 1.0f, 1.0f, staticAlpha};
        // Four quadrants of one texture, mirrored about the centre.
        for (int q = 0; q < 4; q++) {
            // Bit 0 of q picks the right half and bit 1 the lower half, so q = 3 is the lower
            // right. Both halves reach u + 1 at the centre line, and v + 1 likewise, so the
            // quadrants join without a seam.
            const bool bRight = q & 1;
            const bool bLower = q & 2;
            const float x0 = bRight ? 320.0f : 0.0f;
            const float y0 = bLower ? 256.0f : 0.0f;
            QEShape_DrawSprite(QEVector3{x0, y0, 0.0f, 0.0f}, QEVector3{x0 + 320.0f, y0 + 256.0f, 0.0f, 0.0f},
                               bRight ? u + 1.0f : u, bLower ? v + 1.0f : v, bRight ? u : u + 1.0f,
                               bLower ? v : v + 1.0f, white);
        }
    }
    if (band != 0.0f) {
        const QEVector4 black = {0.0f, 0.0f, 0.0f, 1.0f};
        ScreenMask_DrawRect(0.0f, 0.0f, kScreenW, band, black);
        ScreenMask_DrawRect(0.0f, kScreenH - band, kScreenW, kScreenH, black);
    }
    view->SetOrtho(bWasOrtho);
}

// While nothing plays, only a briefing's static or a blanked screen is drawn. While a track plays,
// a briefing wraps the player's drawing: backdrop first, then the actors, then the static on top.
void CutsceneSystem::Draw() {
    View* view = View::GetCurrent();
    const int state = GetState();
    if (!IsPlaying()) {
        if (mode == MODE_BRIEFING) {
            // Loading shows full static with no bars. At the end or while unloading the bars meet
            // in the middle, which is also the picture the closing effect below finishes on.
            if (state == LoadFile || state == PreLoading || state == Loading) {
                DrawStatic(1.0f, 0.0f);
            } else if ((pPlayer && pPlayer->IsAtEnd()) || state == Unloading) {
                DrawStatic(1.0f, 256.0f);
            }
        }
        if (state == Unloading && pCurrent && pCurrent->bBlankScreenAfter && view) {
            view->ClearBuffer(0, 0, 0, 0);
        }
        return;
    }
    Matrix saved;
    // From here on the player is used without a null test, so IsPlaying() must be true only when
    // there is one.
    Model* actor = pPlayer->GetActorModel(0);
    const PXInput* pad = gb.inputs.pGlobalInput;
    if (mode == MODE_BRIEFING) {
        if (view) {
            view->ClearZBuffer(true);
        }
        if (actor && pad) {
            // The stick changes actor 0's matrix for this draw alone. The saved copy goes back
            // after the draw, otherwise the turn and slide would add up frame after frame.
            saved = *actor->GetLocalToWorld();
            // The second stick turns and slides the talking model.
            Matrix turned;
            turned.RotateYaw(&saved, -0.4f * pad->rightStickX);
            Matrix moved;
            moved.RotatePitch(&turned, -0.05f * pad->rightStickY);
            moved.Translation3()->x += 5.0f * pad->rightStickX;
            *actor->GetLocalToWorld() = moved;
        }
        DrawBackground(pBriefingBackground);
    }
    pPlayer->Draw();
    // The projection follows the track's camera in normal mode only; a briefing or an async track
    // leaves it alone.
    if (mode == MODE_NORMAL && gb.pView) {
        gb.pView->SetProjection(pPlayer->camera.fieldOfView, pPlayer->camera.nearPlane, pPlayer->camera.farPlane);
    }
    if (mode == MODE_BRIEFING) {
        if (view) {
            view->ClearZBuffer(true);
        }
        if (actor && pad) {
            *actor->GetLocalToWorld() = saved;
        }
        // A zero timer before the end of the track means the closing has not begun, so only the
        // flicker is drawn. A zero timer at the end falls through to the fully closed picture.
        if (endTimer == 0.0f && !pPlayer->IsAtEnd()) {
            DrawStatic(0.0f, 0.0f);
        } else {
            const float t = endTimer;
            // The closing effect fills the last 0.2 of the timer. At 0.3 the band is clamped to 0
            // and the alpha is -0.5, so only the flicker shows. At 0.1 the band is 153 and the
            // alpha 0.5. At 0 the band would be 306 and is cut to 256, with alpha 1.
            float band = -1530.0f * (t - 0.2f);
            band = band < 0.0f ? 0.0f : (band > 256.0f ? 256.0f : band);
            DrawStatic(-5.0f * (t - 0.2f), band);
        }
    }
}

// The text is rebuilt from nothing on each call, so an empty buffer means there is nothing to
// show. The missing-track prompt uses the same buffer in place of the lines.
void CutsceneSystem::BuildSubtitles() {
    subtitleBuffer[0] = 0;
    if (GetState() == MissingCutscene) {
        snprintf(subtitleBuffer, sizeof subtitleBuffer, "Cutscene %s not found. Press Action", name);
        return;
    }
    // While the player waits for sound the lines are held back; DrawSubtitles() shows a message in
    // the middle of the screen instead.
    if (!IsPlaying() || pPlayer->bWaitingForSound) {
        return;
    }
    const PXTP_Subtitles& subtitles = pPlayer->subtitles;
    size_t length = 0;
    for (int i = 0; i < subtitles.lineCount && i < PXTP_Subtitles::SLOTS; i++) {
        if (!subtitles.slots[i]) {
            continue;
        }
        const int n = snprintf(subtitleBuffer + length, sizeof subtitleBuffer - length, "%s\n", subtitles.slots[i]);
        if (n < 0) {
            break;
        }
        // snprintf returns the length it wanted, not what it wrote: with 10 bytes left, a line of
        // 20 characters returns 21 but stores 9 and the terminator. The test below must therefore
        // stop the loop before the remaining size is computed again, or that subtraction would
        // wrap.
        length += (size_t)n;
        if (length >= sizeof subtitleBuffer - 1) {
            // Cut at the buffer's end, never past it.
            subtitleBuffer[sizeof subtitleBuffer - 1] = 0;
            break;
        }
    }
}

void CutsceneSystem::DrawSubtitles() {
    if (gHudServices.BoomerangHudIsOpen && gHudServices.BoomerangHudIsOpen()) {
        // While this HUD is open the banner is dropped on every call. Reset() keeps the current
        // id, so with the timer refilled the same place name stays quiet for a minute after the
        // HUD closes.
        location.Reset();
        location.repeatTimer = kRepeatSeconds;
    }
    View* view = View::GetCurrent();
    if (!view) {
        return;
    }
    const bool bWasOrtho = view->SetOrtho(true);
    location.Draw();
    if (IsPlaying() && pPlayer->bWaitingForSound) {
        DrawText(Translation_GetString(58), 320.0f, 256.0f, 1.0f, 1.0f);
    }
    GameData* data = GameData::GetInstance();
    // Without game data, subtitles default to on.
    const bool bSubtitles = !data || data->header.settings.bSubtitles;
    if (bSubtitles && mode != MODE_ASYNC) {
        BuildSubtitles();
        if (mode == MODE_BRIEFING && GetState() != Idle) {
            view->ClearZBuffer(true);
            // The bar's lower edge is fixed at 474 and its top moves with gBlueBar: 0 gives 474
            // (no height), 0.25 gives 429 and 0.5 gives 384.
            const float top = 384.0f + 180.0f * (0.5f - gBlueBar);
            const QEVector4 bar = {0.0f, 0.0f, 0.0f, 0.6f};
            ScreenMask_DrawRect(120.0f, top, 520.0f, 474.0f, bar);
            DrawCap(520.0f, top, 600.0f, 474.0f, bar);
            DrawCap(120.0f, top, 40.0f, 474.0f, bar);
        }
        if (subtitleBuffer[0]) {
            DrawText(subtitleBuffer, 320.0f, 472.0f, subtitleScale, 1.0f);
        }
    }
    view->SetOrtho(bWasOrtho);
}

// --------------------------------------------------------------- Location

void CutsceneSystem::Location::Init(CutsceneSystem* owner) {
    // Init() also forgets the last id and its timer, which Reset() keeps on purpose for the repeat
    // test.
    pOwner = owner;
    repeatTimer = 0.0f;
    currentId = 0;
    Reset();
}

void CutsceneSystem::Location::Reset() {
    state = 0;
    holdTimer = 0.0f;
    alpha = 0.0f;
    targetAlpha = 0.0f;
    shownId = 0;
    pendingId = 0;
}

// A repeat of the current id is ignored until its timer has run out. A new id waits in pendingId,
// and a banner still on screen is faded out first. Only the latest request is kept, and id 0 just
// takes the banner away.
void CutsceneSystem::Location::SetTextID(int textId) {
    if (textId == currentId && repeatTimer > 0.0f) {
        return;
    }
    currentId = textId;
    repeatTimer = kRepeatSeconds;
    pendingId = textId;
    if (state != 0) {
        targetAlpha = 0.0f;
        holdTimer = 0.0f;
        state = 1;
    }
}

// State 0 waits, state 1 fades towards targetAlpha and any other state holds. An undisturbed
// banner lasts about four seconds: half a second in, three held, half a second out.
void CutsceneSystem::Location::Update() {
    const float dt = gUpdateTimeDelta;
    switch (state) {
    case 0:
        if (pendingId) {
            shownId = pendingId;
            pendingId = 0;
            state = 1;
            targetAlpha = 1.0f;
        } else {
            // The repeat timer counts only here, so the minute starts after the banner has gone.
            repeatTimer = repeatTimer - dt > 0.0f ? repeatTimer - dt : 0.0f;
        }
        break;
    case 1:
        if (alpha < targetAlpha) {
            // The step is cut off at the target, so the equality test below is sure to be met.
            // With dt = 0.1, an alpha of 0.9 would become 1.1 and is set to 1.0.
            alpha = alpha + kFadeRate * dt >= targetAlpha ? targetAlpha : alpha + kFadeRate * dt;
        } else {
            alpha = alpha - kFadeRate * dt <= targetAlpha ? targetAlpha : alpha - kFadeRate * dt;
        }
        if (alpha == targetAlpha) {
            if (targetAlpha >= 1.0f) {
                state = 2;
                holdTimer = kHoldSeconds;
            } else {
                state = 0;
            }
        }
        break;
    default: {
        holdTimer -= dt;
        // The hold ends early once the owner has a cutscene loaded and is past Idle, so the banner
        // fades out of its way.
        const bool bOwnerBusy = pOwner && pOwner->IsLoaded() && pOwner->GetState() > Idle;
        if (holdTimer <= 0.0f || bOwnerBusy) {
            targetAlpha = 0.0f;
            state = 1;
        }
        break;
    }
    }
}

void CutsceneSystem::Location::Draw() {
    if (alpha <= 0.0f || !shownId) {
        return;
    }
    const float a = alpha;
    const bool bIn = targetAlpha > 0.0f;
    // Plate and text cross the screen in opposite directions and meet at 320 when alpha is 1.
    // Fading in, the plate starts at -160 and the text at 800; fading out, each carries on the way
    // it was going, to 800 and -160.
    const float plateX = 320.0f * (bIn ? 1.0f - 1.5f * (1.0f - a) : 1.0f + 1.5f * (1.0f - a));
    const float textX = 320.0f * (bIn ? 1.0f + 1.5f * (1.0f - a) : 1.0f - 1.5f * (1.0f - a));
    // The plate reaches its full 0.25 already at alpha 0.125, while the text fades over the whole
    // range.
    const float plateAlpha = 2.0f * a < 0.25f ? 2.0f * a : 0.25f;
    ScreenMask_DrawRect(plateX - 200.0f, 100.0f, plateX + 200.0f, 170.0f,
                        QEVector4{kPlate.x, kPlate.y, kPlate.z, plateAlpha});
    const QEVector4 caps = {kCaps.x, kCaps.y, kCaps.z, plateAlpha};
    DrawCap(plateX + 200.0f, 100.0f, plateX + 260.0f, 170.0f, caps);
    DrawCap(plateX - 200.0f, 100.0f, plateX - 260.0f, 170.0f, caps);
    DrawText(Translation_GetString(shownId), textX, 120.0f, 1.2f, a);
}

// ----------------------------------------------------------------- install

namespace {
CutsceneSystemBase* MainSystem() { return CutsceneSystem::GetMain(); }
CutsceneSystemBase* PreloadSystem() { return CutsceneSystem::GetPreload(); }
bool CutsceneActive() { return CutsceneSystem::GetMain()->IsPlaying(); }
bool CutsceneHoldsRequest() { return CutsceneSystem::GetMain()->HoldsRequest(); }
int CutsceneState() { return CutsceneSystem::GetMain()->GetState(); }
void CutscenePlay(CutsceneObject* object) {
    if (object) {
        // ActorCallback() reads the mode through gb.pCutsceneSystem, so the main system is made
        // current before it starts playing.
        gb.pCutsceneSystem = CutsceneSystem::GetMain();
        CutsceneSystem::GetMain()->Play(*object, false);
    }
}
bool PreloadUnload(QELevelChunk* chunk) { return CutsceneSystem::GetPreload()->PreloadUnload(chunk); }
// The prop's own object is the one handled: compared by address alone, so
// a prop of another class is never read (it simply is not current).
bool IsCurrentCutsceneProp(QEProp* prop) {
    const CutsceneObject* current = CutsceneSystem::GetMain()->GetCurrentObject();
    return prop && current && current == &static_cast<CutsceneProp*>(prop)->object;
}
} // namespace

// Fills the tables of functions through which triggers, shops and other game code reach the
// cutscene systems. The lambdas capture nothing; the system is looked up at the time of the call.
void CutsceneSystem_Install() {
    gCutsceneServices.GetMainSystem = MainSystem;
    gCutsceneServices.GetPreloadSystem = PreloadSystem;
    gCutsceneServices.CutsceneActive = CutsceneActive;
    gCutsceneServices.CutsceneHoldsRequest = CutsceneHoldsRequest;
    gCutsceneServices.CutsceneState = CutsceneState;
    gCutsceneServices.CutscenePlay = CutscenePlay;
    gCutsceneServices.PreloadUnload = PreloadUnload;
    gCutsceneServices.IsCurrentCutsceneProp = IsCurrentCutsceneProp;
    gTriggerPropServices.LocationSetTextID = LocationSetTextID;
    // The shops borrow the main system's sync-track player.
    ShopServices& shop = gShopServices;
    // The shops hold the player as an untyped pointer and hand it back to the calls below, which
    // cast it without a check. Only a non-null pointer obtained here may be passed to them.
    shop.CutscenePlayer = []() -> void* {
        CutsceneSystem* cs = CutsceneSystem::GetMain();
        return cs ? cs->GetTempra() : nullptr;
    };
    shop.PlayerState = [](void* p) { return (int)static_cast<PXTempraPlayer3*>(p)->GetState(); };
    shop.PlayerStart = [](void* p, const char* file, ShopActorResolve resolve) {
        PXTempraPlayer3* player = static_cast<PXTempraPlayer3*>(p);
        player->Init(file, false, false, nullptr, false, false);
        // The resolver is set in the same call as Init(), so it is in place before the shop's
        // first PlayerUpdate.
        player->SetActorResolveCallback(resolve);
    };
    shop.PlayerUpdate = [](void* p) { static_cast<PXTempraPlayer3*>(p)->Update(); };
    shop.PlayerPlay = [](void* p) { static_cast<PXTempraPlayer3*>(p)->Play(false); };
    shop.PlayerIsAtEnd = [](void* p) { return static_cast<PXTempraPlayer3*>(p)->IsAtEnd(); };
    shop.PlayerUnload = [](void* p) { static_cast<PXTempraPlayer3*>(p)->Unload(); };
    shop.PlayerDeinit = [](void* p) { static_cast<PXTempraPlayer3*>(p)->Deinit(); };
    shop.PlayerHasActor = [](void* p, const char* name) {
        return static_cast<PXTempraPlayer3*>(p)->actorList.FindActor(name) != nullptr;
    };
    shop.SetShopByte = [](u8 value) {
        if (CutsceneSystem* cs = CutsceneSystem::GetMain()) {
            cs->shopByte = value;
        }
    };
}
