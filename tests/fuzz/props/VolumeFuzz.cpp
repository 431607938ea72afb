// Fuzzes the volumes, weather, acoustic and sound props and the objective
// pointer: every section of any ini (text when the first byte is '#', else
// a compiled image) is read as the type of a prop group volume, a ticker
// and a music box, and its sub-lines as two placements of each and of the
// weather, acoustic and sound props (overlay keys beyond eight, long
// names, fog values, weather type names, mission ids). The volumes are
// weighed at points in and out, every prop is sent its messages and
// updated, and all are taken down with the class statics cleared: the
// shared overlay table never counts below zero or past its eight entries.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/sound/PXSoundProp.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/mission/ObjectivePointer.h"
#include "game/props/volumes/PropGroupVolume.h"
#include "game/props/volumes/SoundProps.h"
#include "game/props/volumes/WeatherProp.h"
#include "game/props/volumes/MapVolume.h"
#include "game/props/mission/MissionPosition.h"
#include "game/props/volumes/WaterVolume.h"
#include "framework/PXWaterVolume.h"

namespace {

// Unlike assert, this stays active when NDEBUG is defined; abort raises a signal that libFuzzer
// reports as a crash, together with the input.
void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

// Walks the whole table rather than the first overlayCount entries, so a negative count in a slot
// past the used ones is caught too.
void CheckOverlays() {
    Check(PropGroupVolume::overlayCount >= 0 && PropGroupVolume::overlayCount <= PropGroupVolume::MAX_OVERLAYS);
    for (const PropGroupVolume::Overlay& o : PropGroupVolume::overlay) {
        Check(o.refCount >= 0);
    }
}

// A message's place here also picks the test point and the cull flag in ReadVolumes, so inserting
// an entry changes those pairings for all that follow.
const int kMessages[] = {PROPFLAG_MSG_FUNCTION_ON, MSG_PLAY_STARTS, 348, 350, 353, MSG_RESET,
                         MSG_PLAY_MUSIC,           MSG_STOP_MUSIC,  MSG_REVERT_TO_GAME_MUSIC,
                         PROPFLAG_MSG_DISABLE,     PROPFLAG_MSG_ENABLE, QEPROP_MSG_UPDATE_OFF,
                         MSG_CUTSCENE_START,       MSG_CUTSCENE_STOP, PROPFLAG_MSG_FUNCTION_OFF};

// Stops short of Resolve and Reset, which ReadVolumes calls once every prop of the section exists.
// The caller owns the result and must do any linking into a descriptor's instance list itself.
template <class P> P* Place(QEPropDescriptor* d, QEIni* ini, QEIniLine* section) {
    P* p = new P();
    p->pDescriptor = d;
    p->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->LoadDone();
    return p;
}

template <class D> D* Type(QEIni* ini, QEIniLine* section) {
    D* d = new D();
    d->Init();
    d->ParseGMSection(ini, section);
    d->LoadDone();
    return d;
}

// Descriptors must outlive their props, which point at them through pDescriptor, so teardown frees
// all props first. The statics are cleared on entry so that nothing left by an earlier section
// affects this one.
void ReadVolumes(QEIni* ini, QEIniLine* section) {
    PropGroupVolume::ClearStatics();
    WeatherProp::ClearStatics();
    MapVolume::ClearStatics();
    PropGroupVolumeDescriptor* volumes = Type<PropGroupVolumeDescriptor>(ini, section);
    SoundTickerDescriptor* tickers = Type<SoundTickerDescriptor>(ini, section);
    MusicBoxDescriptor* boxes = Type<MusicBoxDescriptor>(ini, section);
    QEPropDescriptor* plain = Type<QEPropDescriptor>(ini, section);
    PXSoundPropDescriptor* sounds = Type<PXSoundPropDescriptor>(ini, section);
    ObjectivePointerDescriptor* pointers = Type<ObjectivePointerDescriptor>(ini, section);
    WaterVolumeDescriptor* waters = Type<WaterVolumeDescriptor>(ini, section);
    MapVolumeDescriptor* maps = Type<MapVolumeDescriptor>(ini, section);
    // A property prop's instance data lies past the object: made by its row.
    typedef PXPropExCreationRow<MissionPositionDescriptor, MissionPosition> PositionRow;
    MissionPositionDescriptor* positions = (MissionPositionDescriptor*)PositionRow::CreateDescriptor();
    positions->Init();
    positions->ParseGMSection(ini, section);
    positions->LoadDone();
    std::vector<QEProp*> props;
    // Kept apart from props because these came from a creation row and cannot be freed with a
    // plain delete.
    std::vector<QEProp*> rowProps;
    for (int i = 0; i < 2; i++) {
        PropGroupVolume* v = Place<PropGroupVolume>(volumes, ini, section);
        // Place does not link the volume, so it is pushed on the front of its descriptor's list
        // here. After both passes the head is the second volume, whose pNextInstance is the first.
        v->pNextInstance = volumes->pFirstInstance;
        volumes->pFirstInstance = v;
        props.push_back(v);
        props.push_back(Place<SoundTicker>(tickers, ini, section));
        props.push_back(Place<MusicBox>(boxes, ini, section));
        props.push_back(Place<WeatherProp>(plain, ini, section));
        props.push_back(Place<EnvironmentFX>(plain, ini, section));
        props.push_back(Place<SoundProp>(sounds, ini, section));
        WaterVolume* w = Place<WaterVolume>(waters, ini, section);
        w->pNextInstance = waters->pFirstInstance;
        waters->pFirstInstance = w;
        props.push_back(w);
        MapVolume* m = Place<MapVolume>(maps, ini, section);
        m->pNextInstance = maps->pFirstInstance;
        maps->pFirstInstance = m;
        props.push_back(m);
        // The row allocates the object, so Place, which uses new, cannot serve; the same loading
        // steps are repeated by hand.
        MissionPosition* position = (MissionPosition*)PositionRow::CreateProp(positions);
        position->pDescriptor = positions;
        position->Init();
        for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
            position->LoadLine(l);
        }
        position->LoadDone();
        rowProps.push_back(position);
    }
    ObjectivePointer* pointer = Place<ObjectivePointer>(pointers, ini, section);
    props.push_back(pointer);
    CheckOverlays();
    for (QEProp* p : rowProps) {
        p->Resolve();
        p->Reset();
    }
    for (QEProp* p : props) {
        p->Resolve();
        p->Reset();
        // The pointer was added last, so every other prop has been resolved and reset before being
        // handed to it, and its own Resolve and Reset come after the final SetProp.
        if (p != pointer) {
            pointer->SetProp(p, true);
        }
    }
    const QEVector3 points[] = {QEVector(0.0f, 0.0f, 0.0f), QEVector(1e6f, 0.0f, 0.0f), QEVector(0.5f, 0.5f, 0.5f)};
    for (int step = 0; step < (int)(sizeof kMessages / sizeof kMessages[0]); step++) {
        // The two remainders run out of step, so each point is tried with the flag both set and
        // clear: steps 0, 4, 8 and 12 set it, at points 0, 1, 2 and 0.
        PropGroupVolume::CullGroups(points[step % 3], step % 4 == 0);
        for (QEProp* p : props) {
            EventMessage::SendTo(p, kMessages[step], nullptr);
        }
        for (QEProp* p : rowProps) {
            EventMessage::SendTo(p, kMessages[step], nullptr);
        }
        float surface = 0.0f;
        int kinds = 0;
        PXWaterVolume::IsWithin(points[step % 3], &surface, &kinds);
        PXWaterVolume::GetWaterSurface(points[step % 3]);
        MapVolume::IsWithin(points[step % 3]);
        // Messages take effect over three frames before the next is sent. The clock moves first,
        // so each Update sees a new time.
        for (int frame = 0; frame < 3; frame++) {
            gb.gameTime += gUpdateTimeDelta;
            for (QEProp* p : props) {
                p->Update();
            }
            pointer->Draw();
        }
    }
    for (QEProp* p : props) {
        p->Deinit();
        delete p;
    }
    for (QEProp* p : rowProps) {
        p->Deinit();
        // The block is larger than the class, and a delete expression can pass the class's own
        // size to the deallocator. Running the destructor and releasing the raw memory separately
        // avoids that.
        p->~QEProp();
        ::operator delete((void*)p);
    }
    // These heads were set by hand above and still point at deleted props, so they are emptied
    // before the descriptors' Deinit runs.
    volumes->pFirstInstance = nullptr;
    waters->pFirstInstance = nullptr;
    maps->pFirstInstance = nullptr;
    CheckOverlays();
    // The casts give the braced list a single element type, without which the range-for would not
    // compile.
    for (QEPropDescriptor* d : {(QEPropDescriptor*)volumes, (QEPropDescriptor*)tickers, (QEPropDescriptor*)boxes,
                                plain, (QEPropDescriptor*)sounds, (QEPropDescriptor*)pointers,
                                (QEPropDescriptor*)waters, (QEPropDescriptor*)maps, (QEPropDescriptor*)positions}) {
        d->Deinit();
        delete d;
    }
    // With every descriptor and prop deleted, a non-null head or active weather prop would be a
    // dangling pointer carried into the next section.
    Check(PropGroupVolumeDescriptor::pFirstDesc == nullptr);
    Check(PXWaterVolumeDescriptor::pFirstDesc == nullptr);
    Check(MapVolumeDescriptor::pFirstDesc == nullptr);
    Check(WeatherProp::activeWeatherProp == nullptr);
    PropGroupVolume::ClearStatics();
}

} // namespace

// The resolver is set up once around all sections of an input. The reader's result is ignored, so
// Deinit is reached even when the input is refused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QESceneManager::PropResolver_Init();
    Fuzz_ReadPropSections(data, size, "volumes.ini", 4, ReadVolumes);
    QESceneManager::PropResolver_Deinit();
    return 0;
}
