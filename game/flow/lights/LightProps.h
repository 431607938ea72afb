// The props that give the game's lights their regions: a LightRegionProp
// owns a trigger volume that point lights name as their region (through
// their "lightRegionID"); a LightRegionBoxProp's volume is a box read from
// its "box" block; a DirectionalLightBox is a region light of its own, a
// box with a "color" that tints what stands inside it. The light manager
// collects the boxes, and the point lights of descriptors with a "lights"
// property, when their chunk finishes loading (GameLightManager::AddLights).
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "framework/PXPropEx.h"
#include "framework/PXProperty.h"
#include "game/flow/level/TriggerObject.h"

struct GameLight;

// What the light manager asks of a light property (the game's property
// classes that make a prop a point light). The queries work on the current
// prop's instance data (PXProperty::pInstanceMem).
class GameLightPropertyBase : public PXProperty {
public:
    GameLightPropertyBase();
    ~GameLightPropertyBase() override;

    // Adds PROP_Light to the owner's descriptor and notes the descriptor;
    // the light classes call it first from their own InitInstance.
    void InitInstance() override;
    virtual float GetRadius() = 0;
    virtual QEVector4 GetColor() = 0;
    virtual QEVector3 GetPos() = 0;
    // The prop whose volume limits the light; null for none.
    virtual class LightRegionProp* GetRegionProp() = 0;
    virtual void SetParent(GameLight* light) = 0;
    virtual GameLight* GetParent() = 0;
    virtual void* GetLightData() = 0;

    // The light property of a descriptor that one was made for; null for
    // none (the light manager asks without knowing the descriptor's class).
    static GameLightPropertyBase* FindFor(const QEPropDescriptor* d);

    static PXPropertyClassInfo classInfo;

    const QEPropDescriptor* pOwnerDescriptor = nullptr;
    GameLightPropertyBase* pNextLight = nullptr;
    static GameLightPropertyBase* pFirstLight;
};

// The name a descriptor's light property goes by.
extern const char* pGameLightPropertyName; // "lights"

class LightRegionProp : public PXPropEx {
public:
    using PXPropEx::Init;
    using PXPropEx::LoadLine;
    // Runs the prop's Init, keeps the volume and initialises it.
    void Init(TriggerObject* volume);
    // The prop's keys first, then the volume's block of that name.
    bool LoadLine(const char* blockName, QEIniLine* line);
    // The prop's matrix and bounding volume (and its descriptor's) become
    // the volume's placement and box. A volume that failed its load is
    // logged and leaves the prop without a region.
    void LoadDone() override;
    void Deinit() override;

    // Null when there is none or it failed to load.
    TriggerObject* GetVolume() const { return bVolumeLoaded ? pVolume : nullptr; }

    TriggerObject* pVolume = nullptr;
    bool bVolumeLoaded = false;
};

class LightRegionBoxProp : public LightRegionProp {
public:
    using LightRegionProp::LoadLine;
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    TriggerBoxObject box;
};

class DirectionalLightBoxDescriptor : public PXPropExDescriptor {
public:
    // Adds PROP_Light and PROP_LightDirectional to the type mask.
    void Init() override;
    void Deinit() override;

    // Whether d is one of these (type bits read from data do not make it
    // one, and only these have DirectionalLightBox instances).
    static bool IsOne(const QEPropDescriptor* d);

    DirectionalLightBoxDescriptor* pNextBox = nullptr;
    static DirectionalLightBoxDescriptor* pFirstBox;
};

class DirectionalLightBox : public LightRegionBoxProp {
public:
    void Init() override;
    // The box first, then "color" (three numbers 0 to 1); a "color" line
    // without three numbers is refused, logged, and the colour kept.
    bool LoadLine(QEIniLine* line) override;

    QEVector4 lightColor; // white unless "color" says otherwise (PXProp::color is the model's)
};
