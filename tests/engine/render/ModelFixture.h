// Models for the tests: written through the model writer into an archive of
// the test's own, with the engine's texture, material and model modules
// started over it, a view, and a record of every primitive the pipeline
// decodes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/DiscFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "platform/gxinspect.h"
#include "tools/mdl/MdlWriter.h"

// One decoded primitive with the pipeline state it was drawn under.
struct TappedPrimitive {
    GXPrimitive prim = GX_TRIANGLESTRIP;
    std::vector<plat::GXVertex> vertices;
    GXColor kColour0 = {0, 0, 0, 0};
    GXFogType fogType = GX_FOG_NONE;
    GXColor fogColour = {0, 0, 0, 0};
    bool bLitColour0 = false; // channel COLOR0 lit by the hardware lights
    f32 modelView[3][4] = {}; // the position matrix of its first vertex
};

class ModelFixture : public DiscFixture {
public:
    static std::vector<TappedPrimitive> tapped;
    // The vertex tap Tap sets: one TappedPrimitive a primitive.
    static void Record(GXPrimitive prim, const plat::GXVertex* v, u32 count);

protected:
    void TearDown() override;

    // Files for the archive, before Begin.
    void AddModel(const std::string& name, const MdlModel& model);
    void AddFile(const std::string& name, const std::vector<u8>& data) { files.push_back(MakeFile(name, data)); }
    // Writes the archive, starts the modules (with a global.mad of this text
    // when given) and makes a view current.
    void Begin(const char* globalMad = nullptr);

    // Clears the frame buffer to a colour at the far depth.
    static void ClearFrame(GXColor colour = {0, 0, 0, 0});
    // Records primitives from now on (cleared first).
    void Tap();
    static size_t TappedVertexCount();

    std::vector<RkvInputFile> files;
    View view;
};

// A model of one material per entry of `materials`; sub-object i is a box
// of size 1 at x = 2i with the listed material slots.
MdlModel BoxModel(const std::vector<std::string>& materials, const std::vector<std::vector<int>>& subObjectSlots);
// A model of one sub-object "ground" of the one material: a white terrain
// grid at the origin (the arguments of Mdl_AddGrid).
MdlModel GroundModel(const std::string& material, int cols, int rows, float cell, float amplitude, float frequency,
                     int uvRepeat);
// A strip from the listed corners (positions x, y, z) with unit normals up.
std::vector<MdlVertex> Strip(const std::vector<std::array<float, 3>>& positions);

// A three-node arm of two segments of stacked boxes (material "skin"),
// weighted between nodes 0, 1 and 2 and blended across each joint, with
// node origins 0, 2 and 4 up y: the skinned model of the arm tests.
inline MdlModel ModelFixture_SkinnedArm() {
    MdlModel arm;
    arm.materials = {"skin"};
    arm.nodeOrigins = {{0, 0, 0, 0}, {0, 2, 0, 0}, {0, 4, 0, 0}};
    MdlSubObject sub;
    sub.name = "arm";
    sub.bWeighted = true;
    const uint8_t white[4] = {255, 255, 255, 255};
    MdlPart whole;
    for (int seg = 0; seg < 2; seg++) {
        MdlPart p;
        for (int k = 0; k < 4; k++) {
            const float size[3] = {0.8f, 0.5f, 0.8f}, at[3] = {0, 2.0f * seg + 0.5f * k + 0.25f, 0};
            Mdl_AddBox(&p, size, at, white);
        }
        Mdl_SetWeightsByHeight(&p, seg, seg + 1, 2.0f * seg + 0.6f, 2.0f * seg + 1.9f);
        whole.strips.insert(whole.strips.end(), p.strips.begin(), p.strips.end());
    }
    sub.parts = {whole};
    arm.subObjects = {sub};
    return arm;
}
