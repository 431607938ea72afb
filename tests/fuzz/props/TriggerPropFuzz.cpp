// Fuzzes the trigger props and the chunk connector: any bytes as a .bni
// image are refused by the ini loader or read as placements (each run of
// field lines inside a section, and the field lines outside any, one
// placement) into each shape of the trigger family and into a connector,
// as a chunk reads them. Each trigger is reset, walked over by a hero
// stepping through its shape, switched off and on, asked the within query,
// moved with its chunk and taken down; the connector is switched on,
// queried and told of a cancelled queue. Inputs whose first byte is '#' are
// compiled as ini text first. The vehicle fence is walked as the shapes are;
// the message box's props are switched on, answered and switched off (the
// box itself is not built, so nothing opens). Whatever is read: the active list never
// loops and holds only live triggers, every trigger leaves the list of all
// triggers at its Deinit, and no connector leaves the loading screen up.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PropFlags.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/Connector.h"
#include "game/props/mission/TriggerProp.h"
#include "game/hud/ControlTextBoxProps.h"
#include "game/hud/RaradarTriggerBox.h"

namespace {

const int kMaxPlacements = 8;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

class ActiveHero : public HeroDouble {
public:
    bool IsActive() override { return true; }
};

struct Scene {
    ActiveHero hero;
    TriggerPropDescriptor descriptor;
    TriggerNoActiveListDescriptor noList;
    RaradarTriggerBoxDescriptor fence;
    QEPropDescriptor plain;
};

Scene& TheScene() {
    static Scene* scene = [] {
        Scene* s = new Scene;
        s->descriptor.Init();
        s->noList.Init();
        s->fence.Init();
        s->plain.Init();
        return s;
    }();
    return *scene;
}

// The active list is a chain without a loop whose links agree.
void CheckActiveList() {
    int n = 0;
    TriggerProp* prev = nullptr;
    for (TriggerProp* t = TriggerProp::pFirstActiveTrigger; t; t = t->pNextActive) {
        Check(t->pPrevActive == prev);
        Check(++n < 64);
        prev = t;
    }
}

template <class T>
void Run(Scene& s, const std::vector<QEIniLine*>& lines, QEPropDescriptor* d) {
    T* p = new T;
    p->pDescriptor = d;
    p->Init();
    for (QEIniLine* l : lines) {
        p->LoadLine(l);
    }
    p->LoadDone();
    p->Resolve();
    p->Reset();
    const QEVector3 centre = p->GetTrigger() ? *p->GetTrigger()->GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    const QEVector3 walk[] = {centre + QEVector(0.0f, 0.0f, 1e5f), centre, centre + QEVector(3.0f, 1.0f, -2.0f),
                              centre + QEVector(0.0f, 1e5f, 0.0f), centre};
    for (int i = 0; i < 5; i++) {
        gb.gameTime += 1.0f / 60.0f;
        s.hero.matrix.SetTranslation(walk[i]);
        p->Update();
        TriggerProp::UpdateActiveList();
        CheckActiveList();
        if (i == 2) {
            p->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
            p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        }
    }
    IsWithInMessage within = {};
    within.base.id = MSG_IS_WITHIN;
    within.position = centre;
    p->Message(&within.base);
    PXT_Message_PropOffsetPos move;
    move.Init(QEVector(10.0f, -5.0f, 20.0f));
    p->Message(&move);
    p->Reset();
    Check(!p->IsActiveLinked());
    p->Deinit();
    delete p;
}

template <class T> void RunTextBox(Scene& s, const std::vector<QEIniLine*>& lines) {
    T* p = new T;
    p->pDescriptor = &s.plain;
    p->Init();
    for (QEIniLine* l : lines) {
        p->LoadLine(l);
    }
    p->LoadDone();
    const int ids[] = {ControlTextBoxProp::MSG_FUNCTION_ON, ControlTextBoxProp::MSG_ACTION_ON, ControlTextBoxProp::MSG_YES,
                       ControlTextBoxProp::MSG_NO, ControlTextBoxProp::MSG_FUNCTION_OFF};
    for (int id : ids) {
        p->SimpleMessage(id);
        p->Update();
    }
    p->Deinit();
    delete p;
}

void RunConnector(const std::vector<QEIniLine*>& lines) {
    Connector* c = new Connector;
    c->pDescriptor = nullptr;
    c->Init();
    for (QEIniLine* l : lines) {
        c->LoadLine(l);
    }
    c->LoadDone();
    for (int id : {(int)PROPFLAG_MSG_FUNCTION_ON, (int)MSG_CHUNK_LOADED, (int)MSG_ENV_CHUNK_LOADED}) {
        c->SimpleMessage(id);
        c->Update();
    }
    c->SimpleMessage(MSG_CHUNK_DROPPED);
    c->Deinit();
    Check(!Connector::bLoadScreenVisible);
    delete c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "trigger.ini", &aligned, &ini)) {
        return 0;
    }
    Scene& s = TheScene();
    gb.pHeroInterface = &s.hero;

    std::vector<std::vector<QEIniLine*>> placements(1);
    for (QEIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l)) {
        if (l->GetSectionName()) {
            placements.emplace_back();
            for (QEIniLine* sub = ini.GetSubLine(l); sub; sub = ini.GetNextLine(sub)) {
                if (sub->GetFieldName()) {
                    placements.back().push_back(sub);
                } else if (!placements.back().empty()) {
                    placements.emplace_back();
                }
            }
        } else if (l->GetFieldName()) {
            placements[0].push_back(l);
        }
    }
    int done = 0;
    for (const std::vector<QEIniLine*>& lines : placements) {
        if (lines.empty()) {
            continue;
        }
        if (done++ == kMaxPlacements) {
            break;
        }
        Run<TriggerBoxProp>(s, lines, &s.descriptor);
        Run<TriggerSphereProp>(s, lines, &s.descriptor);
        Run<TriggerPlaneProp>(s, lines, &s.descriptor);
        Run<TriggerPlaneGroupProp>(s, lines, &s.noList);
        Run<TriggerPlaneMultiProp>(s, lines, &s.noList);
        Run<TriggerPolyProp>(s, lines, &s.descriptor);
        Run<TriggerComboProp>(s, lines, &s.descriptor);
        Run<TATriggerBox>(s, lines, &s.descriptor);
        Run<TAOverrideProp>(s, lines, &s.descriptor);
        Run<AccelleratorTriggerBoxProp>(s, lines, &s.descriptor);
        Run<RaradarTriggerBox>(s, lines, &s.fence);
        RunTextBox<ControlTextBoxProp>(s, lines);
        RunTextBox<QueryChunkBoxProp>(s, lines);
        RunConnector(lines);
        Check(TriggerProp::pFirstTrigger == nullptr);
        Check(TriggerProp::pFirstActiveTrigger == nullptr);
    }

    gb.pHeroInterface = nullptr;
    ini.Deinit();
    return 0;
}
