// Grass: types and their tables from grass_types.ini, the per-chunk records
// (copies, head handover), strip extraction, and the copies grown when a
// grass model draws (fade, push-away, placement, overlays, batches),
// counted through the batch tap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/ModelFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/OmniLight.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/effects/QEShockWave.h"
#include "support/Golden.h"
#include "support/TexFiles.h"
#include "tools/ini/IniCompiler.h"

namespace {

// One copy as the tap saw it. The blob is held by value, so it can still be compared after later
// draws have gone through the batch code, and the type is kept as an index, the same number
// QEGrass_GetGrassTypeId returns.
struct TappedBlob {
    int type;
    Model* pModel;
    Model::Blob blob;
};
// Globals, because the tap is a plain function pointer and carries no context. They grow across
// draws until DrawTapped or TearDown empties them.
std::vector<TappedBlob> gTapped;
std::vector<int> gBatchSizes;

// Called with a batch of copies of a single type. The index comes from the pointer's distance to
// gpGrassTypes, so the type must lie in that table, and pData must be set because the model is
// read from its head record.
void TapBatch(QEGrassType* type, const Model::Blob* blobs, int count) {
    gBatchSizes.push_back(count);
    for (int i = 0; i < count; i++) {
        gTapped.push_back({(int)(type - gpGrassTypes), type->pData->pModel, blobs[i]});
    }
}

// Ties materials to grass types. The second entry names a type that the ini texts used here never
// define, which lets the strip test show that such a material adds no used type.
const char kMad[] = "[turf]\n"
                    "effect = grass meadow\n"
                    "[rough]\n"
                    "effect = grass nosuchtype\n";

// A tuft of two sub-objects: a blade and a shorter one, dark at the root.
MdlModel TuftModel(const char* material) {
    MdlModel m;
    m.materials = {material};
    for (int i = 0; i < 2; i++) {
        MdlSubObject s;
        s.name = "blade" + std::to_string(i);
        MdlPart p;
        // Heights are 1.0 for the first blade and 0.6 for the second, so the two sub-objects
        // differ in shape as well as in name.
        float h = 1.0f - 0.4f * (float)i;
        p.strips = {Strip({{-0.05f, 0, 0}, {0.05f, 0, 0}, {0, h, 0}})};
        // Just the two root vertices are darkened; the third, the tip, keeps the colour Strip gave
        // it.
        for (int v = 0; v < 2; v++) {
            p.strips[0][v].colour[0] = p.strips[0][v].colour[1] = p.strips[0][v].colour[2] = 110;
        }
        s.parts = {p};
        m.subObjects.push_back(s);
    }
    return m;
}

// One sub-object of material slot `slot` made of the given strips.
MdlModel GroundOf(const std::vector<std::string>& materials, int slot,
                  const std::vector<std::vector<MdlVertex>>& strips) {
    MdlModel m;
    m.materials = materials;
    MdlSubObject s;
    s.name = "ground";
    MdlPart p;
    p.material = slot;
    p.strips = strips;
    s.parts = {p};
    m.subObjects = {s};
    return m;
}

// A push-away sphere: centre and radius in w.
QEVector3 Sphere(f32 x, f32 y, f32 z, f32 r) {
    QEVector3 v = QEVector(x, y, z);
    v.w = r;
    return v;
}

// One flat triangle per material slot, side by side along x.
MdlModel GroundOfSlots(const std::vector<std::string>& materials) {
    MdlModel m;
    m.materials = materials;
    MdlSubObject s;
    s.name = "ground";
    for (size_t i = 0; i < materials.size(); i++) {
        MdlPart p;
        p.material = (int)i;
        // Triangles are 2 wide and 3 apart, so neighbours keep a gap of 1 and share no edge: slot
        // 0 covers x from -1 to 1, slot 1 from 2 to 4.
        float x = 3.0f * (float)i;
        p.strips = {Strip({{x - 1, 0, -1}, {x + 1, 0, -1}, {x, 0, 1}})};
        s.parts.push_back(p);
    }
    m.subObjects = {s};
    return m;
}

// A flat triangle of size `size` around (x, 0, z), facing up.
std::vector<MdlVertex> Triangle(float x, float z, float size) {
    return Strip({{x - size, 0, z - size}, {x + size, 0, z - size}, {x, 0, z + size}});
}

// Shared steps of the grass tests. The usual order is Start, which loads types and modules, Grow,
// which makes the model and the records, Look, then DrawTapped; what was drawn is then read from
// gTapped.
class GrassTest : public ModelFixture {
protected:
    // These settings are globals that outlive a test, so a changed limit, a disabled grass system
    // or an installed tap would leak into the next one. They are put back before the base fixture
    // tears down.
    void TearDown() override {
        QEGrass_pBatchTap = nullptr;
        gTapped.clear();
        gBatchSizes.clear();
        gQEDefaults.maxGrassModels = 20;
        QEGrass_bEnable = true;
        ModelFixture::TearDown();
    }

    // The files, the modules, chunk 1 working and the batch tap.
    void Start(const std::string& types, const MdlModel& ground, const char* mad = kMad) {
        // An empty text adds no types file at all, which is how a test runs the game without one.
        if (!types.empty()) {
            std::vector<u8> image;
            std::string error;
            // A failed assertion in this helper returns from Start alone; the calling test goes
            // on, so a text that does not compile can bring further failures after this one.
            ASSERT_TRUE(Ini_Compile(types, "grass_types.ini", &image, &error)) << error;
            AddFile("grass_types.ini.bni", image);
        }
        // Files and models are registered ahead of Begin. The types are already counted when Start
        // returns, before any ground exists.
        AddModel("Tuft", TuftModel("blade"));
        AddModel("Flower", TuftModel("petal"));
        AddFile("blade.tex", FlatTexture(4, 4, 255));
        AddFile("petal.tex", FlatTexture(4, 4, 255));
        AddModel("Ground", ground);
        Begin(mad);
        view.SetProjection(1.2f, 0.5f, 1000.0f);
        view.Use();
        // Records belong to the chunk that is working when they are made. A test that needs a
        // second chunk changes this id before calling Grow again.
        QEResource::sWorkingChunkID = 1;
        QEGrass_pBatchTap = TapBatch;
    }

    // Creates the ground in the working chunk and initialises its grass.
    Model* Grow() {
        // The order matters: creating the model registers the grass types its materials use, and
        // the level init then fills records for those types. A type that no model or overlay
        // refers to gets no record.
        Model* m = Model::Create("Ground");
        QEGrass_LevelInit();
        return m;
    }

    // Null for an unknown name, instead of a pointer computed from index -1.
    static QEGrassType* Type(const char* name) {
        int i = QEGrass_GetGrassTypeId(name);
        return i < 0 ? nullptr : &gpGrassTypes[i];
    }
    // The first record in the type's per-chunk list. Null means either that the name is unknown or
    // that the type has no record yet, so assert on it before reading fields.
    static QEGrassType::Data* Head(const char* name) { return Type(name) ? Type(name)->pData : nullptr; }

    // The view is put to use again after the change, so the next draw and the frustum checks work
    // with the new camera.
    void Look(const QEVector3& from, const QEVector3& at) {
        view.SetCameraLookAt(from, at);
        view.Use();
    }

    // Clearing first makes the result belong to this one draw. References into gTapped go stale
    // here, so callers that compare draws copy what they need beforehand.
    void DrawTapped(Model* m) {
        gTapped.clear();
        gBatchSizes.clear();
        m->Draw();
    }
};

// Radii in the file are in hundreds of units: 0.5 becomes 50 and 1 becomes 100. The text ends
// inside the meadow section, so tests can append further keys to it directly.
const char kMeadow[] = "[meadow]\n"
                       "model = Tuft\n"
                       "seed = 7\n"
                       "highDetailRadius = 0.5\n"
                       "maxVisibleRadius = 1\n";

// ------------------------------------------------------------------ types

TEST_F(GrassTest, FieldsAreReadWithTheirRulesAndDefaults) {
    // The text mixes upper and lower case in names and keys, refers to an overlay whose section
    // comes later, and gives values outside their ranges, so that each reading rule meets its edge
    // case.
    Start("[meadow]\n"
          "model = Tuft\n"
          "overlay = FLOWERS\n"
          "seed = 12\n"
          "minRotation = -30\n"
          "maxRotation = 300\n"
          "upVector = 2\n"
          "highDetailRadius = 0.25\n"
          "color3 = 0.5 0.25 1\n"
          "color16 = 9 9 9\n"
          "minColorSub = 1 1 1 9\n"
          "MOVEMENTSUB = 0.5 1\n"
          "[flowers]\n"
          "model = Flower\n"
          "upVector = 0 0 0\n"
          "[lone]\n",
          GroundOf({"turf"}, 0, {Triangle(0, 0, 1)}));
    ASSERT_EQ(gnGrassTypes, 3);
    EXPECT_EQ(QEGrass_GetGrassTypeId("MEADOW"), 0);
    EXPECT_EQ(QEGrass_GetGrassTypeId("none"), -1);
    QEGrassType* meadow = Type("meadow");
    EXPECT_EQ(meadow->pOverlay, Type("flowers"));
    EXPECT_TRUE(Type("flowers")->bIsOverlay);
    EXPECT_FALSE(meadow->bIsOverlay);
    EXPECT_TRUE(meadow->IsInOverlayChain(Type("flowers")));
    // The chain starts at the type's overlay, so a type is not counted as part of its own chain.
    EXPECT_FALSE(meadow->IsInOverlayChain(meadow));
    EXPECT_EQ(meadow->seed, 12);
    // Up to here just the type table was checked; the records with the remaining settings exist
    // from this call on.
    Grow();
    QEGrassType::Data* d = Head("meadow");
    ASSERT_TRUE(d);
    // Angles are brought into the range of a full turn, so -30 reads as 330. The maximum of 300
    // then lies below the minimum and is replaced by 331.
    EXPECT_EQ(d->minRotation, 330);
    EXPECT_EQ(d->maxRotation, 331) << "a maximum not above the minimum becomes minimum + 1";
    // A single number is taken as the weight of an upright vector: y is 1, and the given 2 is held
    // to 1 in w.
    EXPECT_EQ(d->upVector.y, 1.0f);
    EXPECT_EQ(d->upVector.w, 1.0f);
    EXPECT_EQ(d->highDetailRadius, 25.0f);
    EXPECT_EQ(d->maxVisibleRadius, 10000.0f);
    EXPECT_EQ(d->density, 1);
    EXPECT_EQ(d->minScale, 0.8f);
    // Three numbers are given, and w becomes 1 to mark the entry as set.
    EXPECT_EQ(d->colours[3].x, 0.5f);
    EXPECT_EQ(d->colours[3].w, 1.0f) << "a given colour is kept";
    EXPECT_EQ(d->minColourSub[1], (u32)QEGRASS_NO_COLOUR) << "sub-object 9 is ignored";
    EXPECT_EQ(d->movementSub[1], 0.5f);
    EXPECT_TRUE(d->bHasSubObjectSettings);
    QEGrassType::Data* f = Head("flowers");
    ASSERT_TRUE(f) << "the overlay gets a record with its type";
    // An explicit zero vector is kept as zero and is not replaced by the default.
    EXPECT_EQ(f->upVector.x, 0.0f);
    EXPECT_EQ(f->upVector.y, 0.0f);
    EXPECT_EQ(f->upVector.z, 0.0f);
    EXPECT_EQ(Head("lone"), nullptr) << "no model uses it";
}

TEST_F(GrassTest, TablesFollowTheDistributionAndTheSeed) {
    Start("[meadow]\nmodel = Tuft\nseed = 99\nDistribution = 3 1\n", GroundOf({"turf"}, 0, {Triangle(0, 0, 1)}));
    Grow();
    // Copied by value, because processing the types again rebuilds the tables, and the old
    // contents are needed for the comparison.
    QEGrassType::Data first = *Head("meadow");
    int zeros = 0;
    // The three weights place a root inside a triangle and must add up to 1, or the root would
    // leave the face. The sub-object number sits in the top byte, with the lower 24 bits clear.
    for (const auto& e : first.instances) {
        EXPECT_NEAR(e.a + e.b + e.c, 1.0f, 1e-5f);
        EXPECT_EQ(e.subObject & 0x00FFFFFF, 0u);
        zeros += (e.subObject >> 24) == 0;
    }
    // A distribution of 3 to 1 over 64 entries expects 48 for sub-object 0. The draw is random but
    // seeded, so the bounds accept 41 to 55.
    EXPECT_GT(zeros, 40);
    EXPECT_LT(zeros, 56) << "about three quarters of 64";
    // The same seed again: the same tables (the sway phases come from the
    // shared generator).
    QEGrass_ProcessTypes();
    QEGrassType::Data* again = Head("meadow");
    EXPECT_EQ(memcmp(again->instances, first.instances, sizeof(first.instances)), 0);
    EXPECT_EQ(memcmp(again->rotations, first.rotations, sizeof(first.rotations)), 0);
    EXPECT_EQ(memcmp(again->colours, first.colours, sizeof(first.colours)), 0);
    // Another seed: other tables.
    Type("meadow")->seed = 100;
    // The seed takes effect when the types are processed again; changing the field alone leaves
    // the existing tables alone.
    QEGrass_ProcessTypes();
    EXPECT_NE(memcmp(Head("meadow")->instances, first.instances, sizeof(first.instances)), 0);
}

TEST_F(GrassTest, CopyTakesSettingsAndModelAndLaterLinesOverride) {
    Start("[meadow]\nmodel = Tuft\ndensity = 3\nmovement = 0.5\nminScale = 0.5\nmovementSub = 2 0\n"
          "[copied]\ncopy = meadow\ndensity = 2\n"
          "[early]\nCOPYFROM = later\n"
          "[later]\nmodel = Tuft\n"
          "[bare]\ndensity = 2\n",
          GroundOfSlots({"turf", "c", "e", "b"}),
          "[turf]\neffect = grass meadow\n[c]\neffect = grass copied\n[e]\neffect = grass early\n"
          "[b]\neffect = grass bare\n");
    Model* g = Grow();
    QEGrassType::Data* c = Head("copied");
    ASSERT_TRUE(c);
    // The section's own line wins over the copied value: density is 2 instead of 3, while movement
    // and minScale come from the source type.
    EXPECT_EQ(c->density, 2);
    EXPECT_EQ(c->movement, 0.5f);
    EXPECT_EQ(c->minScale, 0.5f);
    EXPECT_FALSE(c->bHasSubObjectSettings) << "per-sub-object settings are not copied";
    ASSERT_TRUE(c->pModel);
    EXPECT_STREQ(c->pModel->GetName(), "Tuft");
    EXPECT_NE(c->pModel, Head("meadow")->pModel) << "a model of its own";
    // A copy of a type read later (no settings yet) and a type without a
    // model grow nothing; the others do.
    EXPECT_FALSE(Head("early")->bEnabled);
    EXPECT_EQ(Head("bare")->pModel, nullptr);
    // The four triangles reach from x = -1 to 10, one per material, so a single draw of the ground
    // can show which of the types grow.
    Look(QEVector(3, 6, -8), QEVector(3, 0, 0));
    DrawTapped(g);
    // One flag for each of the five sections, indexed by type.
    bool bSeen[5] = {};
    for (const TappedBlob& b : gTapped) {
        bSeen[b.type] = true;
    }
    EXPECT_TRUE(bSeen[QEGrass_GetGrassTypeId("meadow")]);
    EXPECT_TRUE(bSeen[QEGrass_GetGrassTypeId("copied")]);
    EXPECT_FALSE(bSeen[QEGrass_GetGrassTypeId("early")]);
    EXPECT_FALSE(bSeen[QEGrass_GetGrassTypeId("bare")]);
}

TEST_F(GrassTest, ASecondChunkCopiesTheHeadAndTakesOverWhenTheFirstGoes) {
    Start(std::string(kMeadow) + "movement = 0.3\nmovementSub = 0.5 0\n", GroundOf({"turf"}, 0, {Triangle(0, 0, 1)}));
    Grow();
    QEGrassType::Data* head = Head("meadow");
    head->density = 7; // not in the file: a copy shows it, a reading would not
    QEResource::sWorkingChunkID = 2;
    // Same ground, other working chunk: the type now has a second record, linked behind the head
    // and filled from it instead of from the file.
    Model* second = Grow();
    ASSERT_NE(head->pNext, nullptr);
    QEGrassType::Data* next = head->pNext;
    EXPECT_EQ(next->chunk, 2);
    EXPECT_EQ(next->density, 7);
    EXPECT_EQ(memcmp(next->instances, head->instances, sizeof(head->instances)), 0);
    EXPECT_FALSE(next->bHasSubObjectSettings);
    // The deinit works on the current chunk's record, so chunk 1 must be made current again for
    // the head to be the one that goes.
    QEResource::sWorkingChunkID = 1;
    QEGrass_LevelDeinit();
    EXPECT_EQ(Head("meadow"), next);
    QEGrass_LevelDeinit(); // the unload's second call finds nothing
    EXPECT_EQ(Head("meadow"), next);
    // One update would give non-zero offsets if the scales had come along with the copy, since the
    // source type has a movement of 0.3. Zero offsets after it show that they did not.
    gUpdateTimeDelta = 0.1f;
    QEGrass_Update();
    for (f32 offset : next->swayOffsets) {
        EXPECT_EQ(offset, 0.0f) << "sway scales are not copied";
    }
    Look(QEVector(0, 6, -8), QEVector(0, 0, 0));
    DrawTapped(second);
    EXPECT_FALSE(gTapped.empty()) << "the new head draws";
}

TEST_F(GrassTest, ApiEdges) {
    Start(std::string(kMeadow) + "movement = 0.3\n", GroundOf({"turf"}, 0, {Triangle(0, 0, 1)}));
    Model* g = Grow();
    // Slots run from 0 to 3. Index 4 and index -1 sit just outside and must leave the whole array
    // as it was, which the byte comparison checks.
    QEGrass_SetPushAwaySphere(Sphere(1, 2, 3, 4), 2);
    EXPECT_EQ(QEGrass_pushAwaySpheres[2].w, 4.0f);
    QEVector4 before[4];
    memcpy(before, QEGrass_pushAwaySpheres, sizeof(before));
    QEGrass_SetPushAwaySphere(Sphere(9, 9, 9, 9), 4);
    QEGrass_SetPushAwaySphere(Sphere(9, 9, 9, 9), -1);
    EXPECT_EQ(memcmp(before, QEGrass_pushAwaySpheres, sizeof(before)), 0);
    // Enable returns the previous state, so the first call gives true and the later one false.
    EXPECT_TRUE(QEGrass_Enable(false));
    // The phases keep running while drawing is off. With no animation speed in the text, 0.1
    // seconds adds 0.1, wrapped at a full turn.
    f32 phase = Head("meadow")->swayPhases[3];
    gUpdateTimeDelta = 0.1f;
    QEGrass_Update();
    EXPECT_NEAR(Head("meadow")->swayPhases[3], std::fmod(phase + 0.1f, 6.2831855f), 1e-5f);
    Look(QEVector(0, 6, -8), QEVector(0, 0, 0));
    DrawTapped(g);
    EXPECT_TRUE(gTapped.empty());
    EXPECT_FALSE(QEGrass_Enable(true));
    DrawTapped(g);
    EXPECT_FALSE(gTapped.empty());
}

TEST_F(GrassTest, WithoutTheFileThereIsNoGrass) {
    Start("", GroundOf({"turf"}, 0, {Triangle(0, 0, 1)}));
    EXPECT_EQ(gnGrassTypes, 0);
    // With no types to draw, the system switches itself off; a model created afterwards gets no
    // grass data and does not enter the list.
    EXPECT_FALSE(QEGrass_bEnable);
    Model* g = Grow();
    EXPECT_EQ(g->pTemplate->pGrassData, nullptr);
    EXPECT_EQ(grassModelsList.GetSize(), 0);
}

// ------------------------------------------------------------------ drawing

TEST_F(GrassTest, CopiesFadeWithTheNewestVertexDistance) {
    // Radii 50 and 100: fade 1 - (d^2 - 2500) / 2500 at the newest vertex,
    // the origin.
    Start(std::string(kMeadow) + "density = 3\nclumpSize = 2\nminScale = 1\nmaxScale = 1\nupVector = 1\n",
          GroundOf({"turf"}, 0, {Strip({{-0.5f, 0, 1}, {0.5f, 0, 1}, {0, 0, 0}})}));
    Model* g = Grow();
    // The fade multiplies the density of 3. At d^2 = 3750 it is 1 - 1250 / 2500 = 0.5, so 1.5
    // clumps: one whole and one at scale 0.5, with 2 copies each. At 70 it is 1 - 2400 / 2500 =
    // 0.04, and 3 x 0.04 leaves a single clump at scale 0.12.
    const struct {
        f32 distance;
        size_t copies;
        f32 firstScale, lastScale;
    } cases[] = {
        {40.0f, 6, 1.0f, 1.0f},              // within the high-detail radius: density x clump size
        {std::sqrt(3750.0f), 4, 1.0f, 0.5f}, // fade 0.5: one clump, then one at half
        {70.0f, 2, 0.12f, 0.12f},            // fade 0.04: one clump at 0.12
        {70.72f, 0, 0.0f, 0.0f},             // past sqrt(5000^2 + 5000^2) / 100
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // The camera lies on the z axis at ground height, so its distance to the newest vertex at
        // the origin is exactly the case's number.
        Look(QEVector(0, 0.0f, -c.distance), QEVector(0, 0, 0));
        DrawTapped(g);
        ASSERT_EQ(gTapped.size(), c.copies);
        if (c.copies) {
            // Element 5 is the height scale of an upright copy. The text fixes the random scale at
            // 1 and the up vector to vertical, so what is left there is the fade.
            EXPECT_NEAR(gTapped.front().blob.localToWorld.m[5], c.firstScale, 2e-3f);
            EXPECT_NEAR(gTapped.back().blob.localToWorld.m[5], c.lastScale, 2e-3f);
        }
    }
}

// The game's camera sets the view's matrix, which leaves the look-at
// position where it was: the fade is measured from the matrix's place.
TEST_F(GrassTest, TheFadeFollowsACameraPlacedByItsMatrix) {
    Start(std::string(kMeadow) + "density = 3\nclumpSize = 2\nminScale = 1\nmaxScale = 1\nupVector = 1\n",
          GroundOf({"turf"}, 0, {Strip({{-0.5f, 0, 1}, {0.5f, 0, 1}, {0, 0, 0}})}));
    Model* g = Grow();
    // The two distances are far from the limits: 40 is inside the full-detail radius of 50, and
    // 5000 is well past the last distance with grass. Reading the wrong position would swap the
    // counts of 6 and 0.
    const struct {
        QEVector3 lookAtFrom, matrixFrom;
        size_t copies;
    } cases[] = {
        {QEVector(0, 0, -5000.0f), QEVector(0, 0, -40.0f), 6}, // near by its matrix, far by its look-at
        {QEVector(0, 0, -40.0f), QEVector(0, 0, -5000.0f), 0}, // and the other way round
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copies);
        // The look-at comes first and the matrix after it, so the view holds two different
        // positions when it draws.
        Look(c.lookAtFrom, QEVector(0, 0, 0));
        Matrix m;
        View::SetCameraMatrixLookAt(&m, c.matrixFrom, QEVector(0, 0, 0));
        view.SetCameraMatrix(&m);
        view.Use();
        DrawTapped(g);
        EXPECT_EQ(gTapped.size(), c.copies);
    }
}

TEST_F(GrassTest, PushAwayLeansCopiesInsideTheSphereOnly) {
    Start("[meadow]\nmodel = Tuft\nupVector = 1\n", GroundOf({"turf"}, 0, {Triangle(0, 0, 1)}));
    Model* g = Grow();
    Look(QEVector(0, 6, -8), QEVector(0, 0, 0));
    DrawTapped(g);
    ASSERT_FALSE(gTapped.empty());
    // A copy, because the next DrawTapped empties the vector. The root it gives is where the
    // spheres are placed around.
    const Model::Blob plain = gTapped[0].blob;
    const QEVector3 root = *plain.localToWorld.Translation3();
    EXPECT_NEAR(plain.localToWorld.m[4], 0.0f, 1e-6f) << "upright without spheres";
    // Radius 100, root 50 along x at the centre's height: offset
    // 50 x 50 / 50 x 2 / 100 = 1, a 45 degree lean away.
    const struct {
        QEVector3 centre;
        f32 radius, lean;
    } cases[] = {
        {root - QEVector(50, 0, 0), 100.0f, 1.0f},
        {root + QEVector(50, 0, 0), 100.0f, -1.0f},
        {root, 100.0f, 0.0f},                       // exactly at the centre
        {root - QEVector(50, 0, 0), 40.0f, 0.0f},   // outside the radius
    };
    for (const auto& c : cases) {
        // The same slot is overwritten in each pass, so the cases do not add up.
        QEGrass_SetPushAwaySphere(Sphere(c.centre.x, c.centre.y, c.centre.z, c.radius), 1);
        DrawTapped(g);
        ASSERT_FALSE(gTapped.empty());
        const f32* m = gTapped[0].blob.localToWorld.m;
        // Dividing the up axis's x by its y cancels the copy's random scale and leaves the tangent
        // of the lean: 1 is 45 degrees towards +x, -1 the same towards -x.
        EXPECT_NEAR(m[4] / m[5], c.lean, 1e-4f) << c.radius << " " << c.lean;
        // The centres are shifted along x alone, so nothing may lean along z.
        EXPECT_NEAR(m[6], 0.0f, 1e-4f);
    }
}

TEST_F(GrassTest, RootsFollowTheModelAndTheShockWave) {
    // Corners on a circle of radius 3 about the shock wave's centre: all
    // three rise by the same height, and so does every root.
    const f32 r = 3.0f;
    Start("[meadow]\nmodel = Tuft\nupVector = 1\ndensity = 4\n",
          GroundOf({"turf"}, 0, {Strip({{r, 0, 0}, {-r * 0.5f, 0, r * 0.866f}, {-r * 0.5f, 0, -r * 0.866f}})}));
    Model* g = Grow();
    Look(QEVector(0, 6, -10), QEVector(0, 0, 0));
    DrawTapped(g);
    std::vector<TappedBlob> flat = gTapped;
    ASSERT_EQ(flat.size(), 4u);
    for (const TappedBlob& b : flat) {
        EXPECT_EQ(b.blob.localToWorld.m[13], 0.0f) << "an unmoved model's vertices as they are";
    }
    QEShockWave_Set(QEVector(0, 0, 0), r, 2.0f, 0.75f);
    // The expected lift is taken from the shock wave itself at one corner; the root weights add up
    // to 1, so equal corner heights give that same height at any root.
    const f32 lift = QEShockWave_Height(QEVector(r, 0, 0));
    EXPECT_NEAR(lift, 0.75f, 1e-3f);
    DrawTapped(g);
    ASSERT_EQ(gTapped.size(), flat.size());
    for (size_t i = 0; i < flat.size(); i++) {
        EXPECT_NEAR(gTapped[i].blob.localToWorld.m[13], lift, 1e-4f);
        // The wave moves vertices vertically, and the pattern of roots must not change with it, so
        // x stays exactly equal.
        EXPECT_EQ(gTapped[i].blob.localToWorld.m[12], flat[i].blob.localToWorld.m[12]);
    }
    // Switched off before the model moves, so that the offsets below come from the position alone.
    QEShockWave_Disable();
    g->SetPosition(QEVector(2, 1, 0));
    DrawTapped(g);
    ASSERT_EQ(gTapped.size(), flat.size()) << "the same pattern";
    for (size_t i = 0; i < flat.size(); i++) {
        const f32* a = gTapped[i].blob.localToWorld.m;
        const f32* b = flat[i].blob.localToWorld.m;
        EXPECT_NEAR(a[12], b[12] + 2.0f, 1e-5f);
        EXPECT_NEAR(a[13], b[13] + 1.0f, 1e-5f);
        EXPECT_NEAR(a[14], b[14], 1e-5f);
    }
}

TEST_F(GrassTest, ATypeAndItsOverlayGrowOnTheSameFacesWithTheirOwnModels) {
    Start("[meadow]\nmodel = Tuft\noverlay = flowers\ndensity = 2\n[flowers]\nmodel = Flower\ndensity = 1\n",
          GroundOf({"turf"}, 0, {Triangle(0, 0, 1)}));
    Model* g = Grow();
    Look(QEVector(0, 6, -8), QEVector(0, 0, 0));
    DrawTapped(g);
    // One triangle with a clump size left at its default: the counts are simply the densities, 2
    // and 1.
    int meadow = 0, flowers = 0;
    for (const TappedBlob& b : gTapped) {
        if (b.type == QEGrass_GetGrassTypeId("meadow")) {
            meadow++;
            EXPECT_STREQ(b.pModel->GetName(), "Tuft");
        } else {
            flowers++;
            EXPECT_STREQ(b.pModel->GetName(), "Flower");
        }
    }
    EXPECT_EQ(meadow, 2);
    EXPECT_EQ(flowers, 1);
}

TEST_F(GrassTest, UprightOnFlatGroundWithTheDefaultUpVector) {
    // Weight 0: the face normal alone, turned up on every front-facing
    // triangle (as the terrain writer makes them) whatever the strip's
    // winding; a repeated first vertex starts a strip on the other parity.
    Start("[meadow]\nmodel = Tuft\n",
          GroundOf({"turf"}, 0, {Strip({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}}),
                                 Strip({{0, 0, 3}, {0, 0, 3}, {0, 0, 2}, {1, 0, 3}, {1, 0, 2}})}));
    Model* g = Grow();
    Look(QEVector(1, 6, -6), QEVector(1, 0, 1));
    DrawTapped(g);
    // Six vertices make four triangles. The second strip has five vertices and so three triangles,
    // of which the first has no area because of the repeated vertex and grows nothing.
    ASSERT_EQ(gTapped.size(), 6u) << "four and two triangles";
    for (const TappedBlob& b : gTapped) {
        // A normal turned the wrong way would make this negative. With the default minimum scale
        // of 0.8, an upright copy stays above 0.7.
        EXPECT_GT(b.blob.localToWorld.m[5], 0.7f);
        EXPECT_NEAR(b.blob.localToWorld.m[4], 0.0f, 1e-5f);
        EXPECT_NEAR(b.blob.localToWorld.m[6], 0.0f, 1e-5f);
    }
}

// ------------------------------------------------------------------ strips

TEST_F(GrassTest, StripsAreExtractedWithTheirCountsWindingBoxesAndLongestEdge) {
    MdlModel m;
    m.materials = {"turf", "plain", "rough"};
    MdlSubObject a, b, w;
    a.name = "a";
    MdlPart grass, plain, rough;
    // No material is set, so this part stays on slot 0, the turf.
    grass.strips = {Strip({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 2, 0}}),
                    Strip({{5, 0, 0}, {5, 0, 0}, {6, 0, 0}, {5, 0, 3}})};
    plain.material = 1;
    plain.strips = {Strip({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})};
    rough.material = 2;
    rough.strips = {Strip({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})};
    a.parts = {grass, plain, rough};
    b.name = "b"; // no grass
    b.parts = {plain};
    w.name = "w";
    w.bWeighted = true;
    MdlPart wg;
    wg.strips = {Strip({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})};
    w.parts = {wg};
    m.nodeOrigins = {{0, 0, 0, 0}};
    // The sub-object without grass goes first on purpose of the index check below: the recorded
    // index has to be 1, the place in the model, and not 0, the place among those with grass.
    m.subObjects = {b, a, w};
    Start(kMeadow, m);
    Model* g = Grow();
    GrassModelData* data = (GrassModelData*)g->pTemplate->pGrassData;
    ASSERT_TRUE(data);
    EXPECT_EQ(data->refCount, 1u);
    ASSERT_EQ(data->count, 1u) << "the unknown type is not used";
    GrassUsedType& used = data->Used()[0];
    EXPECT_EQ(used.type, 0);
    ASSERT_EQ(used.count, 1) << "the weighted sub-object is skipped";
    GrassSubObject& s = used.pSubObjects[0];
    EXPECT_EQ(s.index, 1);
    ASSERT_EQ(s.count, 2);
    // The strip array's size is rounded up to a multiple of 16 bytes; a total of 72, for instance,
    // would become 80.
    EXPECT_EQ(s.size, 2 * sizeof(GrassStrip) % 16 ? (2 * sizeof(GrassStrip) + 15) / 16 * 16 : 2 * sizeof(GrassStrip));
    // The repeated first vertex is dropped, so four vertices count as three and the parity changes
    // from 1 to 0. The edge is the longest step between consecutive vertices: 1, sqrt(2), sqrt(2)
    // in the first strip and 1, sqrt(10) in the second.
    const struct {
        int vertices, odd;
        QEVector3 min, size;
        f32 edge;
    } expected[] = {
        {4, 1, QEVector(0, 0, 0), QEVector(1, 2, 0), std::sqrt(2.0f)},
        {3, 0, QEVector(5, 0, 0), QEVector(1, 0, 3), std::sqrt(10.0f)}, // a repeated first vertex
    };
    for (int i = 0; i < 2; i++) {
        const GrassStrip& st = s.pStrips[i];
        EXPECT_EQ(st.vertexCount, expected[i].vertices) << i;
        EXPECT_EQ(st.odd, expected[i].odd) << i;
        EXPECT_EQ(st.bounds.min.x, expected[i].min.x) << i;
        EXPECT_EQ(st.bounds.min.y, expected[i].min.y) << i;
        EXPECT_EQ(st.bounds.size.x, expected[i].size.x) << i;
        EXPECT_EQ(st.bounds.size.y, expected[i].size.y) << i;
        EXPECT_EQ(st.bounds.size.z, expected[i].size.z) << i;
        // The radius is half the diagonal of the box: sqrt(1 + 4) / 2, about 1.118, for the first
        // strip.
        EXPECT_NEAR(st.bounds.GetRadius(), expected[i].size.Magnitude() * 0.5f, 1e-5f) << i;
        EXPECT_NEAR(st.longestEdge, expected[i].edge, 1e-5f) << i;
    }
    // A second instance shares the strips and raises the count.
    Model* again = Model::Create("Ground");
    EXPECT_EQ(again->pTemplate->pGrassData, data);
    EXPECT_EQ(data->refCount, 2u);
    // The list holds an entry per model instance, while the extracted strips belong to the
    // template that both share.
    EXPECT_EQ(grassModelsList.GetSize(), 2);
}

// ------------------------------------------------------------------ mended faults

TEST_F(GrassTest, MoreCopiesThanABatchAreAllDrawn) {
    // Density 10 times clump size 10 gives 100 copies on a single triangle, more than the 64 that
    // fit a batch, and the camera is near enough that nothing fades.
    Start(std::string(kMeadow) + "density = 10\nclumpSize = 10\n", GroundOf({"turf"}, 0, {Triangle(0, 0, 1)}));
    Model* g = Grow();
    Look(QEVector(0, 6, -8), QEVector(0, 0, 0));
    DrawTapped(g);
    EXPECT_EQ(gTapped.size(), 100u);
    for (int n : gBatchSizes) {
        EXPECT_LE(n, 64);
    }
}

TEST_F(GrassTest, AGuttedModelIsExtractedFromTemporaryGeometry) {
    Start(kMeadow, GroundOf({"turf"}, 0, {Triangle(0, 0, 1), Triangle(3, 0, 1)}));
    Model* g = Grow();
    ModelTemplate* t = g->pTemplate;
    GrassModelData* data = (GrassModelData*)t->pGrassData;
    ASSERT_TRUE(data);
    // Read before the data is destroyed, as the count to expect from the second extraction.
    const u16 strips = data->Used()[0].pSubObjects[0].count;
    QEGrass_DestroyGrassData(t);
    ::operator delete(t->pGeometry);
    // A null pointer marks the geometry as gone, so adding the model again has to bring it back
    // for the time of the extraction.
    t->pGeometry = nullptr;
    // The heap's temporary use is compared before and after, since a leaked copy of the geometry
    // would not show in the grass data.
    int tempBefore = 0;
    QEHeap::Main()->GetMemoryStatistics(nullptr, &tempBefore, nullptr);
    QEGrass_AddModel(g);
    int tempAfter = 0;
    QEHeap::Main()->GetMemoryStatistics(nullptr, &tempAfter, nullptr);
    ASSERT_TRUE(t->pGrassData);
    EXPECT_EQ(((GrassModelData*)t->pGrassData)->Used()[0].pSubObjects[0].count, strips);
    EXPECT_EQ(t->pGeometry, nullptr) << "gutted again";
    EXPECT_EQ(tempAfter, tempBefore) << "the temporary geometry is freed";
}

TEST_F(GrassTest, GrassRootedJustBelowTheScreenStillDraws) {
    Start("[meadow]\nmodel = Tuft\nupVector = 1\n", GroundOf({"turf"}, 0, {Triangle(0, 0, 0.2f)}));
    Model* g = Grow();
    // The triangle straight ahead, lowered until the view's own bottom plane
    // no longer holds its newest vertex with the longest edge.
    const f32 edge = std::sqrt(0.4f * 0.4f + 0.2f * 0.2f) + 0.0f;
    f32 y = 0.0f;
    QEVector3 newest;
    // Camera and target rise together, so the view stays level and the triangle sinks in the
    // picture by 0.05 a step. The radius of 0.45 is just above the longest edge, sqrt(0.4^2 +
    // 0.2^2) = 0.447.
    for (; y < 30.0f; y += 0.05f) {
        Look(QEVector(0, y, -20), QEVector(0, y, 0));
        newest = QEVector(0, 0, 0.2f);
        if (!view.worldFrustum.IsVisible(newest, 0.45f)) {
            break;
        }
    }
    (void)edge;
    // Shows that the loop ended by losing the vertex and not by running out of height; otherwise
    // the draw below would prove nothing.
    ASSERT_LT(y, 30.0f);
    // A copy of the plane from before the draw. Grass uses a changed bottom plane while it draws
    // and must put back the old one, or later culling would be affected.
    const QEVector3 bottom = view.worldFrustum.bottom;
    DrawTapped(g);
    EXPECT_FALSE(gTapped.empty()) << "the bottom plane leans forward for grass";
    EXPECT_EQ(view.worldFrustum.bottom.x, bottom.x);
    EXPECT_EQ(view.worldFrustum.bottom.y, bottom.y);
    EXPECT_EQ(view.worldFrustum.bottom.z, bottom.z);
    // Far enough below, nothing.
    Look(QEVector(0, y + 20.0f, -20), QEVector(0, y + 20.0f, 0));
    DrawTapped(g);
    EXPECT_TRUE(gTapped.empty());
}

TEST_F(GrassTest, AFullModelListRefusesTheModel) {
    // Set ahead of Start, so the limit is in place before the modules come up.
    gQEDefaults.maxGrassModels = 1;
    Start(kMeadow, GroundOf({"turf"}, 0, {Triangle(0, 0, 1)}));
    Model* g = Grow();
    // The second instance is refused as a whole: neither the list nor the reference count of the
    // shared data grows.
    Model::Create("Ground");
    EXPECT_EQ(grassModelsList.GetSize(), 1);
    EXPECT_EQ(((GrassModelData*)g->pTemplate->pGrassData)->refCount, 1u);
}

// ------------------------------------------------------------------ picture

TEST_F(GrassTest, AGrassPatchWithItsOverlayAtAFixedTime) {
    MdlModel ground;
    ground.materials = {"turf"};
    MdlSubObject patch;
    patch.name = "patch";
    MdlPart part;
    const float at[3] = {0, 0, 0};
    const uint8_t green[4] = {70, 140, 50, 255};
    Mdl_AddGrid(&part, 6, 6, 1.0f, 0.2f, 0.8f, 2, at, green);
    patch.parts = {part};
    ground.subObjects = {patch};
    Start("[meadow]\nmodel = Tuft\noverlay = flowers\nseed = 3\ndensity = 3\nclumpSize = 2\n"
          "highDetailRadius = 0.07\nmaxVisibleRadius = 0.11\nminColor = 0.9 1.1 0.7\nmaxColor = 1.3 1.6 0.9\n"
          "movement = 0.1\nanimSpeed = 2\nanimSpeedRange = 1\nminScale = 0.35\nmaxScale = 0.6\n"
          "[flowers]\nmodel = Flower\nseed = 5\ndensity = 1\nminScale = 0.2\nmaxScale = 0.3\n"
          "color0 = 3.5 1.2 1.2\ncolor1 = 3.5 3.2 0.8\ncolor2 = 3.5 1.2 1.2\nminColor = 3 3 3.4\nmaxColor = 3.4 3.4 3.5\n",
          ground);
    // The result is read from the frame here, so the tap that Start installed is taken out.
    QEGrass_pBatchTap = nullptr;
    QERand_SetSeed(1234); // the sway phases come from the shared generator
    Model* g = Grow();
    // Twenty steps of 1/30 second bring the sway to a fixed two thirds of a second, so the picture
    // repeats from run to run.
    gUpdateTimeDelta = 1.0f / 30.0f;
    for (int i = 0; i < 20; i++) {
        QEGrass_Update();
    }
    // The radii are 7 and 11 units, and the origin is about 5.6 from the camera: grass there is at
    // full density, and copies rooted more than 7 away begin to thin out.
    Look(QEVector(0, 2.5f, -5), QEVector(0, 0, 0.5f));
    ClearFrame(GXColor{90, 120, 160, 255});
    g->Draw();
    Golden_ExpectEfbPicture("grass_patch.png");
}

} // namespace

// ------------------------------------------------------------------ lights

// An omni light near the patch adds its colour to the copies' ground colour
// (a red light: red only); a light out of reach leaves them as they were.
TEST_F(GrassTest, ANearOmniLightTintsTheCopiesAndAFarOneDoesNot) {
    std::vector<MdlVertex> dim = Triangle(0, 0, 0.5f);
    for (MdlVertex& v : dim) {
        v.colour[0] = v.colour[1] = v.colour[2] = 64; // room to brighten
    }
    Start(kMeadow, GroundOf({"turf"}, 0, {dim}));
    OmniLight_InitModule();
    Model* g = Grow();
    Look(QEVector(0, 3, -3), QEVector(0, 0, 0));
    DrawTapped(g);
    // The reference colours, copied before any light exists, since every later draw refills
    // gTapped.
    const std::vector<TappedBlob> unlit = gTapped;
    ASSERT_FALSE(unlit.empty());

    OmniLight* light = OmniLight_Create();
    ASSERT_TRUE(light);
    light->SetColor(QEVector4{0.25f, 0.0f, 0.0f, 1.0f});
    // With a range of 4, the position 1 above the patch is within reach and the one 50 above is
    // not.
    light->SetRange(4.0f);
    light->Enable(true);
    const struct {
        QEVector3 at;
        bool bTints;
    } cases[] = {{QEVector(0, 1, 0), true}, {QEVector(0, 50, 0), false}};
    for (const auto& c : cases) {
        // The same light is moved instead of replaced, so the second case also shows that the tint
        // from the first does not stay behind.
        light->SetPosition(c.at);
        DrawTapped(g);
        // Copies are compared pair by pair, which needs equal counts and the same order in both
        // draws.
        ASSERT_EQ(gTapped.size(), unlit.size());
        for (size_t i = 0; i < unlit.size(); i++) {
            const f32* before = unlit[i].blob.colour;
            const f32* after = gTapped[i].blob.colour;
            if (c.bTints) {
                EXPECT_GT(after[0], before[0] + 0.01f) << i;
            } else {
                EXPECT_FLOAT_EQ(after[0], before[0]) << i;
            }
            EXPECT_FLOAT_EQ(after[1], before[1]) << i;
            EXPECT_FLOAT_EQ(after[2], before[2]) << i;
        }
    }
    // The light is given back before its module shuts down.
    OmniLight_Destroy(light);
    OmniLight_DeinitModule();
}
