/*
 * Samples the floor under a box once on a grid and answers later lookups by blending the four
 * samples around a point. Init comes first, then LoadLine may change the spacing, and LoadDone
 * sizes the grid and allocates the arrays. Resolve, or a later Update, calls Calculate, which
 * casts a ray down through the box for each grid point and sets calculated. Until that flag is set
 * GetGroundDetails gives only defaults, and the GetFloor methods are thin calls to it. An array
 * that is null was not asked for, and both sampling and lookup skip it.
 */
#include "framework/physics/PXPreCalcCollision.h"

#include <cmath>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/render/material/Material.h"
#include "framework/PXWaterVolume.h"
#include "platform/os.h"

namespace {

// Samples along one axis at most: a placement's spacing far below the box
// size would otherwise ask for more memory than any heap holds.
const int kMaxSamplesPerAxis = 1024;

// Rounds the number of cells up and adds the far border, so the real spacing never exceeds the one
// asked for while the cap is not reached: 310 across at 150 gives 2 + 2 = 4 samples, about 103
// apart. The answer is at least 2, which the divisions by samples - 1 in Calculate rely on.
int SampleCount(float extent, float spacing) {
    double n = (double)extent / (double)spacing;
    if (!(n >= 0.0)) {
        n = 0.0; // negative or NaN sizes: just the two borders
    }
    // Compared as a double before the cast, since a huge or infinite quotient does not fit an int.
    if (n > kMaxSamplesPerAxis - 2) {
        OSReport("PXPreCalcCollision: %g samples across asked for, %d used\n", n + 2.0, kMaxSamplesPerAxis);
        return kMaxSamplesPerAxis;
    }
    return (int)n + 2;
}

} // namespace

void PXPreCalcCollisionDescriptor::Init() {
    sampleGround = false;
    sampleNormal = false;
    sampleColour = true;
    sampleMaterial = false;
    ignoreStatic = true;
    ignoreDynamic = true;
    ignoreMaterials = 0;
    mode = QECOLLISION_MODE_GROUND;
    gridLength = 150.0f;
}

bool PXPreCalcCollisionDescriptor::LoadLine(QEIniLine* line) {
    return line->LoadBool("bSampleGround", &sampleGround) || line->LoadBool("bSampleGroundNormal", &sampleNormal) ||
           line->LoadBool("bSampleGroundColour", &sampleColour) ||
           line->LoadBool("bSampleGroundMaterialID", &sampleMaterial) ||
           line->LoadBool("bSamplingIgnoreStaticCollision", &ignoreStatic) ||
           line->LoadBool("bSamplingIgnoreDynamicCollision", &ignoreDynamic) ||
           Material::LoadMaterialID(line, "samplingIgnoreMaterials", &ignoreMaterials);
}

// Must run before LoadDone, whose Deinit call frees whatever the array pointers hold. It drops the
// pointers without freeing them, so an object that has arrays needs Deinit first.
void PXPreCalcCollision::Init(PXPreCalcCollisionDescriptor* d) {
    boxToWorld = nullptr;
    worldToBox = nullptr;
    size = nullptr;
    desc = d;
    gridLength = d ? d->gridLength : 150.0f;
    samplesX = samplesZ = 0;
    calculated = false;
    heights = nullptr;
    colours = nullptr;
    materials = nullptr;
    normals = nullptr;
    waterHeight = 0.0f;
    inWater = false;
}

void PXPreCalcCollision::Deinit() {
    delete[] (u8*)heights;
    delete[] (u8*)colours;
    delete[] (u8*)materials;
    delete[] (u8*)normals;
    heights = nullptr;
    colours = nullptr;
    materials = nullptr;
    normals = nullptr;
    calculated = false;
}

bool PXPreCalcCollision::LoadLine(QEIniLine* line) {
    float value;
    if (!line->LoadFloat("gridLength", &value)) {
        return false;
    }
    // A spacing of zero, below it or NaN has no grid: the line is refused.
    if (value > 0.0f && std::isfinite(value)) {
        // Takes effect only if read before LoadDone, which turns the spacing into sample counts.
        gridLength = value;
    } else {
        OSReport("PXPreCalcCollision: gridLength %g refused\n", value);
    }
    // A refused value still answers true: the key was recognised, and the spacing stays as it was.
    return true;
}

void PXPreCalcCollision::LoadDone(Matrix* b2w, Matrix* w2b, QEVector3* boxSize) {
    boxToWorld = b2w;
    worldToBox = w2b;
    size = boxSize;
    // Frees the arrays of an earlier load and clears calculated, so the new grid is sampled
    // afresh.
    Deinit();
    samplesX = SampleCount(size->x, gridLength);
    samplesZ = SampleCount(size->z, gridLength);
    // At most 1024 * 1024, so the product fits an int.
    const int n = samplesX * samplesZ;
    if (!desc) {
        return;
    }
    if (desc->sampleGround) {
        heights = QEHeap_NewZeroedArray<float>(n);
    }
    if (desc->sampleColour) {
        colours = QEHeap_NewZeroedArray<QEVector4>(n);
    }
    if (desc->sampleMaterial) {
        materials = QEHeap_NewZeroedArray<u32>(n);
    }
    if (desc->sampleNormal) {
        normals = QEHeap_NewZeroedArray<QEVector3>(n);
    }
}

bool PXPreCalcCollision::Calculate() {
    if (calculated) {
        return true;
    }
    if (!boxToWorld || !desc) {
        return false;
    }
    // Without a floor here every ray would miss and the fallback values would be kept for good;
    // leaving calculated unset lets Update try again.
    if (!QECollision_Exists(GetBoxPos())) {
        return false;
    }
    for (int z = 0; z < samplesZ; z++) {
        // Spreads the samples from border to border of the unit box: with 4 of them, w is -0.5,
        // -0.167, 0.167 and 0.5.
        const float w = (float)z / (float)(samplesZ - 1) - 0.5f;
        for (int x = 0; x < samplesX; x++) {
            const float u = (float)x / (float)(samplesX - 1) - 0.5f;
            const QEVector3 top = ApplyMatrix(QEVector(u, 0.5f, w), boxToWorld);
            const QEVector3 bottom = ApplyMatrix(QEVector(u, -0.5f, w), boxToWorld);
            const int i = x + z * samplesX;
            QECollisionResult hit;
            hit.Init();
            if (QECollision_RayCollide(top, bottom, &hit, desc->mode, desc->ignoreMaterials)) {
                if (heights) {
                    heights[i] = hit.pos.y;
                }
                if (normals) {
                    normals[i] = hit.normal;
                }
                if (colours) {
                    colours[i] = hit.color;
                }
                if (materials) {
                    materials[i] = hit.collisionFlags;
                }
            } else {
                // A miss counts as level, white floor just above the box's bottom. materials needs
                // no entry here, since LoadDone allocated it zeroed.
                if (heights) {
                    heights[i] = bottom.y + 0.1f;
                }
                if (normals) {
                    normals[i] = QEVector(0.0f, 1.0f, 0.0f);
                }
                if (colours) {
                    colours[i] = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
                }
            }
        }
    }
    calculated = true;
    return true;
}

void PXPreCalcCollision::Resolve() {
    if (heights || colours || materials || normals) {
        // The answer can be ignored: if the floor is not there yet, calculated stays false and
        // Update repeats the attempt.
        Calculate();
    } else {
        calculated = true;
    }
    if (!boxToWorld) {
        return;
    }
    static const float kCorners[4][3] = {
        {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}};
    for (const auto& c : kCorners) {
        const QEVector3 corner = ApplyMatrix(QEVector(c[0], c[1], c[2]), boxToWorld);
        // The first corner found in water decides waterHeight, and the others are not asked.
        if (PXWaterVolume::IsWithin(corner, &waterHeight, nullptr)) {
            inWater = true;
            break;
        }
    }
}

void PXPreCalcCollision::Update() {
    if (!calculated) {
        Calculate();
    }
}

bool PXPreCalcCollision::GetGroundDetails(const QEVector3& pos, int what, PXPreCalcResult* result) {
    // The defaults go in first, so each early return below leaves a complete result.
    result->normal = QEVector(0.0f, 1.0f, 0.0f);
    result->colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    result->height = boxToWorld ? boxToWorld->Translation3()->y : 0.0f;
    result->material = 0;
    if (!calculated) {
        return false;
    }
    if (samplesX < 2 || samplesZ < 2 || !worldToBox) {
        return true; // sampled with nothing to sample: nothing to interpolate
    }
    const QEVector3 p = ApplyMatrix(pos, worldToBox);
    // A NaN would truncate to no index at all: such a point has only the
    // defaults.
    if (std::isnan(p.x) || std::isnan(p.z)) {
        return true;
    }
    // Stopping 0.01 short of the last sample keeps ix at samplesX - 2 or less, so the neighbours
    // at + 1 and + samplesX stay inside the arrays. With 4 samples the far border reads as 2.99:
    // samples 2 and 3, weighted 0.01 and 0.99.
    const float maxX = (float)(samplesX - 1) - 0.01f;
    const float maxZ = (float)(samplesZ - 1) - 0.01f;
    // From box space to grid units: with 4 samples, p.x = 0.1 gives 1.8, which is cell 1 and a
    // fraction of 0.8.
    float gx = (p.x + 0.5f) * (float)(samplesX - 1);
    float gz = (p.z + 0.5f) * (float)(samplesZ - 1);
    gx = gx < 0.0f ? 0.0f : (gx > maxX ? maxX : gx);
    gz = gz < 0.0f ? 0.0f : (gz > maxZ ? maxZ : gz);
    const int ix = (int)gx;
    const int iz = (int)gz;
    const float fx = gx - (float)ix;
    const float fz = gz - (float)iz;
    const int i00 = ix + iz * samplesX;
    const int i10 = i00 + 1;
    const int i01 = i00 + samplesX;
    const int i11 = i01 + 1;
    // The four weights add up to 1: fx = 0.8 and fz = 0.5 give 0.1, 0.4, 0.1 and 0.4.
    const float w00 = (1.0f - fx) * (1.0f - fz);
    const float w10 = fx * (1.0f - fz);
    const float w01 = (1.0f - fx) * fz;
    const float w11 = fx * fz;
    if ((what & PXPRECALC_HEIGHT) && heights) {
        result->height = heights[i00] * w00 + heights[i10] * w10 + heights[i01] * w01 + heights[i11] * w11;
    }
    if ((what & PXPRECALC_COLOUR) && colours) {
        result->colour = colours[i00] * w00 + colours[i10] * w10 + colours[i01] * w01 + colours[i11] * w11;
    }
    if ((what & PXPRECALC_NORMAL) && normals) {
        // Not made unit again: callers want the blend as it is.
        result->normal = normals[i00] * w00 + normals[i10] * w10 + normals[i01] * w01 + normals[i11] * w11;
    }
    if ((what & PXPRECALC_MATERIAL) && materials) {
        // Flags cannot be blended, so the point gets the bits of all four samples whatever their
        // weights: 1, 1, 4 and 0 give 5.
        result->material = materials[i00] | materials[i10] | materials[i01] | materials[i11];
    }
    return true;
}

// Before sampling this is the y of the box's position, or 0 while no matrix is bound.
float PXPreCalcCollision::GetFloor(const QEVector3& pos, bool) {
    PXPreCalcResult r;
    GetGroundDetails(pos, PXPRECALC_HEIGHT, &r);
    return r.height;
}

QEVector3 PXPreCalcCollision::GetFloorNormal(const QEVector3& pos, bool) {
    PXPreCalcResult r;
    GetGroundDetails(pos, PXPRECALC_NORMAL, &r);
    return r.normal;
}

QEVector4 PXPreCalcCollision::GetFloorColour(const QEVector3& pos, bool, bool) {
    PXPreCalcResult r;
    GetGroundDetails(pos, PXPRECALC_COLOUR, &r);
    return r.colour;
}

u32 PXPreCalcCollision::GetFloorMaterialID(const QEVector3& pos, bool) {
    PXPreCalcResult r;
    GetGroundDetails(pos, PXPRECALC_MATERIAL, &r);
    return r.material;
}

bool PXPreCalcCollision::IsWithin(const QEVector3& pos) const {
    if (!worldToBox) {
        return false;
    }
    const QEVector3 p = ApplyMatrix(pos, worldToBox);
    // A NaN coordinate fails its comparisons and so counts as outside.
    return p.x >= -0.5f && p.x <= 0.5f && p.y >= -0.5f && p.y <= 0.5f && p.z >= -0.5f && p.z <= 0.5f;
}
