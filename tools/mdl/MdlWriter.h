// The model writer: a model description (sub-objects made of strips or of
// procedural shapes, reference points, materials, node origins, custom data)
// to the engine's .mdl template and .mdg geometry, both big-endian.
//
// .mdl layout written here: the 0x70-byte header, then the sub-object table
// and the other tables and records, each at a multiple of 4 (the engine uses
// the image in place), then the strings. Words the engine does not read are
// 0. Every reference point is written as a full 0x64-byte record.
//
// .mdg layout: one chunk chain per sub-object and material, each chunk at a
// multiple of 32 bytes: a 32-byte header, the display list (triangle strips
// of 9-byte vertices, padded with NOPs to a multiple of 32 bytes), then the
// colour, position and texture-coordinate arrays (each vertex gets its own
// entries, so a chunk holds at most 65536 vertices; longer parts are split
// into a chain).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct MdlVertex {
    float pos[3] = {0, 0, 0};
    float normal[3] = {0, 1, 0}; // unit; stored as signed bytes with 6 fraction bits
    uint8_t colour[4] = {255, 255, 255, 255};
    float uv[2] = {0, 0}; // stored as signed 16-bit values with 12 fraction bits
    // Weighted sub-objects: the first node's weight, 1 = only the first.
    int node[2] = {0, 0};
    float weight = 1.0f;
};

// The geometry of one material in one sub-object.
struct MdlPart {
    int material = 0;
    std::vector<std::vector<MdlVertex>> strips;
    // Strips per chunk before a new chunk of the chain starts (0: as many as fit).
    int stripsPerChunk = 0;
};

struct MdlSubObject {
    std::string name;
    bool bWeighted = false;
    int node = -1;
    float origin[3] = {0, 0, 0};
    std::vector<MdlPart> parts;
};

struct MdlRefPoint {
    std::string name;
    float origin[3] = {0, 0, 0};
    float radius = 0;
    int node = -1;
    int second = -1;
    int type = 0;
    int material = 0;
    float particleSize = 0;
    // A typed point's two size values (cloth capsule length and radius,
    // plane extents, the sphere radius of type 1); the first shares its word
    // with the particle size, which wins when not 0.
    float sizes[2] = {0, 0};
    // Rows of the orientation (written whatever the type).
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// A cloth object record (custom type 2). The constraints' rest lengths are
// written from the nodes' bind positions.
struct MdlClothNode {
    float pos[3] = {0, 0, 0}; // bind position, model space
    float invMass = 1;        // 0: pinned to the skinned pose
    float follow = 0;
};
struct MdlClothVertex {
    float colour[4] = {1, 1, 1, 1};
    int node = 0;
    float u = 0, v = 0;
    int bone1 = -1, bone2 = -1;
    float weight1 = 1, weight2 = 0;
};
struct MdlClothStrip {
    int material = 0;          // material slot
    std::vector<int> vertices; // vertex indices, laid out in one shared list
};
struct MdlCloth {
    std::string name; // at most 31 characters
    std::vector<MdlClothNode> nodes;
    std::vector<MdlClothVertex> vertices;
    std::vector<std::array<int, 2>> constraints;
    std::vector<MdlClothStrip> strips;
    std::vector<int> triangles; // node indices, three per triangle
};

// A grid of cols x rows nodes (one vertex each) spaced `spacing` apart from
// `at` along +x (columns) and -y (rows): constraints along rows, columns and
// one diagonal per cell, a strip per row of cells, two triangles per cell,
// uv 0..1 over the grid. The top row is pinned to `bone` (-1: the model's
// matrix) when bPinTop.
MdlCloth Mdl_GridCloth(const std::string& name, int cols, int rows, float spacing, const float at[3], int material,
                       bool bPinTop, int bone);

// A wobble bone (custom type 7): a 128-byte record whose run-time words are
// written 0. The matrix is the bone's frame relative to its node's matrix
// (model space for an unposed node, so its translation is usually the node's
// origin); its element 15 is always written 1.0, the engine's byte-order
// mark. The engine reads records in either byte order; bLittleEndian writes
// one as a little-endian tool would leave it.
struct MdlWobbleBone {
    int node = 0;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float drift[3] = {0, 0, 0}; // added to the tip per second
    float length = 1;
    float stiffness = 0; // as stored: the engine multiplies it by 30
    float damping = 0;
    bool bLittleEndian = false;
};

// A rag-doll bone (custom type 9): one 192-byte record per animation node,
// record k for node k. All zero (the default but for the two matrices) is a
// node without limits, ellipsoid or size.
struct MdlRagDollBone {
    float minAngles[3] = {0, 0, 0}; // joint limits, radians, in the joint frame
    float maxAngles[3] = {0, 0, 0};
    float shapeMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // from the node's rest origin
    float radii[3] = {0, 0, 0};                                                // all 0: no ellipsoid
    float centreOffset[3] = {0, 0, 0};
    float size = 0;
    float jointMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // only its rotation is read
};

// A custom data entry. Types 2 (cloth), 7 (wobble bones), 9 (rag-doll
// bones) and 10 (hulls: planes per hull) are written from their own fields
// when these are not empty; any other entry from raw big-endian record
// bytes and its count.
struct MdlCustom {
    int type = 0;
    int count = 0;
    int word = 0;
    std::vector<uint8_t> raw;
    std::vector<MdlCloth> cloths;
    std::vector<MdlWobbleBone> wobbleBones;
    std::vector<MdlRagDollBone> ragDollBones;
    std::vector<std::vector<std::array<float, 4>>> hulls;
};

// A shadow sub-object: a closed mesh of shared vertices, each with its node
// (-1: the model's own matrix), and per edge its two vertices and the third
// vertex of the face on either side, laid out as the engine reads them
// (engine/render/effects/QEShadow.h). Written as one record of a custom type 8
// entry and its data in the .mdg.
struct MdlShadow {
    std::string name;
    std::vector<std::array<float, 4>> vertices; // x, y, z, node
    std::vector<std::array<uint32_t, 4>> edges;
};

struct MdlModel {
    std::vector<std::string> materials;
    std::vector<MdlSubObject> subObjects;
    std::vector<MdlRefPoint> refPoints;
    std::vector<std::array<float, 4>> nodeOrigins;
    std::vector<MdlCustom> custom;
    std::vector<MdlShadow> shadows; // after every custom entry, as one more
    int explore[3] = {0, 0, 0}; // the three header counts the explorer passes on
};

// Writes both files. False with a message for a material index, node index,
// reference point node or wobble-bone node out of range, a name too long, a strip of fewer
// than 3 vertices or more than 65535, or counts beyond the format's fields.
bool Mdl_Write(const MdlModel& model, std::vector<uint8_t>* mdl, std::vector<uint8_t>* mdg, std::string* error);

// Procedural shapes, appended as strips to a part (positions in the
// sub-object's space, centred at `at`).
// A box of the given size: six faces, each a strip of four vertices, normals
// outward, uv 0..1 per face.
void Mdl_AddBox(MdlPart* part, const float size[3], const float at[3], const uint8_t colour[4]);
// A sphere of rings x segments quads, one strip per ring, uv wrapped once.
void Mdl_AddSphere(MdlPart* part, float radius, int rings, int segments, const float at[3], const uint8_t colour[4]);
// A terrain grid of cols x rows cells in the XZ plane centred at `at`, its
// heights amplitude * sin(x * frequency) * cos(z * frequency), one strip per
// row, uv one unit per cell (repeating every uvRepeat cells).
void Mdl_AddGrid(MdlPart* part, int cols, int rows, float cell, float amplitude, float frequency, int uvRepeat,
                 const float at[3], const uint8_t colour[4]);
// Weights of every vertex of the part so far: the first node (a) has weight
// 1 at y <= y0 and 0 at y >= y1, linear between; the second is b.
void Mdl_SetWeightsByHeight(MdlPart* part, int a, int b, float y0, float y1);

// A shadow mesh from triangles wound counter-clockwise seen from outside,
// over shared positions (every vertex on one node). False with a message
// when the mesh is not closed: an edge that is not shared by exactly two
// faces running it in opposite directions.
bool Mdl_ShadowFromTriangles(MdlShadow* shadow, const std::vector<std::array<float, 3>>& positions,
                             const std::vector<std::array<uint32_t, 3>>& triangles, int node, std::string* error);
// Closed shadow meshes: a box of the given size (8 vertices, 18 edges) and a
// sphere of rings x segments (poles shared), centred at `at`.
void Mdl_MakeShadowBox(MdlShadow* shadow, const float size[3], const float at[3], int node);
void Mdl_MakeShadowSphere(MdlShadow* shadow, float radius, int rings, int segments, const float at[3], int node);

// Reads the text source form (tools/README.md) into a model. False with
// "file:line: what was expected".
bool Mdl_ParseSource(const std::string& text, const std::string& fileName, MdlModel* model, std::string* error);
