/*
 * Shows how a multiplayer race or plane battle ended: the table of places, the trophy scene and
 * the battle result, all read from gb. Texts are built in Draw, handed over with UseText and taken
 * off again after that draw. The race and battle results leave their models out of LoadResources
 * and poll LoadModels from Update until the package is in, then fade them in. The race results
 * share their package load with CartSelectScreen, so the handles of both screens have to be
 * changed together.
 */
#include "game/menus/race/RaceResults.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/collision/QECloth.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/grass/QEWind.h"
#include "framework/input/Controls.h"
#include "game/flow/audio/MusicManager.h"
#include "game/flow/level/LevelData.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/states/LoadLevel.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UIModels.h"
#include "game/hud/UITools.h"
#include "game/hud/race/RaceTime.h"
#include "game/menus/race/PlayerSelect.h"

UI_DEFINE_DESCRIPTOR(RaceResultsScreen, "RaceResultsScreen", &PausedLoadingScreen::descriptor);
UI_DEFINE_DESCRIPTOR(TrophyScreen, "TrophyScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(DadadaResultScreen, "DadadaResultScreen", &UIScreen::descriptor);

RaceResultsScreen* RaceResultsScreen::pCurrent = nullptr;
DadadaResultScreen* DadadaResultScreen::pCurrent = nullptr;

const char RaceResultsScreen::kNoTime[] = "-:--.--";
// Indexed by player, 0 or 1; rows of other racers are white.
const QEVector4 RaceResultsScreen::kPlayerColours[2] = {{1.0f, 0.1f, 0.1f, 1.0f}, {0.1f, 0.1f, 1.0f, 1.0f}};
const char* const TrophyScreen::kCups[3] = {"P0096_RaceCup_Cog", "P0097_RaceCup_Opal", "P0128_RaceCup_Egg"};

namespace {

const f32 kTwoPi = 6.2831853f;
const QEVector4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};

void Show(UIObject* o, bool bShow) {
    if (o) {
        o->SendMessage(bShow ? UIMSG_SHOW : UIMSG_HIDE);
    }
}

void SetColour(UIObject* o, const QEVector4& c) {
    if (o) {
        o->attributes.colour = c;
        o->attributes.flags |= UIATTR_COLOUR;
    }
}

bool IsTwoPlayerMode() {
    const int mode = gb.gameMode & 7;
    return mode == 1 || mode == 3;
}

// fmodf keeps the sign of its argument, so a negative angle needs one turn added: -0.1 becomes
// about 6.183.
f32 Wrap(f32 a) {
    a = fmodf(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

// A translation (data) with its "%d"s taking the ints in turn and its "%s"
// the text, "%%" one "%"; nothing else is a directive. Cut to fit.
void Expand(const char* format, const int* ints, int intCount, const char* text, char* out, size_t size) {
    // For example, "P%d %s" with {2} and "0:41" gives "P2 0:41". The size has to be at least 1,
    // because the terminator is written in any case; with size 4, "abcdef" is cut to "abc".
    size_t n = 0;
    int next = 0;
    auto put = [&](const char* s) {
        for (; *s && n + 1 < size; s++) {
            out[n++] = *s;
        }
    };
    for (const char* p = format ? format : ""; *p && n + 1 < size; p++) {
        // A "%" at the very end is followed by the terminator, matches no directive and is copied
        // as it is.
        if (p[0] == '%' && (p[1] == 'd' || p[1] == 's' || p[1] == '%')) {
            char number[16];
            if (p[1] == 'd') {
                // A translation with more "%d"s than there are ints gets 0 for the extra ones
                // instead of reading past the array.
                snprintf(number, sizeof number, "%d", next < intCount ? ints[next] : 0);
                next++;
                put(number);
            } else if (p[1] == 's') {
                put(text ? text : "");
            } else {
                put("%");
            }
            p++;
            continue;
        }
        out[n++] = *p;
    }
    out[n] = 0;
}

UIContainer* FindIn(UIObject* parent, const char* name) {
    // The cast is valid only for a container, so IsContainer is asked first; a null parent or
    // another kind of object gives null.
    UIContainer* c = parent && parent->IsContainer() ? (UIContainer*)parent : nullptr;
    return c ? ui_cast<UIContainer*>(c->FindChild(name)) : nullptr;
}

UIObject* FindObject(UIObject* parent, const char* name) {
    UIContainer* c = parent && parent->IsContainer() ? (UIContainer*)parent : nullptr;
    return c ? c->FindChild(name) : nullptr;
}

// The stored best lap of the finished level, or none.
f32 LevelBestLap() {
    GameData* data = GetGameData();
    // raceLevelIndex is a pointer that RaceResultsScreen::OnExit clears; from then until it is set
    // again there is no level to look up, and the result is kNoBestLap.
    LevelData* level = data && gb.raceLevelIndex ? data->GetLevelData(*gb.raceLevelIndex) : nullptr;
    return level ? level->bestRaceTime : RaceResultsScreen::kNoBestLap;
}

void FillBestLap(UIText* text, int stringId, char* buffer, size_t size) {
    if (!text) {
        return;
    }
    Show(text, gb.bShowBestLap);
    const f32 best = LevelBestLap();
    // kNoBestLap or more means that no lap is stored. A NaN, the one value that is unequal to
    // itself, is treated the same way.
    if (best >= RaceResultsScreen::kNoBestLap || !(best == best)) {
        snprintf(buffer, size, "%s", RaceResultsScreen::kNoTime);
    } else {
        Expand(Translation_GetString(stringId), nullptr, 0, RaceResultsScreen::GetTime(best), buffer, size);
    }
    text->UseText(buffer);
}

const char* RacerName(int stringId, int racer) {
    // Racer names are consecutive strings, so the racer number is added to the first id. A missing
    // id or string gives an empty name, never null.
    const char* s = stringId >= 0 ? Translation_GetString(stringId + racer) : nullptr;
    return s ? s : "";
}

UISystem* SystemOf(const UIObject* o) { return ui_cast<UISystem*>(o->GetRoot()); }

} // namespace

// ------------------------------------------------------------------ results

const char* RaceResultsScreen::GetTime(float seconds) {
    char line[16];
    RaceTime_Format(line, sizeof line, nullptr, nullptr, seconds);
    // The local line ends with this call, so the string from Str_Printf is handed back instead.
    return Str_Printf("%s", line);
}

// Places count from 0, and each row receives the player it shows, or -1 when it is hidden. Two
// players at places {5, 4} both missed the podium with player 2 ahead, so row 7 gets 1 and row 8
// gets 0; at {0, 5} row 7 is hidden and row 8 shows player 2. A negative place counts as off the
// podium.
void RaceResultsScreen::ExtraRows(bool bTwoPlayers, const int places[2], int* row7, int* row8) {
    const bool podium1 = places[0] >= 0 && places[0] < PODIUM;
    const bool podium2 = places[1] >= 0 && places[1] < PODIUM;
    *row7 = 0;
    *row8 = 1;
    // A single player uses row 8, and only when not on the podium; places[1] plays no part.
    if (!bTwoPlayers) {
        *row7 = -1;
        *row8 = podium1 ? -1 : 0;
        return;
    }
    if (podium1 && podium2) {
        *row7 = *row8 = -1;
    } else if (podium1) {
        *row7 = -1;
        *row8 = 1;
    } else if (podium2) {
        *row7 = -1;
        *row8 = 0;
    } else if (places[1] < places[0]) {
        *row7 = 1;
        *row8 = 0;
    }
}

void RaceResultsScreen::Init() {
    PausedLoadingScreen::Init();
    bWaitForLoad = 1;
    bWithModels = true;
    bestLapText = nullptr;
    for (RacerRow& r : racers) {
        r = {};
    }
    for (UIText*& t : placeTexts) {
        t = nullptr;
    }
    pulseTime = 0.0f;
    nameStringId = bestLapStringId = -1;
    redKartMaterial = nullptr;
    bModelsLoaded = false;
    hPackage = -1;
    placeBuffer[0][0] = placeBuffer[1][0] = bestLapBuffer[0] = 0;
    pCurrent = this;
}

void RaceResultsScreen::Deinit() {
    if (hPackage >= 0) {
        QEPackage_QFree(hPackage);
        hPackage = -1;
    }
    UIScreen::Deinit();
    if (redKartMaterial) {
        redKartMaterial->Destroy();
        redKartMaterial = nullptr;
    }
    // The loader and the front end each build one.
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
}

void RaceResultsScreen::Resolve() {
    PausedLoadingScreen::Resolve();
    // The front end's sounding system shows the karts; the loader's plain
    // one only the rows.
    bWithModels = ui_cast<NoisySystem*>(GetRoot()) != nullptr;
    UIObject* base = pBaseScreen;
    for (int n = 1; n <= ROWS; n++) {
        RacerRow& r = racers[n - 1];
        char name[24];
        snprintf(name, sizeof name, "P%01dContainer", n);
        r.container = FindIn(base, name);
        if (!r.container) {
            continue;
        }
        r.container->attributes.flags |= UIATTR_COLOUR;
        snprintf(name, sizeof name, "P%01dModelC", n);
        r.modelHolder = FindIn(r.container, name);
        for (int m = 0; r.modelHolder && m < RacerRow::MODELS; m++) {
            // Names within a row carry its number: in row 2 the fifth model is "P2Model05". The
            // model index is the racer number that OnEnter looks up.
            snprintf(name, sizeof name, "P%01dModel%02d", n, m + 1);
            r.models[m] = ui_cast<UIModel*>(r.modelHolder->FindChild(name));
        }
        snprintf(name, sizeof name, "P%01dKart", n);
        r.kart = r.modelHolder ? ui_cast<AliasModel*>(r.modelHolder->FindChild(name)) : nullptr;
        if (n <= PODIUM) {
            snprintf(name, sizeof name, "BlueBox%02d", n);
            r.blueBox = ui_cast<UIModel*>(FindObject(base, name));
        }
        snprintf(name, sizeof name, "P%01dName", n);
        r.nameText = ui_cast<UIText*>(r.container->FindChild(name));
        if (r.nameText) {
            // Each row stores its id here and the last one found wins, so all name texts must
            // start from the same string. The id is then taken out of the text, which gets its
            // name from FillRow.
            nameStringId = r.nameText->stringId;
            r.nameText->stringId = -1;
            r.nameText->UseText(nullptr);
        }
        snprintf(name, sizeof name, "P%01dTime", n);
        r.timeText = ui_cast<UIText*>(r.container->FindChild(name));
        if (r.modelHolder) {
            // Transparent until the models are in, when Update fades the row up. The racer models
            // start hidden, and OnEnter shows the one that belongs to each podium place.
            SetColour(r.container, {1.0f, 1.0f, 1.0f, 0.0f});
            r.modelHolder->attributes.flags |= UIATTR_COLOUR;
            for (UIModel* m : r.models) {
                Show(m, false);
            }
        }
    }
    bestLapText = ui_cast<UIText*>(FindObject(base, "BestLap"));
    if (bestLapText) {
        bestLapStringId = bestLapText->stringId;
        bestLapText->stringId = -1;
        bestLapText->UseText(nullptr);
    }
    if (bWithModels) {
        if (!redKartMaterial) {
            redKartMaterial = Material::Create("V028_RedKart");
        }
        const char* const names[PLACE_TEXTS] = {"Seventh", "Eighth", "First", "Second", "Third"};
        // Index into racers of the row that holds each text: "Seventh" sits in racers[6], "First"
        // in racers[0]. The order of both arrays must follow the PLACE_ constants by which
        // placeTexts is read.
        const int rows[PLACE_TEXTS] = {6, 7, 0, 1, 2};
        for (int i = 0; i < PLACE_TEXTS; i++) {
            placeTexts[i] = ui_cast<UIText*>(FindObject(racers[rows[i]].container, names[i]));
        }
        for (UIText* t : {placeTexts[PLACE_SEVENTH], placeTexts[PLACE_EIGHTH]}) {
            if (t) {
                // These two show a number that UpdateText fills in; the podium texts keep their
                // own strings.
                t->stringId = -1;
                t->UseText(nullptr);
            }
        }
    }
}

void RaceResultsScreen::LoadResources() {
    if (!bWithModels) {
        UIScreen::LoadResources();
        return;
    }
    // The rows come with the models' package.
    for (UIObject* o = pChildren; o; o = o->pNext) {
        bool bRow = false;
        for (const RacerRow& r : racers) {
            bRow = bRow || o == r.container;
        }
        if (!bRow) {
            o->LoadResources();
        }
    }
}

void RaceResultsScreen::OnEnter() {
    if (bWithModels) {
        MusicManager::StopMusic(1, true);
        for (int place = 0; place < PODIUM; place++) {
            RacerRow& r = racers[place];
            // raceRecords is indexed by place and says which racer took it; that number selects
            // the model. A number outside the models shows none.
            const int racer = gb.raceRecords[place].racer;
            if (racer >= 0 && racer < RacerRow::MODELS) {
                Show(r.models[racer], true);
            }
            // The red material marks a human's kart. Player 2's place counts only in a two-player
            // mode, so whatever it holds in a one-player race is ignored.
            const bool bPlayer = gb.playerPlaces[0] == place || (IsTwoPlayerMode() && gb.playerPlaces[1] == place);
            if (r.kart) {
                r.kart->aliasMaterial = bPlayer ? redKartMaterial : nullptr;
            }
            SetColour(r.container, kWhite);
        }
    }
    pulseTime = 0.0f;
    for (RacerRow& r : racers) {
        SetColour(r.nameText, kWhite);
        SetColour(r.timeText, kWhite);
    }
    if (PXInput* in = Controls_GetInputs()->pGlobalInput) {
        UIControls_SetDevice(in->device);
    }
    PausedLoadingScreen::OnEnter();
    // This comes after the podium rows were set to opaque white, so they still start transparent
    // while their models are missing. With the models already in, that white stands and there is
    // no fade.
    if (bWithModels && !bModelsLoaded) {
        for (RacerRow& r : racers) {
            if (r.container) {
                r.container->attributes.colour.w = 0.0f;
            }
        }
        Show(pPrompt, false);
    }
    Controls_ActivateRaceControllers(IsTwoPlayerMode() ? 2 : 1);
    // The tracker starts on the first pad and moves to the second cart input's device when there
    // is one; the reset follows the change of device.
    input.Init(INPUT_PAD0);
    if (PXInput* second = Controls_GetInputs()->pCartInputs[1]) {
        input.SetDevice(second->device);
    }
    input.Reset();
}

// Called from Update, OnExit and RaceResultsScreen_LoadModels. Whichever call finds the package
// loaded does the work, and bModelsLoaded ends the later ones at once.
bool RaceResultsScreen::LoadModels(bool bNoPackage) {
    if (bModelsLoaded) {
        return true;
    }
    if (!bNoPackage) {
        if (hPackage == -1) {
            hPackage = QEPackage_QLoad("RaceKarts", 0);
            if (CartSelectScreen::pCurrent) {
                // The kart selection uses the same package. Giving it the handle keeps its own
                // LoadModels from queueing a second load.
                CartSelectScreen::pCurrent->hPackage = hPackage;
            }
        }
        if (!QEPackage_QIsLoaded(hPackage, nullptr, nullptr)) {
            return false;
        }
    }
    for (RacerRow& r : racers) {
        if (r.container) {
            // Has to happen while the package is open. Alpha 0 lets Update fade the row in.
            r.container->LoadResources();
            r.container->attributes.colour.w = 0.0f;
            Show(r.container, true);
        }
    }
    Show(pPrompt, true);
    if (pPrompt) {
        pPrompt->SendMessage(UIMSG_RESET);
    }
    if (!bNoPackage) {
        if (CartSelectScreen::pCurrent) {
            // The kart selection takes its models from the same open package, hence true for
            // bNoPackage and the call before QEPackage_QFree. If it did not have its models yet,
            // this also starts the music of the kart screens.
            CartSelectScreen::pCurrent->LoadModels(true);
            CartSelectScreen::pCurrent->hPackage = -1;
        }
        QEPackage_QFree(hPackage);
    }
    hPackage = -1;
    bModelsLoaded = true;
    return true;
}

void RaceResultsScreen::AbortModels() {
    // There is nothing to abort once the models are in or when no load was started.
    if (bModelsLoaded || hPackage < 0) {
        return;
    }
    QEPackage_QCancel(hPackage);
    // Blocks until the cancelled load reports itself finished, and only then is the handle freed.
    // The loop has to pump QEPackage_Update itself, because the frame does not go on in the
    // meantime.
    while (!QEPackage_QIsLoaded(hPackage, nullptr, nullptr)) {
        QEPackage_Update();
    }
    QEPackage_QFree(hPackage);
    hPackage = -1;
    if (CartSelectScreen::pCurrent) {
        // The kart selection was given this handle in LoadModels and must forget it too; with -1
        // it queues a load of its own when next asked.
        CartSelectScreen::pCurrent->hPackage = -1;
    }
}

void RaceResultsScreen::Update() {
    if (bWithModels) {
        // Until the load ends the base Update is skipped as well, so whatever it handles waits for
        // the models.
        if (!LoadModels(false)) {
            return;
        }
        for (RacerRow& r : racers) {
            if (r.container) {
                // The fade from 0 to 1 takes half a second: an update of 0.02 s adds 0.04. Updates
                // go on after that, so the upper clamp is needed.
                f32 a = r.container->attributes.colour.w + 2.0f * gUpdateTimeDelta;
                a = a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
                SetColour(r.container, {1.0f, 1.0f, 1.0f, a});
            }
        }
        MusicManager::Update();
    }
    PausedLoadingScreen::Update();
}

void RaceResultsScreen::OnExit() {
    // OnEnter only shows models, so those of this race are hidden here; otherwise the next race
    // could show two racers on one podium place.
    for (int place = 0; place < PODIUM; place++) {
        for (UIModel* m : racers[place].models) {
            Show(m, false);
        }
    }
    gb.raceLevelIndex = nullptr;
    // One last try: a package that has just come in is still used, and one on its way is aborted.
    // Either way hPackage is -1 afterwards and no load stays open behind the screen.
    if (bWithModels && !LoadModels(false)) {
        AbortModels();
    }
    UIScreen::OnExit();
    Controls_ActivateHeroController();
}

void RaceResultsScreen::FillRow(RacerRow& row, int place) {
    const GameGlobals::RaceRecord& rec = gb.raceRecords[place];
    if (row.timeText) {
        // A time of 0 or less is shown as kNoTime.
        row.timeText->UseText(rec.time > 0.0f ? GetTime(rec.time) : kNoTime);
    }
    if (row.nameText) {
        row.nameText->UseText(RacerName(nameStringId, rec.racer));
    }
}

void RaceResultsScreen::UpdateText() {
    const bool bTwo = IsTwoPlayerMode();
    auto playerOf = [bTwo](int place) {
        // Gives the player, 0 or 1, who took a place, or -1 for the other racers. Player 2 is
        // considered only in a two-player mode.
        return gb.playerPlaces[0] == place ? 0 : bTwo && gb.playerPlaces[1] == place ? 1 : -1;
    };
    auto colourRow = [](RacerRow& r, int player) {
        const QEVector4& c = player >= 0 ? kPlayerColours[player] : kWhite;
        SetColour(r.nameText, c);
        SetColour(r.timeText, c);
    };
    if (!bWithModels) {
        for (int place = 0; place < ROWS; place++) {
            RacerRow& r = racers[place];
            if (r.timeText) {
                FillRow(r, place);
                colourRow(r, playerOf(place));
            }
        }
    } else {
        int shown[2];
        const int places[2] = {gb.playerPlaces[0], gb.playerPlaces[1]};
        ExtraRows(bTwo, places, &shown[0], &shown[1]);
        pulseTime += 3.0f * gUpdateTimeDelta;
        for (int place = 0; place < PODIUM; place++) {
            RacerRow& r = racers[place];
            FillRow(r, place);
            colourRow(r, playerOf(place));
            if (r.blueBox) {
                r.blueBox->SetMatFlag(16);
            }
            if (UIText* t = placeTexts[PLACE_FIRST + place]) {
                // The scale swings between 1.5 and 2.5; at 3 radians a second one swing lasts
                // about 2.1 s.
                t->attributes.scale = 2.0f + 0.5f * sinf(pulseTime);
                t->attributes.flags |= UIATTR_SCALE;
            }
        }
        for (int k = 0; k < 2; k++) {
            RacerRow& r = racers[6 + k];
            // Player 1 is 0 here, so the test has to be >= 0; a plain truth test would hide that
            // player's row.
            Show(r.container, shown[k] >= 0);
        }
        // Rows 7 and 8 in order: the first shown takes "Seventh" (two
        // players) and the second "Eighth"; one player always "Eighth".
        int filled = 0;
        for (int k = 0; k < 2; k++) {
            const int player = shown[k];
            if (player < 0) {
                continue;
            }
            // If only player 2 missed the podium, shown is {-1, 1}, so k = 1 fills racers[7]. For
            // a single player ExtraRows gives {-1, 0} at most, which leads to the same row.
            const int slot = bTwo ? k : 1;
            RacerRow& r = racers[6 + slot];
            const int place = gb.playerPlaces[player];
            // A place outside the table has no record to read, so name and time are left unfilled.
            if (place >= 0 && place < ROWS) {
                FillRow(r, place);
            }
            colourRow(r, player);
            // Places count from 0, so place 5 is printed as 6. "Seventh" and "Eighth" name the row
            // on the screen, not the place printed in it.
            snprintf(placeBuffer[slot], sizeof placeBuffer[slot], "%d", place + 1);
            if (UIText* t = placeTexts[slot == 0 ? PLACE_SEVENTH : PLACE_EIGHTH]) {
                t->UseText(placeBuffer[slot]);
            }
            filled++;
        }
        for (int place = 1; place < PODIUM; place++) {
            if (UIContainer* holder = racers[place].modelHolder) {
                f32& yaw = holder->attributes.rotation.y;
                // Second and third place turn in opposite directions at 2 radians a second, a full
                // turn in about 3.1 s; the winner's holder is not turned here.
                yaw = Wrap(yaw + (place == 1 ? 2.0f : -2.0f) * gUpdateTimeDelta);
                holder->attributes.flags |= UIATTR_ROTATION;
            }
        }
    }
    FillBestLap(bestLapText, bestLapStringId, bestLapBuffer, sizeof bestLapBuffer);
}

void RaceResultsScreen::Draw(const RenderContext& ctx) {
    // Filled here and not in Update, so the texts are also set in frames where Update returned
    // early for the load.
    UpdateText();
    UIScreen::Draw(ctx);
    for (UIText* t : {bestLapText, placeTexts[PLACE_SEVENTH], placeTexts[PLACE_EIGHTH]}) {
        if (t) {
            t->UseText(nullptr);
        }
    }
    for (RacerRow& r : racers) {
        for (UIText* t : {r.nameText, r.timeText}) {
            if (t) {
                t->UseText(nullptr);
            }
        }
    }
}

bool RaceResultsScreen_LoadModels() {
    return !RaceResultsScreen::pCurrent || RaceResultsScreen::pCurrent->LoadModels(false);
}

void RaceResults_Register() {
    UIObjectDescriptor::Register(&RaceResultsScreen::descriptor);
    UIObjectDescriptor::Register(&TrophyScreen::descriptor);
}

// ------------------------------------------------------------------ trophy

bool TrophyScreen::HumanWon() {
    const int first1 = gb.playerPlaces[0] == 0;
    const int first2 = IsTwoPlayerMode() && gb.playerPlaces[1] == 0;
    // First place counts only with a recorded time, so a race whose first record has none is not a
    // win.
    return (first1 || first2) && gb.raceRecords[0].time > 0.0f;
}

void TrophyScreen::Init() {
    UIScreen::Init();
    background = trophy = wreath = nullptr;
    winText = bestLapText = playerText = nullptr;
    promptGroup = nullptr;
    playerStringId = bestLapStringId = -1;
    wobble[0] = wobble[1] = wobble[2] = 0.0f;
    bHoldInput = bStartDeviceSeen = false;
    playerBuffer[0] = bestLapBuffer[0] = 0;
}

void TrophyScreen::LoadResources() {
    trophy = ui_cast<UIModel*>(FindChild("Trophy"));
    if (trophy) {
        if (gb.autoLevelSwitchMode) {
            for (const char* cup : kCups) {
                if (Model* m = Model::Create(cup)) {
                    m->Destroy();
                }
            }
        }
        // Set before UIScreen::LoadResources below, so that the cup picked here is the one that
        // gets loaded.
        trophy->modelName = UIStringTable_Add(kCups[QERand_Int(0, 3)]);
        Show(trophy, true);
    }
    wreath = ui_cast<UIModel*>(FindChild("Wreath"));
    winText = ui_cast<UIText*>(FindChild("WinMsg"));
    if (winText) {
        winText->stringId = -1;
        winText->UseText(nullptr);
    }
    playerText = ui_cast<UIText*>(FindChild("PlayerMsg"));
    if (playerText) {
        playerStringId = playerText->stringId;
        playerText->stringId = -1;
        playerText->UseText(nullptr);
    }
    UIScreen::LoadResources();
    background = ui_cast<UIModel*>(FindChild("Background"));
    // Asked only after UIScreen::LoadResources, since the cloth objects belong to the loaded
    // model. Two forces are created: index 0 is the steady downward pull set here, and index 1 is
    // the wind that Update renews.
    if (Model* m = background ? background->GetModel() : nullptr) {
        for (int i = 0; i < m->GetNmbrOfClothObjects(); i++) {
            if (QECloth* cloth = m->GetClothObject(i)) {
                cloth->CreateForces(2);
                cloth->SetIterations(3);
                cloth->SetForce(0, {0.0f, -1000.0f, 0.0f, 0.0f}, CLOTH_FORCE_ACCELERATION);
                cloth->SetFriction(1.0f);
            }
        }
    }
    bestLapText = ui_cast<UIText*>(FindChild("BestLap"));
    if (bestLapText) {
        bestLapStringId = bestLapText->stringId;
        bestLapText->stringId = -1;
        bestLapText->UseText(nullptr);
    }
    wobble[0] = wobble[1] = wobble[2] = 0.0f;
    input.Init(INPUT_PAD0);
    input.Reset();
    if (PXInput* second = Controls_GetInputs()->pCartInputs[1]) {
        input.SetDevice(second->device);
    }
}

void TrophyScreen::OnEnter() {
    UIScreen::OnEnter();
    Controls_ActivateRaceControllers(IsTwoPlayerMode() ? 2 : 1);
    input.Reset();
    promptGroup = ui_cast<PromptGroup*>(FindChild("Prompt"));
    // The prompt stays hidden as long as the front end is loading and the loader is not in state
    // 5. Update makes the same test, shows the prompt when it no longer holds, and takes no select
    // press before that.
    if (gGMState.currState == GAMESTATE_LOAD_FRONT_END && LoadLevel_GetState() != 5) {
        Show(promptGroup, false);
    }
    // Draw hides the trophy when no human won, so it has to be shown again for the next visit.
    Show(trophy, true);
    bHoldInput = bStartDeviceSeen = false;
}

void TrophyScreen::OnExit() {
    UIScreen::OnExit();
    Controls_ActivateHeroController();
}

void TrophyScreen::Update() {
    UIScreen::Update();
    if (bHoldInput) {
        // While Draw has the input held, the tracker is reset rather than updated, so its presses
        // do not reach the test at the end.
        input.Reset();
    } else {
        input.UpdateTracker();
    }
    if (background) {
        QEWind_Update();
        if (Model* m = background->GetModel()) {
            const QEVector4 wind = QEWind_GetVelocity({0.0f, 0.0f, -1.0f, 1.0f});
            for (int i = 0; i < m->GetNmbrOfClothObjects(); i++) {
                if (QECloth* cloth = m->GetClothObject(i)) {
                    // Replaces the wind force in each update; force 0, the pull set in
                    // LoadResources, stays as it is.
                    cloth->SetForce(1, {wind.x, wind.y, wind.z, 0.0f}, CLOTH_FORCE_AIR);
                }
            }
        }
        f32& yaw = background->attributes.rotation.y;
        // One turn of the background takes about 50 s, 6.283 / 0.125.
        yaw = Wrap(yaw - 0.125f * gUpdateTimeDelta);
        background->attributes.flags |= UIATTR_ROTATION;
    }
    if (trophy) {
        wobble[0] = Wrap(wobble[0] + gUpdateTimeDelta);
        // Two of the three phases run at random speeds, so the wobble has no fixed pattern. The
        // factor 0.05 below limits each axis to 0.05 radians, just under 3 degrees.
        wobble[1] = Wrap(wobble[1] + gUpdateTimeDelta * QERand_Float(1.0f, 2.5f));
        wobble[2] = Wrap(wobble[2] - gUpdateTimeDelta * QERand_Float(1.5f, 2.0f));
        trophy->attributes.rotation = {0.05f * sinf(wobble[0]), 0.05f * sinf(wobble[2]), 0.05f * sinf(wobble[1]),
                                       0.0f};
        trophy->attributes.flags |= UIATTR_ROTATION;
    }
    if (gGMState.currState == GAMESTATE_LOAD_FRONT_END && LoadLevel_GetState() != 5) {
        return;
    }
    Show(promptGroup, true);
    // The second test lets player 2 close the screen as well, but only in a two-player mode.
    if (UIInput(-1)->WasPressed(FE_SELECT) || (IsTwoPlayerMode() && input.WasPressed(FE_SELECT))) {
        if (UISystem* system = SystemOf(this)) {
            system->PopScreen();
        }
    }
}

void TrophyScreen::Draw(const RenderContext& ctx) {
    // The hold begins in the draw where frontEndPad turns 0 or more and lasts as long as it stays
    // there. In the first draw after it drops below 0 bStartDeviceSeen is still true, so the hold
    // is kept; the next draw releases it.
    if (!bStartDeviceSeen) {
        bHoldInput = gb.frontEndPad >= 0;
    }
    bStartDeviceSeen = gb.frontEndPad >= 0;
    const bool bWon = HumanWon();
    if (winText) {
        winText->UseText(Translation_GetString(bWon ? STRING_WON : STRING_LOST));
    }
    if (!bWon) {
        Show(trophy, false);
    }
    if (playerText) {
        // The player number as printed, 1 or 2, or 0 when neither came first. Player 2's place is
        // read in one-player modes too, so the mode test below is what keeps the text off there.
        const int first = gb.playerPlaces[0] == 0 ? 1 : gb.playerPlaces[1] == 0 ? 2 : 0;
        if (IsTwoPlayerMode() && first) {
            Expand(Translation_GetString(playerStringId), &first, 1, nullptr, playerBuffer, sizeof playerBuffer);
            playerText->UseText(playerBuffer);
            Show(playerText, true);
        } else {
            Show(playerText, false);
        }
    }
    FillBestLap(bestLapText, bestLapStringId, bestLapBuffer, sizeof bestLapBuffer);
    UIScreen::Draw(ctx);
    for (UIText* t : {winText, playerText, bestLapText}) {
        if (t) {
            t->UseText(nullptr);
        }
    }
}

// ------------------------------------------------------------------ battle

int DadadaResultScreen::Winner() {
    // The result is the player number, 1 or 2, or 0 for a draw. Draw prints it as it is, while an
    // array index needs 1 taken off.
    if (gb.battleScore[0] > gb.battleScore[1]) {
        return 1;
    }
    return gb.battleScore[0] < gb.battleScore[1] ? 2 : 0;
}

void DadadaResultScreen::Init() {
    UIScreen::Init();
    pCurrent = this;
    hPackage = -1;
    bModelsLoaded = false;
    bWithModels = true;
    winnerModel = nullptr;
    titleBuffer[0] = scoreBuffer[0][0] = scoreBuffer[1][0] = 0;
}

void DadadaResultScreen::Deinit() {
    if (hPackage >= 0) {
        QEPackage_QFree(hPackage);
        hPackage = -1;
    }
    UIScreen::Deinit();
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
}

void DadadaResultScreen::LoadResources() {
    if (!bWithModels) {
        UIScreen::LoadResources();
        return;
    }
    // The models come from the package, so this child is left for LoadModels.
    UIObject* models = FindChild("Cntr_Models");
    for (UIObject* o = pChildren; o; o = o->pNext) {
        if (o != models) {
            o->LoadResources();
        }
    }
}

void DadadaResultScreen::OnEnter() {
    UIScreen::OnEnter();
    if (bModelsLoaded) {
        MusicManager::PlayMusic("DadadaScreens", nullptr);
    } else {
        MusicManager::StopMusic(1, true);
    }
    const int winner = Winner();
    if (winner) {
        // Counted on entry, so each entry adds a win; a draw adds none. DadadaSelectScreen shows
        // these counts.
        gb.battleWins[winner - 1]++;
    }
    // After a draw winner is 0, and player 1's plane is used.
    const char* plane = gb.planeModelNames[winner == 2 ? 1 : 0];
    winnerModel = nullptr;
    if (UIContainer* models = ui_cast<UIContainer*>(FindChild("Cntr_Models"))) {
        for (UIObject* o = models->GetChildList(); o; o = o->pNext) {
            Show(o, false);
            o->attributes.flags |= UIATTR_COLOUR | UIATTR_ROTATION;
            o->attributes.colour.w = 0.0f;
            // Str_CompareIgnoreCase gives 0 for equal strings. Apart from case, the ids here have
            // to equal the model names that DadadaSelectScreen stored in gb; without a match
            // winnerModel stays null and no plane is shown.
            if (o->id && !Str_CompareIgnoreCase(o->id, plane)) {
                winnerModel = ui_cast<UIModel*>(o);
            }
        }
    }
}

bool DadadaResultScreen::LoadModels(bool bNoPackage) {
    if (bModelsLoaded) {
        return true;
    }
    if (!bNoPackage) {
        if (hPackage == -1) {
            hPackage = QEPackage_QLoad("Dadadas", 0);
        }
        if (!QEPackage_QIsLoaded(hPackage, nullptr, nullptr)) {
            return false;
        }
    }
    if (UIObject* models = FindChild("Cntr_Models")) {
        models->LoadResources();
    }
    if (!bNoPackage) {
        QEPackage_QFree(hPackage);
    }
    hPackage = -1;
    bModelsLoaded = true;
    // OnEnter hid the planes and set their alpha to 0, so the winner's is shown here and faded in
    // by Update. Hiding its flashes needs the loaded model and therefore follows the load.
    Show(winnerModel, true);
    DadadaModel_HideFlashes(winnerModel);
    MusicManager::PlayMusic("DadadaScreens", nullptr);
    return true;
}

void DadadaResultScreen::Update() {
    if (bWithModels && !LoadModels(false)) {
        return;
    }
    UIScreen::Update();
    if (bModelsLoaded && winnerModel) {
        Attributes& a = winnerModel->attributes;
        // The fade takes half a second, and the plane turns at 1 radian a second, once in about
        // 6.3 s. The angle only grows, so fmodf is enough and the correction for negative angles
        // in Wrap is not needed.
        a.colour.w = a.colour.w + 2.0f * gUpdateTimeDelta > 1.0f ? 1.0f : a.colour.w + 2.0f * gUpdateTimeDelta;
        a.rotation.y = fmodf(a.rotation.y + gUpdateTimeDelta, kTwoPi);
    }
}

void DadadaResultScreen::OnExit() {
    if (!bModelsLoaded && hPackage >= 0) {
        QEPackage_QCancel(hPackage);
        hPackage = -1;
    }
    UIScreen::OnExit();
}

void DadadaResultScreen::Draw(const RenderContext& ctx) {
    UIText* title = ui_cast<UIText*>(FindChild("Txt_Title"));
    UIText* scores[2] = {ui_cast<UIText*>(FindChild("Txt_P1Score")), ui_cast<UIText*>(FindChild("Txt_P2Score"))};
    const int winner = Winner();
    if (title) {
        // For a draw the 0 is passed as well; a text without "%d" simply does not use it.
        Expand(Translation_GetString(winner ? STRING_WINNER : STRING_DRAW), &winner, 1, nullptr, titleBuffer,
               sizeof titleBuffer);
        title->UseText(titleBuffer);
    }
    for (int p = 0; p < 2; p++) {
        if (scores[p]) {
            // The first "%d" of the score text takes the player number and the second the score:
            // {2, 7} for player 2 with 7 points. A translation has to keep that order.
            const int values[2] = {p + 1, gb.battleScore[p]};
            Expand(Translation_GetString(STRING_SCORE), values, 2, nullptr, scoreBuffer[p], sizeof scoreBuffer[p]);
            scores[p]->UseText(scoreBuffer[p]);
        }
    }
    UIScreen::Draw(ctx);
    for (UIText* t : {title, scores[0], scores[1]}) {
        if (t) {
            t->UseText(nullptr);
        }
    }
}
