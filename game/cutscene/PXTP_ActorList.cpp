/*
 * Builds the actor array of a cutscene from two ini sections and takes the whole set through
 * loading, playing and ending. HeapAddSize and Parse share Walk, the first to measure heap use,
 * the second to fill the array. Load then resolves the actors, and ResolveLookAt links their
 * look-at bars to one another. Update, Draw and Callback run over the filled part of the array
 * until Deinit ends the actors and empties the list.
 */
#include "game/cutscene/PXTP_ActorList.h"

#include <cstdio>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Model.h"
#include "framework/PXCutsceneMessages.h"
#include "game/cutscene/PXTempraHeap.h"

// resolveCallback is left alone, so a callback set once survives this call and the one at the end
// of Deinit.
void PXTP_ActorList::Init() {
    count = 0;
    pActors = nullptr;
    pActorData = nullptr;
    pActorsSection = nullptr;
}

// Both passes walk the same lines: the actor array first, then every actor
// line after the header and every "ACTORS" line. Sizing counts every line
// with a scratch actor; parsing fills no more actors than it counted.
void PXTP_ActorList::Walk(PXTempraHeap* heap, QEIni* track, int& frameCount, bool bSizing) {
    const int lines = PXTP_CountLines(track, "ACTOR_DATA");
    // The header line is not an actor: 5 lines give 4 actors, and a missing or header-only section
    // gives 0.
    const int n = lines > 1 ? lines - 1 : 0;
    PXTP_Actor* actors = PXTempraHeap_Take<PXTP_Actor>(heap, bSizing, n, PXTH_ALIGN16);
    if (!bSizing) {
        pActors = actors;
        // count grows as actors are loaded, so FindActor below sees just the filled entries. If no
        // array was obtained it stays 0 and the "ACTORS" lines match nobody.
        count = 0;
    }
    PXTP_Actor scratch;
    QEIniLine* line = PXTP_FirstLine(track, "ACTOR_DATA");
    line = line ? PXTP_NextLine(track, line) : nullptr; // the header
    for (int i = 0; line && i < n; line = PXTP_NextLine(track, line), i++) {
        PXTP_Actor* actor = bSizing ? &scratch : (actors ? &actors[i] : nullptr);
        if (!actor) {
            break;
        }
        actor->Init();
        actor->LoadActorDataSection(heap, line, bSizing);
        if (!bSizing) {
            count = i + 1;
        }
    }
    for (line = PXTP_FirstLine(track, "ACTORS"); line; line = PXTP_NextLine(track, line)) {
        PXTP_Actor* actor = bSizing ? &scratch : FindActor(line->GetFieldName());
        if (!actor) {
            continue; // an actor the list does not have
        }
        if (bSizing) {
            scratch.Init();
        }
        actor->LoadActorSection(heap, line, frameCount, bSizing);
    }
}

void PXTP_ActorList::HeapAddSize(PXTempraHeap* heap, QEIni* track) {
    // Sizing works on a throwaway frame count, so the caller's count and this list's members stay
    // as they were.
    int frameCount = 0;
    Walk(heap, track, frameCount, true);
}

void PXTP_ActorList::Parse(PXTempraHeap* heap, QEIni* track, int& frameCount, PXInput* input) {
    PXTP_Actor::SetInput(input);
    pActorData = track->GotoLine("ACTOR_DATA", nullptr);
    pActorsSection = track->GotoLine("ACTORS", nullptr);
    Walk(heap, track, frameCount, false);
}

void PXTP_ActorList::Load(QEIni* track, int& frameCount, bool resolveAtPlay, bool skipOwnFiles) {
    // Three full passes in this order: actors are resolved, then their "ACTORS" lines get the
    // post-resolve step, and sub-objects are hidden last, also for actors without such a line.
    for (int i = 0; i < count; i++) {
        pActors[i].Resolve(resolveAtPlay, resolveCallback, skipOwnFiles);
    }
    for (QEIniLine* line = PXTP_FirstLine(track, "ACTORS"); line; line = PXTP_NextLine(track, line)) {
        if (PXTP_Actor* actor = FindActor(line->GetFieldName())) {
            actor->LoadActorSectionPostResolve(line, resolveAtPlay, frameCount);
        }
    }
    for (int i = 0; i < count; i++) {
        pActors[i].HideSpecialSubObjects();
    }
}

// "Actor:Node"; a name without ":" names the actor and no node.
void PXTP_ActorList::ResolveLookAt() {
    for (int i = 0; i < count; i++) {
        PXTP_Actor& actor = pActors[i];
        if (actor.IsDummy() || actor.IsPlainModel()) {
            continue;
        }
        for (int b = 0; b < actor.lookBarCount; b++) {
            PXTP_LookBar& bar = actor.pLookBars[b];
            const char* text = bar.targetText ? bar.targetText : "";
            // For "Guard:Head" the colon is at 5, so the target is "Guard" and the node text is
            // "Head". Both copies are cut at 63 characters.
            const char* colon = strchr(text, ':');
            char targetName[64];
            const int n = colon ? (int)(colon - text) : (int)strlen(text);
            snprintf(targetName, sizeof targetName, "%.*s", n, text);
            bar.pTarget = FindActor(targetName);
            bar.node = PXTP_NO_NODE;
            if (bar.pTarget && colon) {
                char node[64];
                const char* nodeText = colon + 1;
                const int m = (int)strcspn(nodeText, "\r\n");
                snprintf(node, sizeof node, "%.*s", m, nodeText);
                bar.node = bar.pTarget->GetMatchingNodeIndex(node);
            }
        }
    }
}

void PXTP_ActorList::Update(float frameTime, PXTP_EnvelopeList* envelopes, const QEVector3& eye, bool cameraCut) {
    PXTP_Actor::SetEnvelopeList(envelopes);
    for (int i = 0; i < count; i++) {
        pActors[i].Update(frameTime, eye, cameraCut);
    }
    for (int i = 0; i < count; i++) {
        pActors[i].UpdateLookat();
    }
}

void PXTP_ActorList::SendMessageToActorProp(bool start) {
    for (int i = 0; start && i < count; i++) {
        if (pActors[i].pProp) {
            pActors[i].pProp->SimpleMessage(PXT_MSG_PROP_START);
        }
    }
}

void PXTP_ActorList::Draw() {
    for (int i = 0; i < count; i++) {
        if (pActors[i].IsDrawn()) {
            if (Model* model = pActors[i].GetModel()) {
                model->Draw();
            }
        }
    }
}

void PXTP_ActorList::Callback(PXTempraActorCallback callback, CallBackMode mode) {
    for (int i = 0; i < count; i++) {
        PXTP_Actor& actor = pActors[i];
        if (actor.pProp || actor.IsDummy()) {
            continue;
        }
        // Update and draw calls need a current position bar; start and unload calls reach the
        // actor without one.
        if ((mode == CALLBACK_UPDATE || mode == CALLBACK_DRAW) && actor.current[PXTP_Actor::BAR_POS] < 0) {
            continue;
        }
        if (actor.IsPlainModel()) {
            // The index is the actor's place in the list, not a running number of calls: with a
            // prop at 0 and a model at 1, the first call carries 1.
            callback(mode, i, actor.pModel, nullptr);
        } else {
            callback(mode, i, nullptr, actor.pAnimScript);
        }
    }
}

void PXTP_ActorList::Deinit(bool skipped) {
    for (int i = 0; i < count; i++) {
        pActors[i].Deinit(skipped);
    }
    // Forgets the array without freeing it here. Pointers from FindActor end their use at this
    // point, and a second Deinit finds no actors.
    Init();
}

PXTP_Actor* PXTP_ActorList::FindActor(const char* name) const {
    const int i = GetActorId(name);
    return i >= 0 ? &pActors[i] : nullptr;
}

int PXTP_ActorList::GetActorId(const char* name) const {
    // A null name fails the loop test at once and gives -1. With duplicate names the first actor
    // wins.
    for (int i = 0; i < count && name; i++) {
        if (Str_CompareIgnoreCase(pActors[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

PXTP_Actor* PXTP_ActorList::FindVoiceOwner(int start, const char* sound) const {
    for (int i = 0; i < count && sound; i++) {
        const PXTP_Actor& actor = pActors[i];
        for (int b = 0; b < actor.voiceBarCount; b++) {
            const PXTP_VoiceBar& bar = actor.pVoiceBars[b];
            // Start and name must both match, so the same sound at 10 and at 90 can belong to two
            // actors.
            if (bar.start == start && Str_CompareIgnoreCase(bar.soundName, sound) == 0) {
                return &pActors[i];
            }
        }
    }
    return nullptr;
}

Matrix* PXTP_ActorList::GetActorMatrix(int index) const {
    // GetActor checks the range, so a -1 from GetActorId can be passed in and gives null.
    PXTP_Actor* actor = GetActor(index);
    return actor ? actor->GetMatrix() : nullptr;
}

Model* PXTP_ActorList::GetActorModel(int index) const {
    PXTP_Actor* actor = GetActor(index);
    return actor ? actor->GetModel() : nullptr;
}

QEProp* PXTP_ActorList::GetActorProp(int index) const {
    PXTP_Actor* actor = GetActor(index);
    return actor ? actor->pProp : nullptr;
}
