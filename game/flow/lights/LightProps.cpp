// The light region props: a trigger volume carried by a property prop.
#include "game/flow/lights/LightProps.h"

#include "engine/core/files/QEIni.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

PXPropertyClassInfo GameLightPropertyBase::classInfo = {"GameLightPropertyBase", nullptr, nullptr, nullptr};

const char* pGameLightPropertyName = "lights";

GameLightPropertyBase* GameLightPropertyBase::pFirstLight = nullptr;

// Puts itself at the head of the shared list, so the newest property comes first and FindFor
// returns the latest match when a descriptor has several.
GameLightPropertyBase::GameLightPropertyBase() {
    pNextLight = pFirstLight;
    pFirstLight = this;
}

GameLightPropertyBase::~GameLightPropertyBase() {
    // Walks the addresses of the links rather than the nodes, so the head and a middle entry are
    // unlinked by the same assignment.
    for (GameLightPropertyBase** link = &pFirstLight; *link; link = &(*link)->pNextLight) {
        if (*link == this) {
            *link = pNextLight;
            break;
        }
    }
}

void GameLightPropertyBase::InitInstance() {
    QEProp* owner = GetOwnerProp();
    // Without an owner or its descriptor, pOwnerDescriptor keeps its initial null and FindFor
    // passes over this property.
    if (owner && owner->pDescriptor) {
        owner->pDescriptor->searchMask |= PROP_Light;
        pOwnerDescriptor = owner->pDescriptor;
    }
}

GameLightPropertyBase* GameLightPropertyBase::FindFor(const QEPropDescriptor* d) {
    for (GameLightPropertyBase* p = pFirstLight; p; p = p->pNextLight) {
        if (d && p->pOwnerDescriptor == d && p->HasName(pGameLightPropertyName)) {
            return p;
        }
    }
    return nullptr;
}

namespace {

void Report(QEIniLine* line, const char* what) {
    QEIni* ini = line->GetIni();
    OSReport("light box: %s in %s, line %d: %s\n", line->GetFieldName() ? line->GetFieldName() : "?",
             ini ? ini->GetName() : "?", ini ? (int)(line - ini->GetLines()) : -1, what);
}

} // namespace

void LightRegionProp::Init(TriggerObject* volume) {
    PXPropEx::Init();
    pVolume = volume;
    // Stays false until LoadDone succeeds, so GetVolume gives null while the volume is only partly
    // read.
    bVolumeLoaded = false;
    if (pVolume) {
        pVolume->Init();
    }
}

bool LightRegionProp::LoadLine(const char* blockName, QEIniLine* line) {
    if (PXPropEx::LoadLine(line)) {
        return true;
    }
    return pVolume && pVolume->LoadLine(blockName, line);
}

void LightRegionProp::LoadDone() {
    PXPropEx::LoadDone();
    if (!pVolume) {
        return;
    }
    bVolumeLoaded = pVolume->LoadDone();
    if (!bVolumeLoaded) {
        OSReport("light region %s: its volume did not load; no region\n",
                 pDescriptor && pDescriptor->name ? pDescriptor->name : "?");
        return;
    }
    // A prop with its own matrix gets a copy of the placement; one without points into the volume,
    // which must then live as long as the prop uses it. The bounding volume is shared by pointer
    // in both cases.
    if (pLocalToWorld) {
        *pLocalToWorld = pVolume->placement;
    } else {
        pLocalToWorld = &pVolume->placement;
    }
    pBoundingVolume = &pVolume->volume;
    if (pDescriptor) {
        pDescriptor->pBoundingVolume = &pVolume->volume;
    }
}

void LightRegionProp::Deinit() {
    PXPropEx::Deinit();
    if (pVolume) {
        pVolume->Deinit();
    }
    bVolumeLoaded = false;
}

void LightRegionBoxProp::Init() { LightRegionProp::Init(&box); }

bool LightRegionBoxProp::LoadLine(QEIniLine* line) { return LightRegionProp::LoadLine("box", line); }

DirectionalLightBoxDescriptor* DirectionalLightBoxDescriptor::pFirstBox = nullptr;

void DirectionalLightBoxDescriptor::Init() {
    PXPropExDescriptor::Init();
    searchMask |= PROP_Light | PROP_LightDirectional;
    // A second Init of a listed descriptor must not link it again: if it were the head, pNextBox
    // would point to itself and a search for another descriptor would never end.
    if (!IsOne(this)) {
        pNextBox = pFirstBox;
        pFirstBox = this;
    }
}

void DirectionalLightBoxDescriptor::Deinit() {
    for (DirectionalLightBoxDescriptor** link = &pFirstBox; *link; link = &(*link)->pNextBox) {
        if (*link == this) {
            *link = pNextBox;
            break;
        }
    }
    pNextBox = nullptr;
    PXPropExDescriptor::Deinit();
}

// Compares addresses only and never reads through d, so null or a descriptor of another class
// gives false.
bool DirectionalLightBoxDescriptor::IsOne(const QEPropDescriptor* d) {
    for (const DirectionalLightBoxDescriptor* b = pFirstBox; b; b = b->pNextBox) {
        if (b == d) {
            return true;
        }
    }
    return false;
}

void DirectionalLightBox::Init() {
    LightRegionBoxProp::Init();
    lightColor = {1.0f, 1.0f, 1.0f, 1.0f};
}

bool DirectionalLightBox::LoadLine(QEIniLine* line) {
    if (LightRegionBoxProp::LoadLine(line)) {
        return true;
    }
    if (!line->IsField("color")) {
        return false;
    }
    QEVector3 c;
    // A bad line still returns true because the field was recognised. The values 1, 0.5, 0 give
    // {1, 0.5, 0, 1}, with the fourth component fixed.
    if (!line->AsVector3(0, &c)) {
        Report(line, "needs three numbers; the colour stays");
        return true;
    }
    lightColor = {c.x, c.y, c.z, 1.0f};
    return true;
}
