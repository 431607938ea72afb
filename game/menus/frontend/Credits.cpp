/*
 * Lays the credits file out afresh each frame from one scroll distance, over a wall of two moving
 * segments that are swapped with three spares. The screen works alone in a UI system; when the
 * text has gone by, its Draw asks that system to pop it. The prop owns such a system with its own
 * string table and view, and hands the game's pause state two plain functions that reach it
 * through a static pointer. Once its UpdateUI finds no current screen, it resumes the game and
 * sends the end event.
 */
#include "game/menus/frontend/Credits.h"

#include <cstdio>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEFont.h"
#include "engine/render/View.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "game/flow/audio/MusicManager.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/Tools.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/menus/pause/PauseMenu.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(CreditsScreen, "CreditsScreen", &UIScreen::descriptor);

// The pause state takes plain functions with no user pointer, so they find their prop here.
CreditsProp* CreditsProp::pCurrentCreditsProp = nullptr;

namespace {

const char kTrack[] = "music_credits";
// The platform's code: lines masked for other platforms are left out.
const char kPlatformMask[] = "GC";
// Same index as WallSegment::art: corner j is the material through which art[j] is shown.
const char* const kCornerNames[CreditsScreen::SPOTS] = {"CreditsCaveArtTL", "CreditsCaveArtTR", "CreditsCaveArtBR",
                                                        "CreditsCaveArtBL"};
const char* const kRockArtNames[CreditsScreen::ROCK_ART] = {"Fe_999_Rockart_01", "Fe_999_Rockart_02",
                                                            "Fe_999_Rockart_03", "Fe_999_Rockart_04"};
const float kHeadingGap = 70.0f;
const float kTitleGap = 40.0f;
const float kImageGap = 70.0f;
const float kTextCentre = 320.0f;
const float kTextWidth = 544.0f;
const u32 kShadowColour = 0x80000000u;
const u32 kTextColour = 0x80808080u;
const int kStringBackInGame = 54;
// The wall's picks draw from a sequence of their own: the pause menu loads
// this screen with every level, and a share of the level's random numbers
// would move everything else that draws from them (the rain, the grass,
// the collectables' scatter) and with it every recorded replay.
s32 sArtSeed = 0x5EED;
const int kStringBackMenus = 55;

// The credits file in order: each top line, and after a section header the
// lines of its section.
struct CreditsCursor {
    QEIni* ini;
    QEIniLine* section;
    QEIniLine* line;

    // Has to come before Next and return a line: Next reads the current line without a null test.
    QEIniLine* First() {
        section = nullptr;
        line = ini->GetFirstLine();
        return line;
    }
    // Goes one level deep. A "Title" section with two lines, followed by a "Person" section, gives
    // the Title header, its two lines, then the Person header. A header without lines is followed
    // by the next top line.
    QEIniLine* Next() {
        if (!section && line->GetSectionName()) {
            if (QEIniLine* sub = ini->GetSubLine(line)) {
                section = line;
                return line = sub;
            }
        }
        line = ini->GetNextLine(line);
        // The section has run out: go on behind its header, which was kept for this.
        if (!line && section) {
            line = ini->GetNextLine(section);
            section = nullptr;
        }
        return line;
    }
};

// Accepts null because the wall's containers are looked up by name and may not be in the screen
// file.
void SetY(UIObject* o, float y) {
    if (o) {
        o->attributes.position.y = y;
        o->attributes.flags |= UIATTR_POSITION;
    }
}

struct DrawState {
    QEFont* font;
};

// The LineVisitor that Draw passes to Layout; user has to be a DrawState. The shadow is drawn
// first, two units right and down, so that the text covers it.
void DrawLine(void* user, const char* text, float y, float scale) {
    QEFont* font = ((DrawState*)user)->font;
    if (!font) {
        return;
    }
    const float height = CreditsScreen::LINE_HEIGHT * scale;
    font->DrawString2dWrapped(text, kTextCentre + 2.0f, y + 2.0f, kTextWidth, height, scale, 1, kShadowColour);
    font->DrawString2dWrapped(text, kTextCentre, y, kTextWidth, height, scale, 1, kTextColour);
}

} // namespace

// ------------------------------------------------------------------ screen

void CreditsScreen::Init() {
    UIScreen::Init();
    for (WallSegment& s : segments) {
        s.container = nullptr;
        for (Material*& m : s.art) {
            m = nullptr;
        }
    }
    for (Material*& m : cornerMaterials) {
        m = nullptr;
    }
    for (Material*& m : rockArt) {
        m = nullptr;
    }
    for (UIContainer*& c : spareSegments) {
        c = nullptr;
    }
    pBlankMaterial = nullptr;
    numImages = 0;
    images = nullptr;
    char name[32];
    snprintf(name, sizeof name, "credits%s.ini",
             Translation_GetLanguageCode((TranslationLanguage)Translation_GetLanguage()));
    pIni = QE_NEW QEIni;
    if (!pIni->Init(name, 0, kPlatformMask)) {
        OSReport("credits: no %s; only the wall scrolls by\n", name);
    }
    scroll = 0.0f;
    pFont = QEFont::Create("Font_Arial");
    pHelpPrompt = nullptr;
    pPromptBG = nullptr;
}

// Frees the images array but not the pictures in it, which were only looked up in the screen's
// tree.
void CreditsScreen::Deinit() {
    ::operator delete(images);
    images = nullptr;
    numImages = 0;
    if (pFont) {
        pFont->Destroy();
        pFont = nullptr;
    }
    if (pIni) {
        pIni->Deinit();
        delete pIni;
        pIni = nullptr;
    }
    UIScreen::Deinit();
}

// Fills the lookups that the other methods use, and may run again, since it drops the old images
// array first. The wall's positions are segment middles: 784.5 is half of 1569, so the first
// segment covers 0 to 1569 and the second begins where it ends.
void CreditsScreen::Resolve() {
    UIScreen::Resolve();
    segments[0].container = ui_cast<UIContainer*>(FindChild("Cntr_WallSegment00"));
    segments[1].container = ui_cast<UIContainer*>(FindChild("Cntr_WallSegment01"));
    SetY(segments[0].container, SEGMENT_START_Y);
    SetY(segments[1].container, SEGMENT_START_Y + SEGMENT_HEIGHT);
    for (int i = 0; i < SPARES; i++) {
        char name[24];
        // The spares are numbered on from the two segments in use: 02, 03 and 04.
        snprintf(name, sizeof name, "Cntr_WallSegment%.2d", i + 2);
        spareSegments[i] = ui_cast<UIContainer*>(FindChild(name));
        SetY(spareSegments[i], SEGMENT_START_Y + 2.0f * SEGMENT_HEIGHT);
    }
    ::operator delete(images);
    images = nullptr;
    numImages = 0;
    if (UIContainer* list = ui_cast<UIContainer*>(FindChild("Images"))) {
        numImages = list->GetChildCount();
        images = QEHeap_NewZeroedArray<UIImage*>(numImages);
        // With the count at zero, PlaceImages never indexes the null array.
        if (!images) {
            numImages = 0;
        }
        for (int i = 0; i < numImages; i++) {
            images[i] = ui_cast<UIImage*>(list->GetChild(i)); // null for what is no picture
        }
    }
    pHelpPrompt = ui_cast<UIContainer*>(FindChild("HelpPrompt"));
    pPromptBG = FindChild("PromptBG");
    if (UIText* back = pHelpPrompt ? ui_cast<UIText*>(pHelpPrompt->FindChild("Back")) : nullptr) {
        back->UseText(nullptr);
        // Chosen once, when the screen is resolved; a later change of game state does not alter
        // the prompt.
        back->stringId = gGMState.currState == GAMESTATE_IN_GAME ? kStringBackInGame : kStringBackMenus;
    }
}

// Only the first ROCK_ART of the PICKS slots hold a material, so a draw of 0 to 3 gives art and 4
// to 15 gives null, an empty spot. Spots draw independently, so one picture can appear twice in a
// segment. The pointers are borrowed from rockArt.
void CreditsScreen::PickArt(WallSegment* segment) {
    for (Material*& m : segment->art) {
        m = rockArt[QERand_Int(&sArtSeed, 0, PICKS)];
    }
}

void CreditsScreen::LoadResources() {
    UIContainer::LoadResources();
    for (int i = 0; i < SPOTS; i++) {
        cornerMaterials[i] = Material::Create(kCornerNames[i]);
    }
    for (int i = 0; i < ROCK_ART; i++) {
        rockArt[i] = Material::Create(kRockArtNames[i]);
    }
    pBlankMaterial = Material::Create("blank_square");
    // The picks copy pointers out of rockArt, so they come after it is loaded; earlier they would
    // all be null.
    PickArt(&segments[0]);
    PickArt(&segments[1]);
}

void CreditsScreen::FreeResources() {
    // The corners are written out one by one, so this list has to change along with SPOTS.
    Material** owned[] = {&pBlankMaterial, &cornerMaterials[0], &cornerMaterials[1], &cornerMaterials[2],
                          &cornerMaterials[3]};
    for (Material** m : owned) {
        if (*m) {
            (*m)->Destroy();
            *m = nullptr;
        }
    }
    for (Material*& m : rockArt) {
        if (m) {
            m->Destroy();
            m = nullptr;
        }
    }
    // These point at the rock art destroyed above, so they are cleared without a second Destroy.
    for (WallSegment& s : segments) {
        for (Material*& m : s.art) {
            m = nullptr;
        }
    }
    UIContainer::FreeResources();
}

void CreditsScreen::OnEnter() {
    UIScreen::OnEnter();
    scroll = 0.0f; // the text starts again at the bottom; the wall goes on where it was
    MusicManager::PlayMusic(kTrack, nullptr);
}

void CreditsScreen::OnExit() {
    UIScreen::OnExit();
    MusicManager::StopMusic(kTrack, nullptr);
    MusicManager::PlayMusic(1);
}

// Moves text and wall by the same step, 40 units a second, so the text seems fixed to the rock.
// The text scrolls on even when the wall is missing.
void CreditsScreen::Update() {
    UIScreen::Update();
    const float step = SCROLL_SPEED * gUpdateTimeDelta;
    scroll += step;
    UIContainer* upper = segments[0].container;
    if (!upper) {
        return;
    }
    upper->attributes.position.y -= step;
    // Placed from the upper segment and not moved by its own step, so no gap can build up between
    // the two.
    SetY(segments[1].container, upper->attributes.position.y + SEGMENT_HEIGHT);
    // At -784.5 the segment's lower edge is at 0, so nothing of it is left on the screen. One
    // segment takes about 39 seconds to pass.
    if (upper->attributes.position.y >= -SEGMENT_START_Y) {
        return;
    }
    // The upper segment has left the top: the one below moves up with its
    // art, and a spare chosen at random comes in below.
    const int r = QERand_Int(&sArtSeed, 0, SPARES);
    UIContainer* incoming = spareSegments[r];
    // The outgoing container takes the place of the chosen spare, so the containers keep
    // circulating. The incoming one was read out first, so a segment never follows itself
    // directly.
    spareSegments[r] = upper;
    segments[0] = segments[1];
    segments[1].container = incoming;
    // New art is picked while the segment is still below the screen, so the change is not seen.
    PickArt(&segments[1]);
    if (segments[0].container) {
        // A container that was retired earlier still has its position above the screen and has to
        // be moved below.
        SetY(incoming, segments[0].container->attributes.position.y + SEGMENT_HEIGHT);
    }
}

// Both segments share the four corner materials, so each one's art is set just before its own
// draw. Setting both first would show the second segment's art on both.
void CreditsScreen::DrawWall(const RenderContext& ctx) {
    for (WallSegment& s : segments) {
        if (!s.container) {
            continue;
        }
        // The spots' materials show this segment's art for its draw; the
        // redirect is the texture alias, which the draw uses in place of
        // the material's own picture.
        for (int j = 0; j < SPOTS; j++) {
            Material* corner = cornerMaterials[j];
            if (!corner) {
                continue;
            }
            Material* art = s.art[j] ? s.art[j] : pBlankMaterial;
            if (art && art != corner) {
                corner->SetTextureAlias(art);
            } else {
                corner->SetTextureAlias((Texture*)nullptr);
            }
            // An empty spot gets zero alpha as well as the blank picture.
            corner->colour[3] = s.art[j] ? 1.0f : 0.0f;
        }
        s.container->Draw(ctx);
        // Puts the corners back to their own picture and full alpha, so that no alias to rock art
        // outlives the draw.
        for (Material* corner : cornerMaterials) {
            if (corner) {
                corner->SetTextureAlias((Texture*)nullptr);
                corner->colour[3] = 1.0f;
            }
        }
    }
}

// Places every picture whose id matches, one below the other, ignoring case; a null id places
// none. With no context y still advances, so a walk that only measures gives the same result as
// one that draws. A picture 130 high moves y on by 200.
void CreditsScreen::PlaceImages(const char* id, float* y, const RenderContext* ctx) {
    for (int i = 0; i < numImages && id; i++) {
        UIImage* image = images[i];
        if (!image || !image->id || Str_CompareIgnoreCase(image->id, id) != 0) {
            continue;
        }
        image->attributes.position.x = kTextCentre;
        image->attributes.position.y = *y;
        image->attributes.position.z = 0.0f;
        image->attributes.flags |= UIATTR_POSITION;
        if (ctx) {
            image->Draw(*ctx);
        }
        *y += kImageGap + image->attributes.height;
    }
}

// Keeps no state between frames: all positions follow from scroll. At a scroll of 100, y starts at
// 412; a Title header moves it to 452, its line is shown there at scale 1.25 and takes 42.5, and a
// Person line follows at 494.5. A scale stays in force until another header sets it, and an Image
// header leaves it alone.
float CreditsScreen::Layout(LineVisitor visit, void* user, const RenderContext* ctx, bool* pbEnd) {
    float y = START_Y - scroll;
    float scale = 1.0f;
    CreditsCursor cursor = {pIni, nullptr, nullptr};
    QEIniLine* line = pIni ? cursor.First() : nullptr;
    while (line) {
        if (const char* section = line->GetSectionName()) {
            if (Str_CompareIgnoreCase(section, "Heading") == 0) {
                y += kHeadingGap;
                scale = 1.5f;
            } else if (Str_CompareIgnoreCase(section, "Title") == 0) {
                y += kTitleGap;
                scale = 1.25f;
            } else if (Str_CompareIgnoreCase(section, "Person") == 0) {
                scale = 1.0f;
            } else if (Str_CompareIgnoreCase(section, "Image") == 0) {
                // The id is taken off the cursor here, so it is not shown as a line of text.
                line = cursor.Next(); // the picture's id; at the end of the file nothing is placed
                if (!line) {
                    break;
                }
                PlaceImages(line->GetFieldName(), &y, ctx);
            }
        } else if (const char* text = line->GetFieldName()) {
            if (y > BAND_TOP && y < BAND_BOTTOM && visit) {
                visit(user, text, y, scale);
            }
            y += LINE_HEIGHT * scale; // drawn or not, a line takes its room
        }
        if (y > BAND_BOTTOM) {
            // Leaves line set, which reports the end as not reached.
            break; // the rest lies below the screen
        }
        line = cursor.Next();
    }
    if (pbEnd) {
        *pbEnd = line == nullptr;
    }
    return y;
}

// Draws the parts by hand and does not call the base class, because order matters: wall, then text
// and pictures, then the prompt on top. The spare segments are left out this way.
void CreditsScreen::Draw(const RenderContext& ctx) {
    DrawWall(ctx);
    DrawState state = {pFont};
    bool bEnd = false;
    const float y = Layout(DrawLine, &state, &ctx, &bEnd);
    // Both tests are needed: y is below the last line only if the walk got to the end. Without any
    // lines y is 512 - scroll, so the screen closes once scroll passes 552, after about 13.8
    // seconds.
    if (bEnd && y < BAND_TOP) {
        // Sent every frame until the screen has left; the system ignores
        // the repeats.
        GetRoot()->SendMessage(UIMSG_POP_SCREEN);
    }
    if (pPromptBG) {
        pPromptBG->Draw(ctx);
    }
    if (pHelpPrompt) {
        pHelpPrompt->Draw(ctx);
    }
}

// ------------------------------------------------------------------ prop

void CreditsProp::Init() {
    QEProp::Init();
    pCurrentCreditsProp = this;
    onFinish.Clear();
    on100Percent.Clear();
    creditsView = QE_NEW View;
    creditsView->Init();
    creditsView->SetFogPlanes(0.0f, 0.0f);
    creditsView->SetProjection(1.0471976f, 300.0f, 100000.0f);
    pCreditsStrings = QE_NEW UIStringTable;
    pCreditsStrings->Init(STRING_CAPACITY);
    // The current string table is global. The prop's own is current while its screen file loads,
    // and the previous one is put back afterwards; UpdateUI and Deinit do the same.
    UIStringTable* previous = UIStringTable_SetCurrent(pCreditsStrings);
    pCreditsSystem = (UISystem*)UISystem::descriptor.CreateInstance();
    // Registered before the load so that the screen file can name this class.
    UIObjectDescriptor::Register(&CreditsScreen::descriptor);
    if (pCreditsSystem && pCreditsSystem->Load("CreditsScreen.ui", nullptr)) {
        pCreditsSystem->Resolve();
        pCreditsSystem->LoadResources();
    } else {
        OSReport("credits prop: CreditsScreen.ui cannot be loaded; the credits show nothing\n");
    }
    UIStringTable_SetCurrent(previous);
}

bool CreditsProp::LoadLine(QEIniLine* line) {
    // The first taker wins: a line the base class accepts is not offered to the two events.
    return QEProp::LoadLine(line) || onFinish.LoadLine(line, "onFinish") || on100Percent.LoadLine(line, "on100Percent");
}

void CreditsProp::Message(QEMessage* message) {
    // Testing bPaused keeps the credits from opening over the pause menu or starting again while
    // they run.
    if (message->id == MSG_FUNCTION_ON && !gb.bPaused && pCreditsSystem) {
        pCreditsSystem->PushScreen("Scr_Credits");
        gb.SetGamePaused(true, UpdateCreditsUI, DrawCreditsUI, PAUSE_OWNER_CREDITS);
        PXSound_StopAll();
        if (PXInput* global = gb.inputs.pGlobalInput) {
            UIControls_SetDevice(global->device);
        }
        UIInput(-1)->Reset();
    }
    // The base class gets the message in any case, also when the credits were started by it.
    QEProp::Message(message);
}

// Called while the game is paused for the credits. It returns true while a screen is up; otherwise
// it ends the pause and sends the event. If the screen could not be pushed, that happens on the
// first call, so the level still gets its event.
bool CreditsProp::UpdateUI() {
    if (pCreditsSystem) {
        UIStringTable* previous = UIStringTable_SetCurrent(pCreditsStrings);
        pCreditsSystem->Update();
        UIStringTable_SetCurrent(previous);
        if (pCreditsSystem->GetCurrentScreen()) {
            return true;
        }
    }
    // Hands the pause functions back to the pause menu; otherwise the next pause would still call
    // the credits.
    gb.SetGamePaused(false, PauseMenu_Update, PauseMenu_Draw, PAUSE_OWNER_PAUSE_MENU);
    if (PXInput* global = gb.inputs.pGlobalInput) {
        // Keeps the press that closed the credits from acting in the level.
        global->Reset();
    }
    SendEndEvent(GetGameData()->GetGameCompletePercent());
    return false;
}

void CreditsProp::SendEndEvent(int percent) {
    if (percent == 100) {
        on100Percent.Send(this);
    } else {
        onFinish.Send(this);
    }
}

// The credits have their own view, so the current view and the orthographic setting are noted and
// put back for whatever draws next. The wide screen setting is read at each draw.
void CreditsProp::DrawUI() {
    if (!creditsView || !pCreditsSystem) {
        return;
    }
    Tools_EnableWideScreen(creditsView, GetGameData()->GetGameSettings()->bWideScreen != 0);
    View* previous = View::GetCurrent();
    creditsView->Use();
    const bool bWasOrtho = creditsView->SetOrtho(true);
    RenderContext ctx;
    pCreditsSystem->Draw(ctx);
    creditsView->SetOrtho(bWasOrtho);
    if (previous) {
        previous->Use();
    }
}

// The UI system goes first, with its string table still current, and the table is deleted only
// after it.
void CreditsProp::Deinit() {
    QEProp::Deinit();
    UIStringTable* previous = UIStringTable_SetCurrent(pCreditsStrings);
    if (pCreditsSystem) {
        pCreditsSystem->FreeResources();
        pCreditsSystem->Destroy();
        pCreditsSystem = nullptr;
    }
    UIStringTable_SetCurrent(previous);
    if (pCreditsStrings) {
        pCreditsStrings->Deinit();
        delete pCreditsStrings;
        pCreditsStrings = nullptr;
    }
    delete creditsView;
    creditsView = nullptr;
    // A prop initialised later may have taken the pointer over; then it is left alone.
    if (pCurrentCreditsProp == this) {
        pCurrentCreditsProp = nullptr;
    }
}

bool UpdateCreditsUI() { return CreditsProp::pCurrentCreditsProp && CreditsProp::pCurrentCreditsProp->UpdateUI(); }

void DrawCreditsUI() {
    if (CreditsProp::pCurrentCreditsProp) {
        CreditsProp::pCurrentCreditsProp->DrawUI();
    }
}
