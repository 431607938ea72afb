// The game's property classes that present a prop: opal drops, ambient
// sound ramps, map dots, model shadows, positional particle bursts and
// point lights.
#include "game/flow/properties/GameProperties.h"

#include <algorithm>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/ui/UIElements.h"
#include "framework/ui/UIObject.h"
#include "game/flow/services/GameServices.h"

// Gives props their pickups, sounds, map markers, shadows, particles and lights, mostly by passing
// requests on to other systems. The function pointers in gPropServices, gHudServices and
// gEffectServices are tested before use, so a service that is not installed means the request is
// skipped. Objects made for one prop, such as its dot or shadow, are held in instance data and
// released in DeinitInstance. Settings read by LoadLine are the property's, while those read by
// LoadLineInstance are one placement's. Names and region ids are turned into pointers in the
// resolve steps, after loading.
#define GAME_PROPERTY_CLASS(Class, text, base) \
    PXPropertyClassInfo Class::classInfo = {text, &PXPropertyConstructor<Class>::Construct, base, nullptr}

GAME_PROPERTY_CLASS(BonusSpawnerProperty, "BonusSpawner", nullptr);
GAME_PROPERTY_CLASS(AmbientSoundExProperty, "AmbientSoundEx", &PXAmbientSoundProperty::classInfo);
GAME_PROPERTY_CLASS(MapDotProperty, "MapDot", nullptr);
GAME_PROPERTY_CLASS(ShadowProperty, "Shadow", nullptr);
GAME_PROPERTY_CLASS(PositionalParticleEmitterProperty, "PositionalParticleEmitter",
                    &PXParticleEmitterProperty::classInfo);
GAME_PROPERTY_CLASS(GameLightProperty, "GameLight", &GameLightPropertyBase::classInfo);
GAME_PROPERTY_CLASS(GameLight2Property, "GameLight2", &GameLightPropertyBase::classInfo);

namespace {

bool SameName(const char* a, const char* b) { return a && b && Str_CompareIgnoreCase(a, b) == 0; }

template <int N> int CommandOf(const char* command, const char* const (&names)[N], int first) {
    for (int i = 0; i < N; i++) {
        if (SameName(command, names[i])) {
            // The ids run on from first, so a table has to list its names in the order of
            // consecutive CMD_ values: "lowerPitch" at index 1 gives CMD_RAISE_PITCH + 1.
            return first + i;
        }
    }
    // Since 0 stands for no match, first must not be 0.
    return 0;
}

float Abs(float v) { return v < 0.0f ? -v : v; }

} // namespace

// ------------------------------------------------------------ bonus spawner

bool BonusSpawnerProperty::LoadValues(QEIniLine* line, Values* v) {
    return line->LoadInt("spawnType", &v->type) || line->LoadInt("spawnAmount", &v->amount) ||
           line->LoadInt("spawnBehaviour", &v->behaviour);
}

int BonusSpawnerProperty::ResolveCommand(const char* command) const {
    static const char* const kNames[] = {"spawn"};
    return CommandOf(command, kNames, CMD_SPAWN);
}

void BonusSpawnerProperty::Command(int c) {
    if (c == CMD_SPAWN) {
        Spawn();
    }
}

void BonusSpawnerProperty::Spawn() {
    Values* v = GetInstance();
    QEProp* owner = GetOwnerProp();
    // An amount below 1 means this prop has used up its supply. The count is kept per prop, so one
    // running out does not affect another.
    if (v->behaviour == BEHAVIOUR_NONE || v->amount < 1 || v->type != TYPE_OPAL || !owner || !owner->pLocalToWorld) {
        return;
    }
    QEVector3 point = owner->GetPos();
    float radius = 100.0f;
    if (owner->pModel && owner->pBoundingVolume) {
        const BoundingVolume& box = *owner->pBoundingVolume; // the model's
        point = box.min + box.size * 0.5f;
        point.w = 0.0f;
        // The radius never falls below 100. A box with min.x -150 and min.z -40 gives 170 and 60,
        // so 170 is used; with -50 and -40 both results are under 100 and the 100 stays.
        radius = std::max(radius, std::max(20.0f + Abs(box.min.x), 20.0f + Abs(box.min.z)));
    }
    int count = 1;
    // This behaviour empties the supply in one call: an amount of 5 spawns 5 and leaves 0. The
    // others spawn one per command, going from 5 to 4.
    if (v->behaviour == BEHAVIOUR_ALL_AT_ONCE) {
        count = v->amount;
        v->amount = 0;
    } else {
        v->amount--;
    }
    if (gPropServices.CollectableSpawn) {
        gPropServices.CollectableSpawn(point, count, radius, -1, nullptr);
    }
}

// ------------------------------------------------------------ ambient sound

void AmbientSoundExProperty::Init(const char* newName) {
    PXAmbientSoundProperty::Init(newName);
    // With the upper and lower bounds equal, the raise and lower commands change nothing until the
    // data sets them apart.
    pitchUpper = pitchLower = volumeUpper = volumeLower = 1.0f;
    pitchAdjustTime = volumeAdjustTime = 0.5f;
}

bool AmbientSoundExProperty::LoadLine(QEIniLine* line) {
    return PXAmbientSoundProperty::LoadLine(line) || line->LoadFloat("pitchUpper", &pitchUpper) ||
           line->LoadFloat("pitchLower", &pitchLower) || line->LoadFloat("pitchAdjustTime", &pitchAdjustTime) ||
           line->LoadFloat("volumeUpper", &volumeUpper) || line->LoadFloat("volumeLower", &volumeLower) ||
           line->LoadFloat("volumeAdjustTime", &volumeAdjustTime);
}

int AmbientSoundExProperty::ResolveCommand(const char* command) const {
    static const char* const kNames[] = {"raisePitch", "lowerPitch", "raiseVolume", "lowerVolume"};
    const int c = CommandOf(command, kNames, CMD_RAISE_PITCH);
    // A result of 0 means the name is not one of the four above, so the base gets to look it up.
    return c ? c : PXAmbientSoundProperty::ResolveCommand(command);
}

void AmbientSoundExProperty::InitInstance() {
    PXAmbientSoundProperty::InitInstance();
    Instance* in = GetInstance();
    in->volumeTimer = 0.0f;
    // Volume and pitch both begin at their upper bound, so a first "raise" has nothing to do and a
    // first "lower" starts a ramp.
    in->volume = volumeUpper;
    in->pitchTimer = 0.0f;
    in->pitch = pitchUpper;
}

void AmbientSoundExProperty::Command(int c) {
    Instance* in = GetInstance();
    // The ramp bits share one word with the base's flags, FLAG_ON among them, so the bits must not
    // overlap and have to be set and cleared one by one.
    u32& flags = in->base.flags;
    if (c == CMD_RAISE_PITCH || c == CMD_LOWER_PITCH) {
        const bool bRaise = c == CMD_RAISE_PITCH;
        // A command that arrives during a pitch ramp is dropped, not queued, whichever way it
        // points. The exact comparison with the bound works because a finished ramp lands on that
        // very value.
        if ((flags & (PITCH_RISING | PITCH_FALLING)) || in->pitch == (bRaise ? pitchUpper : pitchLower)) {
            return;
        }
        flags |= bRaise ? PITCH_RISING : PITCH_FALLING;
        in->pitchTimer = pitchAdjustTime;
    } else if (c == CMD_RAISE_VOLUME || c == CMD_LOWER_VOLUME) {
        const bool bRaise = c == CMD_RAISE_VOLUME;
        // Volume follows the same rule with its own bits and timer, so a pitch ramp and a volume
        // ramp can run side by side.
        if ((flags & (VOLUME_RISING | VOLUME_FALLING)) || in->volume == (bRaise ? volumeUpper : volumeLower)) {
            return;
        }
        flags |= bRaise ? VOLUME_RISING : VOLUME_FALLING;
        in->volumeTimer = volumeAdjustTime;
    } else {
        PXAmbientSoundProperty::Command(c);
    }
}

namespace {

// One frame of a ramp from one bound to the other; the value lands on the
// target when the timer runs out. An adjust time of 0 ends at once rather
// than dividing by it.
void Ramp(f32* timer, f32* value, u32* flags, u32 rising, u32 falling, f32 upper, f32 lower, f32 adjustTime) {
    *timer = std::max(*timer - gUpdateTimeDelta, 0.0f);
    // t is the share of the ramp still to go, falling from 1 to 0. Rising from 0.5 to 1.0 over 0.5
    // seconds, after 0.1 seconds the timer is 0.4, t is 0.8 and the value is 1.0 - 0.5 * 0.8 =
    // 0.6.
    const f32 t = adjustTime > 0.0f ? *timer / adjustTime : 0.0f;
    // Anything not rising is taken as falling, so the caller has to make sure that one of the two
    // bits is set.
    if (*flags & rising) {
        *value = upper - (upper - lower) * t;
    } else {
        *value = lower + (upper - lower) * t;
    }
    // The clamp above makes the timer exactly 0 at the end, so testing for equality is enough.
    // Clearing both bits lets the next command in.
    if (*timer == 0.0f) {
        *flags &= ~(rising | falling);
    }
}

} // namespace

void AmbientSoundExProperty::Update() {
    Instance* in = GetInstance();
    u32& flags = in->base.flags;
    if (flags & (PITCH_RISING | PITCH_FALLING)) {
        Ramp(&in->pitchTimer, &in->pitch, &flags, PITCH_RISING, PITCH_FALLING, pitchUpper, pitchLower,
             pitchAdjustTime);
        // The pitch is sent straight to the playing sound while its ramp runs. The volume needs no
        // such call, because it goes to the fader below.
        PXSound_SetPitch(in->base.fader.player.handle, in->pitch);
    }
    if (flags & (VOLUME_RISING | VOLUME_FALLING)) {
        Ramp(&in->volumeTimer, &in->volume, &flags, VOLUME_RISING, VOLUME_FALLING, volumeUpper, volumeLower,
             volumeAdjustTime);
    }
    // The fader is updated whether or not a ramp is running. The volume is scaled to a whole
    // number with 255 as full: 0.5 gives 127.5, which is cut to 127.
    in->base.fader.Update(sound, true, (flags & FLAG_ON) != 0, GetOwnerProp(), origin ? origin->GetPosRef() : nullptr,
                          0, (int)(255.0f * in->volume));
}

// ------------------------------------------------------------ map dot

void MapDotProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    material = nullptr;
    bAddLast = false;
    // Corners (0, 0) and (1, 1) show the whole texture unless the data picks a part of it.
    upperUV[0] = upperUV[1] = 0.0f;
    lowerUV[0] = lowerUV[1] = 1.0f;
}

bool MapDotProperty::LoadLine(QEIniLine* line) {
    if (line->IsField("colour")) {
        for (int i = 0; i < 4; i++) {
            // Indexing from colour.x relies on the four components lying next to each other as
            // floats.
            line->AsFloat(i, &(&colour.x)[i]);
        }
        return true;
    }
    const char* s;
    if (line->LoadString("material", &s)) {
        // The earlier string is given back first, so a repeated "material" line does not leave its
        // old entry behind.
        UIStringTable_Remove(material);
        material = UIStringTable_Add(s);
        return true;
    }
    if (line->IsField("upperUV") || line->IsField("lowerUV")) {
        f32* uv = line->IsField("upperUV") ? upperUV : lowerUV;
        line->AsFloat(0, &uv[0]);
        line->AsFloat(1, &uv[1]);
        return true;
    }
    return line->LoadBool("bAddLast", &bAddLast);
}

void MapDotProperty::InitInstance() {
    // The instance data is a single pointer to the dot. It is cleared before anything can fail, so
    // a prop left without a dot holds null, which DeinitInstance checks for.
    UIObject** slot = (UIObject**)GetInstanceData();
    *slot = nullptr;
    UIObjectDescriptor* type = UIObjectDescriptor::FindByName("MapDot");
    UIObject* dot = type ? type->CreateInstance() : nullptr;
    if (!dot) {
        return;
    }
    // The map's dots are images: any other type registered under the name
    // is not one to set up as such.
    if (UIImage::descriptor.IsTypeOf(dot)) {
        UIImage* image = (UIImage*)dot;
        image->textureName = UIStringTable_Add(material);
        image->SetUVs(upperUV[0], upperUV[1], lowerUV[0], lowerUV[1]);
    }
    if (gHudServices.MapDotSetProp) {
        gHudServices.MapDotSetProp(dot, GetOwnerProp());
    }
    Attributes& a = dot->attributes;
    a.position = QEVector(0.0f, 0.0f, 0.0f);
    a.width = a.height = 16.0f;
    a.scale = 1.0f;
    a.alignment = UIALIGN_CENTRE | UIALIGN_MIDDLE;
    a.flags = 59;
    a.colour = colour;
    dot->LoadResources();
    *slot = dot;
}

void MapDotProperty::ResolveInstance() {
    // The dot joins the map here, after InitInstance has set it up completely. A prop whose dot
    // could not be made is skipped.
    if (UIObject* dot = GetDot(); dot && gHudServices.MapAddDot) {
        gHudServices.MapAddDot(dot, bAddLast);
    }
}

void MapDotProperty::DeinitInstance() {
    UIObject** slot = (UIObject**)GetInstanceData();
    if (!*slot) {
        return;
    }
    // The map has to let go of the dot before it is destroyed, or it would be left with a pointer
    // to a dead object.
    if (gHudServices.MapRemoveDot) {
        gHudServices.MapRemoveDot(*slot);
    }
    (*slot)->Destroy();
    *slot = nullptr;
}

// ------------------------------------------------------------ shadow

void ShadowProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    modelName = "defaultModel";
    model = nullptr;
    projectedDistanceDown = 500.0f;
}

bool ShadowProperty::LoadLine(QEIniLine* line) {
    return line->LoadString("model", &modelName) || line->LoadFloat("projectedDistanceDown", &projectedDistanceDown);
}

void ShadowProperty::Resolve(PXPropertySet* set) {
    model = property_cast<PXModelProperty*>(set->Find(modelName));
    // The name serves just this lookup; from here on model is used, and it may be null.
    modelName = nullptr;
}

int ShadowProperty::ResolveCommand(const char* command) const {
    static const char* const kNames[] = {"Show", "Hide"};
    return CommandOf(command, kNames, CMD_SHOW);
}

void ShadowProperty::LoadDoneInstance() {
    // A property without a model still asks for a shadow, passing null. Whatever comes back is
    // stored, and the methods below act just when it is not null.
    Model* m = model ? model->GetModel() : nullptr;
    if (gEffectServices.ShadowInit) {
        *GetShadowRef() = gEffectServices.ShadowInit(m, projectedDistanceDown, nullptr, 500.0f, GetOwnerProp());
    }
}

void ShadowProperty::DeinitInstance() {
    // The stored reference is cleared afterwards in any case, so a second call finds nothing to
    // release.
    if (*GetShadowRef() && gEffectServices.ShadowDeinit) {
        gEffectServices.ShadowDeinit(*GetShadowRef());
    }
    *GetShadowRef() = nullptr;
}

void ShadowProperty::Command(int c) {
    if ((c == CMD_SHOW || c == CMD_HIDE) && *GetShadowRef() && gEffectServices.ShadowSetVisible) {
        gEffectServices.ShadowSetVisible(*GetShadowRef(), c == CMD_SHOW);
    }
}

// ------------------------------------------------------------ particles

void PositionalParticleEmitterProperty::ResolveInstance() {
    PXParticleEmitterProperty::ResolveInstance();
    if (Matrix* m = origin ? origin->GetMatrixRef() : nullptr) {
        // The position is taken once, at resolve time. Command uses this stored value, not the
        // origin's translation at the moment of the burst.
        spawnPosition = *m->Translation3();
    }
}

void PositionalParticleEmitterProperty::Command(int c) {
    if (c != CMD_BURST) {
        PXParticleEmitterProperty::Command(c);
        return;
    }
    PXParticleEmitter* e = GetEmitter();
    // The matrix is fetched again for each burst, and a missing origin clears it. Matrix and
    // position both have to be in place before Burst runs.
    e->pMatrix = origin ? origin->GetMatrixRef() : nullptr;
    e->SetPosition(&spawnPosition);
    e->Burst();
}

// ------------------------------------------------------------ lights

namespace {

void InitLight(GameLightInstance* in) {
    // -1 stands for no region and remains unless the placement's data gives a lightRegionID.
    in->regionId = -1;
    in->pRegion = nullptr;
    in->pParent = nullptr;
}

void ResolveLight(GameLightInstance* in) {
    // Ids below 1 give no region: -1 and 0 lead to null, while 7 is looked up. The cast is
    // unchecked, so the id has to belong to a LightRegionProp.
    in->pRegion = in->regionId >= 1 ? (LightRegionProp*)QESceneManager::PropResolver_Resolve(in->regionId) : nullptr;
}

} // namespace

void GameLightProperty::Init(const char* newName) {
    GameLightPropertyBase::Init(newName);
    colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    radius = 0.0f; // no default in data: a light without one gives no light
    originName = "localToWorld";
    origin = nullptr;
}

bool GameLightProperty::LoadLine(QEIniLine* line) {
    if (line->IsField("color")) {
        // Three components are read, so the fourth keeps the 1 set by Init.
        for (int i = 0; i < 3; i++) {
            line->AsFloat(i, &(&colour.x)[i]);
        }
        return true;
    }
    return line->LoadString("origin", &originName) || line->LoadFloat("radius", &radius);
}

void GameLightProperty::Resolve(PXPropertySet* set) {
    origin = property_cast<PXPositionProperty*>(set->Find(originName));
    originName = nullptr;
}

void GameLightProperty::InitInstance() {
    GameLightPropertyBase::InitInstance();
    // Has to run before LoadLineInstance, or it would wipe the region id just read.
    InitLight(GetInstance());
}

bool GameLightProperty::LoadLineInstance(QEIniLine* line) {
    return line->LoadInt("lightRegionID", &GetInstance()->regionId);
}

void GameLightProperty::ResolveInstance() { ResolveLight(GetInstance()); }

// Without an origin the light sits at the world's zero point.
QEVector3 GameLightProperty::GetPos() { return origin ? origin->GetPos() : QEVector(0.0f, 0.0f, 0.0f); }

void GameLight2Property::InitInstance() {
    GameLightPropertyBase::InitInstance();
    Instance* in = GetInstance();
    InitLight(&in->light);
    // Position, colour and radius are held per placement here, so two props sharing this property
    // can have different lights. In GameLightProperty colour and radius are common to them.
    in->pos = in->colour = QEVector(0.0f, 0.0f, 0.0f);
    in->radius = 0.0f;
}

bool GameLight2Property::LoadLineInstance(QEIniLine* line) {
    Instance* in = GetInstance();
    return line->LoadVector3("pos", &in->pos) || line->LoadVector3("color", &in->colour) ||
           line->LoadFloat("radius", &in->radius) || line->LoadInt("lightRegionID", &in->light.regionId);
}

void GameLight2Property::ResolveInstance() { ResolveLight(&GetInstance()->light); }

// The stored colour is loaded as three components, so the fourth is supplied here as 1.
QEVector4 GameLight2Property::GetColor() { return QEVector(GetInstance()->colour, 1.0f); }
