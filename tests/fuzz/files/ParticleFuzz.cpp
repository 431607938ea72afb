// Fuzzes framework particles: any ini (text when the first byte is '#',
// else a compiled image). Every section is read three ways: as an
// enveloped particle-system descriptor (drift, damping, lifetime,
// "Envelope" rows ...) driving one plain and one enveloped system; as the
// lines of a point, a line and a directed-line emitter feeding those
// systems between two fixed lines; and as a property-prop descriptor whose
// particle properties (and any others) are placed by the field lines of
// its block. Everything runs some frames at two frame rates, with every
// command, and is torn down; the ini is freed before the props resolve.
#include <cstdint>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/particles/PXParticleEffects.h"
#include "framework/particles/PXParticleEmitter.h"
#include "framework/particles/PXParticleSystem.h"
#include "framework/PXPath.h"
#include "framework/PXPropEx.h"

namespace {

class FuzzPropEx : public PXPropEx {};
typedef PXPropExCreationRow<PXPropExDescriptor, FuzzPropEx> FuzzRow;

const int kMaxSections = 8;
const int kMaxProps = 8;
const int kFrames = 40;

// Two short lines, 100 apart.
void MakeLines(PXPathSegment* from, PXPathSegment* to) {
    from->Init();
    to->Init();
    const f32 kFrom[2][3] = {{0, 0, 0}, {50, 0, 0}}, kTo[2][3] = {{0, 100, 0}, {50, 100, 20}};
    for (int side = 0; side < 2; side++) {
        PXPathSegment* s = side ? to : from;
        const f32(*p)[3] = side ? kTo : kFrom;
        s->pointSize = sizeof(PXPathPoint);
        s->numPoints = 2;
        s->points = (PXPathPoint*)QE_NEW u8[sizeof(PXPathPoint) * 2];
        for (int i = 0; i < 2; i++) {
            s->points[i] = {p[i][0], p[i][1], p[i][2], 0.0f};
        }
        s->LoadDone();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "fuzz.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("fuzz", aligned.data(), (int)image.size(), QEIni::FLAG_NO_MASKS, nullptr)) {
        return 0;
    }
    QERand_SetSeed((int)size);
    gUpdateTimeDelta = 1.0f / 60.0f;
    QEParticleSystem_InitModule(512);
    PXPropModuleInfo info = {512, nullptr, nullptr, 1, 1};
    PXProp_InitModule(&info);

    PXPathSegment from, to;
    MakeLines(&from, &to);

    std::vector<PXEnvParticleSystemDescriptor*> descriptors;
    std::vector<PXParticleSystem*> systems;
    std::vector<PXParticleEmitter*> emitters;
    std::vector<PXPropExDescriptor*> propDescriptors;
    std::vector<QEIniLine*> placementStarts;
    for (QEIniLine* l = ini.GetFirstLine(); l && (int)descriptors.size() < kMaxSections; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        PXEnvParticleSystemDescriptor* d = (PXEnvParticleSystemDescriptor*)PXEnvParticleSystemDescriptor::Create();
        d->name = nullptr; // the scene manager's to fill; none here
        d->Init();
        d->ParseGMSection(&ini, l);
        d->LoadDone();
        descriptors.push_back(d);
        PXParticleSystem* plain = (PXParticleSystem*)PXParticleSystem::Create(d);
        PXParticleSystem* env = (PXParticleSystem*)PXEnvParticleSystem::Create(d);
        for (PXParticleSystem* s : {plain, env}) {
            s->pDescriptor = d;
            s->Init();
            s->SimpleMessage(QEPROP_MSG_UPDATE_ON);
            systems.push_back(s);
        }

        PXParticleEmitter* point = new PXParticleEmitter;
        PXParticleLineEmitter* line = new PXParticleLineEmitter;
        PXParticleDirectedLineEmitter* directed = new PXParticleDirectedLineEmitter;
        PXParticleEmitter* kinds[] = {point, line, directed};
        for (int k = 0; k < 3; k++) {
            PXParticleEmitter* e = kinds[k];
            e->Init();
            for (QEIniLine* sub = ini.GetSubLine(l); sub; sub = ini.GetNextLine(sub)) {
                e->LoadLine(sub);
            }
            e->LoadDone();
            e->pSystem = k == 1 ? plain : env;
            emitters.push_back(e);
        }
        line->pLine = &from;
        directed->pSourceLine = &from;
        directed->pDestLine = &to;

        PXPropExDescriptor* pd = (PXPropExDescriptor*)FuzzRow::CreateDescriptor();
        pd->Init();
        pd->ParseGMSection(&ini, l);
        pd->CreateGeometry();
        pd->LoadDone();
        propDescriptors.push_back(pd);
        placementStarts.push_back(ini.GetSubLine(l));
    }

    std::vector<FuzzPropEx*> props;
    for (size_t i = 0; i < propDescriptors.size(); i++) {
        for (QEIniLine* l = placementStarts[i]; l && (int)props.size() < kMaxProps; l = ini.GetNextLine(l)) {
            if (!l->GetFieldName()) {
                continue;
            }
            FuzzPropEx* p = (FuzzPropEx*)FuzzRow::CreateProp(propDescriptors[i]);
            p->pDescriptor = propDescriptors[i];
            p->Init();
            p->LoadLine(l);
            p->CreateGeometry();
            p->LoadDone();
            p->OnPropSwapIn();
            props.push_back(p);
        }
    }
    ini.Deinit();

    for (size_t i = 0; i < props.size(); i++) {
        FuzzPropEx* p = props[i];
        p->Resolve();
        // Without a scene nothing makes the systems: the emitters get one of
        // the systems above, and their lines where they have none.
        PropertyContextHelper context(p);
        for (PXProperty* q = p->GetDescriptor()->propertySet.first; q; q = q->next) {
            if (PXParticleEmitterProperty* ep = property_cast<PXParticleEmitterProperty*>(q)) {
                PXParticleEmitter* e = ep->GetEmitter();
                e->pSystem = systems[i % systems.size()];
                if (property_cast<PXParticleLineEmitterProperty*>(q)) {
                    PXParticleLineEmitter* le = (PXParticleLineEmitter*)e;
                    le->pLine = le->pLine ? le->pLine : &from;
                } else if (property_cast<PXParticleDirectedLineEmitterProperty*>(q)) {
                    PXParticleDirectedLineEmitter* de = (PXParticleDirectedLineEmitter*)e;
                    de->pSourceLine = de->pSourceLine ? de->pSourceLine : &from;
                    de->pDestLine = de->pDestLine ? de->pDestLine : &to;
                }
            }
        }
    }

    for (int frame = 0; frame < kFrames; frame++) {
        gUpdateTimeDelta = frame & 1 ? 1.0f / 30.0f : 1.0f / 60.0f;
        for (PXEnvParticleSystemDescriptor* d : descriptors) {
            d->Update();
        }
        for (PXParticleEmitter* e : emitters) {
            e->Update();
            if (frame % 13 == 0) {
                e->Burst();
            }
        }
        for (PXParticleSystem* s : systems) {
            s->UpdateParticles();
        }
        for (FuzzPropEx* p : props) {
            p->Update();
            if (frame % 7 == 0) {
                PropertyContextHelper context(p);
                for (PXProperty* q = p->GetDescriptor()->propertySet.first; q; q = q->next) {
                    for (int c = 0; c <= 4; c++) {
                        q->Command((c + frame) % 5);
                    }
                }
            }
        }
    }

    for (FuzzPropEx* p : props) {
        p->OnPropSwapOut();
        p->Deinit();
        ::operator delete(p);
    }
    for (PXPropExDescriptor* d : propDescriptors) {
        d->Deinit();
        ::operator delete(d);
    }
    for (PXParticleEmitter* e : emitters) {
        ::operator delete(e); // emitters own nothing and run no destructor
    }
    for (PXParticleSystem* s : systems) {
        s->Deinit();
        ::operator delete(s);
    }
    for (PXEnvParticleSystemDescriptor* d : descriptors) {
        d->Deinit();
        ::operator delete(d);
    }
    from.Deinit();
    to.Deinit();
    QEParticleSystem_DeinitModule();
    PXProp_InitModule(&info);
    return 0;
}
