// Light props for tests: descriptors and props made through their creation
// rows, placed from ini lines, and a point-light property ("lights") whose
// values the test sets per placement. A LightPropKit owns what it made.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/lights/LightProps.h"
#include "game/flow/level/PropCreation.h"

// A point light: its position, radius, colour and region are per placement.
class TestLightProperty : public GameLightPropertyBase {
public:
    struct Data {
        QEVector3 pos;
        QEVector4 colour;
        float radius;
        LightRegionProp* region;
        GameLight* parent;
    };
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    // D() casts the instance block to Data, so the size reported has to be that of Data; sizeof
    // keeps up with fields added there.
    int GetInstanceDataSize() const override { return (int)sizeof(Data); }
    int GetInstanceDataAlignment() const override { return 16; }
    // The base class sets up first, then the whole block is overwritten, so a new placement starts
    // with radius 0 and null region and parent.
    void InitInstance() override {
        GameLightPropertyBase::InitInstance();
        *D() = Data{};
    }
    float GetRadius() override { return D()->radius; }
    QEVector4 GetColor() override { return D()->colour; }
    QEVector3 GetPos() override { return D()->pos; }
    LightRegionProp* GetRegionProp() override { return D()->region; }
    void SetParent(GameLight* light) override { D()->parent = light; }
    GameLight* GetParent() override { return D()->parent; }
    void* GetLightData() override { return D(); }
    // The values are per placement while the property object belongs to the descriptor, so a
    // prop's context has to be in force before this is called, as Point arranges.
    Data* D() { return (Data*)GetInstanceData(); }

    static PXPropertyClassInfo classInfo;
};
inline PXPropertyClassInfo TestLightProperty::classInfo = {"TestLight", nullptr, &GameLightPropertyBase::classInfo,
                                                           nullptr};

struct LightPropKit {
    typedef ExDescriptorCreatorHelper<DirectionalLightBox, DirectionalLightBoxDescriptor> BoxDescriptorRow;
    typedef ExPropCreatorHelper<DirectionalLightBox, DirectionalLightBoxDescriptor> BoxRow;
    typedef ExDescriptorCreatorHelper<LightRegionBoxProp, PXPropExDescriptor> RegionDescriptorRow;
    typedef ExPropCreatorHelper<LightRegionBoxProp, PXPropExDescriptor> RegionRow;
    typedef ExDescriptorCreatorHelper<PXPropEx, PXPropExDescriptor> ExDescriptorRow;
    typedef ExPropCreatorHelper<PXPropEx, PXPropExDescriptor> ExRow;

    // Props go before descriptors, because each prop holds a pointer to its descriptor and hangs
    // in that descriptor's instance list.
    ~LightPropKit() {
        for (QEProp* p : props) {
            p->Deinit();
            p->~QEProp();
            // A delete expression would not pick this operator delete, which takes a file and
            // line, so the destructor is called by hand above and the memory given back here.
            operator delete(p, __FILE__, __LINE__);
        }
        for (QEPropDescriptor* d : descriptors) {
            d->Deinit();
            delete d;
        }
    }

    // withLight: the descriptor declares a "lights" point-light property.
    QEPropDescriptor* Descriptor(QEPropDescriptor* (*create)(), bool withLight = false) {
        PXPropExDescriptor* d = (PXPropExDescriptor*)create();
        d->Init();
        // The property joins the set between Init and LoadDone, so the set is complete when
        // loading is declared done. Light later finds it by the name given here.
        if (withLight) {
            TestLightProperty* light = new TestLightProperty();
            light->Init("lights");
            d->propertySet.Add(light);
        }
        d->LoadDone();
        // The chain keeps creation order for code that walks pNext; the vector is what the
        // destructor frees from.
        Append(&descriptorChain, d);
        descriptors.push_back(d);
        return d;
    }
    QEPropDescriptor* BoxDescriptor() { return Descriptor(BoxDescriptorRow::Create); }
    QEPropDescriptor* RegionDescriptor() { return Descriptor(RegionDescriptorRow::Create); }
    QEPropDescriptor* PointDescriptor() { return Descriptor(ExDescriptorRow::Create, true); }

    // A prop of d placed from ini lines (one placement's lines).
    QEProp* Place(QEPropDescriptor* d, QEProp* (*create)(QEPropDescriptor*), const std::string& lines) {
        QEProp* p = create(d);
        p->pDescriptor = d;
        p->Init();
        // Empty text compiles no ini at all; Point relies on this and sets its values afterwards.
        if (!lines.empty()) {
            CompiledIni ini(lines);
            for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
                p->LoadLine(l);
            }
        }
        p->LoadDone();
        // link holds the address of the pointer to fill, so an empty list needs no special case:
        // for a first prop it is pFirstInstance, for a second it is the first prop's
        // pNextInstance. Instances stay in the order placed.
        QEProp** link = &d->pFirstInstance;
        while (*link) {
            link = &(*link)->pNextInstance;
        }
        *link = p;
        props.push_back(p);
        return p;
    }
    DirectionalLightBox* Box(QEPropDescriptor* d, const std::string& lines) {
        return (DirectionalLightBox*)Place(d, BoxRow::Create, lines);
    }
    LightRegionBoxProp* Region(QEPropDescriptor* d, const std::string& lines) {
        return (LightRegionBoxProp*)Place(d, RegionRow::Create, lines);
    }
    // A point light of a PointDescriptor.
    QEProp* Point(QEPropDescriptor* d, QEVector3 pos, float radius, QEVector4 colour, LightRegionProp* region) {
        // d has to carry the "lights" property, as one from PointDescriptor does. The context is
        // opened before D() so that the values land in this prop's own block, with no parent yet.
        QEProp* p = Place(d, ExRow::Create, "");
        PropertyContextHelper context(p);
        *Light(d)->D() = {pos, colour, radius, region, nullptr};
        return p;
    }
    static TestLightProperty* Light(QEPropDescriptor* d) {
        return (TestLightProperty*)((PXPropExDescriptor*)d)->propertySet.Find("lights");
    }

    static void Append(QEPropDescriptor** chain, QEPropDescriptor* d) {
        while (*chain) {
            chain = &(*chain)->pNext;
        }
        *chain = d;
    }

    QEPropDescriptor* descriptorChain = nullptr;
    std::vector<QEPropDescriptor*> descriptors;
    std::vector<QEProp*> props;
};
