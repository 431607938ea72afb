// What the model files share inside the render module: loading checks and
// the drawing table.
#pragma once

#include "engine/render/model/Model.h"

// Checks a big-endian .mdl image of size bytes (lying in the arena), swaps
// its records to host order once and turns its offsets into Ptr32s. On a
// damaged image returns null with a message in *error; the bytes may have
// been changed.
ModelTemplateData* ModelData_Unpack(u8* image, int size, const char** error);

// Whether every geometry chain of the template lies inside an .mdg of size
// bytes: chunk headers and arrays, strips (command, count, 9-byte vertices,
// NOP padding to the end of the display list), and every vertex's position,
// colour and texture index inside its arrays.
bool ModelData_CheckGeometry(const ModelTemplateData* data, const u8* mdg, int size, const char** error);

// Checks the shadow-volume data of the template's shadow sub-objects in an
// .mdg of size bytes and swaps it to host order once (data that several
// sub-objects share is swapped once; data that overlaps another's is
// refused): counts, offsets, every vertex's node (-1 or one of the
// template's nodes) and every edge's vertices. A sub-object beyond the
// shadow buffers is kept, with a message (it casts no shadow). Run before
// ModelData_CheckGeometry, which then sees the bytes the meshes will use.
bool ModelData_UnpackShadows(const ModelTemplateData* data, u8* mdg, int size, const char** error);

// Reference point i's record, null outside the table.
ModelRefPointData* ModelData_RefPoint(const ModelTemplateData* data, int i);

// The per-sub-object drawing records.
struct ModelDrawInfo {
    s32 lightCount;
    OmniLight* lights[4];
};
extern ModelDrawInfo* Model_pDrawInfos;
extern int Model_drawInfoCount;

// The cloth set-up and tear-down of an instance.
void Model_SetupCloth(Model* model);
void Model_DestroyCloth(Model* model);
