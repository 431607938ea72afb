// Two hands of boomerangs for a character (the hero, the companion, the
// final boss): per boomerang kind one weapon per hand. The manager
// alternates the hands from throw to throw, throws with both for a
// "dualThrow" kind, changes kind only once nothing of the held kind is
// leaving the hand or in flight, and layers the hands' throw and catch
// clips on the owner's skeleton (one hand may drive the upper body from the
// waist, the other only its arm from the bicep). Main thread only.
#pragma once

#include "engine/render/model/QEAnimScript.h"
#include "game/actors/AnimTables.h"
#include "game/hero/boomerang/BoomerangWeapon.h"
#include "platform/types.h"

class BoomerangDescriptor;
class Model;
class QEProp;
struct QEAnim;
struct QECollisionInfo;
struct QEMessage;

struct BoomerangManagerAnims {
    u8 bCatchFromWaist; // a catching hand may take the waist when no hand holds it
    QEAnim* pBothThrowAnim;
    QEAnim* pThrowAnim[2]; // left, right
    QEAnim* pCatchAnim[2];
};

enum { RANG_NUM_ANIM_EVENTS = 5 };

struct BoomerangManagerInit {
    // The owner's template values; owners overwrite field by field.
    BoomerangManagerInit();

    const char* const* rangNames; // one boomerang prop class per kind
    u32 numTypes;
    u32 initialType;
    u8 bScaleWithDistance;
    QEAnimScript* pAnimScript; // null: no hand animation at all
    s32 waistNode;
    s32 bicepNode[2];
    AnimEventEntry animEvents[RANG_NUM_ANIM_EVENTS];
    BoomerangManagerAnims anims;
    Matrix* pOwnerMatrix;
    QEProp* pOwner;
    QECollisionInfo* pOwnerCollisionInfo;
};

// The animated world matrix of a hand node at the node's position raised
// by lift (fallback without the node), turned so that the boomerang lies in
// the hand, the left one rolled over (it is drawn mirrored): what an owner
// hands Update.
void BoomerangManager_HandMatrix(Model* model, int node, float lift, bool bLeft, const QEVector3& fallback,
                                 Matrix* out);

class BoomerangManager {
public:
    virtual ~BoomerangManager() {}

    // Creates every boomerang of every kind and hand, then Reset. A kind
    // outside the kinds is clamped to 0; no kinds at all is logged.
    void Init(BoomerangManagerInit* init);
    void Deinit();
    void Reset();
    void Update(Matrix* left, Matrix* right, QEVector4* colour, bool bArmsOnly, bool bUpdateRangs);
    // After the owner's own animation step.
    void UpdateAnimation(Model* model);
    void Draw();
    bool Fire(const QEVector3& dir, const QEVector3* target);
    // To every weapon of both hands, kind by kind, left then right.
    virtual void Message(QEMessage* m);
    void StartThrowAnim(BoomerangSide side);
    void StartCatchAnim(BoomerangSide side);

    // Kinds. The held kind becomes the requested one at the next safe
    // moment of Update.
    void SetType(u32 type) { requestedType = type; }
    u32 GetType() const { return currentType; }
    u32 GetRequestedType() const { return requestedType; }
    // Null-safe: null without kinds.
    BoomerangDescriptor* GetCurrentRangDescriptor() const { return GetRangDescriptor((int)currentType); }
    BoomerangDescriptor* GetRangDescriptor(int i) const;
    QEProp* GetFirstRang(int i) const;
    BoomerangWeapon* GetWeapon(int side, int type) const;
    BoomerangWeapon* GetCurrentWeapon(int side) const { return GetWeapon(side, (int)currentType); }

    // A kind is available when it exists and has no item, or its item was
    // gained.
    bool IsAvailable(int i) const;
    int GetEnabledCount() const;
    int GetNumberOfAvailableRangs() const { return GetEnabledCount(); }
    int GetTotalRangs() const { return (int)numTypes; }
    // Despite the name: more than two available kinds (the selection wheel
    // needs three).
    bool HasMoreThanOneRang() const { return GetEnabledCount() > 2; }

    bool IsReady(int side) const;
    bool HasFired() const;
    int GetNextSide() const { return lastSide == 0 ? 1 : 0; }

    void Enable();
    void Disable();
    void DrawOn(int side);
    void DrawOff(int side);
    void SetShadow(bool bOn);
    bool ShadowsEnabled() const { return bShadows != 0; }
    void ShowShadow(bool bOn);
    void SetShadowDir(const QEVector3& dir);
    void SetAlpha(float alpha);
    void EnableParticles();
    void DisableParticles();
    void DestroyRangsInFlight(int abilityMask);
    // The held kind's boomerangs in flight move with the owner's teleport.
    void Teleport(const QEVector3& offset);
    // Replaces the whole set (owners change it with their medium).
    void SetAnims(const BoomerangManagerAnims* set) { anims = *set; }
    const BoomerangManagerAnims& GetAnims() const { return anims; }

    QEAnimScript* GetHandScript(int side) { return &handScripts[side]; }
    int GetWaistSide() const { return waistSide; }
    void SetWaistSide(int side) { waistSide = side; }
    bool IsBothHands() const { return bBothHands != 0; }
    void SetBothHands(bool b) { bBothHands = b ? 1 : 0; }
    bool HasAnimScript() const { return pAnimScript != nullptr; }
    QEProp* GetOwner() const { return pOwner; }
    float GetSpinPhase() const { return spinPhase; }
    void OnFired() { numInFlight++; }
    void OnCaught() { numInFlight--; }

    // The player's hero's manager (game flow asks it about the kinds); null
    // when none.
    static BoomerangManager* pHeroManager;

    const char* const* rangNames = nullptr;
    u32 numTypes = 0;
    u32 initialType = 0;
    u8 bScaleWithDistance = 1;
    QEAnimScript* pAnimScript = nullptr;
    s32 waistNode = -1;
    s32 bicepNode[2] = {-1, -1};
    AnimEventEntry animEvents[RANG_NUM_ANIM_EVENTS] = {};
    BoomerangManagerAnims anims = {1, nullptr, {nullptr, nullptr}, {nullptr, nullptr}};
    Matrix* pOwnerMatrix = nullptr;
    QEProp* pOwner = nullptr;
    QECollisionInfo* pOwnerCollisionInfo = nullptr;
    f32 spinPhase = 0.0f;
    BoomerangWeapon* weapons[2] = {nullptr, nullptr};
    u8 bDrawSide[2] = {1, 1};
    QEAnimScript handScripts[2];
    s32 rootNode[2] = {-1, -1};
    s32 lastSide = 0;
    u8 bEnabled = 0;
    u8 bBothHands = 0;
    u32 requestedType = 0;
    u32 currentType = 0;
    s32 numInFlight = 0;
    s32 waistSide = 2;
    AnimEventDesc eventDesc = {};
    AnimEventManager eventManager = {};
    u8 bShadows = 1;

private:
    // f on the held kind's weapon of each hand, and on every weapon.
    template <class F> void ForEachHeld(F f) {
        for (int side = 0; side < RANG_NUM_SIDES; side++) {
            if (BoomerangWeapon* w = GetCurrentWeapon(side)) {
                f(w);
            }
        }
    }
    template <class F> void ForEachWeapon(F f) {
        for (int side = 0; side < RANG_NUM_SIDES; side++) {
            for (u32 i = 0; i < numTypes; i++) {
                f(&weapons[side][i]);
            }
        }
    }
    void ChangeType();
    void StartHandAnim(int side, QEAnim* anim);
};
