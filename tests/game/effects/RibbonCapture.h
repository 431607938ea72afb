// What one draw of a ribbon sends: every vertex (position, texture
// coordinate, colour 0 to 1), read through the pipeline's vertex tap over
// a view looking at the origin.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/QEVertexModes.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"

struct RibbonVertex {
    QEVector3 pos;
    float u, v;
    QEVector4 colour;
};

struct RibbonDraw {
    std::vector<RibbonVertex> vertices;
};

class RibbonView {
public:
    void Start() {
        gxtest::Reset();
        // The pipeline was reset under the engine's vertex-mode cache.
        QE_InvalidateVDMode();
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
        view.Init();
        view.SetCameraLookAt(QEVector(0.0f, 300.0f, -800.0f), QEVector(0.0f, 0.0f, 0.0f));
        view.Use();
    }
    void Stop() { View::pCurrentView = nullptr; }

    RibbonDraw Capture(const std::function<void()>& draw) {
        gxtest::SeenVertices().clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
        draw();
        GXDrawDone();
        plat::GX_SetVertexTap(nullptr);
        RibbonDraw out;
        const std::vector<gxtest::SeenVertex>& seen = gxtest::SeenVertices();
        for (size_t i = 0; i < seen.size(); i++) {
            const plat::GXVertex& v = seen[i].v;
            out.vertices.push_back({QEVector(v.pos[0], v.pos[1], v.pos[2]), v.tex[0][0], v.tex[0][1],
                                    QEVector(v.clr[0][0] / 255.0f, v.clr[0][1] / 255.0f, v.clr[0][2] / 255.0f,
                                             v.clr[0][3] / 255.0f)});
        }
        return out;
    }

    View view;
};
