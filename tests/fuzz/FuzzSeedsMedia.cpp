// Seeds of effects and impacts, controls, screen files, animation, models, textures,
// fonts, sound and movies.
#include "FuzzSeeds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "tools/anm/AnmWriter.h"
#include "tools/anm/BbiWriter.h"
#include "tools/fnt/FntWriter.h"
#include "tools/gsb/GsbWriter.h"
#include "tools/mdl/MdlWriter.h"
#include "tools/tex/TexWriter.h"
#include "tools/thp/ThpWriter.h"

// --------------------------------------------------------------- effects

const char* const kEffectFixture = "[FountainPS]\n"
                                   "halfWidth = 6\n"
                                   "accel = 0 -900 0\n"
                                   "maxParticleAge = 2.4\n"
                                   "numSubTextures = 4\n"
                                   "textureAnimSpeed = 6\n"
                                   "systemWidth = 400\n"
                                   "envelope = 0 1 1\n"
                                   "envelope = 0.6 0.9 1\n"
                                   "envelope = 1 0 0.6\n"
                                   "pool = 3\n"
                                   "particle = SparkPS r_exhaust 2 true\n"
                                   "particle = SparkPS r_missing 1 false\n"
                                   "particleBias = 0.25\n";

// These seeds need no demo files, as every one comes from text in the code. The fixture is written
// as text and compiled, the others as text with the leading '#'.
void EffectSeeds() {
    Put("EffectPropFuzz", "fixture.txt", Text(std::string("#") + kEffectFixture));
    // The values lie outside what the fixture uses: no sub-textures at all, an envelope line with
    // 2, -1 and 9 where the fixture stays between 0 and 1, and a pool of 99 instead of 3.
    Put("EffectPropFuzz", "odd-frames.txt", Text("#[x]\nnumSubTextures = 0\nenvelope = 2 -1 9\npool = 99\n"));
    Put("EffectPropFuzz", "exclamation.txt", Text("#[Exclamation]\nsubObjects = Excl Nope Quest\npool = 3\n"));
    Put("EffectPropFuzz", "liquid.txt",
        Text("#[LiquidFire]\nMaxBlobs = 100000000\nParticleName = Nowhere\nGravity = 0\nHurtHero = true\n"));
    // Together with the hundred million blobs of the seed before, this gives the two ends of
    // MaxBlobs.
    Put("EffectPropFuzz", "no-blobs.txt", Text("#[FlameFootStep]\nMaxBlobs = 0\nmaxParticleAge = 3\n"));
    PutCompiled("EffectPropFuzz", "fixture.bni", kEffectFixture, "effects.ini");
}

// Melee-trail data: the demo's three swings, an entry of each omission and
// an unknown sub-object; with the laser-mark and footstep keys.
const char* const kTrailFixture = "[ZuMeleeTrails]\nMinMarkDist = 50\nFootPrintMaterialName = demo_footprint\n"
                                  "[Anim]\nAnimName = Attack01\nSubobject = swing_a\nTrailLife = 0.4\n"
                                  "ScrollSpeed = 2\n"
                                  "[Anim]\nAnimName = Attack02\nSubobject = swing_b\nTrailLife = 0.4\n"
                                  "[Anim]\nSubobject = swing_c\n[Anim]\nAnimName = Kick\n"
                                  "[Anim]\nAnimName = Spin\nSubobject = swing_z\nTrailLife = 1\n";

void TrailSeeds() {
    Put("TrailDataFuzz", "fixture.txt", Text(std::string("#") + kTrailFixture));
    PutCompiled("TrailDataFuzz", "fixture.bni", kTrailFixture, "ZuMeleeTrails.ini");
    // The '#' comes once, in front of the whole text, not once a section.
    std::string many = "#";
    for (int i = 0; i < 24; i++) {
        // The names run from A0 to A23 so that no entry repeats another, while all share one
        // sub-object and a life of 0. A division by the life would meet zero here.
        many += "[Anim]\nAnimName = A" + std::to_string(i) + "\nSubobject = swing_b\nTrailLife = 0\n";
    }
    Put("TrailDataFuzz", "many.txt", Text(many));
}

// --------------------------------------------------------------- impacts

const char* const kImpactFixture = "[Explosion]\n"
                                   "lowDetailPropName = ExplosionLowPS\n"
                                   "lowDetailRange = 3000\n"
                                   "radius = 300\n"
                                   "frequency = 0.8\n"
                                   "amplitude = 0.1\n"
                                   "length = 120\n"
                                   "StrikeRadius = 1000\n"
                                   "effectOnMessageID = FunctionOn\n"
                                   "minRadius = 50\n"
                                   "maxRadius = 200\n"
                                   "SpawnEffectName = SparkPS\n"
                                   "createCount = 4\n"
                                   "bInitiallyEnabled = 1\n"
                                   "minSpawnEffectTime = 0.2\n"
                                   "maxSpawnEffectTime = 0.4\n"
                                   "maxActivePhaseTime = 4\n"
                                   "groupOfThreePause = 0.5\n"
                                   "maxClusterSpread = 20\n"
                                   "box {\n  pos = 0 100 0\n  rot = 0 0.5 0\n  scale = 200 100 50\n}\n";

void ImpactSeeds() {
    // This is the ordinary case, with each time and radius range in rising order; the two seeds
    // after it bend single keys.
    Put("ImpactFuzz", "fixture.txt", Text(std::string("#") + kImpactFixture));
    // The spawn times are reversed, 2 as the least and 0.1 as the most, the count is negative, and
    // box stands without a block. In the next seed box has a block, but an empty one.
    Put("ImpactFuzz", "odd-keys.txt",
        Text("#[x]\nlowDetailRange = -5\nlowDetailPropName =\nradius = 0\nfrequency = 0\namplitude = 0\n"
             "length = 0\ncreateCount = -3\nminSpawnEffectTime = 2\nmaxSpawnEffectTime = 0.1\nbox\n"));
    // Two thousand million still fits a signed 32-bit int, whose limit is 2147483647, so the count
    // arrives as a real large number and not as an overflow. Code that loops or reserves memory by
    // it has to set its own limit.
    Put("ImpactFuzz", "huge-count.txt",
        Text("#[x]\nSpawnEffectName = SparkPS\ncreateCount = 2000000000\nlowDetailRange = 0\nbox {\n}\n"));
    PutCompiled("ImpactFuzz", "fixture.bni", kImpactFixture, "impacts.ini");
}

// -------------------------------------------------------------- controls

const char* const kControlsFixture = "[ConfigA]\n"
                                     "A = jump\n"
                                     "b = ACTION\n"
                                     "Q = jump\n"
                                     "start = throw\n"
                                     "[CartConfigD]\n"
                                     "Z = enemycamera\n"
                                     "[PlaneConfigB] X = bite\n"
                                     "Y = extra2 extra\n"
                                     "[ConfigE]\n"
                                     "L = extra\n";

void ControlsSeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage, ".bni")) {
        // The whole name is compared, so a file whose name merely ends in controls.ini.bni is left
        // out, which a search by that suffix would let in.
        if (p.filename() == "controls.ini.bni") {
            Put("ControlsIniFuzz", p.filename().string(), Read(p));
        }
    }
    Bytes text = Read(data + "/ini/controls.ini");
    text.insert(text.begin(), '#');
    Put("ControlsIniFuzz", "controls.ini.txt", text);
    PutCompiled("ControlsIniFuzz", "writer-fixture.bni", kControlsFixture, "controls.ini");
    // The fixture mixes upper and lower case in its keys and values, puts a key on the same line
    // as its section's heading, and gives one key two words.
    Put("ControlsIniFuzz", "writer-fixture.txt", Text(std::string("#") + kControlsFixture));
}

// ---------------------------------------------------------- screen files

void UISeeds(const std::string& stage, const std::string& data) {
    // The search starts at the ui folder, so compiled files elsewhere in the stage don't reach
    // this target.
    for (const fs::path& p : Find(stage + "/ui", ".bni")) {
        Put("UIScreenFileFuzz", p.filename().string(), Read(p));
    }
    for (const fs::path& p : Find(data + "/ui", ".ui")) {
        Bytes text = Read(p);
        text.insert(text.begin(), '#');
        Put("UIScreenFileFuzz", p.filename().string() + ".txt", text);
    }
}

// ------------------------------------------------------------- animation

void AnimationSeeds(const std::string& stage) {
    for (const fs::path& anm : Find(stage, ".anm")) {
        fs::path ang = anm;
        // An animation is a pair of files that differ in the ending only: walk.anm needs walk.ang
        // in the same folder.
        ang.replace_extension(".ang");
        Bytes a = Read(anm), g = Read(ang), seed;
        // The seed is the .anm length, the .anm bytes and then the .ang bytes. The .ang needs no
        // length, since it is whatever is left. The fixture below is joined in the same way, and
        // the two have to stay alike.
        PutBE16(&seed, a.size());
        seed.insert(seed.end(), a.begin(), a.end());
        seed.insert(seed.end(), g.begin(), g.end());
        Put("AnimationFuzz", anm.stem().string(), seed);
    }
    // A deeper hierarchy with scale keys, big and tiny values and many keys.
    std::vector<AnmNode> nodes(4);
    for (int n = 0; n < 4; n++) {
        nodes[(size_t)n].name = "node" + std::to_string(n);
        // Each node hangs on the one before: the parents are -1, 0, 1 and 2, with -1 for the root.
        nodes[(size_t)n].parent = n - 1;
        nodes[(size_t)n].origin[1] = (float)n;
        // The nodes get 3, 7, 11 and 15 keys, and the frames of node n are n + 1 apart, so the
        // last one ends at 14 * 4 = 56. No two nodes share a key count or a spacing.
        for (int k = 0; k < 3 + n * 4; k++) {
            AnmKey key;
            key.frame = k * (n + 1);
            key.pos[0] = (float)k * 1000.0f;
            key.pos[2] = 1e-3f * (float)k;
            float angle = 0.3f * (float)k;
            // The sine and cosine of one angle keep the rotation at length 1 as long as the other
            // two parts are 0.
            key.rot[1] = sinf(angle), key.rot[3] = cosf(angle);
            // Only two of the three scales are set, so the scaling is uneven; it reaches 1 + 0.5 *
            // 14 = 8 in the last node.
            key.scale[0] = key.scale[1] = 1.0f + 0.5f * (float)k;
            nodes[(size_t)n].keys.push_back(key);
        }
    }
    // This has to come after the loop, which gives every node a name. Parents are set by index, so
    // the last node still finds this one.
    nodes[2].name = ""; // a node without a name
    Bytes anm, ang, seed;
    std::string error;
    if (!Anm_Write(nodes, &anm, &ang, &error)) {
        Fail("animation fixture: " + error);
        return;
    }
    PutBE16(&seed, anm.size());
    seed.insert(seed.end(), anm.begin(), anm.end());
    seed.insert(seed.end(), ang.begin(), ang.end());
    Put("AnimationFuzz", "writer-chain", seed);
}

void AnimScriptSeeds(const std::string& data) {
    for (const fs::path& p : Find(data + "/anims", ".bad")) {
        Put("AnimScriptFuzz", p.filename().string(), Read(p));
    }
    // Every event kind and frame form, through the binary writer.
    const char* source = "mesh DemoArm\n"
                         "skeleton DemoArm\n"
                         "anim wave 0 60 loop LVE\n"
                         "code hit 10 20\n"
                         "code start OnEnter\n"
                         "sound whoosh 5\n"
                         "enable F_lid 12\n"
                         "disable F_lid 30\n"
                         "enableall OnExit\n"
                         "disableall 40\n"
                         "alias skin iron 15\n"
                         "anim rest 60 90 rebound XZ\n"
                         "sound whoosh OnExit\n"
                         "anim stop 90 91 stop\n";
    BbiScript script;
    std::string error;
    Bytes bbi;
    // The writer runs only if the text was parsed, and both put their message in the same string,
    // so the report fits whichever step failed.
    if (!Bbi_Parse(source, &script, &error) || !Bbi_Write(script, &bbi, &error)) {
        Fail("script fixture: " + error);
        return;
    }
    // The binary form gets a 'B' in front, while the .bad texts above are written without a
    // prefix.
    bbi.insert(bbi.begin(), 'B');
    Put("AnimScriptFuzz", "writer-events.bbi", bbi);
}

// ------------------------------------------------------------- models

void ModelSeeds(const std::string& stage) {
    auto put = [](const std::string& name, const Bytes& mdl, const Bytes& mdg) {
        // The .mdl length must fit 16 bits, and both files together may have 65536 bytes, not
        // counting the prefix. A pair of 40000 and 30000 bytes is passed over without a failure,
        // and the fixtures go through the same check.
        if (mdl.size() > 0xFFFF || mdl.size() + mdg.size() > kMaxSeed) {
            return; // the target takes a 16-bit .mdl length
        }
        // The odd first byte marks a seed that holds a model's two files; the patch seeds at the
        // end start with an even one.
        Bytes seed = {1};
        PutBE16(&seed, mdl.size());
        seed.insert(seed.end(), mdl.begin(), mdl.end());
        seed.insert(seed.end(), mdg.begin(), mdg.end());
        Put("ModelFuzz", name, seed);
    };
    for (const fs::path& mdl : Find(stage, ".mdl")) {
        fs::path mdg = mdl;
        mdg.replace_extension(".mdg");
        put(mdl.stem().string(), Read(mdl), Read(mdg));
    }
    // A textured terrain grid split into chunks and a weighted box over two
    // nodes, with reference points of several types.
    MdlModel m;
    m.materials = {"demo_ground", "skin"};
    m.nodeOrigins = {{0, 0, 0, 0}, {0, 1, 0, 0}};
    const uint8_t green[4] = {60, 200, 60, 255}, white[4] = {255, 255, 255, 128};
    const float at[3] = {0, 0, 0}, size[3] = {1, 2, 1}, up[3] = {0, 1, 0};
    MdlSubObject ground, arm;
    ground.name = "ground";
    MdlPart g;
    Mdl_AddGrid(&g, 6, 5, 1.0f, 0.4f, 0.7f, 2, at, green);
    // Set this before the part goes into ground.parts, which takes a copy; a later change to g
    // would not reach the model.
    g.stripsPerChunk = 2;
    ground.parts = {g};
    arm.name = "arm";
    arm.bWeighted = true;
    MdlPart a;
    a.material = 1;
    Mdl_AddBox(&a, size, up, white);
    // The weights are shared between nodes 0 and 1, the only two in nodeOrigins. The box has to be
    // added first, so that there are vertices to weight.
    Mdl_SetWeightsByHeight(&a, 0, 1, 0.0f, 2.0f);
    arm.parts = {a};
    m.subObjects = {ground, arm};
    // The types run from 0 to 5, the nodes alternate between 0 and 1, and the radii grow from 0 to
    // 2.5, so the first point has no extent.
    for (int t = 0; t < 6; t++) {
        MdlRefPoint r;
        r.name = "r_point" + std::to_string(t);
        r.type = t;
        r.node = t % 2;
        r.radius = 0.5f * (float)t;
        m.refPoints.push_back(r);
    }
    Bytes mdl, mdg;
    std::string error;
    // Leaving here also skips the dynamics model and the patch seeds below; the demo's models are
    // already written by then.
    if (!Mdl_Write(m, &mdl, &mdg, &error)) {
        Fail("model fixture: " + error);
        return;
    }
    put("writer-grid", mdl, mdg);
    // Secondary dynamics: wobble bones in both byte orders (type 7) and a
    // rag-doll record per node (type 9), one with limits and an ellipsoid.
    MdlModel d;
    d.materials = {"skin"};
    d.nodeOrigins = m.nodeOrigins;
    d.subObjects = {arm};
    // The arm was built for the first model, where its material had index 1. This model has one
    // material, so the index has to go down to 0 to stay in range.
    d.subObjects[0].parts[0].material = 0;
    MdlCustom wobble, ragDoll;
    wobble.type = 7;
    wobble.wobbleBones.resize(2);
    for (int i = 0; i < 2; i++) {
        MdlWobbleBone& b = wobble.wobbleBones[i];
        b.node = 1;
        b.matrix[13] = 1.0f;
        b.length = 1.5f;
        b.stiffness = 0.3f;
        b.damping = 2.0f;
        b.drift[1] = -1.0f;
        // The two bones are alike but for this flag, so any difference in how they are read comes
        // from the byte order.
        b.bLittleEndian = i == 1;
    }
    ragDoll.type = 9;
    // There is one record for each of the two nodes, so this number has to follow nodeOrigins.
    ragDoll.ragDollBones.resize(2);
    for (int k = 0; k < 3; k++) {
        // Only the second record gets limits, radii and an offset; the first keeps the defaults
        // apart from its size.
        ragDoll.ragDollBones[1].minAngles[k] = -0.5f;
        ragDoll.ragDollBones[1].maxAngles[k] = 0.5f;
        ragDoll.ragDollBones[1].radii[k] = 0.4f;
    }
    ragDoll.ragDollBones[0].size = ragDoll.ragDollBones[1].size = 1.0f;
    ragDoll.ragDollBones[1].centreOffset[1] = 0.5f;
    d.custom = {wobble, ragDoll};
    if (!Mdl_Write(d, &mdl, &mdg, &error)) {
        Fail("model fixture: " + error);
        return;
    }
    put("writer-dynamics", mdl, mdg);
    // The target's other form: (offset, xor) patches of its own model; a
    // lone even byte is that model as it is.
    Put("ModelFuzz", "patch-none", Bytes{0});
    // Behind the even first byte come two patches of three bytes each, 00 10 with 01 and 01 20
    // with 80. The first flips the lowest bit of a byte, the second the highest.
    Put("ModelFuzz", "patch-some", Bytes{2, 0x00, 0x10, 0x01, 0x01, 0x20, 0x80});
}

// ------------------------------------------------------------- textures and fonts

static std::vector<uint8_t> Pattern(int w, int h) {
    std::vector<uint8_t> rgba((size_t)w * h * 4);
    for (int i = 0; i < w * h; i++) {
        int x = i % w, y = i / w;
        // Red rises from 0 to 255 across the width: five columns give 0, 63, 127, 191 and 255. A
        // width of 1 would divide by zero without the test, and the same goes for green and the
        // height.
        rgba[(size_t)i * 4 + 0] = (uint8_t)(x * 255 / (w > 1 ? w - 1 : 1));
        rgba[(size_t)i * 4 + 1] = (uint8_t)(y * 255 / (h > 1 ? h - 1 : 1));
        rgba[(size_t)i * 4 + 2] = (uint8_t)((x ^ y) * 16);
        // Alpha is 40 where x + y is a multiple of 3 and 255 elsewhere, so small blocks of the
        // image mix opaque and nearly clear pixels.
        rgba[(size_t)i * 4 + 3] = (uint8_t)((x + y) % 3 ? 255 : 40);
    }
    return rgba;
}

void TextureSeeds(const std::string& stage) {
    for (const fs::path& p : Find(stage, ".tex")) {
        Bytes t = Read(p);
        // Larger textures are passed over without a failure; the fixtures below make sure that
        // both kinds are there at a small size.
        if (t.size() <= kMaxSeed) {
            Put("TextureFuzz", p.filename().string(), t);
        }
    }
    struct Fixture {
        const char* name;
        int w, h, kind;
        bool bMip;
    };
    // The sizes are chosen against the tiles of the formats: 5 by 3 doesn't fill whole 4 by 4
    // tiles, 12 is no multiple of CMPR's 8, and the 32 by 16 one adds mip levels.
    const Fixture fixtures[] = {
        {"writer-rgb5a3-odd.tex", 5, 3, TEX_KIND_RGB5A3, false},
        {"writer-cmpr-alpha.tex", 12, 8, TEX_KIND_CMPR, false},
        {"writer-cmpr-mip.tex", 32, 16, TEX_KIND_CMPR, true},
        {"writer-rgb5a3-tall.tex", 4, 64, TEX_KIND_RGB5A3, false},
    };
    for (const Fixture& f : fixtures) {
        Bytes out;
        std::string error;
        std::vector<uint8_t> rgba = Pattern(f.w, f.h);
        if (!Tex_Write(rgba.data(), f.w, f.h, f.kind, f.bMip, &out, &error)) {
            Fail(std::string(f.name) + ": " + error);
            // A texture the writer refuses counts as a failure, but the remaining ones are still
            // tried.
            continue;
        }
        Put("TextureFuzz", f.name, out);
    }
}

void FontSeeds(const std::string& stage) {
    for (const fs::path& p : Find(stage, ".fnt")) {
        Put("FontFuzz", p.filename().string(), Read(p));
    }
    // Few glyphs, wide and narrow, spacing and a blank width of their own.
    FntPageSource page;
    page.lineHeight = 9;
    page.blankWidth = 3.5f;
    page.spacing = -0.5f;
    for (int c : {65, 97, 87, 105, 32, 60, 62, 92, 0xE9, 0xFF}) { // A a W i blank < > backslash
        FntGlyph g;
        g.code = c;
        // The widths go from 1 for code 60 to 10 for code 105, as 60 % 12 is 0 and 105 % 12 is 9.
        g.width = 1 + c % 12;
        // The 9 is the page's lineHeight and has to change with it, since the coverage is one byte
        // for each pixel of the glyph.
        g.coverage.assign((size_t)g.width * 9, (uint8_t)(c * 7));
        page.glyphs.push_back(g);
    }
    Bytes fnt, tex;
    std::string error;
    if (!Fnt_BuildPage(page, &fnt, &tex, &error)) {
        Fail("font fixture: " + error);
        return;
    }
    Put("FontFuzz", "writer-few.fnt", fnt);
}

// ------------------------------------------------------------- sound and movies

static std::vector<int16_t> Tone(int n, int period, int amplitude) {
    std::vector<int16_t> pcm((size_t)n);
    for (int i = 0; i < n; i++) {
        // A square wave: period 10 gives five samples up and five down, period 11 five up and six
        // down. The period must not be 0, and the amplitude has to fit 16 bits.
        pcm[(size_t)i] = (int16_t)((i % period) < period / 2 ? amplitude : -amplitude);
    }
    return pcm;
}

void SoundSeeds(const std::string& stage) {
    for (const fs::path& p : Find(stage, ".gsb")) {
        Bytes b = Read(p);
        if (b.size() <= kMaxSeed) {
            Put("SoundBankFuzz", p.filename().string(), b);
        }
    }
    // Every format, looping and not, at other rates; sorted and in order.
    std::vector<gsb::Sound> sounds(4);
    const int formats[4] = {gsb::FORMAT_ADPCM, gsb::FORMAT_PCM16, gsb::FORMAT_PCM8, gsb::FORMAT_ADPCM};
    const char* names[4] = {"zap", "Blip", "hum", "a_long_name_that_fills_the_field_"};
    // The rates are 8000 to 32000, the lengths 100, 250, 400 and 550 samples, and the second and
    // fourth sound loop. ADPCM stands first and last, so it comes both with and without a loop.
    for (int i = 0; i < 4; i++) {
        sounds[(size_t)i].name = names[i];
        sounds[(size_t)i].format = formats[i];
        sounds[(size_t)i].rate = 8000 * (i + 1);
        sounds[(size_t)i].bLoop = i % 2 == 1;
        sounds[(size_t)i].pcm = Tone(100 + 150 * i, 10 + i, 12000);
    }
    // The list starts with "zap", so sorting has something to move and the two banks differ in
    // order, not in content.
    Put("SoundBankFuzz", "writer-sorted.gsb", gsb::Write(sounds, true));
    Put("SoundBankFuzz", "writer-ordered.gsb", gsb::Write(sounds, false));
    sounds.resize(1);
    // One sample is the shortest sound that isn't empty. The first sound is ADPCM, so its encoder
    // gets far less than a full frame.
    sounds[0].pcm.resize(1);
    Put("SoundBankFuzz", "writer-one-sample.gsb", gsb::Write(sounds, true));
}

// The demo's sound events, and a text with every kind of line the loader
// reads (setup section, GroupIndex inside a material block, chances).
void SoundEventSeeds(const std::string& stage) {
    for (const fs::path& p : Find(stage, "global.sound.bni")) {
        Put("PXSoundEventsFuzz", p.filename().string(), Read(p));
    }
    // The text also has a least pitch of 1.2 above a greatest of 0.8, one sound with a chance next
    // to one without, and a last event that has no sounds.
    const char* text = "[setup]\nSoundEvent = Skipped\n[events]\nGroupIndex 1\nSoundEvent A\nrange 50\n"
                       "volume 200\nmaterial 1\nsound a\nchance 0.5\nsound b\nGroupIndex 9\nmaterial 2\n"
                       "minPitch 1.2\nmaxPitch 0.8\nsound c\nSoundEvent B\nGroupIndex 3\nSoundEvent C\n";
    PutCompiled("PXSoundEventsFuzz", "writer-events.bni", text, "global.sound");
}

void MovieSeeds(const std::string& disc) {
    for (const fs::path& p : Find(disc, ".thp")) {
        Bytes b = Read(p);
        if (b.size() <= kMaxSeed) {
            Put("ThpFuzz", p.filename().string(), b);
        }
    }
    // The demo movie's kind (bars, a bouncing square, one stereo track) at a
    // small size, and pattern movies without sound and with several tracks.
    ThpMovie demo;
    std::string error;
    Bytes out;
    // The movie is written only if it could be made, and either step leaves its message in the
    // same string. A failure doesn't return, so the pattern movies are still tried.
    if (Thp_MakeDemo(32, 32, 60000, 0.1, Tone(6400, 64, 9000), &demo, &error) && Thp_Write(demo, &out, &error)) {
        Put("ThpFuzz", "writer-demo.thp", out);
    } else {
        Fail("movie fixture: " + error);
    }
    // Inside this function the name hides the Pattern function that paints the textures.
    struct Pattern {
        const char* name;
        int w, h;
        uint32_t rate;
        int frames, tracks, channels;
    };
    const Pattern patterns[] = {
        {"writer-silent.thp", 16, 16, 29970, 4, 0, 0},
        {"writer-tracks.thp", 48, 16, 50000, 3, 3, 1},
    };
    for (const Pattern& p : patterns) {
        if (Thp_Write(Thp_PatternMovie(p.w, p.h, p.rate, p.frames, p.tracks, p.channels), &out, &error)) {
            Put("ThpFuzz", p.name, out);
        } else {
            Fail(std::string(p.name) + ": " + error);
        }
    }
}
