// The laser's burn marks.
#include "game/effects/trails/LaserMarks.h"

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "game/effects/trails/Trails.h"
#include "game/flow/services/GameGlobals.h"

namespace {

float Clamp01(float a) { return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }

void DestroyMaterial(Material** m) {
    if (*m) {
        (*m)->Destroy();
        *m = nullptr;
    }
}

struct MarkVertex {
    QEVector3 pos;
    float u, v;
    QEVector4 colour;
};

// The vertices of one stroke, gathered newest first.
struct MarkStrip {
    MarkVertex v[OUPLaserMarkList::MAX_VERTICES];
    int n = 0;

    void Append(const OUPLaserMarkList::Trail* m) {
        // A mark takes two vertices and goes in whole or not at all, so n stays even; marks past
        // the capacity are left out of the stroke.
        if (n + 2 > OUPLaserMarkList::MAX_VERTICES) {
            return;
        }
        v[n++] = {m->left, m->leftUVW[0], m->leftUVW[1], m->leftColour};
        v[n++] = {m->right, m->rightUVW[0], m->rightUVW[1], m->rightColour};
    }
    // Oldest first, as the ribbon runs.
    void Draw(Material* material) const {
        if (n <= 2) {
            return;
        }
        if (material) {
            material->Use();
        }
        QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0);
        QEBegin(n);
        // Walking backwards turns the newest-first order round and also swaps each pair, so the
        // right edge comes before the left throughout.
        for (int k = n - 1; k >= 0; k--) {
            QESetColor(v[k].colour);
            QESetTexCoord1(v[k].u, v[k].v);
            QESetPosition(v[k].pos);
        }
        QEEnd();
        QEEndPrimitive();
    }
};

} // namespace

// ------------------------------------------------------------------ descriptor

void OUPLaserMarkListDescriptor::Init() {
    // The defaults go in before any line is loaded, so a MinMarkDist field can replace its own.
    // Null materials let Deinit run even if LoadDone never did.
    QEPropDescriptor::Init();
    flags |= QEPROP_HANDLES_MISSING_FILES;
    minMarkDist = 500.0f;
    markLife = 3.5f;
    pGlow = pScorch = nullptr;
}

bool OUPLaserMarkListDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("MinMarkDist")) {
        minMarkDist = line->GetFloat(0);
        return true;
    }
    return false;
}

void OUPLaserMarkListDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    pGlow = Material::Create("FX_143");
    pScorch = Material::Create("FX_142");
}

void OUPLaserMarkListDescriptor::Deinit() {
    DestroyMaterial(&pGlow);
    DestroyMaterial(&pScorch);
    QEPropDescriptor::Deinit();
}

// ------------------------------------------------------------------ the list

void OUPLaserMarkList::Init() {
    QEProp::Init();
    marks.Init(MAX_MARKS);
    runningV = 0.0f;
    lastPos = QEVector(0.0f, 0.0f, 0.0f);
}

void OUPLaserMarkList::Deinit() {
    QEProp::Deinit();
    marks.Deinit();
}

void OUPLaserMarkList::Reset() {
    QEProp::Reset();
    Ribbon_Empty(marks);
}

void OUPLaserMarkList::Add(QECollisionResult* hit, const QEVector3& direction, bool newStroke) {
    if (!hit || !marks.items) {
        return;
    }
    const float minDist = Descriptor()->minMarkDist;
    // Both sides are squared to save a root: a spacing of 500 compares against 250000. A rejected
    // hit leaves lastPos alone, so slow movement adds up until it is far enough for a mark.
    if (marks.count > 0 && (lastPos - hit->pos).MagSquared() < minDist * minDist) {
        return;
    }
    Trail* m = marks.Add();
    // The first mark has no earlier one to take a heading from, so a point one direction vector
    // behind the hit stands in for it.
    if (marks.count == 1) {
        lastPos = hit->pos - direction;
    }
    m->strokeStart = newStroke;
    if (newStroke) {
        runningV = 0.0f;
    }
    m->fading = false;
    const QEVector3 d = Normalise(hit->pos - lastPos);
    // For level travel this is the heading turned a quarter turn about the vertical: (1, 0, 0)
    // gives (0, 0, -1).
    const QEVector3 side = QEVector(d.z, d.y, -d.x);
    // Two independent half widths: the mark's edges are ragged.
    const float wl = QERand_Float(35.0f, 55.0f);
    const float wr = QERand_Float(35.0f, 55.0f);
    // Adding the normal lifts both edges off the surface, so the mark does not lie in the same
    // plane as what it burns.
    m->left = hit->pos + side * wl + hit->normal;
    m->right = hit->pos - side * wr + hit->normal;
    m->leftUVW[0] = 0.0f;
    m->rightUVW[0] = 1.0f;
    m->leftUVW[1] = m->rightUVW[1] = runningV;
    m->leftUVW[2] = m->rightUVW[2] = 0.0f;
    m->leftColour = m->rightColour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    m->expiry = gb.gameTime + Descriptor()->markLife;
    runningV += kVStep;
    if (runningV > 1.0f) {
        runningV -= 1.0f;
    }
    lastPos = hit->pos;
}

void OUPLaserMarkList::Update() {
    const float life = Descriptor()->markLife;
    const float now = gb.gameTime;
    // The newest mark keeps the alpha it was laid with.
    for (int i = 0; i < marks.count - 1 && i < MAX_MARKS - 1;) {
        Trail* m = marks.Get(i);
        const float remaining = m->expiry - now;
        if (remaining < 0.0f) {
            // Marks lie in the order they were laid and share one life, so expired ones are at the
            // front and i is still 0 here. It must not advance, as the next mark has moved into
            // index 0.
            Ribbon_DropOldest(marks);
            if (marks.count > 0) {
                marks.Get(0)->strokeStart = true; // strokes never join across a dropped mark
            }
            continue;
        }
        float a;
        // With a life of 3.5, alpha falls from 0.8 to 0.3 over the first half, then from 0.25 to 0
        // over the second. The fading flag is what Draw uses to move a mark from the glow to the
        // scorch.
        if (remaining < 0.5f * life) {
            a = Clamp01(0.5f * remaining / life);
            m->fading = true;
        } else {
            a = Clamp01((remaining - 0.2f * life) / life);
        }
        m->leftColour.w = m->rightColour.w = a;
        i++;
    }
}

void OUPLaserMarkList::Draw() {
    if (marks.count < 2) {
        return;
    }
    View* view = View::GetCurrent();
    if (view) {
        view->bNoDepthWrite = 1;
    }
    OUPLaserMarkListDescriptor* d = Descriptor();
    int i = marks.count - 1 < MAX_MARKS - 1 ? marks.count - 1 : MAX_MARKS - 1;
    // The oldest mark (index 0) only orients the one after it.
    while (i > 0) {
        MarkStrip strip;
        // Glow: the fresh marks of this stroke, newest first.
        while (i > 0) {
            const Trail* m = marks.Get(i);
            if (m->fading) {
                break;
            }
            strip.Append(m);
            if (m->strokeStart) {
                break;
            }
            i--;
        }
        strip.Draw(d->pGlow);
        // The scorch shows through where the glow is faint.
        for (int k = 0; k < strip.n; k++) {
            // The glow has been drawn by now, so its vertices can be reused: a glow alpha of 0.8
            // becomes a scorch alpha of 0.2, and 0.3 becomes 0.7. Marks added after this keep
            // their own alpha.
            strip.v[k].colour.w = 1.0f - strip.v[k].colour.w;
        }
        // Carries on from the mark where the glow loop stopped, down to the stroke's start. This
        // loop lowers i at least once whenever marks remain, which is what brings the outer loop
        // to its end.
        while (i > 0) {
            const Trail* m = marks.Get(i);
            strip.Append(m);
            i--;
            if (m->strokeStart) {
                break;
            }
        }
        strip.Draw(d->pScorch);
    }
    if (view) {
        view->bNoDepthWrite = 0;
    }
}
