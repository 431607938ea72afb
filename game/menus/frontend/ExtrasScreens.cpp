/*
 * Runs the extras page and the pages for concept art, movies and music, each of which swaps the
 * menu's music to suit itself. The concept art page keeps three pictures loaded, the current one
 * and its two neighbours, and shifts them as the player turns the page. The music page reads its
 * track list from a file on first entry and keeps it in static members until its resources are
 * freed. Both lists wrap round at their ends.
 */
#include "game/menus/frontend/ExtrasScreens.h"

#include <cstdio>
#include <initializer_list>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/Translation.h"
#include "engine/render/material/Material.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "game/flow/audio/MusicManager.h"
#include "game/flow/records/GameData.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"
#include "game/menus/pause/OptionsScreens.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(ExtrasScreen, "ExtrasScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(ConceptArtScreen, "ConceptArtScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(MoviePlayerScreen, "MoviePlayerScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(MusicPlayerScreen, "MusicPlayerScreen", &UIScreen::descriptor);

// Shared by all instances. The tracks keep pointers handed out by the ini's lines, so ini stays
// open for as long as pMusic exists.
MusicPlayerScreen::Track* MusicPlayerScreen::pMusic = nullptr;
s32 MusicPlayerScreen::musicCount = 0;
QEIni* MusicPlayerScreen::ini = nullptr;
// Set at the first entry even if the file is missing, so the load is not tried again until
// FreeResources clears it.
bool MusicPlayerScreen::bLoaded = false;

namespace {

const char kMenuTrack[] = "MainMenu";
const char kConceptTrack[] = "ConceptScreens";

int PictureFrames() { return GetGameData()->GetCollectedCount(ConceptArtScreen::PICTURE_FRAMES); }

} // namespace

// ------------------------------------------------------------------ menu page

void ExtrasScreen::Init() {
    UIScreen::Init();
    buttons = nullptr;
}

void ExtrasScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<UIButtonGroup*>(FindChild("Buttons"));
}

void ExtrasScreen::OnEnter() {
    UIScreen::OnEnter();
    if (!buttons) {
        return;
    }
    // The row is only disabled here; nothing in this page enables it again.
    if (PictureFrames() == 0) {
        OptionRows_Send(buttons->FindChild("ConceptArt"), UIMSG_DISABLE);
    }
    OptionRows_Send(buttons, UIMSG_RESET, 0);
}

// ------------------------------------------------------------------ concept art

void ConceptArtScreen::Init() {
    UIScreen::Init();
    image = nullptr;
    indexText = nullptr;
    current = count = 0;
    prevMaterial = currentMaterial = nextMaterial = nullptr;
    indexBuffer[0] = 0;
}

// FreeResources comes first because it detaches the picture and the buffer through image and
// indexText, which are cleared next.
void ConceptArtScreen::Deinit() {
    FreeResources();
    image = nullptr;
    indexText = nullptr;
    UIScreen::Deinit();
}

void ConceptArtScreen::Resolve() {
    UIScreen::Resolve();
    image = ui_cast<UIImage*>(FindChild("Image"));
    if (image) {
        image->ReleaseTextureName();
    }
    indexText = ui_cast<UIText*>(FindChild("Index"));
    if (indexText) {
        indexText->stringId = -1;
        // ShowIndex only rewrites indexBuffer and does not hand it over again, so the text has to
        // go on reading this very buffer until FreeResources detaches it.
        indexText->UseText(indexBuffer);
    }
}

// Pictures are numbered from 1, while current counts from 0. Number 7 gives "G_007".
Material* ConceptArtScreen::CreatePicture(int n) {
    char name[16];
    snprintf(name, sizeof name, "G_%.3d", n);
    return Material::Create(name);
}

// Counts against all pictures there are, not only those unlocked: with 5 of 20 found the text runs
// from "1/20" to "5/20".
void ConceptArtScreen::ShowIndex() {
    snprintf(indexBuffer, sizeof indexBuffer, "%d/%d", (int)current + 1,
             GetGameData()->GetCollectedMax(PICTURE_FRAMES));
}

void ConceptArtScreen::OnEnter() {
    UIScreen::OnEnter();
    count = PictureFrames();
    current = 0;
    if (count <= 0) {
        // Only a screen-file link reaches the page without a picture: its
        // update closes it.
        OSReport("concept art: no picture unlocked; the page closes\n");
        return;
    }
    ShowIndex();
    // Pictures are created and destroyed with the override on, here, in Update and in
    // DestroyMaterials, and each activation is paired with a deactivation.
    QEHeap::ActivateTempMemOverride();
    // The last picture stands before the first, so a step to the left wraps at once. With just one
    // picture the neighbours are never shown, as Update does not turn the page then.
    prevMaterial = CreatePicture(count);
    currentMaterial = CreatePicture(1);
    nextMaterial = CreatePicture(2);
    for (Material* m : {prevMaterial, currentMaterial, nextMaterial}) {
        if (m) {
            m->type = MATERIAL_PRELIT;
        }
    }
    QEHeap::DeactivateTempMemOverride();
    MusicManager::PlayMusic(kConceptTrack, nullptr);
    if (image) {
        image->pMaterial = currentMaterial;
    }
}

void ConceptArtScreen::Update() {
    UIScreen::Update();
    if (count <= 0) {
        GetRoot()->SendMessage(UIMSG_POP_SCREEN); // repeats until it leaves are ignored
        return;
    }
    if (count < 2) {
        return;
    }
    if (OptionRows_Direction(FE_LEFT)) {
        UISound_Play(SOUND_PAGE);
        current = current == 0 ? count - 1 : current - 1;
        ShowIndex();
        QEHeap::ActivateTempMemOverride();
        // The neighbour on the far side goes; it is not the one on display, so the image never
        // points at a destroyed material.
        if (nextMaterial) {
            nextMaterial->Destroy();
        }
        nextMaterial = currentMaterial;
        currentMaterial = prevMaterial;
        // As current counts from 0, its value is also the number of the picture before it. With 5
        // pictures, a step left from the first sets current to 4: picture 5 is shown, 1 is next
        // and 4 is loaded.
        prevMaterial = CreatePicture(current == 0 ? count : current);
        QEHeap::DeactivateTempMemOverride();
    } else if (OptionRows_Direction(FE_RIGHT)) {
        UISound_Play(SOUND_PAGE);
        current = (current + 1) % count;
        ShowIndex();
        QEHeap::ActivateTempMemOverride();
        if (prevMaterial) {
            prevMaterial->Destroy();
        }
        prevMaterial = currentMaterial;
        currentMaterial = nextMaterial;
        // With 5 pictures, a step right onto the last one (current 4) loads (4 + 1) % 5 + 1 = 1.
        nextMaterial = CreatePicture((current + 1) % count + 1);
        QEHeap::DeactivateTempMemOverride();
    } else {
        return;
    }
    if (image) {
        image->pMaterial = currentMaterial;
    }
}

// Clears each pointer after its Destroy, so OnExit, FreeResources and Deinit can all come through
// here.
void ConceptArtScreen::DestroyMaterials() {
    QEHeap::ActivateTempMemOverride();
    for (Material** m : {&prevMaterial, &currentMaterial, &nextMaterial}) {
        if (*m) {
            (*m)->Destroy();
            *m = nullptr;
        }
    }
    QEHeap::DeactivateTempMemOverride();
}

void ConceptArtScreen::OnExit() {
    UIScreen::OnExit();
    // The image lets go of the picture before it is destroyed.
    if (image) {
        image->pMaterial = nullptr;
    }
    DestroyMaterials();
    MusicManager::StopMusic(kConceptTrack, nullptr);
    MusicManager::PlayMusic(1);
}

void ConceptArtScreen::FreeResources() {
    if (image) {
        image->pMaterial = nullptr; // the page's pictures are not the image's to free
    }
    if (indexText) {
        indexText->UseText(nullptr);
    }
    DestroyMaterials();
    UIContainer::FreeResources();
}

// ------------------------------------------------------------------ movies

void MoviePlayerScreen::OnEnter() {
    UIScreen::OnEnter();
    MusicManager::PlayMusic(kMenuTrack, nullptr);
}

void MoviePlayerScreen::OnExit() {
    UIScreen::OnExit();
    UISystem* system = ui_cast<UISystem*>(GetRoot());
    // Only a push stops the music; going back leaves the menu track running.
    if (system && system->transitionType == UISystem::TRANSITION_PUSH) {
        PXSound_StopMusic(0.0f); // a movie comes over the page
    }
}

// ------------------------------------------------------------------ music player

void MusicPlayerScreen::Init() {
    UIScreen::Init();
    trackText = nullptr;
    current = 0;
}

void MusicPlayerScreen::Deinit() {
    trackText = nullptr;
    UIScreen::Deinit();
}

void MusicPlayerScreen::LoadDone() {
    UIScreen::LoadDone();
    trackText = ui_cast<DSText*>(FindChild("MusicTrack"));
    if (trackText) {
        // The text stays empty between draws; Draw lends it the current name.
        trackText->UseText(nullptr);
        trackText->stringId = -1;
    }
}

void MusicPlayerScreen::Resolve() { UIScreen::Resolve(); }

namespace {

// The tracks of the "music" lines (top level and inside sections) in file
// order; a null fill counts them.
int VisitTracks(QEIni* file, MusicPlayerScreen::Track* fill) {
    int n = 0;
    auto take = [&](QEIniLine* l) {
        if (!l->IsField("music")) {
            return;
        }
        for (QEIniLine* s = file->GetSubLine(l); s; s = file->GetNextLine(s)) {
            if (fill) {
                fill[n].name = s->GetFieldName();
                fill[n].track = s->GetString(0);
            }
            n++;
        }
    };
    for (QEIniLine* top = file->GetFirstLine(); top; top = file->GetNextLine(top)) {
        take(top);
        if (top->GetSectionName()) {
            for (QEIniLine* l = file->GetSubLine(top); l; l = file->GetNextLine(l)) {
                take(l);
            }
        }
    }
    return n;
}

} // namespace

void MusicPlayerScreen::ReadTracks(QEIni* file) {
    ::operator delete(pMusic);
    pMusic = nullptr;
    musicCount = VisitTracks(file, nullptr);
    pMusic = QEHeap_NewZeroedArray<Track>(musicCount);
    // No array, so the count goes to zero too; Update and Draw test only the count before they
    // index pMusic.
    if (!pMusic) {
        musicCount = 0;
        return;
    }
    VisitTracks(file, pMusic);
}

void MusicPlayerScreen::OnEnter() {
    UIScreen::OnEnter();
    current = 0;
    // Done on every entry, before the early return, so the menu track does not play under a chosen
    // one.
    MusicManager::StopMusic(kMenuTrack, nullptr);
    if (bLoaded) {
        return;
    }
    bLoaded = true;
    char name[32];
    snprintf(name, sizeof name, "music%s.ini",
             Translation_GetLanguageCode((TranslationLanguage)Translation_GetLanguage()));
    ini = QE_NEW QEIni;
    if (!ini->Init(name, 0, nullptr)) {
        OSReport("music player: no %s; the list is empty\n", name);
    }
    ReadTracks(ini);
}

// Handles one action a frame. Cancel is tested first so that the page can be left with an empty
// list, and the test of the count guards the branches below that use it.
void MusicPlayerScreen::Update() {
    UIInputTracker* input = UIInput(-1);
    if (input->WasPressed(FE_CANCEL)) {
        events[EVENT_CANCEL].Send();
    } else if (musicCount <= 0) {
        // Nothing to choose or play.
    } else if (input->WasPressed(OPTION_JUMP)) {
        UISound_Play(UISOUND_SELECT);
        const char* track = pMusic[current].track;
        // A track line without a value has nothing to play; the select sound is still heard.
        if (track) {
            PXSound_PlayMusic(track, 0.0f, 0.0f);
        }
    } else if (OptionRows_Direction(FE_LEFT)) {
        UISound_Play(UISOUND_MOVE);
        current = current == 0 ? musicCount - 1 : current - 1;
    } else if (OptionRows_Direction(FE_RIGHT)) {
        UISound_Play(UISOUND_MOVE);
        current = current + 1 >= musicCount ? 0 : current + 1;
    }
    // Goes straight to the container's update, past UIScreen::Update; cancel is sent by hand
    // above.
    UIContainer::Update();
}

// Lends the name for this draw only, so the text holds no pointer into the list when FreeResources
// deletes it.
void MusicPlayerScreen::Draw(const RenderContext& ctx) {
    const bool bName = trackText && musicCount > 0 && current < musicCount;
    if (bName) {
        trackText->UseText(pMusic[current].name);
    }
    UIContainer::Draw(ctx);
    if (bName) {
        trackText->UseText(nullptr);
    }
}

void MusicPlayerScreen::OnExit() {
    UIScreen::OnExit();
    MusicManager::PlayMusic(kMenuTrack, nullptr);
}

// Drops the list together with the ini its pointers come from. With bLoaded cleared, the next
// entry reads the file again, in the language set by then.
void MusicPlayerScreen::FreeResources() {
    ::operator delete(pMusic);
    pMusic = nullptr;
    musicCount = 0;
    if (ini) {
        ini->Deinit();
        delete ini;
        ini = nullptr;
    }
    bLoaded = false;
    UIContainer::FreeResources();
}
