/*
 * Keeps the player's opal count on screen and animates what changes it. A pickup adds the current
 * multiplier to the game data's count and launches one flying opal; the counter reads that count
 * as its target in each Update, so the number follows without being told. An award text launches
 * its opals through the same flying-opal pool but leaves the count alone, while a mission reward
 * changes the count and shows no flight. The counter must be initialised before the opal effect,
 * which reads its model name, and both effects start with a null view that their owner has to set.
 * Timing comes from gUpdateTimeDelta.
 */
#include "game/hud/OpalHud.h"

#include <cmath>
#include <initializer_list>
#include <cstdio>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Hud.h"
#include "game/hud/UITools.h"

UI_DEFINE_DESCRIPTOR(OpalCounter, "OpalCounter", &HudCounter::descriptor);

OpalEffect opalEffect;
TextEffect textEffect;

namespace {

const u16 kModelFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE;                                      // 11
const u16 kTextFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT; // 59
const char* const kOpalName = "p0042_FireOpal";
const char* const kOverlayName = "p0042_FireOpalB";
const char* const kRendererBase = "P0042_FireOpal";
const char* const kRendererOverlay = "P0042_FireOpalB";
const f32 kWindow = 1.0f;         // seconds a kill keeps the multiplier rising
// The window starts at 1.0 and runs on to -1.5, so a raised multiplier lasts about 2.5 s after the
// last kill, though it can rise only in the first second.
const f32 kMultiplierEnd = -1.5f; // the window's timer below this: multiplier 1
const f32 kFlyRate = 6.0f;
const f32 kTextRise = 120.0f; // units a second
const f32 kTextFade = 2.0f;   // alpha a second
const f32 kTextHold = 1.5f;   // run down at 2 a second: 0.75 s
const f32 kSpawnInterval = 0.1f;

// The model of the level's "Opal" descriptor, else the counter's own.
const char* OpalModelName() {
    QEPropDescriptor* d = gQE.FindDescriptor("Opal");
    if (d && d->pModel) {
        return d->pModel->GetName();
    }
    return kOpalName;
}

// The getter may be unset or may return null; both cases fall back to the built-in name, so the
// result is not null.
const char* RendererModelName(bool bOverlay) {
    const char* (*get)() = bOverlay ? gPropServices.OpalOverlayModelName : gPropServices.OpalBaseModelName;
    const char* name = get ? get() : nullptr;
    return name ? name : bOverlay ? kRendererOverlay : kRendererBase;
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// Whole units; a point at the camera's plane projects to no finite place,
// so the value is bounded before it becomes an integer.
float WholeUnits(float v) {
    const float limit = 100000.0f;
    // NaN is the one value that differs from itself, so it is caught first and becomes 0. The
    // bounds keep the cast within int range, and the cast cuts toward zero: -3.7 gives -3.
    v = v != v ? 0.0f : v < -limit ? -limit : v > limit ? limit : v;
    return (float)(int)v;
}

// The world point in the view's ortho units, whole units.
void ProjectToScreen(View* view, const QEVector3& worldPos, float* x, float* y) {
    QEVector3 screen = {0.0f, 0.0f, 0.0f, 1.0f};
    if (view) {
        // The view must stand at the game camera before the point is projected. This moves the
        // caller's view and leaves it there; without a view the result is 0, 0.
        Hud_PlaceViewAtGameCamera(view);
        view->TransformPoint3Dto2D(&screen, worldPos);
    }
    *x = WholeUnits(screen.x);
    *y = WholeUnits(screen.y);
}

// Saturating, so data rewards near the int limit cannot wrap the count.
void AddOpals(int n) {
    // The sum is made in 64 bits before it is bounded: 2147483647 plus 5 stays 2147483647, and a
    // negative n can take the count no lower than 0.
    s32& count = GetGameData()->header.opalCount;
    const long long v = (long long)count + n;
    count = v > 2147483647LL ? 2147483647 : v < 0 ? 0 : (s32)v;
}

OpalCounter* Counter() { return pOpalCounter; }

} // namespace

// The format must not be null; Draw checks that before calling. Output that does not fit is
// dropped while the scan goes on, so the result is terminated whatever the length: "x%d" with 12
// gives "x12", or "x1" in a buffer of 3.
void OpalHud_FormatMultiplier(const char* format, int value, char* out, size_t size) {
    if (!out || size == 0) {
        return;
    }
    size_t n = 0;
    bool bUsed = false;
    auto put = [&](char c) {
        if (n + 1 < size) {
            out[n++] = c;
        }
    };
    for (const char* p = format; *p; p++) {
        // The "%%" test comes before the "%d" one, so "%%d" comes out as the characters "%d" and
        // does not use up the value. Reading p[1] stays within the string, since p[0] is not its
        // end.
        if (p[0] == '%' && p[1] == '%') {
            put('%');
            p++;
        } else if (p[0] == '%' && p[1] == 'd' && !bUsed) {
            // An int needs at most 11 characters and the terminator, so 16 hold it.
            char digits[16];
            snprintf(digits, sizeof digits, "%d", value);
            for (const char* d = digits; *d; d++) {
                put(*d);
            }
            bUsed = true;
            p++;
        } else {
            put(*p);
        }
    }
    out[n] = 0;
}

namespace {

// The blob of one flying opal: the context's placement as UIModel draws
// it (y mirrored, at depth 1000 (1 + z) in front of a camera at the
// origin), in the context's colour.
void MakeBlob(View* view, const RenderContext& c, Model::Blob* blob) {
    Matrix& out = blob->localToWorld;
    out.SetIdentity();
    // The y column is negated here and the y row below, so m[5] changes sign twice and keeps its
    // value. Mirroring on both sides turns the rotation into the y-up space without flipping the
    // model's winding.
    for (int row = 0; row < 3; row++) {
        out.m[row * 4 + 0] = c.matrix.m[row * 4 + 0];
        out.m[row * 4 + 1] = -c.matrix.m[row * 4 + 1];
        out.m[row * 4 + 2] = c.matrix.m[row * 4 + 2];
        out.m[row * 4 + 3] = 0.0f;
    }
    for (int i = 4; i < 7; i++) {
        out.m[i] = -out.m[i];
    }
    QEVector3 p = {0.0f, 0.0f, 0.0f, 1.0f};
    // This uses the view's present camera and projection, so the caller must have set the
    // perspective camera at the origin first. A context z of 0 gives depth 1000, and 0.5 gives
    // 1500.
    view->TransformPoint2Dto3D(c.matrix.m[12], c.matrix.m[13], 1000.0f * (c.matrix.m[14] + 1.0f), &p);
    out.m[12] = p.x;
    out.m[13] = p.y;
    out.m[14] = p.z;
    out.m[15] = 1.0f;
    blob->colour[0] = c.colour.x;
    blob->colour[1] = c.colour.y;
    blob->colour[2] = c.colour.z;
    blob->colour[3] = c.colour.w;
    blob->geometryIndex = 0;
}

} // namespace

void Hud_PlaceViewAtGameCamera(View* view) {
    GameCameraBase* camera = gb.GetCamera();
    if (!view || !camera) {
        return;
    }
    const QEVector3 pos = camera->GetPosition();
    const QEVector3* dir = camera->cameraMatrix.ZAxis3();
    // The look-at target is one step along the camera's z axis from its position, which yields the
    // same viewing direction.
    view->SetCameraLookAt(pos, {pos.x + dir->x, pos.y + dir->y, pos.z + dir->z, 1.0f});
}

// ---------------------------------------------------------------- counter

void OpalCounter::Init() {
    // The base goes first because it makes the text that the next line widens.
    HudCounter::Init();
    text->attributes.width = 160.0f;
    bHasModel = false;
    multiplierBuffer[0] = 0;
    UIModel* models[2];
    for (UIModel*& m : models) {
        m = (UIModel*)HudItem_CreateChild(&UIModel::descriptor, kModelFlags, -20.0f, 30.0f, 0.0f, 0.0f, 0);
        m->attributes.scale = 2.0f;
        m->attributes.colour = {1.0f, 1.0f, 1.0f, 1.0f};
        Add(m);
    }
    opalModel = models[0];
    overlayModel = models[1];
    opalModel->modelName = OpalModelName();
    overlayModel->modelName = kOverlayName;
    // Made without a string: Draw lends it multiplierBuffer for the length of a draw.
    multiplierText = HudItem_CreateText(nullptr, kTextFlags, 0.0f, 80.0f, 300.0f, 48.0f, 0.8f,
                                        UIALIGN_RIGHT | UIALIGN_MIDDLE);
    AddBefore(nullptr, multiplierText);
    // Already below kMultiplierEnd, so the first Update hides the line, and the first kill opens a
    // window without raising the multiplier.
    multiplierTimer = -5.0f;
    multiplier = 1;
    ResetCounter(0);
}

void OpalCounter::Deinit() {
    if (multiplierText) {
        multiplierText->UseText(nullptr);
        multiplierText = nullptr;
    }
    opalModel = overlayModel = nullptr;
    HudCounter::Deinit();
}

// Calls the container's loading directly, not HudCounter's. bHasModel records the outcome, and
// both Update and Draw test it, which is why a counter without a model stays off.
void OpalCounter::LoadResources() {
    if (opalModel->modelName) {
        UIContainer::LoadResources();
        bHasModel = true;
    } else {
        opalModel->SendScriptMessage(UIMSG_HIDE);
        text->SendScriptMessage(UIMSG_HIDE);
        bHasModel = false;
    }
    // Hidden until a second kill inside the window shows it.
    multiplierText->SendScriptMessage(UIMSG_HIDE);
}

void OpalCounter::ResetCounter(int n) {
    HudCounter::ResetCounter(n);
    snprintf(textBuffer, sizeof textBuffer, "$%d", displayed);
}

// The base steps the displayed number first; the text is then written again with its "$", so it
// matches this step.
void OpalCounter::UpdateDisplay() {
    HudCounter::UpdateDisplay();
    snprintf(textBuffer, sizeof textBuffer, "$%d", displayed);
}

void OpalCounter::Update() {
    target = GetGameData()->GetOpalCount();
    // The timer runs even while the counter is disabled or has no model, so the multiplier still
    // expires, and pickups made after that count once.
    if (multiplierTimer >= kMultiplierEnd) {
        multiplierTimer -= gUpdateTimeDelta;
    } else {
        multiplier = 1;
        multiplierText->SendScriptMessage(UIMSG_HIDE);
    }
    if (bHasModel && bEnabled) {
        HudItem::Update();
    }
}

// Kills at 0.0, 0.6 and 1.2 s give 1, 2 and 3. One at 3.0 s finds the timer at -0.8: the
// multiplier stays 3 but the window opens again, so a kill at 3.5 s makes it 4.
void OpalCounter::UpdateOpalMultiplier() {
    if (multiplierTimer > 0.0f) {
        if (multiplier < MULTIPLIER_MAX) {
            multiplier++;
        }
        multiplierText->SendScriptMessage(UIMSG_SHOW);
    }
    multiplierTimer = kWindow;
}

void OpalCounter::Draw(const RenderContext& ctx) {
    if (!bHasModel) {
        return;
    }
    // String 187 takes the multiplier as its one integer; a missing string
    // shows nothing.
    const char* format = Translation_GetString(MULTIPLIER_STRING);
    if (format) {
        OpalHud_FormatMultiplier(format, multiplier, multiplierBuffer, sizeof multiplierBuffer);
        multiplierText->UseText(multiplierBuffer);
    }
    // Depth reading is off for this draw alone, so depth already in the buffer cannot hide the
    // models; it goes back on afterwards.
    opalModel->DisableZRead();
    overlayModel->DisableZRead();
    UIContainer::Draw(ctx);
    opalModel->EnableZRead();
    overlayModel->EnableZRead();
    // Takes the buffer back, so outside Draw the text holds no pointer into it.
    multiplierText->UseText(nullptr);
}

// ---------------------------------------------------------------- flying opals

void OpalEffect::Init(OpalCounter* counter) {
    // The count stays 0 until the model exists, so after the early return below the loops over the
    // entries do nothing, though Deinit still destroys the base and overlay models.
    count = 0;
    model = nullptr;
    view = nullptr;
    targetX = targetY = 0.0f;
    baseModel = Model::Create(RendererModelName(false));
    overlayModel = Model::Create(RendererModelName(true));
    if (counter && counter->opalModel->modelName) {
        model = Model::Create(counter->opalModel->modelName);
    }
    if (!model) {
        return; // no flying opals
    }
    count = MAX_OPALS;
    for (OpalModelStruct& o : opals) {
        o.model = (UIModel*)UIModel::descriptor.CreateInstance();
        o.bActive = false;
    }
}

// The count bounds the loop to entries that were really made, and cleared pointers with a zero
// count let a second call pass without effect.
void OpalEffect::Deinit() {
    for (Model** m : {&baseModel, &overlayModel, &model}) {
        if (*m) {
            (*m)->Destroy();
            *m = nullptr;
        }
    }
    for (int i = 0; i < count; i++) {
        opals[i].model->pModel = nullptr; // the effect's model, destroyed above
        opals[i].model->Destroy();
        opals[i].model = nullptr;
    }
    count = 0;
}

// Takes the first idle entry. With all 15 busy only the picture is lost, since the count is
// changed elsewhere.
void OpalEffect::OpalCollected(const QEVector3& worldPos) {
    for (int i = 0; i < count; i++) {
        OpalModelStruct& o = opals[i];
        if (o.bActive) {
            continue;
        }
        o.bActive = true;
        Attributes& a = o.model->attributes;
        o.model->pModel = model;
        a.flags = kModelFlags;
        a.scale = 2.0f;
        a.colour = {1.0f, 1.0f, 1.0f, 1.0f};
        // Projected once, at the start: from here on the opal moves in screen units and no longer
        // follows the world point or the camera.
        ProjectToScreen(view, worldPos, &a.position.x, &a.position.y);
        a.position.z = 0.0f;
        return;
    }
}

void OpalEffect::Update() {
    const f32 dt = gUpdateTimeDelta;
    for (int i = 0; i < count; i++) {
        OpalModelStruct& o = opals[i];
        if (!o.bActive) {
            continue;
        }
        Attributes& a = o.model->attributes;
        a.position.x = PXMath_Smooth(a.position.x, targetX, kFlyRate, dt);
        a.position.y = PXMath_Smooth(a.position.y, targetY, kFlyRate, dt);
        // A flight ends on its x distance alone: an opal picked up straight
        // below the counter ends at once, its y still far off.
        const f32 d = fabsf(a.position.x - targetX);
        // Within one unit of the target the remaining distance serves as alpha: 0.4 units left
        // draws at 0.4. Below 0.05 the entry is freed for the next pickup.
        if (d < 1.0f) {
            a.colour.w = d;
            if (d < 0.05f) {
                o.bActive = false;
            }
        }
    }
}

void OpalEffect::Draw(const RenderContext& ctx, int) {
    View* current = View::GetCurrent();
    if (!current) {
        return;
    }
    const bool bWasOrtho = current->SetOrtho(false);
    // MakeBlob places opals for a camera at the origin looking along z, so this has to come before
    // the blobs are made. The projection mode is put back after the loop.
    current->SetCameraLookAt({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    for (int i = 0; i < count; i++) {
        if (opals[i].bActive) {
            DrawFastOpals(ctx, opals[i]);
        }
    }
    current->SetOrtho(bWasOrtho);
}

void OpalEffect::DrawFastOpals(const RenderContext& ctx, const OpalModelStruct& entry) {
    View* current = View::GetCurrent();
    if (!current) {
        return;
    }
    RenderContext local(ctx, entry.model->attributes);
    Model::Blob blob;
    MakeBlob(current, local, &blob);
    // The base is drawn before the overlay for each opal; a model that could not be created is
    // skipped.
    for (Model* m : {baseModel, overlayModel}) {
        if (m) {
            m->Blob_Begin();
            m->Blob_Draw(1, &blob, 0);
        }
    }
}

// With 15 opals and both models this makes 2 blob draws instead of 30. The order differs too: all
// bases are drawn, then all overlays.
void OpalEffect::DrawBatched(const RenderContext& ctx) {
    View* current = View::GetCurrent();
    if (!current) {
        return;
    }
    const bool bWasOrtho = current->SetOrtho(false);
    current->SetCameraLookAt({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    Model::Blob blobs[MAX_OPALS];
    int n = 0;
    for (int i = 0; i < count; i++) {
        if (opals[i].bActive) {
            RenderContext local(ctx, opals[i].model->attributes);
            MakeBlob(current, local, &blobs[n++]);
        }
    }
    for (Model* m : {baseModel, overlayModel}) {
        if (m && n > 0) {
            m->Blob_Begin();
            m->Blob_Draw(n, blobs, 0);
        }
    }
    current->SetOrtho(bWasOrtho);
}

int OpalEffect::ActiveCount() const {
    int n = 0;
    for (int i = 0; i < count; i++) {
        n += opals[i].bActive ? 1 : 0;
    }
    return n;
}

// ---------------------------------------------------------------- award texts

void TextEffect::Init(OpalCounter* c, OpalEffect* effect) {
    counter = c;
    opalEffect = effect;
    view = nullptr;
    count = MAX_TEXTS;
    for (TextStruct& t : texts) {
        // Clearing the slot leaves it idle in phase 0. The text then reads the slot's own buffer,
        // so CollectAward changes the shown amount just by writing there, and slots must not be
        // moved while their text lives.
        t = TextStruct{};
        t.text = HudItem_CreateText(t.buffer, 0, 0.0f, 0.0f, 126.0f, 48.0f, 0.0f, UIALIGN_CENTRE | UIALIGN_MIDDLE);
        t.text->LoadResources();
    }
    lastCounterY = counter ? counter->attributes.position.y : 0.0f;
}

void TextEffect::Deinit() {
    for (int i = 0; i < count; i++) {
        DSText* t = texts[i].text;
        t->UseText(nullptr);
        t->FreeResources();
        t->Destroy();
        texts[i].text = nullptr;
        texts[i].bActive = false;
    }
    count = 0;
}

// Fills the first idle slot and drops the award's text when none is free. Alpha and scale begin at
// 0 and Update grows them; the zero spawn timer makes the first opal leave on the next Update.
void TextEffect::CollectAward(const QEVector3& worldPos, int amount, QEVector4 colour) {
    for (int i = 0; i < count; i++) {
        TextStruct& t = texts[i];
        if (t.bActive) {
            continue;
        }
        t.worldPos = worldPos;
        t.bActive = true;
        t.holdTimer = t.spawnTimer = 0.0f;
        t.opalsSpawned = 0;
        t.phase = 1;
        snprintf(t.buffer, sizeof t.buffer, "$%d", amount);
        Attributes& a = t.text->attributes;
        a.flags = kModelFlags;
        a.scale = 0.0f;
        a.colour = {colour.x, colour.y, colour.z, 0.0f};
        float x, y;
        ProjectToScreen(view, worldPos, &x, &y);
        // Drawn inside the counter's attributes.
        const QEVector3 origin = counter ? counter->attributes.position : QEVector3{0.0f, 0.0f, 0.0f, 1.0f};
        // Draw adds the counter's position again, so it is taken off here: a point at 320, 200
        // with the counter at 500, 40 is stored as -180, 160.
        a.position = {x - origin.x, y - origin.y, 0.0f, 1.0f};
        return;
    }
}

void TextEffect::Update() {
    const f32 dt = gUpdateTimeDelta;
    const f32 counterY = counter ? counter->attributes.position.y : 0.0f;
    // The texts hold still on screen while the counter slides.
    const f32 dy = counterY - lastCounterY;
    for (int i = 0; i < count; i++) {
        TextStruct& t = texts[i];
        if (!t.bActive) {
            continue;
        }
        Attributes& a = t.text->attributes;
        // If the counter moves by 10, the stored y drops by 10 and the sum on screen is unchanged;
        // the rise comes on top, 2 units in a frame of 1/60 s.
        a.position.y -= dy + kTextRise * dt;
        // Fading in takes 0.5 s while the scale grows to 1.5, holding 0.75 s and fading out 0.5 s,
        // so a text lives about 1.75 s and rises some 210 units. Its slot is free again once phase
        // 3 ends.
        switch (t.phase) {
        case 1:
            a.colour.w = Clamp01(a.colour.w + kTextFade * dt);
            a.scale = 1.5f * a.colour.w;
            if (a.colour.w >= 1.0f) {
                t.phase = 2;
                t.holdTimer = kTextHold;
            }
            break;
        case 2:
            t.holdTimer -= 2.0f * dt;
            if (t.holdTimer <= 0.0f) {
                t.phase = 3;
            }
            break;
        case 3:
            a.colour.w -= kTextFade * dt;
            if (a.colour.w <= 0.0f) {
                a.colour.w = 0.0f;
                t.phase = 0;
                t.bActive = false;
            }
            break;
        default:
            break;
        }
    }
    for (int i = 0; i < count; i++) {
        TextStruct& t = texts[i];
        if (!t.bActive || t.opalsSpawned >= OPALS_PER_AWARD) {
            continue;
        }
        // At most one opal leaves per text in a frame, as the timer is set to the full interval
        // rather than added to. The fifth goes about 0.4 s after the first, well before the text
        // ends at normal frame rates. An opal the full pool drops still counts toward the five.
        t.spawnTimer -= dt;
        if (t.spawnTimer <= 0.0f) {
            t.opalsSpawned++;
            t.spawnTimer = kSpawnInterval;
            // This is the member given to Init, which hides the global of the same name, and it
            // may be null.
            if (opalEffect) {
                opalEffect->OpalCollected(t.worldPos);
            }
        }
    }
    lastCounterY = counterY;
}

void TextEffect::Draw(const RenderContext& ctx, const Attributes& counterAttributes, int) {
    // Nests the texts in the counter's attributes, the counterpart of the origin subtracted in
    // CollectAward.
    RenderContext local(ctx, counterAttributes);
    for (int i = 0; i < count; i++) {
        if (texts[i].bActive) {
            texts[i].text->Draw(local);
        }
    }
}

int TextEffect::ActiveCount() const {
    int n = 0;
    for (int i = 0; i < count; i++) {
        n += texts[i].bActive ? 1 : 0;
    }
    return n;
}

// ---------------------------------------------------------------- entry points

void OpalHud_EnemyKilled() {
    if (Counter()) {
        Counter()->UpdateOpalMultiplier();
    }
}

void OpalHud_IncreaseMultiplier() { OpalHud_EnemyKilled(); }

// A timer of 0 is not above 0, so the next kill opens a new window without raising the multiplier.
// The line hides once the timer has run below -1.5.
void OpalHud_ResetMultiplier() {
    if (Counter()) {
        Counter()->multiplier = 1;
        Counter()->multiplierTimer = 0.0f;
    }
}

// At multiplier 3 the count grows by 3 but one opal flies. The count changes even when the effect
// has no free entry.
void OpalHud_CollectedOpal(const QEVector3& pos) {
    AddOpals(OpalHud_GetOpalMultiplier());
    opalEffect.OpalCollected(pos);
}

// Shows the amount and its opals but does not add to the count.
void OpalHud_CollectedAward(const QEVector3& pos, int amount, QEVector4 colour) {
    textEffect.CollectAward(pos, amount, colour);
}

// Zero returns before the beep. A negative amount lowers the count, down to 0 at most.
void OpalHud_CollectedMissionReward(int amount, bool bBeep) {
    if (amount == 0) {
        return;
    }
    AddOpals(amount);
    if (bBeep) {
        gb.beeper.SetValuesOpalBag();
        gb.beeper.StartPlayingBeepSequence(true);
    }
}

// Without a counter the multiplier is 1, so a pickup still adds one opal.
int OpalHud_GetOpalMultiplier() { return Counter() ? Counter()->GetOpalMultiplier() : 1; }
