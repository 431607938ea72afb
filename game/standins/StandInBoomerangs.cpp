// Stand-ins for what the boomerangs ask of areas not built yet: the three
// shared element particle systems, props that make no particles, and the
// hit effects, which log what they would show (no ice, iceberg or hot
// rock).
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QEProp.h"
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

void WaterSplash(const QEVector3& p, float size, float height) {
    OSReport("effects: water splash at (%.0f, %.0f, %.0f) size %.1f\n", p.x, p.y, p.z, size);
}

void Spark(const QEVector3& p, const QEVector3&) { OSReport("effects: spark at (%.0f, %.0f, %.0f)\n", p.x, p.y, p.z); }

} // namespace

QEProp* StandInBoomerangs_CreateElementPS(QEPropDescriptor*) { return QE_NEW StandInElementPS(); }

void StandInBoomerangs_Install() {
    gHeroRangHits.WaterSplash = WaterSplash;
    gHeroRangHits.Spark = Spark;
}
