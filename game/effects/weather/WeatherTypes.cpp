// "weather.ini": the weather types with their "particles", "rain" and
// "lightning" blocks and "enableMask" lines, the "envelope" blocks of
// particle sway and the "modelList" blocks of flash models. One walk of the
// file counts, a second fills one cleared block sized from the counts, then
// the types' envelope and model-list names are resolved.
#include <cstddef>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "game/effects/weather/Weather.h"
#include "platform/os.h"

namespace {

typedef char WeatherName[WEATHER_NAME_LENGTH + 1];

// A named run of entries in the table's shared ppNames: count pointers from ppFirst on. The run
// has no gaps because ReadModelList takes its slots one after the other, with no other block read
// in between.
struct WeatherModelList {
    WeatherName name;
    const char** ppFirst;
    s32 count;
};

// The same scheme for sway rows, a run in the shared pPoints. Without a "value" line count stays 0
// and pFirst may stand at the end of the array, so count must be tested before pFirst is read.
struct WeatherEnvelope {
    WeatherName name;
    QEParticleGenType::Envelope* pFirst;
    s32 count;
};

// A particle count past this is a typing slip: every draw would walk it.
const int kMaxParticles = 65536;

struct Counts {
    int types, names, lists, points, envelopes;
};

// What the walk writes into; with no block it only counts.
struct Table {
    Counts counted; // the first walk's
    Counts filled;  // this walk's
    bool bFill = false;
    bool bOverflow = false;
    WeatherInit* pTypes = nullptr;
    const char** ppTypeNames = nullptr;
    WeatherName* pTypeNames = nullptr;
    const char** ppNames = nullptr;
    WeatherName* pNames = nullptr;
    WeatherModelList* pLists = nullptr;
    QEParticleGenType::Envelope* pPoints = nullptr;
    WeatherEnvelope* pEnvelopes = nullptr;
};

struct Module {
    u8* pBlock = nullptr;
    Table table;
};

Module gModule;

// The target must have room for WEATHER_NAME_LENGTH + 1 bytes. A null source is copied as an empty
// name. A name of 40 characters is reported, its first 32 are kept and to[32] gets the terminator.
void CopyName(char* to, const char* from) {
    from = from ? from : "";
    const size_t n = std::strlen(from);
    const size_t limit = WEATHER_NAME_LENGTH;
    if (n > limit) {
        OSReport("weather.ini: name \"%s\" is longer than %d characters; cut\n", from, WEATHER_NAME_LENGTH);
    }
    const size_t kept = n > limit ? limit : n;
    std::memcpy(to, from, kept);
    to[kept] = '\0';
}

// Compares no more than the stored length, so a 40-character name given by a caller still matches
// its cut copy in the table. Names that agree in their first 32 characters count as equal.
bool SameName(const char* a, const char* b) { return strnicmp(a, b, WEATHER_NAME_LENGTH) == 0; }

// Takes the next slot of a kind; false (once reported) when the first walk
// counted fewer.
bool Take(Table* t, int* filled, int counted) {
    // The limit holds only in the filling walk; the counting walk raises the counter freely. On
    // refusal the counter stays as it is, so filled - 1 does not pass the counted slots.
    if (t->bFill && *filled >= counted) {
        if (!t->bOverflow) {
            OSReport("weather.ini: the file holds more than its first reading counted; the rest is left out\n");
        }
        t->bOverflow = true;
        return false;
    }
    (*filled)++;
    return true;
}

// A name slot for a "model" or "material" word; null while counting or
// past the counted slots.
const char* TakeName(Table* t, const QEIniLine* line) {
    // Take comes first because it must raise the count in the counting walk too; testing bFill
    // before it would leave names at 0 and the block without name slots.
    if (!Take(t, &t->filled.names, t->counted.names) || !t->bFill) {
        return nullptr;
    }
    char* slot = t->pNames[t->filled.names - 1];
    CopyName(slot, line->GetString(0));
    t->ppNames[t->filled.names - 1] = slot;
    return slot;
}

u32 MaskBit(const char* name) {
    static const struct {
        const char* name;
        u32 bit;
    } kBits[] = {
        {"lightning", WEATHER_LIGHTNING},   {"rain", WEATHER_RAIN},
        {"particles", WEATHER_PARTICLES},   {"rainSound", WEATHER_RAIN_SOUND},
        {"snowEffects", WEATHER_SNOW_EFFECTS}, {"plankton", WEATHER_PLANKTON},
    };
    for (const auto& b : kBits) {
        if (name && !Str_CompareIgnoreCase(name, b.name)) {
            return b.bit;
        }
    }
    return 0;
}

// In the counting walk w is null and the values land in scratch, to be dropped; the lines are
// still walked so that TakeName counts the "material" word.
void ReadParticles(QEIni* ini, QEIniLine* block, Table* t, WeatherInit* w) {
    QEParticleGenType scratch = {};
    QEParticleGenType& p = w ? w->particles : scratch;
    for (QEIniLine* l = ini->GetSubLine(block); l; l = ini->GetNextLine(l)) {
        if (l->IsField("material")) {
            p.materialName = TakeName(t, l);
        } else if (l->IsField("type")) {
            const char* kind = l->GetString(0);
            p.kind = kind && !Str_CompareIgnoreCase(kind, "line")   ? QEPARTICLEGEN_LINE
                     : kind && !Str_CompareIgnoreCase(kind, "quad") ? QEPARTICLEGEN_QUAD
                                                                     : QEPARTICLEGEN_POINT;
        } else if (l->IsField("numParticles")) {
            const int n = l->GetInt(0);
            // Held to 0..kMaxParticles: -5 becomes 0 and 100000 becomes 65536.
            p.numParticles = n < 0 ? 0 : n > kMaxParticles ? kMaxParticles : n;
        } else if (l->IsField("envelope")) {
            if (w) {
                CopyName(w->envelopeName, l->GetString(0));
            }
        } else {
            static const char* const kColours[] = {"color0", "color1", "color2", "color3"};
            for (int i = 0; i < 4; i++) {
                l->LoadVector4(kColours[i], &p.colours[i]);
            }
            l->LoadFloat("alpha", &p.alpha);
            l->LoadFloat("radius", &p.radius);
            l->LoadFloat("halfWidth", &p.halfWidth);
            l->LoadFloat("halfHeight", &p.halfHeight);
            l->LoadFloat("xVel", &p.velocity[0]);
            l->LoadFloat("yVel", &p.velocity[1]);
            l->LoadFloat("zVel", &p.velocity[2]);
            l->LoadFloat("envAnimRate", &p.envelopeRate);
            l->LoadFloat("windMultiplier", &p.windMultiplier);
            l->LoadFloat("minY", &p.minHeight);
            l->LoadFloat("maxY", &p.maxHeight);
        }
    }
}

void ReadRain(QEIni* ini, QEIniLine* block, Table* t, WeatherInit* w) {
    RainInit scratch = {};
    RainInit& r = w ? w->rain : scratch;
    for (QEIniLine* l = ini->GetSubLine(block); l; l = ini->GetNextLine(l)) {
        if (l->IsField("model")) {
            r.modelName = TakeName(t, l);
        } else if (l->IsField("material")) {
            r.materialName = TakeName(t, l);
        } else {
            l->LoadFloat("alpha", &r.alpha);
            l->LoadVector4("color", &r.colour);
            l->LoadFloat("materialScrollSpeed", &r.materialScrollSpeed);
        }
    }
}

// Unlike the particle and rain readers this one can leave at once when counting: the list name
// goes into the type's own array and no line here takes a slot.
void ReadLightning(QEIni* ini, QEIniLine* block, WeatherInit* w) {
    if (!w) {
        return;
    }
    LightningInit& g = w->lightning;
    for (QEIniLine* l = ini->GetSubLine(block); l; l = ini->GetNextLine(l)) {
        if (l->IsField("modelList")) {
            CopyName(w->modelListName, l->GetString(0));
        } else {
            l->LoadInt("numFlashes", &g.numFlashes);
            l->LoadFloat("minSpawnDelay", &g.minSpawnDelay);
            l->LoadFloat("maxSpawnDelay", &g.maxSpawnDelay);
            l->LoadVector4("minColor", &g.minColour);
            l->LoadVector4("maxColor", &g.maxColour);
            l->LoadFloat("innerRadius", &g.innerRadius);
            l->LoadFloat("outerRadius", &g.outerRadius);
            l->LoadFloat("flashOffTime", &g.flashOffTime);
            l->LoadFloat("flashOnTime", &g.flashOnTime);
        }
    }
}

void ReadType(QEIni* ini, QEIniLine* line, Table* t) {
    WeatherInit* w = nullptr;
    if (!Take(t, &t->filled.types, t->counted.types)) {
        return;
    }
    if (t->bFill) {
        const int i = t->filled.types - 1;
        w = &t->pTypes[i];
        CopyName(t->pTypeNames[i], line->GetString(0));
        t->ppTypeNames[i] = t->pTypeNames[i];
    }
    for (QEIniLine* l = ini->GetSubLine(line); l; l = ini->GetNextLine(l)) {
        // A block switches its own bit on just by being there, and "enableMask" can only add to
        // that. A "rain" block plus "enableMask rainSound" gives (1 << 1) | (1 << 24) = 0x1000002.
        u32 bit = 0;
        if (l->IsField("particles")) {
            bit = WEATHER_PARTICLES;
            ReadParticles(ini, l, t, w);
        } else if (l->IsField("rain")) {
            bit = WEATHER_RAIN;
            ReadRain(ini, l, t, w);
        } else if (l->IsField("lightning")) {
            bit = WEATHER_LIGHTNING;
            ReadLightning(ini, l, w);
        } else if (l->IsField("enableMask")) {
            for (int n = 0; n < l->wordCount; n++) {
                bit |= MaskBit(l->GetString(n));
            }
        }
        if (w) {
            w->enableMask |= bit;
        }
    }
}

void ReadEnvelope(QEIni* ini, QEIniLine* line, Table* t) {
    if (!Take(t, &t->filled.envelopes, t->counted.envelopes)) {
        return;
    }
    WeatherEnvelope* e = t->bFill ? &t->pEnvelopes[t->filled.envelopes - 1] : nullptr;
    if (e) {
        CopyName(e->name, line->GetString(0));
        // Set before any row is taken: with 5 rows already filled pFirst is row 5, and the next
        // Take raises the counter to 6 and the values go into row 5.
        e->pFirst = &t->pPoints[t->filled.points];
    }
    for (QEIniLine* l = ini->GetSubLine(line); l; l = ini->GetNextLine(l)) {
        // The order of the tests matters: Take must run before !e, since e is null while counting
        // and the rows would otherwise go uncounted.
        if (!l->IsField("value") || !Take(t, &t->filled.points, t->counted.points) || !e) {
            continue;
        }
        QEParticleGenType::Envelope& p = t->pPoints[t->filled.points - 1];
        for (int k = 0; k < 3; k++) {
            p.value[k] = l->GetFloat(k);
        }
        e->count++;
    }
}

void ReadModelList(QEIni* ini, QEIniLine* line, Table* t) {
    if (!Take(t, &t->filled.lists, t->counted.lists)) {
        return;
    }
    WeatherModelList* m = t->bFill ? &t->pLists[t->filled.lists - 1] : nullptr;
    if (m) {
        CopyName(m->name, line->GetString(0));
        m->ppFirst = &t->ppNames[t->filled.names];
    }
    for (QEIniLine* l = ini->GetSubLine(line); l; l = ini->GetNextLine(l)) {
        // TakeName runs before m is tested so that the counting walk sees the name. It returns
        // null past the counted slots, which keeps count to the pointers really stored.
        if (l->IsField("model") && TakeName(t, l) && m) {
            m->count++;
        }
    }
}

void Walk(QEIni* ini, Table* t) {
    t->filled = Counts{};
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        if (line->IsField("weather")) {
            ReadType(ini, line, t);
        } else if (line->IsField("envelope")) {
            ReadEnvelope(ini, line, t);
        } else if (line->IsField("modelList")) {
            ReadModelList(ini, line, t);
        }
    }
}

// Rounds up to a multiple of 16, so each carved array starts at such an offset: 33 gives 48, 32
// stays 32, 0 stays 0.
size_t Align(size_t n) { return (n + 15) & ~(size_t)15; }

// Carves the block in its documented order; with no block only sizes it.
size_t Layout(Table* t, u8* block) {
    const Counts& c = t->counted;
    // Runs twice over the same counts, first with a null block for the size, then with the real
    // one. Both passes must carve the same pieces in the same order, or the pointers would not fit
    // the allocation.
    size_t at = 0;
    auto carve = [&](size_t bytes) {
        u8* p = block ? block + at : nullptr;
        at = Align(at + bytes);
        return p;
    };
    t->pTypes = (WeatherInit*)carve(sizeof(WeatherInit) * (size_t)c.types);
    // One entry more than there are types; nothing writes it and the block is zeroed, so the list
    // ends in a null.
    t->ppTypeNames = (const char**)carve(sizeof(const char*) * (size_t)(c.types + 1));
    t->pTypeNames = (WeatherName*)carve(sizeof(WeatherName) * (size_t)c.types);
    t->ppNames = (const char**)carve(sizeof(const char*) * (size_t)c.names);
    t->pNames = (WeatherName*)carve(sizeof(WeatherName) * (size_t)c.names);
    t->pLists = (WeatherModelList*)carve(sizeof(WeatherModelList) * (size_t)c.lists);
    t->pPoints = (QEParticleGenType::Envelope*)carve(sizeof(QEParticleGenType::Envelope) * (size_t)c.points);
    t->pEnvelopes = (WeatherEnvelope*)carve(sizeof(WeatherEnvelope) * (size_t)c.envelopes);
    return at;
}

// A type's list and envelope names become the blocks they name; a name no
// block has leaves the type without models or envelope.
void Resolve(Table* t) {
    // Done only after the filling walk, so a type may name a block that stands further down in the
    // file. Of two blocks with one name the earlier is used.
    for (int i = 0; i < t->filled.types; i++) {
        WeatherInit& w = t->pTypes[i];
        if (w.modelListName[0]) {
            const WeatherModelList* found = nullptr;
            for (int k = 0; k < t->filled.lists && !found; k++) {
                found = SameName(t->pLists[k].name, w.modelListName) ? &t->pLists[k] : nullptr;
            }
            if (!found) {
                OSReport("weather.ini: type \"%s\" names no model list \"%s\"\n", t->ppTypeNames[i], w.modelListName);
            }
            w.lightning.modelNames = found ? found->ppFirst : nullptr;
            w.lightning.modelCount = found ? found->count : 0;
        }
        if (w.envelopeName[0]) {
            const WeatherEnvelope* found = nullptr;
            for (int k = 0; k < t->filled.envelopes && !found; k++) {
                found = SameName(t->pEnvelopes[k].name, w.envelopeName) ? &t->pEnvelopes[k] : nullptr;
            }
            if (!found) {
                OSReport("weather.ini: type \"%s\" names no envelope \"%s\"\n", t->ppTypeNames[i], w.envelopeName);
            }
            w.particles.pEnvelope = found && found->count > 0 ? found->pFirst : nullptr;
            w.particles.envelopeRows = found ? (float)found->count : 0.0f;
        }
    }
}

} // namespace

bool WeatherTypes_InitFromIni(QEIni* ini) {
    WeatherTypes_Deinit();
    Table& t = gModule.table;
    t = Table{};
    if (ini) {
        Walk(ini, &t);
    }
    t.counted = t.filled;
    // No types means no block, even if the file holds envelopes or lists, since only types refer
    // to them. A null ini ends up here with counts of 0 as well, so a block implies an ini for the
    // second walk.
    gModule.pBlock = t.counted.types > 0 ? QEHeap_NewZeroedArray<u8>((int)Layout(&t, nullptr)) : nullptr;
    bool ok = true;
    if (gModule.pBlock) {
        Layout(&t, gModule.pBlock);
        t.bFill = true;
        Walk(ini, &t);
        ok = !t.bOverflow;
        Resolve(&t);
    }
    // Weather_Init is called in every case, with nulls and 0 when there is no block. The count is
    // what the second walk filled, so slots it did not reach are not passed on.
    Weather_Init(gModule.pBlock ? t.pTypes : nullptr, gModule.pBlock ? t.filled.types : 0,
                 gModule.pBlock ? t.ppTypeNames : nullptr);
    return ok;
}

void WeatherTypes_Init() {
    QEIni ini;
    if (!ini.Init("weather.ini", 0, nullptr)) {
        OSReport("weather: no \"weather.ini\"; no weather types\n");
        WeatherTypes_InitFromIni(nullptr);
        return;
    }
    WeatherTypes_InitFromIni(&ini);
    // Names were copied into the block, so nothing in the table points into the ini once it is
    // closed.
    ini.Deinit();
}

// Weather_Deinit must come first: the weather module was started over the types and names in this
// block. Deleting a null block does nothing, so a second call only clears an empty table.
void WeatherTypes_Deinit() {
    Weather_Deinit();
    ::operator delete(gModule.pBlock);
    gModule.pBlock = nullptr;
    gModule.table = Table{};
}

// A null name or an empty table gives -1 without a comparison; the first of several equal names
// wins.
int WeatherTypes_GetWeatherType(const char* name) {
    const Table& t = gModule.table;
    for (int i = 0; name && gModule.pBlock && i < t.filled.types; i++) {
        if (SameName(t.ppTypeNames[i], name)) {
            return i;
        }
    }
    return -1;
}

u32 WeatherTypes_GetEnableMask(int type) {
    WeatherInit* w = WeatherTypes_Get(type);
    return w ? w->enableMask : 0u;
}

int WeatherTypes_GetCount() { return gModule.pBlock ? gModule.table.filled.types : 0; }

// The pointer leads into the block and is good only until the next WeatherTypes_InitFromIni or
// WeatherTypes_Deinit. Negative and too large types give null, which the enable mask lookup turns
// into 0.
WeatherInit* WeatherTypes_Get(int type) {
    return gModule.pBlock && type >= 0 && type < gModule.table.filled.types ? &gModule.table.pTypes[type] : nullptr;
}
