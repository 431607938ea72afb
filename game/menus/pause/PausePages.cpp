/*
 * Drives four small pages whose child elements are looked up by name in Resolve and kept as
 * pointers, null when the page's layout lacks them, so later steps test each one before use.
 * Entering a page picks the strings or model to show, and Update then reacts to the pad. Texts and
 * models that belong to someone else are only lent to the child elements and are taken back when
 * the page closes or frees. The question's answer is a static, so it can still be read once its
 * page is gone. The facts array is the one block of memory allocated and owned here.
 */
#include "game/menus/pause/PausePages.h"

#include <stdio.h>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/model/Model.h"
#include "framework/ui/UIControls.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(RangInfoScreen, "RangInfoScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(CutsceneQuestionScreen, "CutsceneQuestionScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(SaveLaunchScreen, "SaveLaunchScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(ScienceFactsScreen, "ScienceFactsScreen", &TransitionScreen::descriptor);

// Shared by the whole class and not tied to an instance. It returns to -1 only in Init, so an
// answer stays readable until the page is initialised again.
int CutsceneQuestionScreen::result = -1;

namespace {

const int kSoundAccept = 123;
const int kSoundPage = 122;

bool APressed() { return UIInput(-1)->WasPressed(FE_SELECT); }

// This is 135 degrees a second, so a full turn at full stick takes about 2.7 seconds; the idle
// turn below needs about 8.4.
const float kStickTurn = 2.3561945f; // radians a second at full stick
const float kIdleTurn = 0.75f;
const float kIdlePitch = -0.6f;
const float kTwoPi = 6.2831853f;

// Takes off or adds a single turn, which is enough because Update calls it every frame after a
// small step. 6.5 becomes about 0.217, while 20 would still be out of range after one call.
float Wrap(float a) {
    if (a > kTwoPi) {
        a -= kTwoPi;
    } else if (a < -kTwoPi) {
        a += kTwoPi;
    }
    return a;
}

// Searches depth first in child order and accepts a null container. A nested group is therefore
// found before a later sibling of its parent.
UIContainer* FirstPromptGroup(UIContainer* in) {
    for (UIObject* o = in ? in->GetChildList() : nullptr; o; o = o->pNext) {
        if (PromptGroup* g = ui_cast<PromptGroup*>(o)) {
            return g;
        }
        if (UIContainer* found = o->IsContainer() ? FirstPromptGroup(static_cast<UIContainer*>(o)) : nullptr) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// ------------------------------------------------------------ boomerang info

void RangInfoScreen::Init() {
    UIScreen::Init();
    description[0] = '\0';
    descBaseId = -1;
    rangIndex = 0; // nothing changes it: the hero's first boomerang
    bStickUsed = 0;
    nameText = descText = nullptr;
    rangModel = nullptr;
    prompt = nullptr;
    leftRight = nullptr;
}

void RangInfoScreen::Resolve() {
    UIScreen::Resolve();
    nameText = ui_cast<UIText*>(FindChild("RangName"));
    descText = ui_cast<UIText*>(FindChild("RangDesc"));
    rangModel = ui_cast<UIModel*>(FindChild("RangModel"));
    // The downcast holds because FirstPromptGroup returns either null or an object that has passed
    // the PromptGroup cast.
    prompt = static_cast<PromptGroup*>(FirstPromptGroup(this));
    leftRight = prompt ? prompt->FindChild("LeftRight") : nullptr;
    if (descText) {
        // The layout's string id has to be saved before it is overwritten with -1: Update adds
        // rangIndex to it to find the description. From here on the text reads the page's own
        // buffer.
        descBaseId = descText->stringId;
        descText->stringId = -1;
        descText->UseText(description);
    }
    if (rangModel) {
        rangModel->ReleaseModelName(); // it shows the boomerang's own model
    }
}

void RangInfoScreen::OnEnter() {
    UIScreen::OnEnter();
    bStickUsed = 0;
    if (leftRight) {
        leftRight->SendMessage(UIMSG_SHOW);
    }
    if (prompt) {
        prompt->SendMessage(UIMSG_RESET);
    }
    Refresh();
}

// Looks up the model by the boomerang's name. A missing manager, name table, descriptor or model
// ends in a null pModel, so a model from an earlier call is not left showing.
void RangInfoScreen::Refresh() {
    if (nameText) {
        nameText->UseText(nullptr);
        nameText->stringId = NAME_STRING + rangIndex;
    }
    if (!rangModel) {
        return;
    }
    BoomerangManager* rangs = BoomerangManager::pHeroManager;
    const char* name = rangs && rangs->rangNames && rangIndex >= 0 && (u32)rangIndex < rangs->numTypes
                           ? rangs->rangNames[rangIndex]
                           : nullptr;
    QEPropDescriptor* d = name ? gQE.FindDescriptor(name) : nullptr;
    Model* model = d ? d->pModel : nullptr;
    rangModel->pModel = model; // borrowed from the descriptor
    if (model) {
        model->SetRenderTypeOverride(3);
        // A negative index means that this model has no such sub-object and there is nothing to
        // switch off.
        const int motion = model->GetSubObjectIndex("a_motion");
        if (motion >= 0) {
            model->EnableSubObject(SUBOBJECT_MESH, motion, false, 1);
        }
    }
}

void RangInfoScreen::Update() {
    UIScreen::Update();
    const PXInput* pad = UIInput(-1) ? UIInput(-1)->GetInput() : nullptr;
    // There is no dead zone: the smallest deflection ends the idle turning until the page is
    // entered again.
    if (pad && (pad->rightStickX != 0.0f || pad->rightStickY != 0.0f)) {
        bStickUsed = 1;
    }
    if (rangModel) {
        QEVector3& r = rangModel->attributes.rotation;
        const float dt = gUpdateTimeDelta;
        // Once the stick has been used, a centred stick leaves the model where it is. Without a
        // pad the idle turn takes over, with its pitch fixed and only the yaw advancing: at 60
        // frames a second that is 0.0125 radians a frame.
        if (bStickUsed && pad) {
            r.x += kStickTurn * pad->rightStickY * dt;
            r.y += kStickTurn * pad->rightStickX * dt;
        } else {
            r.x = kIdlePitch;
            r.y += kIdleTurn * dt;
        }
        r.x = Wrap(r.x);
        r.y = Wrap(r.y);
    }
    if (descText) {
        // Emptied each frame, so a missing translation shows nothing instead of an old text. The
        // copy goes through "%s" because a translation may contain percent signs, and it is cut at
        // 511 characters.
        description[0] = '\0';
        const char* s = descBaseId >= 0 ? Translation_GetString(descBaseId + rangIndex) : nullptr;
        if (s) {
            snprintf(description, sizeof description, "%s", s);
        }
    }
}

void RangInfoScreen::FreeResources() {
    if (descText) {
        descText->UseText(nullptr);
    }
    if (rangModel) {
        rangModel->pModel = nullptr; // the descriptor's
    }
    UIScreen::FreeResources();
}

// ------------------------------------------------------------ question

void CutsceneQuestionScreen::Init() {
    UIScreen::Init();
    result = -1;
}

UIText* CutsceneQuestionScreen::Question() const { return ui_cast<UIText*>(FindChild("question")); }

void CutsceneQuestionScreen::Resolve() {
    UIScreen::Resolve();
    if (UIText* q = Question()) {
        q->CopyText("");
        q->stringId = -1;
    }
}

void CutsceneQuestionScreen::Update() {
    UIScreen::Update();
    if (!APressed()) {
        return;
    }
    UIButtonGroup* buttons = ui_cast<UIButtonGroup*>(FindChild("buttons"));
    // Without a button group the answer is 1, the same as for any selection other than 0. It has
    // to be stored before the page closes, since OnExit turns a result still below 0 into 1.
    result = buttons && buttons->GetSelection() == 0 ? 0 : 1;
    UISystem* system = ui_cast<UISystem*>(GetRoot());
    if (system) {
        // The system keeps its last screen on a pop: alone, the page closes
        // the menu by a clear.
        if (system->top > 0) {
            system->PopScreen();
        } else {
            system->ClearStack(nullptr);
        }
    }
}

void CutsceneQuestionScreen::OnExit() {
    if (result < 0) {
        result = 1; // closed unanswered (START): No
    }
    if (UIText* q = Question()) {
        q->UseText(nullptr); // the caller's text
    }
    UIScreen::OnExit();
}

// ------------------------------------------------------------ save launch

void SaveLaunchScreen::Init() {
    UIScreen::Init();
    message = nullptr;
    bBlocked = 0;
}

void SaveLaunchScreen::Resolve() {
    UIScreen::Resolve();
    message = ui_cast<UIText*>(FindChild("Message"));
    if (message) {
        message->stringId = STRING_SAVE;
    }
}

void SaveLaunchScreen::OnEnter() {
    UIScreen::OnEnter();
    // Decided once per visit; a change of mode or cutscene while the page is open has no effect
    // until it is entered again.
    const bool bPossible = gb.gameMode == 4 && !PauseScreens_OrdinaryCutscene();
    bBlocked = !bPossible;
    if (message) {
        message->stringId = bPossible ? STRING_SAVE : STRING_BLOCKED;
    }
    UISystem* system = ui_cast<UISystem*>(GetRoot());
    UIScreen* left = system ? system->pPrevious : nullptr;
    // The comparison gives 0 on a match, so the sound is skipped when coming from the autosave
    // warning and when there is no previous screen with an id.
    if (left && left->id && !Str_CompareIgnoreCase(left->id, "AutosaveWarning")) {
        UISound_Play(kSoundAccept); // back here after a save
    }
}

void SaveLaunchScreen::Update() {
    if (APressed() && bBlocked) {
        UIContainer::Update(); // the press never reaches the page's events
        return;
    }
    if (APressed()) {
        UISound_Play(kSoundAccept);
    }
    UIScreen::Update();
}

// ------------------------------------------------------------ facts

void ScienceFactsScreen::Init() {
    TransitionScreen::Init();
    facts = nullptr;
    factCount = 0;
    currentFact = 0;
    heading = nullptr;
    body = nullptr;
}

// Clearing the pointer and the count together keeps the rule that ShowFact relies on: a positive
// factCount means that facts is valid.
void ScienceFactsScreen::Deinit() {
    UIContainer::Deinit();
    ::operator delete(facts);
    facts = nullptr;
    factCount = 0;
}

namespace {

// The "fact" lines at the top of the file and in its top sections, in file
// order; fill null counts them.
int VisitFacts(QEIni* ini, ScienceFactsScreen::Fact* fill, int capacity) {
    // Counts every fact found, even beyond the capacity, so the counting pass and the filling pass
    // walk the file in the same way and agree on the total.
    int n = 0;
    auto take = [&](QEIniLine* l) {
        if (!l->IsField("fact")) {
            return;
        }
        if (fill && n < capacity) {
            ScienceFactsScreen::Fact& f = fill[n];
            for (QEIniLine* s = ini->GetSubLine(l); s; s = ini->GetNextLine(s)) {
                if (s->IsField("heading")) {
                    s->AsInt(0, &f.heading);
                } else if (s->IsField("body")) {
                    s->AsInt(0, &f.body);
                }
            }
        }
        n++;
    };
    for (QEIniLine* top = ini->GetFirstLine(); top; top = ini->GetNextLine(top)) {
        take(top);
        // The lines below a top-level fact are its own fields, so they are not searched for more
        // facts. One top-level fact and a section holding three give 4; anything nested deeper is
        // not visited.
        if (!top->IsField("fact")) {
            for (QEIniLine* l = ini->GetSubLine(top); l; l = ini->GetNextLine(l)) {
                take(l);
            }
        }
    }
    return n;
}

} // namespace

// Replaces any earlier facts, so Init must have set the pointer to null before the first call. The
// array is sized by the first pass and starts zeroed, which is why an id missing from the file
// reads as 0.
void ScienceFactsScreen::ReadFacts(QEIni* ini) {
    ::operator delete(facts);
    factCount = VisitFacts(ini, nullptr, 0);
    facts = QEHeap_NewZeroedArray<Fact>(factCount);
    if (!facts) {
        factCount = 0;
        return;
    }
    VisitFacts(ini, facts, factCount);
    currentFact = 0;
}

void ScienceFactsScreen::LoadResources() {
    UIContainer::LoadResources();
    QEIni ini;
    // The override ends before ReadFacts runs, so the facts array, which lives as long as the
    // page, is not allocated under it.
    QEHeap::ActivateTempMemOverride(); // for the opening only
    const bool bOpen = ini.Init("facts.ini", 0, nullptr);
    QEHeap::DeactivateTempMemOverride();
    if (!bOpen) {
        OSReport("pause menu: no facts.ini; the facts page shows its own texts\n");
        return;
    }
    ReadFacts(&ini);
    ini.Deinit();
}

void ScienceFactsScreen::Resolve() {
    UIScreen::Resolve();
    heading = ui_cast<UIText*>(FindChild("Heading"));
    body = ui_cast<UIText*>(FindChild("Body"));
}

// With no facts loaded the two texts keep the string ids they had from the layout.
void ScienceFactsScreen::ShowFact() {
    if (factCount <= 0 || currentFact < 0 || currentFact >= factCount) {
        return;
    }
    if (heading) {
        heading->stringId = facts[currentFact].heading;
    }
    if (body) {
        body->stringId = facts[currentFact].body;
    }
}

void ScienceFactsScreen::OnEnter() {
    TransitionScreen::OnEnter();
    currentFact = 0;
    ShowFact();
}

int ScienceFactsScreen::Message(UIMessage* msg) {
    if (msg->id == UIMSG_SELECT_NEXT || msg->id == UIMSG_SELECT_PREVIOUS) {
        if (factCount > 0) {
            // Going back is done by adding factCount - 1, which keeps the sum from going negative.
            // With 5 facts, back from 0 gives (0 + 4) % 5 = 4, and forward from 4 gives 0.
            const int step = msg->id == UIMSG_SELECT_NEXT ? 1 : factCount - 1;
            currentFact = (currentFact + step) % factCount;
        }
        // The sound plays even when there are no facts, and the message still goes on to the base
        // class below.
        UISound_Play(kSoundPage);
        ShowFact();
    }
    return UIScreen::Message(msg);
}
