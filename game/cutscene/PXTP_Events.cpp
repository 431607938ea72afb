/*
 * Reads event definitions and their bars from a track and plays them as frames pass. Parse fills
 * the definitions first, then sorts each bar by its definition's type into generic, tween or sound
 * records, and lastly creates objects for the generic definitions that bars use. While playing,
 * Update drives those objects, UpdateSfx the sounds and UpdateTweenAnims the head blends, each on
 * its own array. The objects get their input through static members of PXTempraPlayerEvent, and
 * Deinit deletes them.
 */
#include "game/cutscene/PXTP_Events.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "game/cutscene/PXTPSounds.h"
#include "game/cutscene/PXTP_ActorList.h"
#include "game/cutscene/PXTempraHeap.h"
#include "game/cutscene/PXTempraPlayer3.h"

// One set shared by all events: Init, Parse and Update each put their player here, and the other
// calls use the one set last.
PXTempraPlayer3* PXTempraPlayerEvent::pTempra = nullptr;
QEIniLine* PXTempraPlayerEvent::pLine = nullptr;
PXTempraPlayerEvent::UpdateData PXTempraPlayerEvent::updateData = {0.0f, 0.0f, 0, 0};

namespace {

// The first three values index the counts and limits arrays, so their order must match the
// initialiser of limits in Parse.
enum BarKind { KIND_GENERIC, KIND_TWEEN, KIND_SOUND, KIND_NONE };

QEIniLine* SubLine(QEIniLine* line) { return line->GetIni()->GetSubLine(line); }
QEIniLine* NextLine(QEIniLine* line) { return line->GetIni()->GetNextLine(line); }

// The type of a definition line: its first key when that is "type".
const char* TypeOf(QEIniLine* definition) {
    // Gives an empty text, not null, for a missing definition or one whose first key is not
    // "type", so callers can compare or measure it directly.
    QEIniLine* first = definition ? SubLine(definition) : nullptr;
    return first && first->IsField("type") && first->GetString(0) ? first->GetString(0) : "";
}

bool BeginsWith(const char* text, const char* prefix) {
    for (; *prefix; text++, prefix++) {
        if (!*text || tolower((unsigned char)*text) != tolower((unsigned char)*prefix)) {
            return false;
        }
    }
    return true;
}

BarKind KindOfType(const char* type) {
    // The prefix test puts "PlaySound3D" among the sounds. Types that fit neither prefix, the
    // empty one included, count as generic.
    if (BeginsWith(type, "HeadTween")) {
        return KIND_TWEEN;
    }
    return BeginsWith(type, "PlaySound") ? KIND_SOUND : KIND_GENERIC;
}

QEIniLine* FindDefinitionLine(QEIni* track, const char* name) {
    // Searches the ini itself because bars are counted before the definition array is filled. The
    // first line of that name wins; a null name finds nothing.
    for (QEIniLine* line = PXTP_FirstLine(track, "EVENT_DATA"); line && name; line = PXTP_NextLine(track, line)) {
        const char* field = line->GetFieldName();
        if (field && Str_CompareIgnoreCase(field, name) == 0) {
            return line;
        }
    }
    return nullptr;
}

// Both passes count bars this way: by the first key, which the authoring
// tool writes as "BarName".
void CountBars(QEIni* track, bool soundOn, int counts[3]) {
    counts[KIND_GENERIC] = counts[KIND_TWEEN] = counts[KIND_SOUND] = 0;
    char section[16];
    for (int s = 0; s < PXTP_Events::SECTIONS; s++) {
        snprintf(section, sizeof section, "EVENT_%d", s);
        for (QEIniLine* bar = PXTP_FirstLine(track, section); bar; bar = PXTP_NextLine(track, bar)) {
            QEIniLine* first = SubLine(bar);
            const char* name = first ? first->GetString(0) : nullptr;
            // A bar without a known definition has an empty type and is counted as generic.
            // ParseBar drops such a bar, so a block can hold more records than get used.
            const BarKind kind = KindOfType(TypeOf(FindDefinitionLine(track, name)));
            if (kind != KIND_SOUND || soundOn) {
                counts[kind]++;
            }
        }
    }
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

} // namespace

// ---------------------------------------------------------- load helpers

bool PXTempraPlayerEvent::LoadInt(const char* name, int* out) { return pLine && pLine->LoadInt(name, out); }

bool PXTempraPlayerEvent::LoadBool(const char* name, bool* out) {
    int value = 0;
    if (!LoadInt(name, &value)) {
        return false;
    }
    *out = value != 0;
    return true;
}

bool PXTempraPlayerEvent::LoadFloat(const char* name, float* out) { return pLine && pLine->LoadFloat(name, out); }

bool PXTempraPlayerEvent::LoadString(const char* name, char* out, int size) {
    const char* text = nullptr;
    if (!pLine || !pLine->LoadString(name, &text) || size < 1) {
        return false;
    }
    snprintf(out, (size_t)size, "%s", text ? text : "");
    return true;
}

bool PXTempraPlayerEvent::LoadVector3(const char* name, QEVector3* out) {
    return pLine && pLine->LoadVector3(name, out);
}

bool PXTempraPlayerEvent::LoadProp(const char* name, QEProp** out) {
    int id = 0;
    if (!LoadInt(name, &id)) {
        return false;
    }
    *out = QESceneManager::PropResolver_Resolve(id);
    return true;
}

bool PXTempraPlayerEvent::LoadActorID(const char* name, int* out) {
    const char* actor = nullptr;
    // An unknown actor still returns true, with -1 in the output, so callers must look at the id
    // as well.
    if (!pLine || !pLine->LoadString(name, &actor)) {
        return false;
    }
    *out = pTempra ? pTempra->actorList.GetActorId(actor) : -1;
    return true;
}

bool PXTempraPlayerEvent::LoadActorModel(const char* name, Model** out) {
    int id = -1;
    if (!LoadActorID(name, &id)) {
        return false;
    }
    *out = pTempra ? pTempra->GetActorModel(id) : nullptr;
    return true;
}

bool PXTempraPlayerEvent::LoadNode(const char* name, Model** model, int* node) {
    const char* text = nullptr;
    if (!pLine || !pLine->LoadString(name, &text)) {
        return false;
    }
    *model = nullptr;
    *node = PXTP_NO_NODE;
    const char* colon = text ? strchr(text, ':') : nullptr;
    if (!colon || !pTempra) {
        return true;
    }
    char actor[64];
    snprintf(actor, sizeof actor, "%.*s", (int)(colon - text), text);
    *model = pTempra->GetActorModel(pTempra->actorList.GetActorId(actor));
    *node = PXTP_ToolsGetMatchingNodeIndex(*model, colon + 1);
    return true;
}

// ---------------------------------------------------------------- parts

void PXTP_Events::Init(PXTempraPlayer3* player, PXTempraPlayerEventCreationTable* table) {
    pSection = nullptr;
    definitionCount = genericCount = tweenCount = soundCount = 0;
    pDefinitions = nullptr;
    pGeneric = nullptr;
    pTweens = nullptr;
    pSounds = nullptr;
    pTable = table;
    PXTempraPlayerEvent::pTempra = player;
}

void PXTP_Events::Take(PXTempraHeap* heap, QEIni* track, bool soundOn, bool bSizing) {
    // Sizing and parsing both come through here, which keeps the counts, order and alignment of
    // the four blocks the same. soundOn must be equal in both passes, or parsing asks for a sound
    // block that was not measured.
    const int definitions = PXTP_CountLines(track, "EVENT_DATA");
    int counts[3];
    CountBars(track, soundOn, counts);
    PXTP_EventDefinition* d = PXTempraHeap_Take<PXTP_EventDefinition>(heap, bSizing, definitions, PXTH_ALIGN16);
    PXTP_SoundEvent* s =
        PXTempraHeap_Take<PXTP_SoundEvent>(heap, bSizing, soundOn ? counts[KIND_SOUND] : 0, PXTH_ALIGN4);
    PXTP_GenericBar* g = PXTempraHeap_Take<PXTP_GenericBar>(heap, bSizing, counts[KIND_GENERIC], PXTH_ALIGN4);
    PXTP_HeadTween* t = PXTempraHeap_Take<PXTP_HeadTween>(heap, bSizing, counts[KIND_TWEEN], PXTH_ALIGN4);
    if (bSizing) {
        return;
    }
    pDefinitions = d;
    pSounds = s;
    pGeneric = g;
    pTweens = t;
    // Parsing fills no more records than were counted and taken.
    definitionCount = d ? definitions : 0;
    soundCount = s ? counts[KIND_SOUND] : 0;
    genericCount = g ? counts[KIND_GENERIC] : 0;
    tweenCount = t ? counts[KIND_TWEEN] : 0;
}

void PXTP_Events::HeapAddSize(PXTempraHeap* heap, QEIni* track, bool soundOn) { Take(heap, track, soundOn, true); }

void PXTP_Events::Parse(PXTempraPlayer3* player, PXTempraHeap* heap, const char*, QEIni* track, bool soundOn,
                        PXTP_ActorList* actors, bool deferStaticBank) {
    // The order below matters: bars point at definitions and raise their useCount, and
    // CreateObjects reads useCount to see which ones need an object.
    PXTempraPlayerEvent::pTempra = player;
    pSection = track->GotoLine("EVENT_DATA", nullptr);
    Take(heap, track, soundOn, false);
    int i = 0;
    for (QEIniLine* line = PXTP_FirstLine(track, "EVENT_DATA"); line && i < definitionCount;
         line = PXTP_NextLine(track, line), i++) {
        PXTP_EventDefinition& d = pDefinitions[i];
        // Name and line are kept as pointers, so the track must stay loaded while the definitions
        // are in use.
        d.name = line->GetFieldName() ? line->GetFieldName() : "";
        d.line = line;
        d.pObject = nullptr;
        d.useCount = 0;
    }
    definitionCount = i;
    // The counts from Take become the limits, and the counters restart at 0 as fill positions: 5
    // counted generic bars give limits[0] = 5, and genericCount climbs from 0 to at most 5.
    int limits[3] = {genericCount, tweenCount, soundCount};
    genericCount = tweenCount = soundCount = 0;
    char section[16];
    for (int s = 0; s < SECTIONS; s++) {
        snprintf(section, sizeof section, "EVENT_%d", s);
        for (QEIniLine* bar = PXTP_FirstLine(track, section); bar; bar = PXTP_NextLine(track, bar)) {
            ParseBar(bar, soundOn, actors, deferStaticBank, limits);
        }
    }
    CreateObjects();
}

void PXTP_Events::ParseBar(QEIniLine* bar, bool soundOn, PXTP_ActorList* actors, bool deferStaticBank,
                           int limits[3]) {
    const char* barName = nullptr;
    // Defaults for missing keys. A plain bar without a length never runs: with start 10 and length
    // -1 a frame would have to be at least 10 and below 9.
    int start = -1, length = -1, env = 0;
    bool breaker = false;
    // The chain stops at the first reader that takes the key, so the keys may come in any order
    // here.
    for (QEIniLine* key = SubLine(bar); key; key = NextLine(key)) {
        key->LoadString("BarName", &barName) || key->LoadInt("start", &start) || key->LoadInt("length", &length) ||
            key->LoadInt("env", &env) || key->LoadBool("breaker", &breaker);
    }
    PXTP_EventDefinition* definition = FindEvent(barName);
    if (!definition) {
        return;
    }
    definition->useCount++;
    if (IsTweenAnimEvent(definition)) {
        // The counting pass looked at the first key and this one at "BarName", so the limits guard
        // the arrays where the two disagree.
        if (tweenCount < limits[KIND_TWEEN]) {
            ParseTween(definition, start, length, env, actors);
        }
    } else if (IsSoundEvent(definition)) {
        if (soundOn && soundCount < limits[KIND_SOUND]) {
            ParseSound(definition, start, length, actors, deferStaticBank);
        }
    } else if (genericCount < limits[KIND_GENERIC]) {
        PXTP_GenericBar& g = pGeneric[genericCount++];
        g.start = start;
        g.length = length;
        g.pDefinition = definition;
        g.flags = breaker ? PXTP_GenericBar::FLAG_BREAKER : 0;
        g.env = env;
    }
}

void PXTP_Events::ParseTween(const PXTP_EventDefinition* definition, int start, int length, int env,
                             PXTP_ActorList* actors) {
    PXTP_HeadTween& t = pTweens[tweenCount++];
    t.start = start;
    t.length = length;
    t.env = env;
    t.pActor = nullptr;
    // Stays -1 if no actor is found or it gives no tween parameters; UpdateTweenAnims then passes
    // over the record.
    t.node = -1;
    t.fromFrame = t.toFrame = 0.0f;
    QEIniLine* key = SubLine(definition->line);
    for (key = key ? NextLine(key) : nullptr; key; key = NextLine(key)) {
        const char* actor = nullptr;
        if (key->LoadString("Prop", &actor)) {
            t.pActor = actors->FindActor(actor);
        }
    }
    int node = -1;
    if (t.pActor && t.pActor->GetTweenAnimParams(start, start + length, &t.fromFrame, &t.toFrame, &node)) {
        t.node = node;
    }
}

void PXTP_Events::ParseSound(const PXTP_EventDefinition* definition, int start, int length, PXTP_ActorList* actors,
                             bool deferStaticBank) {
    PXTP_SoundEvent& e = pSounds[soundCount++];
    // Zeroes the embedded player as well, so its handle starts at 0, which UpdateSfx reads as no
    // voice.
    memset((void*)&e, 0, sizeof e);
    e.start = start;
    e.length = length;
    e.soundName = "";
    e.actor = -1;
    e.node = PXTP_NO_NODE;
    const char* type = TypeOf(definition->line);
    // "PlaySound" fills places 0 to 8, so "3D" is read at 9 and 10, after the length test has
    // shown that they exist.
    const bool b3d = strlen(type) >= 11 && type[9] == '3' && (type[10] == 'D' || type[10] == 'd');
    e.flags = b3d ? PXTP_SoundEvent::FLAG_3D : 0;
    QEIniLine* key = SubLine(definition->line);
    for (key = key ? NextLine(key) : nullptr; key; key = NextLine(key)) {
        const char* text = nullptr;
        if (key->LoadString("Sound", &text)) {
            e.soundName = text ? text : "";
        } else if (b3d && key->LoadString("Position", &text)) {
            e.actor = actors->GetActorId(text);
        } else if (b3d && key->LoadString("Node", &text)) {
            // "Actor:Node"; without ":" no node, and the sound has no place.
            const char* colon = text ? strchr(text, ':') : nullptr;
            if (colon) {
                char actor[64];
                snprintf(actor, sizeof actor, "%.*s", (int)(colon - text), text);
                e.pModel = actors->GetActorModel(actors->GetActorId(actor));
                e.node = PXTP_ToolsGetMatchingNodeIndex(e.pModel, colon + 1);
                // Set only with both a model and a node, since UpdateSfx uses pModel under this
                // flag without testing it.
                if (e.pModel && e.node != PXTP_NO_NODE) {
                    e.flags |= PXTP_SoundEvent::FLAG_AT_NODE;
                }
            }
        }
    }
    // The game's sounds are tried first. If none has the name, the id comes from PXTP_SoundGetID,
    // either now or, with deferStaticBank, in ResolveStaticSoundIDs, which looks for ids below 1.
    e.soundId = PXSound_ResolveSound(e.soundName);
    if (e.soundId > 0) {
        e.flags |= PXTP_SoundEvent::FLAG_GAME_EVENT;
    } else if (!deferStaticBank) {
        e.soundId = PXTP_SoundGetID(e.soundName);
    }
}

// Only definitions that a bar names get an object; one serves all bars.
void PXTP_Events::CreateObjects() {
    for (int i = 0; i < definitionCount; i++) {
        PXTP_EventDefinition& d = pDefinitions[i];
        if (d.useCount <= 0 || IsSoundEvent(&d) || IsTweenAnimEvent(&d)) {
            continue;
        }
        // An unknown type leaves pObject null; its bars stay in the array and Update runs them
        // without calling anything.
        d.pObject = CreateEvent(TypeOf(d.line));
        if (!d.pObject) {
            continue;
        }
        d.pObject->Init();
        QEIniLine* key = SubLine(d.line);
        for (key = key ? NextLine(key) : nullptr; key; key = NextLine(key)) {
            // The Load helpers read the key at pLine, so it has to be set before each LoadLine. It
            // is null again by LoadDone, where those helpers return false.
            PXTempraPlayerEvent::pLine = key;
            d.pObject->LoadLine();
        }
        PXTempraPlayerEvent::pLine = nullptr;
        d.pObject->LoadDone();
    }
}

PXTP_EventDefinition* PXTP_Events::FindEvent(const char* name) const {
    for (int i = 0; i < definitionCount && name; i++) {
        if (Str_CompareIgnoreCase(pDefinitions[i].name, name) == 0) {
            return &pDefinitions[i];
        }
    }
    return nullptr;
}

bool PXTP_Events::IsSoundEvent(const PXTP_EventDefinition* definition) {
    return KindOfType(TypeOf(definition->line)) == KIND_SOUND;
}

bool PXTP_Events::IsTweenAnimEvent(const PXTP_EventDefinition* definition) {
    return KindOfType(TypeOf(definition->line)) == KIND_TWEEN;
}

PXTempraPlayerEvent* PXTP_Events::CreateEvent(const char* className) const {
    for (const PXTempraPlayerEventCreationTable* row = pTable; row && row->name; row++) {
        if (Str_CompareIgnoreCase(row->name, className) == 0) {
            return row->create ? row->create() : nullptr;
        }
    }
    return nullptr;
}

// -------------------------------------------------------------- playing

void PXTP_Events::Update(PXTempraPlayer3* player, float frameTime, bool atEnd) {
    PXTempraPlayerEvent::pTempra = player;
    PXTempraPlayerEvent::UpdateData& data = PXTempraPlayerEvent::updateData;
    data.frameTime = frameTime;
    data.value = 0.0f;
    data.start = data.length = 0;
    // The fraction is cut off: 12.9 is frame 12. Bar tests use the whole frame, while the relative
    // position uses the exact time.
    const int frame = (int)frameTime;
    for (int i = 0; i < genericCount; i++) {
        PXTP_GenericBar& bar = pGeneric[i];
        // A plain bar with start 10 and length 5 runs on frames 10 to 14. A breaker needs no exact
        // hit: with start 40, a step from 38 to 43 still fires it, once.
        const bool bBreaker = (bar.flags & PXTP_GenericBar::FLAG_BREAKER) != 0;
        // A breaker at start 0 fires on frame 1: frame 0 never fires one.
        const bool bActive = bBreaker ? !(bar.flags & PXTP_GenericBar::FLAG_FIRED) && frame > 0 && frame >= bar.start
                                      : bar.start <= frame && frame < bar.start + bar.length;
        if (bActive) {
            bar.flags |= PXTP_GenericBar::FLAG_FIRED;
            if (PXTempraPlayerEvent* object = bar.pDefinition->pObject) {
                data.start = bar.start;
                data.length = bar.length;
                PXTP_Bar span;
                span.start = bar.start;
                span.length = bar.length;
                float value = span.GetRelPos(frameTime);
                if (const PXBasicEnvelope* envelope = player->GetEnvelope(bar.env)) {
                    value = envelope->GetValue(value);
                }
                data.value = value;
                // Enter is called in the first active step, with updateData already filled. A
                // breaker gets Enter, Update and Exit within that one step.
                if (!(bar.flags & PXTP_GenericBar::FLAG_ENTERED)) {
                    bar.flags |= PXTP_GenericBar::FLAG_ENTERED;
                    object->Enter();
                }
                object->Update();
                if (bBreaker) {
                    bar.flags &= ~PXTP_GenericBar::FLAG_ENTERED;
                    object->Exit();
                }
            }
            // With atEnd an active bar falls through to the exit below instead of staying entered.
            // A breaker has already lost its entered flag and is not exited twice.
            if (!atEnd) {
                continue;
            }
        }
        if (bar.flags & PXTP_GenericBar::FLAG_ENTERED) {
            bar.flags &= ~PXTP_GenericBar::FLAG_ENTERED;
            // FLAG_ENTERED is set only where pObject exists, so no null test is needed. A plain
            // bar that a long step jumps over was never entered and gets no Exit.
            bar.pDefinition->pObject->Exit();
        }
    }
}

void PXTP_Events::Draw() {
    for (int i = 0; i < genericCount; i++) {
        // Breakers clear the flag inside Update, so they are never drawn.
        if ((pGeneric[i].flags & PXTP_GenericBar::FLAG_ENTERED) && pGeneric[i].pDefinition->pObject) {
            pGeneric[i].pDefinition->pObject->Draw();
        }
    }
}

void PXTP_Events::SkipToEnd() {
    for (int i = 0; i < genericCount; i++) {
        PXTP_GenericBar& bar = pGeneric[i];
        PXTempraPlayerEvent* object = bar.pDefinition->pObject;
        // Plain bars that are running get closed, and those not yet reached are left out. A
        // breaker that has not fired still runs once, so its event takes place despite the skip.
        if (!(bar.flags & PXTP_GenericBar::FLAG_BREAKER)) {
            if (bar.flags & PXTP_GenericBar::FLAG_ENTERED) {
                bar.flags &= ~PXTP_GenericBar::FLAG_ENTERED;
                object->Exit();
            }
        } else if (!(bar.flags & PXTP_GenericBar::FLAG_FIRED)) {
            bar.flags |= PXTP_GenericBar::FLAG_FIRED;
            if (object) {
                PXTempraPlayerEvent::updateData.start = bar.start;
                PXTempraPlayerEvent::updateData.length = bar.length;
                PXTempraPlayerEvent::updateData.value = 1.0f;
                object->Enter();
                object->Update();
                object->Exit();
            }
        }
    }
}

void PXTP_Events::UpdateSfx(PXTP_ActorList* actors, int frame, float playSpeed) {
    for (int i = 0; i < soundCount; i++) {
        PXTP_SoundEvent& e = pSounds[i];
        if (e.flags & PXTP_SoundEvent::FLAG_DONE) {
            continue;
        }
        const bool bActive = e.start <= frame && frame < e.start + e.length;
        QEVector3 at;
        QEVector3* position = nullptr;
        QEProp* prop = nullptr;
        // The first place that fits is used: a node, then a dummy actor's matrix, then the actor's
        // prop. With none of them both pointers stay null.
        if (e.flags & PXTP_SoundEvent::FLAG_AT_NODE) {
            at = e.pModel->GetNodeWorldPosition(e.node);
            position = &at;
        } else if (PXTP_Actor* actor = actors->GetActor(e.actor)) {
            if (actor->IsDummy() && actor->pDummyMatrix) {
                at = *actor->pDummyMatrix->Translation3();
                position = &at;
            } else {
                prop = actor->pProp;
            }
        }
        // Read before the player's Update, since the drop from a handle to 0 across that call
        // shows that the sound has ended.
        const bool bHadVoice = e.player.handle != 0;
        e.player.Update(e.soundId, prop || position, bActive, prop, position, 0, -1,
                        (e.flags & PXTP_SoundEvent::FLAG_GAME_EVENT) != 0);
        // The sound ended inside its bar: it never plays again.
        if (bActive && bHadVoice && e.player.handle == 0) {
            // For a bar over frames 0 to 99 whose sound stops at 40, the event is done from then
            // on. Outside the bar bActive is false, so a sound cut there is not marked.
            e.flags |= PXTP_SoundEvent::FLAG_DONE;
        }
        if (bActive && e.player.handle != 0 && playSpeed != 1.0f) {
            PXSound_SetPitch(e.player.handle, playSpeed);
        }
    }
}

void PXTP_Events::UpdateTweenAnims(int frame, PXTP_EnvelopeList* envelopes) {
    for (int i = 0; i < tweenCount; i++) {
        PXTP_HeadTween& t = pTweens[i];
        if (!(t.start <= frame && frame < t.start + t.length) || !t.pActor || t.node < 0 || !t.pActor->pAnimScript) {
            continue;
        }
        Animation* animation = t.pActor->pAnimScript->GetAnimation();
        if (!animation) {
            continue;
        }
        // The range test above implies a length over 0, so the division holds. Start 20, length 10
        // and frame 25 give 0.5; the last frame, 29, gives 0.9, so without an envelope the weight
        // stays below 1.
        float weight = Clamp01((float)(frame - t.start) / (float)t.length);
        if (const PXBasicEnvelope* envelope = envelopes ? envelopes->GetEnvelope(t.env) : nullptr) {
            weight = envelope->GetValue(weight);
        }
        // Order matters: the from pose is laid down at full weight, then the to pose is blended
        // over it.
        animation->TweenNode(t.fromFrame, 1.0f, t.node);
        animation->TweenNode(t.toFrame, weight, t.node);
    }
}

void PXTP_Events::StopSfx() {
    for (int i = 0; i < soundCount; i++) {
        PXSound_Stop(&pSounds[i].player.handle);
    }
}

void PXTP_Events::ResolveStaticSoundIDs() {
    for (int i = 0; i < soundCount; i++) {
        // Ids above 0 are kept, which covers the game's own sounds. Names that still give no id
        // are tried again on the next call.
        if (pSounds[i].soundId < 1) {
            pSounds[i].soundId = PXTP_SoundGetID(pSounds[i].soundName);
        }
    }
}

void PXTP_Events::Deinit() {
    for (int i = 0; i < definitionCount; i++) {
        if (PXTempraPlayerEvent* object = pDefinitions[i].pObject) {
            // The object is released with delete, so the table's create functions have to return
            // objects made with new.
            object->Deinit();
            delete object;
            pDefinitions[i].pObject = nullptr;
        }
    }
    // Init takes over its table argument, so the present one goes back in and can serve a later
    // Parse. soundCount becomes 0 there, so StopSfx has to run before Deinit to reach the sounds.
    PXTempraPlayerEventCreationTable* table = pTable;
    Init(PXTempraPlayerEvent::pTempra, table);
}
