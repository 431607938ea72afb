// Stand-ins for what the boomerangs ask of areas not built yet: the critters' weapon
// slots (none free), the three shared element particle systems, props
// that make no particles, the ribbon trail (five nodes drawn as a strip
// through the immediate-mode primitives), and the hit effects, which log
// what they would show (no ice, iceberg or hot rock).
#include "engine/core/QEHeap.h"
#include "engine/core/QEProp.h"
#include "engine/render/QEPrimitive.h"
#include "platform/os.h"
#include "game/hero/HeroNeighbours.h"
#include "game/standins/StandIns.h"

namespace {

// "ZuFirePS", "ZuSnowFlakePS", "ZuChronoRangPS".
class StandInElementPS : public QEProp {
public:
    // No particle free.
    void* CreateParticle() { return nullptr; }
};

int EnableWeapon(int, float) { return -1; }

void SetWeaponPosition(int, const QEVector3&) {}

void DisableWeapon(int) {}

// One flying boomerang's ribbon: the last five edge pairs, a node kept
// every second update.
struct Trail {
    const QEProp* owner;
    int count;
    int updates;
    QEVector3 edges[5][2];
};
Trail gTrails[16];

Trail* TrailOf(const QEProp* b, bool bMake) {
    Trail* free = nullptr;
    for (Trail& t : gTrails) {
        if (t.owner == b) {
            return &t;
        }
        if (!t.owner && !free) {
            free = &t;
        }
    }
    if (bMake && free) {
        *free = Trail{b, 0, 0, {}};
        return free;
    }
    return nullptr;
}

void TrailUpdate(QEProp* b, const QEVector3& edgeA, const QEVector3& edgeB) {
    Trail* t = TrailOf(b, true);
    if (!t || (t->updates++ & 1)) {
        return;
    }
    for (int i = (t->count < 5 ? t->count : 4); i > 0; i--) {
        t->edges[i][0] = t->edges[i - 1][0];
        t->edges[i][1] = t->edges[i - 1][1];
    }
    t->edges[0][0] = edgeA;
    t->edges[0][1] = edgeB;
    if (t->count < 5) {
        t->count++;
    }
}

void TrailDraw(QEProp* b) {
    Trail* t = TrailOf(b, false);
    if (!t || t->count < 2) {
        return;
    }
    QEPrimitive(QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP | QEPRIM_NO_MATERIAL, 0);
    QEBegin(t->count * 2);
    for (int i = 0; i < t->count; i++) {
        // Fades toward the tail.
        const float a = 0.8f * (1.0f - (float)i / (float)t->count);
        QESetColor(1.0f, 1.0f, 0.85f, a);
        QESetPosition(t->edges[i][0]);
        QESetPosition(t->edges[i][1]);
    }
    QEEnd();
    QEEndPrimitive();
}

void TrailReset(QEProp* b) {
    if (Trail* t = TrailOf(b, false)) {
        *t = Trail{};
    }
}

void WaterSplash(const QEVector3& p, float size, float height) {
    OSReport("effects: water splash at (%.0f, %.0f, %.0f) size %.1f\n", p.x, p.y, p.z, size);
}

void Spark(const QEVector3& p, const QEVector3&) { OSReport("effects: spark at (%.0f, %.0f, %.0f)\n", p.x, p.y, p.z); }

void FootDust(const QEVector3& p, const QEVector4&, int material) {
    OSReport("effects: dust at (%.0f, %.0f, %.0f), material 0x%x\n", p.x, p.y, p.z, material);
}

QEProp* ThunderRing(const QEVector3& c, const QEVector3&, float radius, QEProp*) {
    OSReport("effects: thunder ring at (%.0f, %.0f, %.0f) radius %.0f\n", c.x, c.y, c.z, radius);
    return nullptr;
}

} // namespace

QEProp* StandInBoomerangs_CreateElementPS(QEPropDescriptor*) { return QE_NEW StandInElementPS(); }

void StandInBoomerangs_Install() {
    gHeroCritters.EnableWeapon = EnableWeapon;
    gHeroCritters.SetWeaponPosition = SetWeaponPosition;
    gHeroCritters.DisableWeapon = DisableWeapon;
    for (Trail& t : gTrails) {
        t = Trail{};
    }
    gHeroRangHits.TrailUpdate = TrailUpdate;
    gHeroRangHits.TrailDraw = TrailDraw;
    gHeroRangHits.TrailReset = TrailReset;
    gHeroRangHits.WaterSplash = WaterSplash;
    gHeroRangHits.Spark = Spark;
    gHeroRangHits.FootDust = FootDust;
    gHeroRangHits.ThunderRing = ThunderRing;
}
