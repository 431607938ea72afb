/*
 * Runs two timed screens and the animated widgets the title is made of. Animation advances in
 * Update by gUpdateTimeDelta, while showing, hiding and restarting travel as messages, so a widget
 * resets its animation when told to show. On the title the steps form a chain: the logo grows and
 * settles, then shows its subtitle, whose finished fade raises a flag for one Update, and that
 * flag brings in the eyes and lets START count. Entering from the main menu skips the chain. The
 * idle fade darkens the screen and lowers the music, so OnEnter restores both.
 */
#include "game/menus/frontend/TitleScreens.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "engine/core/QEString.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "framework/input/Controls.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/audio/MusicManager.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/UIGroups.h"
#include "game/menus/frontend/FrontEnd.h"

UI_DEFINE_DESCRIPTOR(CopyrightScreen, "CopyrightScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(TitleScreen, "TitleScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(Zu3Logo, "Zu3Logo", &UIContainer::descriptor);
UI_DEFINE_DESCRIPTOR(WobbleImage, "WobbleImage", &UIImage::descriptor);
UI_DEFINE_DESCRIPTOR(BlinkingEyeImage, "BlinkingEyeImage", &UIImage::descriptor);

namespace {

const f32 kTwoPi = 6.2831853f;
const f32 kFadeInSeconds = 0.25f;
const f32 kHoldSeconds = 4.5f;
const f32 kFadeOutSeconds = 0.25f;
const f32 kAttractSeconds = 30.0f;
const char* const kAttractVideos[] = {"GamePlay1Video"};
// Derived from the array, so a video added above joins the cycle by itself.
const int kAttractVideoCount = (int)(sizeof kAttractVideos / sizeof kAttractVideos[0]);

UISystem* SystemOf(UIObject* obj) { return ui_cast<UISystem*>(obj->GetRoot()); }

// Alpha stays 1, so a fade changes brightness and not transparency.
void SetGrey(Attributes& a, f32 level) {
    a.colour = {level, level, level, 1.0f};
    a.flags |= UIATTR_COLOUR;
}

void Show(UIObject* obj, bool bShow) {
    if (obj) {
        obj->SendMessage(bShow ? UIMSG_SHOW : UIMSG_HIDE);
    }
}

// The 2D quad both eyes and the bands are made of, with its UVs per corner.
void Quad(const QEVector4& colour, f32 xTopLeft, f32 xTopRight, f32 yTop, f32 xBottomLeft, f32 xBottomRight,
          f32 yBottom, f32 u0, f32 u1, f32 vTop, f32 vBottom) {
    // The corners go top left, top right, bottom left, bottom right, the order in which a strip of
    // four vertices forms two triangles that fill the quad.
    QEBegin(4);
    QESetColor(colour);
    QESetTexCoord1(u0, vTop);
    QESetPosition(xTopLeft, yTop, 0.0f);
    QESetTexCoord1(u1, vTop);
    QESetPosition(xTopRight, yTop, 0.0f);
    QESetTexCoord1(u0, vBottom);
    QESetPosition(xBottomLeft, yBottom, 0.0f);
    QESetTexCoord1(u1, vBottom);
    QESetPosition(xBottomRight, yBottom, 0.0f);
    QEEnd();
}

// Also undoes the lower music volume that the title's idle fade leaves behind. The game data must
// exist by now, as its pointer is used unchecked.
void SetSavedVolumes() {
    const GameSettings* s = GetGameData()->GetGameSettings();
    PXSound_SetMasterVolume(s->soundVolume, s->musicVolume);
    if (gb.pMusicBox) {
        gb.pMusicBox->SetMasterMusicVolume(s->musicVolume);
    }
}

} // namespace

RenderContext MenuImage_AlignedContext(const RenderContext& ctx, const UIImage& image) {
    RenderContext local(ctx, image.attributes);
    const Attributes& a = image.attributes;
    if (a.flags & UIATTR_ALIGNMENT) {
        const int ha = a.alignment & UIALIGN_HMASK;
        const int va = a.alignment & UIALIGN_VMASK;
        const f32 dy = va == UIALIGN_MIDDLE ? -a.height * 0.5f : va == UIALIGN_BOTTOM ? -a.height : 0.0f;
        const f32 dx = ha == UIALIGN_CENTRE ? -a.width * 0.5f : ha == UIALIGN_RIGHT ? -a.width : 0.0f;
        for (int i = 0; i < 3; i++) {
            // Moves the origin along the matrix's own axes, so the shift follows any scale or
            // rotation. A centred image 200 wide gives dx = -100; with an X axis of (2, 0, 0) the
            // translation moves by -200.
            local.matrix.m[12 + i] += dy * local.matrix.m[4 + i] + dx * local.matrix.m[i];
        }
    }
    return local;
}

// Opens a primitive that the caller fills with quads and must close with QEEndPrimitive.
void MenuImage_Begin(const UIImage& image, int kind, const Matrix& matrix) {
    int type = 0;
    if (image.pMaterial) {
        image.pMaterial->Use();
    } else {
        Material::UseNone(-1);
        type = QEPRIM_NO_MATERIAL;
    }
    QEPrimitive(kind | type, 0);
    QESetMatrix(matrix);
}

bool UIScreen_CameFrom(UIObject* screen, const char* id) {
    UISystem* system = SystemOf(screen);
    // With no previous screen, or one without an id, the answer is false.
    return system && system->pPrevious && system->pPrevious->id && Str_CompareIgnoreCase(system->pPrevious->id, id) == 0;
}

void Zu3Logo_SetLanguageTextures(Zu3Logo* logo) {
    if (!logo) {
        return;
    }
    const char* code = Translation_GetLanguageCode((TranslationLanguage)Translation_GetLanguage());
    char name[64];
    // A null code adds nothing, which leaves the plain name "Zu3_Logo_Top".
    snprintf(name, sizeof name, "Zu3_Logo_Top%s", code ? code : "");
    logo->SetZuLogoMat(name);
    snprintf(name, sizeof name, "Zu3_Logo_Bot%s", code ? code : "");
    logo->SetHUSKMat(name);
}

// ------------------------------------------------------------ copyright

void CopyrightScreen::Init() {
    UIScreen::Init();
    state = STATE_FADE_IN;
    timer = 0.0f;
}

void CopyrightScreen::OnEnter() {
    UIScreen::OnEnter();
    state = STATE_FADE_IN;
    timer = 0.0f;
    // Black from the start, so nothing shows at full brightness before the first Update.
    attributes.colour = {0.0f, 0.0f, 0.0f, 1.0f};
    attributes.flags |= UIATTR_COLOUR;
}

void CopyrightScreen::Update() {
    UIScreen::Update();
    switch (state) {
    case STATE_FADE_IN:
        // The timer is a fraction of the state's length, not seconds: at 1/60 s per update a 0.25
        // s fade gains about 0.067 each time and ends after some 15 updates.
        timer += gUpdateTimeDelta / kFadeInSeconds;
        if (timer < 1.0f) {
            SetGrey(attributes, timer);
        } else {
            SetGrey(attributes, 1.0f);
            state = STATE_HOLD;
            timer = 0.0f;
        }
        break;
    case STATE_HOLD:
        timer += gUpdateTimeDelta / kHoldSeconds;
        if (timer >= 1.0f) {
            state = STATE_FADE_OUT;
            timer = 0.0f;
        }
        break;
    default:
        // Tested before the timer moves on, so the update that reaches full black is followed by
        // another before the next screen is asked for.
        if (timer >= 1.0f) {
            if (UISystem* system = SystemOf(this)) {
                system->ChangeScreen("PublisherVideo");
            }
        }
        timer += gUpdateTimeDelta / kFadeOutSeconds;
        if (timer > 1.0f) {
            timer = 1.0f;
        }
        SetGrey(attributes, 1.0f - timer);
        break;
    }
}

// ------------------------------------------------------------- wobble

void WobbleImage::Init() {
    UIImage::Init();
    phase = 0.0f;
    bArrived = 0;
}

void WobbleImage::Update() {
    UIImage::Update();
    phase += 8.0f * gUpdateTimeDelta;
    // At 8 radians a second a full ripple takes about 0.79 s. Taking off one turn keeps the value
    // small without a jump in the sine.
    if (phase > kTwoPi) {
        phase -= kTwoPi;
    }
    // The fade-in takes two seconds. Once alpha is 1 this block is skipped, so bArrived is raised
    // once for each showing.
    if (bVisible && attributes.colour.w < 1.0f) {
        attributes.colour.w += 0.5f * gUpdateTimeDelta;
        if (attributes.colour.w >= 1.0f) {
            attributes.colour.w = 1.0f;
            bArrived = 1;
        }
    }
}

int WobbleImage::Message(UIMessage* msg) {
    if (msg->id == UIMSG_HIDE) {
        bArrived = 0;
    } else if (msg->id == UIMSG_SHOW) {
        attributes.colour.w = 0.0f;
        attributes.flags |= UIATTR_COLOUR;
        bArrived = 0;
    }
    return UIImage::Message(msg);
}

float WobbleImage::Offset(int j) const {
    // The swing shrinks as the image fades in: 50 units at alpha 0, 5 at alpha 1, so it keeps
    // rippling gently after it has arrived. The 16 steps between edges add up to about 15.7
    // radians, two and a half waves from top to bottom.
    return (1.0f - 0.9f * attributes.colour.w) * 50.0f * sinf(phase + (float)j * 0.9817477f);
}

void WobbleImage::Draw(const RenderContext& ctx) {
    const RenderContext local = MenuImage_AlignedContext(ctx, *this);
    MenuImage_Begin(*this, QEPRIM_TRIANGLESTRIP, local.matrix);
    const f32 w = attributes.width;
    const f32 h = attributes.height;
    for (int k = 0; k < BANDS; k++) {
        const f32 t0 = (f32)k / (f32)BANDS;
        const f32 t1 = (f32)(k + 1) / (f32)BANDS;
        // A band's lower edge uses the same offset as the next band's upper edge, so the strips
        // join without gaps.
        const f32 o0 = Offset(k);
        const f32 o1 = Offset(k + 1);
        Quad(local.colour, o0, w + o0, h * t0, o1, w + o1, h * t1, uLeft, uRight, vBottom * t0, vBottom * t1);
    }
    QEEndPrimitive();
}

// --------------------------------------------------------------- logo

void Zu3Logo::Init() {
    UIContainer::Init();
    logoImage = nullptr;
    subtitle = nullptr;
    bPopping = 0;
    bSubtitleWasArrived = 0;
    bSubtitleJustArrived = 0;
}

void Zu3Logo::Resolve() {
    UIContainer::Resolve();
    logoImage = ui_cast<UIImage*>(FindChild("Img_ZCZ"));
    subtitle = ui_cast<WobbleImage*>(FindChild("Img_HUSK"));
}

int Zu3Logo::Message(UIMessage* msg) {
    if (msg->id == UIMSG_SHOW) {
        bPopping = 0;
        if (logoImage) {
            logoImage->attributes.scale = 1.0f;
            logoImage->attributes.flags |= UIATTR_SCALE;
        }
        if (subtitle) {
            // The show message sets the subtitle's alpha to 0 and clears bArrived, so both are
            // overwritten after it and not before.
            subtitle->SendMessage(UIMSG_SHOW);
            subtitle->attributes.colour.w = 1.0f;
            subtitle->bArrived = 1;
        }
        bSubtitleWasArrived = 1;
        // Holds until the next Update, which clears it because bSubtitleWasArrived is already 1.
        bSubtitleJustArrived = 1;
    } else if (msg->id == UIMSG_RESET) {
        // Scale 0 with bPopping set lets Update grow the logo from nothing; the subtitle stays
        // hidden until the logo has settled.
        bPopping = 1;
        if (logoImage) {
            logoImage->attributes.scale = 0.0f;
            logoImage->attributes.flags |= UIATTR_SCALE;
        }
        if (subtitle) {
            subtitle->SendMessage(UIMSG_HIDE);
        }
        bSubtitleWasArrived = 0;
        bSubtitleJustArrived = 0;
    }
    return UIContainer::Message(msg);
}

void Zu3Logo::Update() {
    UIContainer::Update();
    if (logoImage) {
        f32& scale = logoImage->attributes.scale;
        if (bPopping) {
            // Growing at 1.5 a second, the logo passes 1.1 after about 0.73 s, then shrinks back
            // to 1 in roughly 0.07 s.
            if (scale < 1.1f) {
                scale += 1.5f * gUpdateTimeDelta;
            }
            if (scale > 1.1f) {
                bPopping = 0;
            }
        } else if (scale > 1.0f) {
            scale -= 1.5f * gUpdateTimeDelta;
            if (scale < 1.0f) {
                scale = 1.0f;
                Show(subtitle, true); // its fade-in starts
            }
        }
    }
    const u8 bArrived = subtitle ? subtitle->bArrived : 0;
    // True only in the Update where bArrived turns from 0 to 1; the title reads it as its signal
    // to go on.
    bSubtitleJustArrived = bArrived && !bSubtitleWasArrived;
    bSubtitleWasArrived = bArrived;
}

namespace {

void SetTexture(UIImage* image, const char* texture) {
    if (!image) {
        return;
    }
    // The image holds an entry in the string table, so the old name is given back before its
    // pointer is overwritten.
    UIStringTable_Remove(image->textureName);
    image->textureName = UIStringTable_Add(texture);
}

} // namespace

void Zu3Logo::SetZuLogoMat(const char* texture) { SetTexture(logoImage, texture); }
void Zu3Logo::SetHUSKMat(const char* texture) { SetTexture(subtitle, texture); }
float Zu3Logo::GetSineCounter() const { return subtitle ? subtitle->phase : 0.0f; }
// Lets another logo take over the ripple where this one stands, so that the subtitle does not jump
// between screens.
void Zu3Logo::SetSineCounter(float p) {
    if (subtitle) {
        subtitle->phase = p;
    }
}

// --------------------------------------------------------------- eyes

void BlinkingEyeImage::Init() {
    UIImage::Init();
    for (Eyelid& lid : lids) {
        lid = {8.0f, 0.0f, 1, 1.0f, 1.0f};
    }
    blinkCount = 0;
    blinksBeforeMove = 3;
    ownIndex = -1;
    for (UIObject*& s : siblings) {
        s = nullptr;
    }
}

void BlinkingEyeImage::Resolve() {
    UIImage::Resolve();
    ownIndex = -1;
    for (int i = 0; i < SIBLINGS; i++) {
        char name[16];
        snprintf(name, sizeof name, "Img_Eyes%02d", i);
        siblings[i] = pParent ? pParent->FindChild(name) : nullptr;
        // Siblings are matched by id to find this pair's own slot. With no parent or no match
        // ownIndex stays -1, and the middle rectangle is then not tested.
        if (siblings[i] && id && siblings[i]->id && Str_CompareIgnoreCase(siblings[i]->id, id) == 0) {
            ownIndex = i;
        }
    }
}

bool BlinkingEyeImage::BlinkingEyeIsNear() const {
    const f32 x = attributes.position.x;
    const f32 y = attributes.position.y;
    // The full scaled width is used as the reach to each side, so the square tested is twice as
    // wide as the pair and leaves a margin around it.
    const f32 h = attributes.width * attributes.scale;
    for (int i = 0; i < SIBLINGS; i++) {
        if (i == ownIndex) {
            if (x > 100.0f && x < 540.0f && y > 100.0f && y < 412.0f) {
                return true;
            }
            continue;
        }
        const UIObject* other = siblings[i];
        if (!other || other == this) {
            continue; // a missing pair takes no room
        }
        const f32 s = other->attributes.width * other->attributes.scale;
        const f32 ox = other->attributes.position.x;
        const f32 oy = other->attributes.position.y;
        const f32 px[5] = {x, x - h, x + h, x - h, x + h};
        const f32 py[5] = {y, y - h, y - h, y + h, y + h};
        for (int p = 0; p < 5; p++) {
            // Tests the own centre and four corners against the other square; touching edges do
            // not count. With a reach of 64 for both, a pair at (600, 200) has a corner at (536,
            // 264), which lies inside the square of a pair at (500, 210), so the place is refused.
            if (px[p] > ox - s && px[p] < ox + s && py[p] > oy - s && py[p] < oy + s) {
                return true;
            }
        }
    }
    return false;
}

// A layout with no free place would search for ever: after
// MAX_PLACE_TRIES the last place drawn is taken.
void BlinkingEyeImage::PickPlace() {
    attributes.flags |= UIATTR_POSITION;
    for (int tries = 0; tries < MAX_PLACE_TRIES; tries++) {
        attributes.position.x = QERand_Float(-44.0f, 684.0f);
        attributes.position.y = QERand_Float(40.0f, 472.0f);
        if (!BlinkingEyeIsNear()) {
            break;
        }
    }
}

int BlinkingEyeImage::Message(UIMessage* msg) {
    if (msg->id == UIMSG_SHOW) {
        PickPlace();
        attributes.scale = QERand_Float(0.8f, 1.5f);
        attributes.flags |= UIATTR_SCALE;
        Eyelid& l = lids[0];
        Eyelid& r = lids[1];
        l.bOpening = 1;
        l.speed = QERand_Float(8.0f, 10.0f);
        l.delay = QERand_Float(0.0f, 1.5f);
        l.opening = 0.0f;
        l.maxOpening = attributes.width * QERand_Float(0.9f, 1.1f);
        r.bOpening = 1;
        // The right lid's values are the left's with a small spread, so the eyes move almost
        // together but not in lockstep.
        r.speed = l.speed * QERand_Float(0.975f, 1.025f);
        r.delay = l.delay * QERand_Float(0.975f, 1.025f);
        r.opening = 0.0f;
        r.maxOpening = l.maxOpening * QERand_Float(0.9f, 1.1f);
        // Counted afresh for each place; Update sends the next show message when blinkCount
        // reaches it.
        blinksBeforeMove = QERand_Int(1, 4);
        blinkCount = 0;
    }
    return UIImage::Message(msg);
}

void BlinkingEyeImage::Update() {
    UIImage::Update();
    if (!bVisible) {
        return;
    }
    for (Eyelid& lid : lids) {
        // A lid waits out its delay first. In the update where the delay drops below zero it
        // already moves by a full step.
        if (lid.delay > 0.0f) {
            lid.delay -= gUpdateTimeDelta;
            if (lid.delay >= 0.0f) {
                continue;
            }
            lid.delay = 0.0f;
        }
        // With maxOpening 60, speed 8 and 1/60 s the step is 8 units, so the eye opens in 8
        // updates, the last one clamped.
        const f32 step = lid.maxOpening * lid.speed * gUpdateTimeDelta;
        if (lid.bOpening) {
            lid.opening = lid.opening + step < lid.maxOpening ? lid.opening + step : lid.maxOpening;
        } else {
            lid.opening = lid.opening - step > 0.0f ? lid.opening - step : 0.0f;
        }
    }
    Eyelid& l = lids[0];
    Eyelid& r = lids[1];
    // Both lids must have finished before either turns round, so the faster one waits and the pair
    // cannot drift apart.
    if (!l.bOpening && !r.bOpening && l.opening <= 0.0f && r.opening <= 0.0f) {
        l.bOpening = r.bOpening = 1;
        l.delay = QERand_Float(0.0f, 0.1f);
        r.delay = l.delay * QERand_Float(0.975f, 1.025f);
        // Sent after the new delays are set, because the show message replaces them, resets
        // blinkCount and moves the pair while its eyes are shut.
        if (++blinkCount == blinksBeforeMove) {
            SendMessage(UIMSG_SHOW);
        }
    } else if (l.bOpening && r.bOpening && l.opening >= l.maxOpening && r.opening >= r.maxOpening) {
        l.bOpening = r.bOpening = 0;
        // The eyes stay open for 1 to 2.5 seconds before they close.
        l.delay = QERand_Float(1.0f, 2.5f);
        r.delay = l.delay * QERand_Float(0.975f, 1.025f);
    }
}

void BlinkingEyeImage::Draw(const RenderContext& ctx) {
    const RenderContext local(ctx, attributes);
    MenuImage_Begin(*this, QEPRIM_TRIANGLESTRIP, local.matrix);
    const f32 half = attributes.width * 0.5f;
    const f32 hl = lids[0].opening * 0.5f;
    const f32 hr = lids[1].opening * 0.5f;
    // Half of uRight is the texture's middle only while uLeft is 0.
    const f32 uMid = uRight * 0.5f;
    // The position is the centre of the pair, and only the height follows the lids: width 64 and
    // opening 40 put the left eye at x -32 to 0 and y -20 to 20.
    Quad(local.colour, -half, 0.0f, -hl, -half, 0.0f, hl, uLeft, uMid, vTop, vBottom);
    Quad(local.colour, 0.0f, half, -hr, 0.0f, half, hr, uMid, uRight, vTop, vBottom);
    QEEndPrimitive();
}

// -------------------------------------------------------------- title

void TitleScreen::Init() {
    UIScreen::Init();
    idleTimer = 0.0f;
    blinkTimer = 0.0f;
    // Zeroed here and not in OnEnter, so the cycle of videos goes on across visits to the title.
    videoCounter = 0;
    bReady = 0;
    bToVideo = 0;
    pressStart = nullptr;
    logo = nullptr;
    for (BlinkingEyeImage*& e : eyes) {
        e = nullptr;
    }
}

void TitleScreen::Resolve() {
    UIScreen::Resolve();
    pressStart = FindChild("PressStart");
    logo = ui_cast<Zu3Logo*>(FindChild("Zu3Logo"));
    for (int i = 0; i < EYES; i++) {
        char name[16];
        snprintf(name, sizeof name, "Img_Eyes%02d", i);
        eyes[i] = ui_cast<BlinkingEyeImage*>(FindChild(name));
    }
    // The fades write only the colour values and rely on this flag being set.
    attributes.flags |= UIATTR_COLOUR;
    Zu3Logo_SetLanguageTextures(logo);
}

void TitleScreen::ShowEyes(bool bShow) {
    for (BlinkingEyeImage* e : eyes) {
        Show(e, bShow);
    }
}

void TitleScreen::OnEnter() {
    UIScreen::OnEnter();
    idleTimer = 0.0f;
    // Starts full, so "PressStart", hidden below, appears in the first update that finds the
    // screen ready instead of a second later.
    blinkTimer = 1.0f;
    bToVideo = 0;
    Controls_SetGlobalInput(INPUT_ANYPAD);
    Show(pressStart, false);
    MusicManager::PlayMusic("MainMenu", nullptr);
    SetSavedVolumes();
    attributes.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    // Coming back from the menu, the logo is shown complete and START counts at once.
    if (UIScreen_CameFrom(this, "MainMenu")) {
        Show(logo, true);
        ShowEyes(true);
        bReady = 1;
    } else {
        if (logo) {
            logo->SendMessage(UIMSG_RESET);
        }
        ShowEyes(false);
        bReady = 0;
    }
}

void TitleScreen::OnExit() {
    UIScreen::OnExit();
    // The music stops only for a video; on the way to the main menu it plays on.
    if (bToVideo) {
        PXSound_StopMusic(0.0f);
    }
}

bool TitleScreen::UpdateIdle() {
    idleTimer += gUpdateTimeDelta;
    // Counts from entry: no press sets idleTimer back, only entering the screen again does.
    if (idleTimer < kAttractSeconds) {
        return false;
    }
    UISystem* system = SystemOf(this);
    UIInputTracker* input = UIInput(-1);
    for (int slot = 4; slot <= 15; slot++) {
        // Once the fade has begun, a press in these slots asks for the title again, whose OnEnter
        // restores colour, volume and timer.
        if (slot != 8 && input->WasPressed(slot)) {
            if (system) {
                system->ChangeScreen("Title");
            }
            return true;
        }
    }
    QEVector4& c = attributes.colour;
    if (c.x >= 0.0f && c.x <= 1.0f) {
        const f32 saved = GetGameData()->GetGameSettings()->musicVolume;
        // The music follows the fade but is not raised above the saved volume: with 0.6 saved, it
        // starts to drop once red is below 0.6.
        PXSound_SetMasterMusicVolume(saved < c.x ? saved : c.x);
    }
    for (f32* channel : {&c.x, &c.y, &c.z}) {
        *channel = *channel - gUpdateTimeDelta > 0.0f ? *channel - gUpdateTimeDelta : 0.0f;
    }
    if (c.x <= 0.0f && c.y <= 0.0f && c.z <= 0.0f) {
        // Set before the change is requested, so that OnExit finds it whenever it runs.
        bToVideo = 1;
        if (system) {
            system->ChangeScreen(kAttractVideos[videoCounter % kAttractVideoCount]);
        }
        videoCounter++;
    }
    // False even when a video was asked for, so Update still looks at START, and a press there
    // clears bToVideo.
    return false;
}

void TitleScreen::Update() {
    UIScreen::Update();
    if (gb.lostControllerDevice != -1) {
        FrontEnd_ForgetLostController(); // a pulled pad does not freeze the title
    }
    if (UpdateIdle()) {
        return;
    }
    if (logo && logo->bSubtitleJustArrived) {
        ShowEyes(true);
        bReady = 1;
    }
    if (!bReady) {
        return;
    }
    // Any pad may be listened to until now, but only the first one opens the menu; from here on
    // the input is bound to it.
    if (Controls_PressedAnyDevice(ZU_START) == INPUT_PAD0) {
        Controls_SetGlobalInput(INPUT_PAD0);
        bToVideo = 0;
        UISound_Play(UISOUND_SELECT);
        UISystem* system = SystemOf(this);
        if (system) {
            UIContainer* menu = ui_cast<UIContainer*>(system->FindChild("MainMenu"));
            Zu3Logo* menuLogo = menu ? ui_cast<Zu3Logo*>(menu->FindChild("Zu3Logo")) : nullptr;
            if (logo && menuLogo) {
                menuLogo->SetSineCounter(logo->GetSineCounter());
            }
            system->PushScreen("MainMenu");
        }
        return;
    }
    blinkTimer += gUpdateTimeDelta;
    if (blinkTimer >= 1.0f) {
        // Subtracting keeps the remainder, so the one-second blink does not drift: 1.02 carries on
        // from 0.02.
        blinkTimer -= 1.0f;
        if (pressStart) {
            Show(pressStart, !pressStart->bVisible);
        }
    }
}
