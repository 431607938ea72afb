// What the script, mission and objective tests share: receivers in the prop
// resolver that log the named messages they get ("<name>@<id>", with the
// sender's id after a slash when an event names one), props placed from
// their lines while a chunk of the test's own is loading, and a frame clock
// stepping the frame time the test sets. ObjectiveWorldOn puts the same
// over another fixture (a collision world).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "game/flow/WorkingChunkDouble.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/MessageMap.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"

class LogReceiver : public QEProp {
public:
    LogReceiver() { pDescriptor = nullptr; } // Init reads it
    void Message(QEMessage* m) override {
        if (pLog && m->id >= MESSAGEMAP_FIRST_ID) {
            const char* name = globalMessageMap.GetString(m->id);
            std::string entry = std::string(name ? name : "?") + "@" + std::to_string(id);
            if (QEProp* from = EventMessage::GetSender(m)) {
                entry += "/" + std::to_string(from->id);
            }
            pLog->push_back(entry);
        }
        if (pOnMessage) {
            pOnMessage(this, m);
        }
    }
    std::vector<std::string>* pLog = nullptr;
    void (*pOnMessage)(LogReceiver* self, QEMessage* m) = nullptr;
};

template <class Base> class ObjectiveWorldOn : public Base {
protected:
    enum { RECEIVERS = 8 };
    void SetUp() override {
        Base::SetUp();
        gb = GameGlobals();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.5f;
        QESceneManager::PropResolver_Init();
        for (int i = 0; i < RECEIVERS; i++) {
            receivers[i].Init();
            receivers[i].id = i + 1;
            receivers[i].chunkIndex = -1;
            receivers[i].pLog = &log;
            QESceneManager::PropResolver_Add(&receivers[i], "receiver");
        }
        loading.Start(4096);
        desc.Init();
    }
    void TearDown() override {
        for (auto& p : props) {
            p->Deinit();
        }
        props.clear();
        if (bMissions) {
            GetMissionData()->Deinit();
            MissionData::pfnCreateMaterial = savedCreateMaterial;
            MissionData::pfnBroadcast = savedBroadcast;
        }
        loading.Stop();
        QESceneManager::PropResolver_Deinit();
        gUpdateTimeDelta = savedDt;
        gb = GameGlobals();
        Base::TearDown();
    }
    // Loaded from its lines with the given id, in the resolver, resolved
    // and reset unless told otherwise; of the plain type unless given one.
    template <class T> T* Place(int id, const std::string& lines, bool resolve = true, QEPropDescriptor* type = nullptr) {
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load(lines);
        auto p = std::make_unique<T>();
        p->pDescriptor = type ? type : &desc;
        p->Init();
        p->id = id;
        for (QEIniLine* l = inis.back()->ini.GetFirstLine(); l; l = inis.back()->ini.GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        p->chunkIndex = -1; // resolvable while the loading chunk stays the test's
        QESceneManager::PropResolver_Add(p.get(), "placed");
        if (resolve) {
            p->Resolve();
            p->Reset();
        }
        T* raw = p.get();
        props.push_back(std::move(p));
        return raw;
    }
    static void Send(QEProp* p, const char* name) {
        QESimpleMessage m = {};
        m.id = globalMessageMap.GetIdFromString(name);
        p->Message(&m);
    }
    static void Send(QEProp* p, int id) {
        QESimpleMessage m = {};
        m.id = id;
        p->Message(&m);
    }
    // A "name { event { message targetID } ... }" block of the pairs.
    static std::string Events(const char* field, const std::vector<std::pair<const char*, int>>& events) {
        std::string s = std::string(field) + " {\n";
        for (const auto& e : events) {
            s += "  event {\n    message = " + std::string(e.first) + "\n    targetID = " + std::to_string(e.second) +
                 "\n  }\n";
        }
        return s + "}\n";
    }
    // Runs the props' updates for that many seconds of frames.
    void Run(float seconds, const std::vector<QEProp*>& which) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += gUpdateTimeDelta) {
            now += gUpdateTimeDelta;
            gb.gameTime += gUpdateTimeDelta;
            for (QEProp* p : which) {
                p->Update();
            }
        }
    }
    // Mission m1 (retry allowed) and m2 of a table of the test's own; the
    // mission broadcasts go to every placed prop.
    void LoadMissions() {
        savedCreateMaterial = MissionData::pfnCreateMaterial;
        savedBroadcast = MissionData::pfnBroadcast;
        MissionData::pfnCreateMaterial = nullptr;
        sWorld = this;
        MissionData::pfnBroadcast = [](MissionChangedMessage* m) {
            for (auto& p : sWorld->props) {
                p->Message(reinterpret_cast<QEMessage*>(m));
            }
        };
        missions.Load("missionData {\n missions {\n  mission {\n   id = m1\n   type = allowRetry\n"
                      "   timeLimit = 60\n  }\n  mission {\n   id = m2\n  }\n }\n}\n");
        GetMissionData()->InitFromIni(&missions.ini);
        bMissions = true;
        m1 = GetMissionData()->FindMission(kM1);
        m2 = GetMissionData()->FindMission(kM2);
        ASSERT_NE(m1, nullptr);
        ASSERT_NE(m2, nullptr);
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    static const int kM1 = ('m' << 24) | 1;
    static const int kM2 = ('m' << 24) | 2;
    static inline ObjectiveWorldOn* sWorld = nullptr;
    CompiledIni missions;
    bool bMissions = false;
    Mission* m1 = nullptr;
    Mission* m2 = nullptr;
    Material* (*savedCreateMaterial)(const char*, u32) = nullptr;
    void (*savedBroadcast)(MissionChangedMessage*) = nullptr;
    float savedDt = 0.0f;
    float now = 0.0f;
    std::vector<std::string> log;
    LogReceiver receivers[RECEIVERS];
    WorkingChunkDouble loading;
    QEPropDescriptor desc;
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<std::unique_ptr<QEProp>> props;
};

class ObjectiveWorld : public ObjectiveWorldOn<::testing::Test> {};
