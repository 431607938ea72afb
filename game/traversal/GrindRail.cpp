/*
 * Turns a placement's waypoints into a rail at load and afterwards does little but draw it.
 * LoadLine gathers the nodes and keys, then LoadDone closes a loop if asked and derives the tube,
 * posts, capsules and end cap from the one finished spline, so the node list has to be complete
 * before any of them is built. All capsules of a rail share its collisionInfo, which lets a single
 * flag switch the whole chain. Movers find a rail through the list of types, and the hero code
 * reaches it through the function pointers set in InstallHeroEntries.
 */
#include "game/traversal/GrindRail.h"

#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/ToolsSpline.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/ChunkDescriptorList.h"
#include "platform/os.h"

GrindRailDescriptor* GrindRailDescriptor::pFirstDesc = nullptr;

namespace {

const char* const kEndCapModel = "P1114_EndCap";
// The ground colour ray starts 50 above a node and ends 2,050 below it, so a rail lying on or
// slightly under the surface still finds the ground.
const float kGroundRayUp = 50.0f;
const float kGroundRayDown = 2050.0f;
const float kSegmentDetailLength = 150.0f;

const QEVector4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};

void DisableSubObject(Model* model, const char* name) {
    const int i = model->GetSubObjectIndex(name);
    // A negative index means the model has no such part, which is accepted silently.
    if (i >= 0) {
        model->EnableSubObject(SUBOBJECT_MESH, i, false, 1);
    }
}

// Takes the address of the pointer so that it can clear it; a second call then does nothing.
void DestroyModel(Model** model) {
    if (*model) {
        (*model)->Destroy();
        *model = nullptr;
    }
}

// One model serves many places: it is moved, marked dirty and drawn at once. Only the translation
// changes, so a scale set earlier, as on the end cap, survives.
void DrawModelAt(Model* model, const QEVector3& pos) {
    model->GetLocalToWorld()->SetTranslation(pos);
    model->SetLocalToWorldDirty();
    model->Draw();
}

GrindRail* RailOf(ContextInfo* context, int index) {
    // The cast is unchecked. It relies on the index coming from GrindRail_TestHit, which matches
    // results against rail types.
    return (GrindRail*)context->results[index].GetProp();
}

GrindRail* HeroTestHit(ContextInfo* context) {
    int index = -1;
    return context && GrindRail_TestHit(context, &index) ? RailOf(context, index) : nullptr;
}

bool HeroIsUsable(GrindRail* rail) { return rail->bGrindable; }

void HeroSetCollision(GrindRail* rail, bool bOn) {
    if (bOn) {
        rail->EnableCollision();
    } else {
        rail->DisableCollision();
    }
}

// Null until LoadDone has built the rail, and again after Deinit, so a caller has to test it.
const HeroGrindRailInfo* HeroGetInfo(GrindRail* rail) { return rail->HasSpline() ? &rail->heroInfo : nullptr; }

} // namespace

// ---------------------------------------------------------------- type

void GrindRailDescriptor::Init() {
    QEPropDescriptor::Init();
    materialID = 0;
    // Paired with the unlink in Deinit; a descriptor left in the list after its end would be
    // walked by GrindRail_TestHit.
    ChunkDescriptorList_Link(this);
}

bool GrindRailDescriptor::LoadLine(QEIniLine* line) {
    return Material::LoadMaterialID(line, "materialID", &materialID) || QEPropDescriptor::LoadLine(line);
}

void GrindRailDescriptor::Deinit() {
    ChunkDescriptorList_Unlink(this);
    QEPropDescriptor::Deinit();
}

GrindRailDescriptor* GrindRailDescriptor::GetFirstLinkedDesc() { return ChunkDescriptorList_FromInPlay(pFirstDesc); }

GrindRailDescriptor* GrindRailDescriptor::GetNextLinkedDesc() { return ChunkDescriptorList_FromInPlay(pNextDesc); }

bool GrindRail_TestHit(ContextInfo* context, int* index) {
    if (!context) {
        return false;
    }
    for (GrindRailDescriptor* d = GrindRailDescriptor::GetFirstLinkedDesc(); d; d = d->GetNextLinkedDesc()) {
        if (context->HitObject(d, index)) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- counts

int GrindRail::PostCount(float length, float spacing) {
    // Written as a negated test so that a spacing that is not a number is refused along with zero
    // and negative ones.
    if (!(spacing > 0.0f) || !std::isfinite(length)) {
        return 0;
    }
    // A length of 1000 with a spacing of 200 gives 960 / 200 = 4.8, cut to 4, so 5 posts.
    const float n = (length - 2.0f * kPostInset) / spacing;
    // Between -1 and 0 the cast cuts to 0 and one post remains: a length of 20 with a spacing of
    // 200 gives -0.1 and so one post.
    if (!(n > -1.0f)) {
        return 0; // truncation gives a count below 1
    }
    // Compared as a float before the cast, because converting a value too large for an int is
    // undefined.
    if (n >= (float)kMaxPosts) {
        return kMaxPosts + 1; // refused by the caller
    }
    return (int)n + 1;
}

float GrindRail::PostFraction(int k, int count, float length) {
    // One post stands at the rail's end: the even step would be (S - 40) / 0.
    if (count <= 1 || !(length > 0.0f)) {
        return 1.0f;
    }
    // The posts are spread evenly, so the real gap may be wider than the spacing asked for. With
    // length 1000 and 5 posts the step is 960 / 4 = 240, and the fractions run 0.02, 0.26, 0.5,
    // 0.74, 0.98.
    const float step = (length - 2.0f * kPostInset) / (float)(count - 1);
    const float t = (step * (float)k + kPostInset) / length;
    return t < 1.0f ? t : 1.0f;
}

int GrindRail::CapsuleCount(float length) {
    if (!(length > 0.0f)) {
        return 0;
    }
    // Rounded up so that the tail is covered: a length of 250 gives 3 capsules, the last one 50
    // long. An endless length ends up as the refused count instead of reaching the cast.
    const float n = std::ceil(length / kCapsuleLength);
    return n > (float)kMaxCapsules ? kMaxCapsules + 1 : (int)n;
}

// ---------------------------------------------------------------- rail

void GrindRail::Init() {
    QEProp::Init();
    pMaterial = nullptr;
    tube = {};
    // Null nodes also tell LoadWaypoints that no waypoints block has been read yet.
    spline.nodes = nullptr;
    spline.maxNodes = spline.numNodes = 0;
    spline.totalLength = 0.0f;
    postModelName = materialName = nullptr;
    radius = 0.0f;
    postSpacing = 200.0f;
    leanAmount = 400.0f;
    doubleDirection = bLooping = false;
    bGrindable = bCollide = bUseGrindCamera = true;
    // The assignment replaces the whole struct, so enabled and prop have to be set after it.
    collisionInfo = QECollisionInfo();
    collisionInfo.enabled = 1;
    collisionInfo.prop = this;
    pPostModel = pEndCapModel = nullptr;
    postPositions.capacity = postPositions.count = postPositions.start = 0;
    postPositions.items = nullptr;
    metresPerTexture = 2.0f;
    localMatrix.SetIdentity();
    bCap = true;
    numsides = 4;
    bUseGroundColor = true;
    numCapsules = 0;
    heroInfo = {};
    bBuilt = bTubeUp = false;
    flags |= PROPFLAG_ENABLED;
}

// Walks the block twice, first to size the node array and then to fill it. It returns true even
// for a block it leaves out, so the line counts as handled and is not offered to the base.
bool GrindRail::LoadWaypoints(QEIniLine* line) {
    QEIni* ini = line->GetIni();
    if (spline.nodes) {
        OSReport("GrindRail: a second waypoints block is left out\n");
        return true;
    }
    int count = 0;
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        count += sub->IsField("waypoint");
    }
    // One spare node closes a loop.
    spline.Init(count + 1, true);
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        if (!sub->IsField("waypoint")) {
            continue;
        }
        const QEVector3 p = sub->GetVector3(0);
        // One bad coordinate would spread into the spline's length and from there into the post
        // and capsule counts.
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
            spline.AddNode(p);
        } else {
            OSReport("GrindRail: a waypoint that is not a number is left out\n");
        }
    }
    return true;
}

bool GrindRail::LoadLine(QEIniLine* line) {
    if (line->IsField("waypoints")) {
        return LoadWaypoints(line);
    }
    return QEProp::LoadLine(line) || line->LoadFloat("radius", &radius) ||
           line->LoadFloat("postSpacing", &postSpacing) || line->LoadFloat("leanAmount", &leanAmount) ||
           line->LoadFloat("metresPerTexture", &metresPerTexture) || line->LoadString("material", &materialName) ||
           line->LoadString("postModel", &postModelName) || line->LoadBool("doubleDirection", &doubleDirection) ||
           line->LoadInt("numsides", &numsides) || line->LoadBool("bLooping", &bLooping) ||
           line->LoadBool("bGrindable", &bGrindable) || line->LoadBool("bCollide", &bCollide) ||
           line->LoadBool("bUseGrindCamera", &bUseGrindCamera) ||
           line->LoadBool("bUseGroundColor", &bUseGroundColor) || line->LoadBool("bCap", &bCap) ||
           PropFlagsLoadLine(&flags, line);
}

void GrindRail::LoadDone() {
    QEProp::LoadDone();
    // The matrix is a member of the rail, so there is nothing to free for it.
    pLocalToWorld = &localMatrix;
    // Init switched collision on; the flags read from the placement now decide.
    collisionInfo.enabled = (flags & PROPFLAG_ENABLED) != 0;
    if (!std::isfinite(radius)) {
        radius = 0.0f;
    }
    // The copy of the first waypoint takes the spare node reserved in LoadWaypoints. This has to
    // come before the node count test and the builders, which all use the closed spline.
    if (bLooping && spline.numNodes >= 2) {
        spline.AddNode(spline.nodes[0].position);
        spline.MergeEnds();
    }
    // Leaving here keeps bBuilt false, so Draw returns early and riders get no info.
    if (spline.numNodes < 2) {
        OSReport("GrindRail %d: fewer than two waypoints, nothing is built\n", id);
        bLooping = false;
        return;
    }
    bBuilt = true;
    // Holds a pointer to this rail's own spline but takes the keys as they are now; a later change
    // to radius or leanAmount would not reach riders.
    heroInfo = {&spline, radius, leanAmount, doubleDirection, bLooping};
    if (postModelName && Str_CompareIgnoreCase(postModelName, "none")) {
        pPostModel = Model::Create(postModelName);
        if (pPostModel) {
            DisableSubObject(pPostModel, "c_collide");
        } else {
            OSReport("GrindRail %d: no post model \"%s\"\n", id, postModelName);
        }
    }
    if (materialName) {
        pMaterial = Material::Create(materialName);
    }
    // The tube needs pMaterial and the posts need pPostModel, so both are created before the
    // builders run.
    BuildTube();
    BuildPosts();
    if (bCollide) {
        BuildCapsules();
    }
    if (!bLooping && bCap) {
        BuildEndCap();
    }
    localMatrix.SetIdentity();
    localMatrix.SetTranslation(spline.nodes[0].position);
}

void GrindRail::BuildTube() {
    float textureScale = 1.0f / 2.0f;
    if (metresPerTexture > 0.0f && std::isfinite(metresPerTexture)) {
        textureScale = 1.0f / metresPerTexture;
    } else {
        OSReport("GrindRail %d: metresPerTexture %g is not above 0, 2 is used\n", id, metresPerTexture);
    }
    bTubeUp = tube.Init(pMaterial, spline.numNodes, numsides + 1, radius, textureScale);
    if (!bTubeUp) {
        return;
    }
    // Without a descriptor the far distance is set to -1.
    tube.visibilityFarDistance = pDescriptor ? pDescriptor->maxDrawDist : -1.0f;
    for (int i = 0; i < spline.numNodes; i++) {
        const PXUniformSpline::uniformSplineData& n = spline.nodes[i];
        // Adds the node's acceleration, scaled by leanAmount, to straight up, which tilts the tube
        // in bends; where the acceleration is zero it stays upright.
        QEVector3 up = QEVector(0.0f, 1.0f, 0.0f) + Tools_GetNodeAcceleration(spline, i) * leanAmount;
        Matrix frame;
        frame.SetIdentity();
        QESplineTube::Node node;
        node.position = n.position;
        node.up = PXMath_BuildMatrixFromFwd(&frame, n.tangent, &up) ? *frame.YAxis3() : QEVector(0.0f, 1.0f, 0.0f);
        node.colour = kWhite;
        if (bUseGroundColor) {
            QECollisionResult hit;
            hit.Init();
            // A miss leaves the node white.
            if (QECollision_RayCollide(n.position + QEVector(0.0f, kGroundRayUp, 0.0f),
                                       n.position - QEVector(0.0f, kGroundRayDown, 0.0f), &hit, QECOLLISION_MODE_ALL,
                                       0)) {
                node.colour = hit.color;
            }
        }
        // A segment runs from the previous node, so the first node only opens the tube.
        if (i == 0) {
            tube.AddStartNode(node);
            continue;
        }
        const float length = spline.nodes[i - 1].GetDistance();
        // The unit tangents are stretched to the length of this span, so a node's tangent may be
        // scaled differently on its two sides. The detail grows with the span: 300 units give 2 +
        // 300 / 150 = 4.
        tube.AddSegment(node, spline.nodes[i - 1].tangent * length, n.tangent * length,
                        2.0f + length / kSegmentDetailLength);
    }
}

void GrindRail::BuildPosts() {
    if (!pPostModel) {
        return;
    }
    const float length = spline.totalLength;
    const int count = PostCount(length, postSpacing);
    if (count > kMaxPosts) {
        OSReport("GrindRail %d: a post spacing of %g asks for too many posts, none are put up\n", id, postSpacing);
        return;
    }
    if (count < 1) {
        return;
    }
    const BoundingVolume& box = pPostModel->pTemplate->pData->box;
    // Lowers the post so that this height of the model's box meets the rail's centre line. A box
    // with min.y 0 and size.y 150 puts the post's origin 150 below the rail.
    const float drop = box.min.y + box.size.y;
    postPositions.Init(count);
    for (int k = 0; k < count; k++) {
        *postPositions.Add() = spline.GetPosition(PostFraction(k, count, length)) - QEVector(0.0f, drop, 0.0f);
    }
}

void GrindRail::BuildCapsules() {
    QECollisionManager* manager = gQE.GetCollisionManager();
    const float length = spline.totalLength;
    const int count = CapsuleCount(length);
    if (!manager || count > kMaxCapsules) {
        OSReport("GrindRail %d: no collision manager or a length of %g: no capsules\n", id, length);
        return;
    }
    const int material = GetDescriptor() ? GetDescriptor()->materialID : 0;
    // Counted, not stepped in floats: the float sum of 100 / S reaches 1 a
    // hair short and would add a capsule of almost no length.
    QEVector3 from = spline.GetPosition(0.0f);
    for (int k = 0; k < count; k++) {
        // For a length of 250 the fractions are 0.4, 0.8 and then 1.2 held at 1, so the last
        // capsule ends exactly at the rail's end.
        const float t = std::fmin((float)(k + 1) * kCapsuleLength / length, 1.0f);
        QEVector3 to = spline.GetPosition(t);
        // Each capsule gets the address of the same collisionInfo, so the rail must outlive its
        // capsules. Capsules the manager does not make are not counted.
        if (manager->AddCapsule(&from, &to, radius, kWhite, kWhite, QECOLLISION_MODE_STATIC, &collisionInfo,
                                (unsigned int)material)) {
            numCapsules++;
        }
        from = to;
    }
}

void GrindRail::BuildEndCap() {
    pEndCapModel = Model::Create(kEndCapModel);
    if (!pEndCapModel) {
        return;
    }
    DisableSubObject(pEndCapModel, "c_collide");
    Matrix* m = pEndCapModel->GetLocalToWorld();
    m->SetIdentity();
    // A radius of 10 leaves the model at its own size; a radius of 25 scales it by 2.5.
    const float scale = radius / 10.0f;
    m->m[0] = m->m[5] = m->m[10] = scale;
    m->SetTranslation(spline.nodes[0].position);
    pEndCapModel->SetLocalToWorldDirty();
}

void GrindRail::Draw() {
    if (!(flags & PROPFLAG_VISIBLE) || !bBuilt) {
        return;
    }
    if (bTubeUp) {
        tube.Draw();
    }
    if (pPostModel && postPositions.count > 0) {
        // The main view's camera, the one the level is seen from (its
        // matrix: cameraPosition is left behind by cameras that set it).
        View* view = gb.pView ? gb.pView : View::GetCurrent();
        const QEVector3 camera = view ? *view->cameraMatrix.Translation3() : QEVector(0.0f, 0.0f, 0.0f);
        const float far = pDescriptor ? pDescriptor->maxDrawDist : 0.0f;
        for (int k = 0; k < postPositions.count; k++) {
            const QEVector3 p = *postPositions.Get(k);
            // Compares squared distances, which spares a square root for each post.
            if ((p - camera).MagSquared() <= far * far) {
                DrawModelAt(pPostModel, p);
            }
        }
    }
    if (!bLooping && bCap && pEndCapModel) {
        DrawModelAt(pEndCapModel, spline.GetPosition(0.0f));
        DrawModelAt(pEndCapModel, spline.GetPosition(1.0f));
    }
}

void GrindRail::Message(QEMessage* message) {
    // The capsules are switched here because they follow collisionInfo and not the prop's flags.
    if (message->id == PROPFLAG_MSG_ENABLE) {
        EnableCollision();
        Enable();
    } else if (message->id == PROPFLAG_MSG_DISABLE) {
        DisableCollision();
        Disable();
    }
    QEProp::Message(message);
    PropFlagsMessage(&flags, message);
}

void GrindRail::Deinit() {
    if (bTubeUp) {
        tube.Deinit();
    }
    spline.Deinit();
    // Has to run before DestroyModel clears pPostModel, which this test reads.
    if (pPostModel) {
        postPositions.Deinit();
    }
    DestroyModel(&pPostModel);
    DestroyModel(&pEndCapModel);
    if (pMaterial) {
        pMaterial->Destroy();
        pMaterial = nullptr;
    }
    bBuilt = bTubeUp = false;
    // Drops the pointer to the spline released above.
    heroInfo = {};
    QEProp::Deinit();
}

void GrindRail::InstallHeroEntries() {
    // The handlers are local to this file, so these pointers are how the hero code gets at them.
    gHeroTraversal.GrindRailTestHit = HeroTestHit;
    gHeroTraversal.GrindRailIsUsable = HeroIsUsable;
    gHeroTraversal.GrindRailSetCollision = HeroSetCollision;
    gHeroTraversal.GrindRailGetInfo = HeroGetInfo;
}
