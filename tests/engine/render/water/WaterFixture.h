// Water for the tests: water models of named flat quads, "water.ini" from
// text, the water and ocean modules started over the model fixture, and the
// module lists emptied afterwards.
#pragma once

#include <string>
#include <vector>

#include "engine/render/ModelFixture.h"
#include "engine/render/water/QEFFTWater.h"
#include "engine/render/water/QEOcean.h"

// A horizontal quad from (x0, z0) to (x1, z1) at height y, as one strip of
// material slot 0 with its texture coordinates from u0 to u1 and v0 to v1.
MdlSubObject WaterQuad(const std::string& name, float x0, float z0, float x1, float z1, float y,
                       const float uv[4] = nullptr, const u8 colour[4] = nullptr);
// A model of the quads over one material ("water").
MdlModel WaterModel(const std::vector<MdlSubObject>& quads);
// A square texture of one colour (RGB5A3), for sky maps.
std::vector<u8> PlainTexture(int size, u8 r, u8 g, u8 b);

class WaterFixture : public ModelFixture {
protected:
    void TearDown() override;
    // Adds water.ini from text, then Begin and both modules' InitModule.
    void BeginWater(const std::string& waterIni, const char* globalMad = nullptr);
    // A water system over a model, made as chunk id makes it.
    QEFFTWater* MakeWater(const char* model, int chunkId = -1);
    void FreeWater(QEFFTWater* w);

    std::vector<QEFFTWater*> systems;
};
