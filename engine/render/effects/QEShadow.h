// Stencil shadow volumes from a point light. For each enabled shadow
// sub-object of a model (closed low-detail meshes with edge adjacency in
// the .mdg) the silhouette seen from the light is found on the CPU,
// extruded away from the light and capped, and the volume is counted into
// the frame-buffer alpha behind the visible scene: back faces add 4, front
// faces take 4 away. Every material writes alpha 63, so a pixel inside k
// volumes (1 to 16) ends with bit 6 set; EndScene isolates that bit and
// darkens (or tints) those pixels once.
//
// Per frame, after the solid scene: QEShadow_BeginScene, QEShadow_Render
// for each caster, QEShadow_EndScene. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Model;

// The shadow-volume data of a shadow sub-object in the .mdg: a header and
// the two arrays, in host order once the model is loaded (Model.h).
struct QEShadowSubObjectMP {
    struct Header {
        s32 vertexCount;
        s32 edgeCount;
        u32 vertexOffset; // .mdg offset of vertexCount Vertex records
        u32 edgeOffset;   // .mdg offset of edgeCount Edge records
    };
    // The node index is a float: -1 for the model's own matrix.
    struct Vertex {
        f32 x, y, z, node;
    };
    // The edge runs from v[0] to v[1]; v[2] is the third vertex of the face
    // that runs v[0] to v[1] (wound counter-clockwise seen from outside),
    // v[3] that of the face that runs v[1] to v[0]. Their outward normals
    // are Cross(v2 - v0, v1 - v0) and Cross(v0 - v3, v1 - v3) (QEVector.h).
    struct Edge {
        u32 v[4];
    };
};

// The vertex work buffer (the console's locked data cache): 16 KB.
enum { QESHADOW_WORK_BUFFER_SIZE = 16 * 1024 };

// Allocates the edge result buffer for gQEDefaults.shadowEdgeCount edges
// from the current heap and creates the capture material (start-up).
void QEShadow_InitModule();
// Frees the edge result buffer (tests and tools that restart the modules
// before their heaps go).
void QEShadow_DeinitModule();
// The edge and vertex capacity of the buffers: a sub-object beyond them
// casts no shadow (the model loader says so).
int QEShadow_MaxEdges();
int QEShadow_MaxVertices();

void QEShadow_BeginScene();
// Adds the model's shadow volumes to the stencil, lit from lightPos and
// extruded length units. Nothing at all (no state change) for a model
// without shadow data. The fourth argument is not used.
void QEShadow_Render(Model* model, const QEVector3& lightPos, float length, const QEVector3&);
// Darkens the stencilled pixels by about a quarter, or blends them toward
// tint (r, g, b, strength as 0..1; 0.25 matches the default) over
// (additive) or into the picture. The first argument is not used.
void QEShadow_EndScene(bool, bool additive, QEVector4* tint);

// Pipeline state of the two volume passes.
void QEShadow_VolumeRenderStage1();
void QEShadow_VolumeRenderStage2();
// A screen quad of the given alpha over 0..size of a 100 x 100 space.
void QEShadow_ApplyAlphaTint(unsigned char alpha, float size);

// The steps of QEShadow_Render for one sub-object. DetectEdges copies the
// vertices into the work buffer, transforms each by the matrix of its node
// (nodeMatrices indexed by node; -1, a node outside nodeCount or no node
// matrices: localToWorld) and stores per edge the two face tests against
// direction. RenderEdges then writes one 6-vertex strip per silhouette edge
// into the FIFO (vertex format 1, position and colour). False when the
// counts exceed the buffers (nothing done).
bool DetectEdges(const QEShadowSubObjectMP::Vertex* vertices, const QEShadowSubObjectMP::Edge* edges,
                 int vertexCount, int edgeCount, const Matrix* nodeMatrices, int nodeCount,
                 const Matrix* localToWorld, const QEVector3& direction);
void RenderEdges(const QEShadowSubObjectMP::Edge* edges, int edgeCount, const QEVector3& lightPos, float length,
                 const QEVector3& centre, const QEVector3& farPoint);

// For tests: the transformed vertices and the two floats per edge of the
// last DetectEdges.
const QEShadowSubObjectMP::Vertex* QEShadow_GetWorkVertices();
const f32* QEShadow_GetEdgeResults();
