/*
 * Draws pie-shaped paws and eases the meters built on them. Each paw is a faint full picture under
 * a UIPie; the UpdateDisplay methods move the pie's fraction toward a target, and UIPie::Draw
 * turns that fraction into a triangle fan. HealthLivesCounter takes its target from the current
 * hero and cross-fades between two paws, while SimpleHealthMeter follows a value its owner sets.
 * IsDisplayUpToDate compares floats exactly, which works because UpdateDisplay ends on the target
 * itself. ImageArrayCounter stands apart: its pictures are members that it adds to and removes
 * from the child list itself.
 */
#include "game/hud/HudMeters.h"

#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Hero.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(UIPie, "UIPie", &UIImage::descriptor);
UI_DEFINE_DESCRIPTOR(HealthLivesCounter, "HealthLivesCounter", &HudItem::descriptor);
UI_DEFINE_DESCRIPTOR(SimpleHealthMeter, "SimpleHealthMeter", &HudItem::descriptor);
UI_DEFINE_DESCRIPTOR(ImageArrayCounter, "ImageArrayCounter", &UIContainer::descriptor);

// Indexed by meter kind, as are pies and images; the loop in HealthLivesCounter::Init and the 1 -
// k in UpdateDisplay need the two kinds to be 0 and 1.
const char* const HUDHEALTH_TEXTURE[2] = {"paw_health", "paw_air"};

namespace {

const f32 kPi = 3.14159265f;
const f32 kMinFraction = 0.0039f;    // below: no pie at all
// This is 16 times kMinFraction, so a pie just past the lower limit already has a partial segment,
// and with it the third vertex its fan needs.
const f32 kPartialSegment = 0.0624f; // of a segment, the least drawn as one
const f32 kDrainSpeed = 0.3f;        // of a full meter a second
const f32 kCrossFadeSpeed = 1.5f;    // alpha a second
const f32 kFaintAlpha = 0.25f;
const u16 kPawFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT;

// One paw of a meter: its pie appended last, its faint full picture put
// first, so that it is drawn first, under the pie.
void MakePaw(HudItem* item, const char* picture, UIPie** pie, UIImage** image) {
    *pie = (UIPie*)HudItem_CreateChild(&UIPie::descriptor, kPawFlags, 0.0f, 0.0f, 48.0f, 48.0f, 0);
    (*pie)->textureName = picture;
    (*pie)->attributes.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    item->AddBefore(nullptr, *pie);
    *image = (UIImage*)HudItem_CreateChild(&UIImage::descriptor, kPawFlags, 0.0f, 0.0f, 48.0f, 48.0f, 0);
    (*image)->textureName = picture;
    (*image)->attributes.colour = {1.0f, 1.0f, 1.0f, kFaintAlpha};
    item->Add(*image);
}

bool InRaceLevel() {
    LevelInfo* level = Level::GetCurrentLevel();
    return level && level->bRaceLevel;
}

} // namespace

// ---------------------------------------------------------------- pie

void UIPie::Init() {
    UIImage::Init();
    fraction = 0.0f;
}

void UIPie::Draw(const RenderContext& ctx) {
    // Comes before the empty-pie return, so even a pie that draws nothing resets the matrix.
    if (View* view = View::GetCurrent()) {
        view->SetLocalToWorldMatrix(nullptr);
    }
    if (fraction < kMinFraction) {
        return;
    }
    int type = 0;
    if (pMaterial) {
        pMaterial->Use();
    } else {
        Material::UseNone(-1);
        type = QEPRIM_NO_MATERIAL;
    }
    RenderContext local(ctx, attributes);
    const f32 w = attributes.width;
    const f32 h = attributes.height;
    const int ha = attributes.alignment & UIALIGN_HMASK;
    const int va = attributes.alignment & UIALIGN_VMASK;
    // The pie turns about the picture's centre.
    const QEVector3 centre = {ha == UIALIGN_LEFT ? 0.5f * w : ha == UIALIGN_RIGHT ? -0.5f * w : 0.0f,
                              va == UIALIGN_TOP ? 0.5f * h : va == UIALIGN_BOTTOM ? -0.5f * h : 0.0f, 0.0f, 1.0f};
    Matrix shift;
    shift.SetIdentity();
    shift.SetTranslation(centre);
    Matrix placed;
    placed.Multiply(&shift, &local.matrix);

    const f32 turns = (f32)SEGMENTS * fraction;
    // For a fraction of 0.3, turns is 4.8: n is 4, the partial segment is drawn, and the fan has 7
    // vertices, namely the centre, five on the rim for i from 0 to 4, and one at the exact angle.
    // A full pie has n = 16 and closes on its first rim point.
    const int n = (int)turns;
    const bool bPartial = turns - (f32)n > kPartialSegment;
    QEPrimitive(QEPRIM_TRIANGLEFAN | type, 0);
    QESetMatrix(placed);
    // The count must match the vertices sent below, so it rests on the same n and bPartial as the
    // loop and the last rim call.
    QEBegin(n + 2 + (bPartial ? 1 : 0));
    QESetColor(local.colour);
    QESetTexCoord1(0.5f, 0.5f);
    QESetPosition(0.0f, 0.0f, 0.0f);
    auto rim = [&](f32 a) {
        // Angle 0 is the middle of the top edge and a quarter turn the middle of the left one.
        // Position and texture coordinate move together, so the picture stays still while the fan
        // covers more or less of it; the corners outside the ellipse are not drawn.
        const f32 s = sinf(a), c = cosf(a);
        QESetColor(local.colour);
        QESetTexCoord1(0.5f - 0.5f * s, 0.5f - 0.5f * c);
        QESetPosition(-0.5f * s * w, -0.5f * c * h, 0.0f);
    };
    for (int i = 0; i <= n; i++) {
        rim((f32)i * kPi / 8.0f);
    }
    if (bPartial) {
        rim(2.0f * kPi * fraction);
    }
    QEEnd();
    QEEndPrimitive();
}

// ---------------------------------------------------------------- health

HeroHealth* HealthLivesCounter::GetHeroHealth() {
    // Only heroes (the hero on foot and the placeholder hero) set gb's hero
    // prop, both Heroes; it stays the hero while the mech is ridden.
    Hero* hero = (Hero*)gb.GetZu();
    return hero ? hero->GetHealth() : nullptr;
}

void HealthLivesCounter::Init() {
    HudItem::Init();
    for (int k = 0; k < 2; k++) {
        MakePaw(this, HUDHEALTH_TEXTURE[k], &pies[k], &images[k]);
    }
    // The air paw starts transparent and hidden; UpdateDisplay brings it in when the hero's meter
    // turns to air.
    pies[HERO_AIR]->attributes.colour.w = 0.0f;
    images[HERO_AIR]->attributes.colour.w = 0.0f;
    pies[HERO_AIR]->SendScriptMessage(UIMSG_HIDE);
    images[HERO_AIR]->SendScriptMessage(UIMSG_HIDE);
}

void HealthLivesCounter::Update() {
    if (bEnabled) {
        HudItem::Update();
    }
}

// Sets only the shown health fraction. The next UpdateDisplay outside a cross-fade drains it from
// there if it is above the hero's life, or lifts it to that life at once.
void HealthLivesCounter::SetMeter(float f) { pies[HERO_HEALTH]->fraction = f; }

bool HealthLivesCounter::IsDisplayUpToDate() {
    if (InRaceLevel()) {
        return true;
    }
    HeroHealth* health = GetHeroHealth();
    if (!health) {
        return true; // no hero, nothing to show
    }
    const int kind = health->type == HERO_AIR ? HERO_AIR : HERO_HEALTH;
    // The air meter never counts as up to date, and neither does a health paw still fading in;
    // without the alpha test, a fade back from air could be left halfway.
    return pies[HERO_HEALTH]->fraction == health->GetLife() && kind != HERO_AIR &&
           pies[kind]->attributes.colour.w >= 1.0f;
}

// A cross-fade comes first and holds up the drain: until the wanted paw is opaque, each call
// returns before the fractions are touched.
void HealthLivesCounter::UpdateDisplay() {
    HeroHealth* health = GetHeroHealth();
    if (!health) {
        return;
    }
    const f32 dt = gUpdateTimeDelta;
    const int k = health->type == HERO_AIR ? HERO_AIR : HERO_HEALTH;
    const int o = 1 - k;
    f32& alpha = pies[k]->attributes.colour.w;
    if (alpha < 1.0f) {
        pies[k]->bVisible = 1;
        images[k]->bVisible = 1;
        // At 1.5 a second a whole fade takes two thirds of a second. The other paw gets 1 - alpha,
        // so a change of kind halfway turns back from where it stood: with air at 0.4 and health
        // at 0.6, health goes on from 0.6.
        alpha += kCrossFadeSpeed * dt;
        if (alpha >= 1.0f) {
            alpha = 1.0f;
            pies[o]->bVisible = 0;
            images[o]->bVisible = 0;
        }
        images[k]->attributes.colour.w = kFaintAlpha * alpha;
        pies[o]->attributes.colour.w = 1.0f - alpha;
        images[o]->attributes.colour.w = kFaintAlpha * (1.0f - alpha);
        return;
    }
    const f32 life = health->GetLife();
    f32 f = pies[HERO_HEALTH]->fraction;
    if (f > life) {
        // A loss from 1.0 to 0.7 takes one second; the clamp keeps the last step from passing
        // life.
        f -= kDrainSpeed * dt;
        if (f < life) {
            f = life;
        }
    } else {
        f = life;
    }
    // Both pies get the same fraction, so a switch of kind fades between two equally full paws.
    pies[HERO_HEALTH]->fraction = f;
    pies[HERO_AIR]->fraction = f;
}

// ---------------------------------------------------------------- simple meter

void SimpleHealthMeter::Init() {
    HudItem::Init();
    MakePaw(this, HUDHEALTH_TEXTURE[HERO_HEALTH], &pie, &image);
    pie->fraction = 1.0f;
    value = 1.0f;
}

// Unlike the hero's meter, this one eases both up and down. The clamps land on value; without them
// the fraction could swing around it and IsDisplayUpToDate might not come true.
void SimpleHealthMeter::UpdateDisplay() {
    const f32 step = kDrainSpeed * gUpdateTimeDelta;
    f32& f = pie->fraction;
    if (f > value) {
        f = f - step < value ? value : f - step;
    } else if (f < value) {
        f = f + step > value ? value : f + step;
    }
}

void SimpleHealthMeter::ResetMeter(float v) {
    value = v;
    pie->fraction = v;
}

// ---------------------------------------------------------------- image array

void ImageArrayCounter::Init() {
    UIContainer::Init();
    count = 0;
    total = 0;
    for (UIImage& image : images) {
        // The images are embedded in this object, not made through a descriptor's CreateInstance,
        // so their descriptor is set by hand.
        image.pDescriptor = &UIImage::descriptor;
        image.Init();
    }
}

// Goes by total because only that many images are in the child list; Init must have zeroed total
// before the first InitImages gets here.
void ImageArrayCounter::RemoveImages() {
    for (int i = 0; i < total; i++) {
        Remove(&images[i]);
        images[i].Deinit();
    }
    total = 0;
}

void ImageArrayCounter::Deinit() {
    // The images are members: out of the list before the container
    // destroys what it holds.
    RemoveImages();
    UIContainer::Deinit();
}

void ImageArrayCounter::InitImages(const char* picture, int n) {
    // Needs the old total, so it runs before total is overwritten; this lets a row be replaced by
    // calling InitImages again.
    RemoveImages();
    if (n > MAX_IMAGES) {
        OSReport("hud: %d pictures asked of an image row; %d shown\n", n, MAX_IMAGES);
        n = MAX_IMAGES;
    }
    if (n < 0) {
        n = 0;
    }
    count = 0;
    total = n;
    for (int i = 0; i < n; i++) {
        UIImage& image = images[i];
        image.Init();
        Attributes& a = image.attributes;
        a.flags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SCALE | UIATTR_ALIGNMENT;
        // With 3 pictures the left edges are 260, 300 and 340: three cells of 40 from 260 to 380,
        // centred on 320, with each picture filling 32 of its cell.
        a.position = {320.0f - 20.0f * (f32)n + 40.0f * (f32)i, 467.0f, 0.0f, 1.0f};
        a.alignment = UIALIGN_LEFT | UIALIGN_MIDDLE;
        a.width = 32.0f;
        a.height = 32.0f;
        image.textureName = picture;
        Add(&image);
    }
}

void ImageArrayCounter::Draw(const RenderContext& ctx) {
    for (int i = 0; i < total; i++) {
        // Alpha is set afresh on each draw, so owners need only write count; a count above total
        // lights the whole row, and one of 0 or less lights none.
        images[i].attributes.colour.w = i < count ? 1.0f : kFaintAlpha;
    }
    UIContainer::Draw(ctx);
}
