// A rope of point masses joined by length constraints, drawn as a tube: it
// hangs between two positions its owner keeps up to date, falls under its
// own gravity and can be held in a plane while something swings on it.
// The lash boomerang ties the hand to the boomerang with one; the mech's
// grappling arm uses it with its own settings. Fixed steps of timeStep
// (leftover frame time carries over); every point and link lives in one
// block taken at Init, and the length correction takes no square root.
#pragma once

#include "engine/core/PtrList.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/effects/QESplineTube.h"

class Material;

class BoomerangRope {
public:
    struct Point {
        QEVector3 pos;
        QEVector3 prevPos; // one step ago: the velocity is implicit
        QEVector3 force;   // accumulated acceleration, cleared every step

        void ResetPos(const QEVector3& p) { pos = prevPos = p; }
        void SetPos(const QEVector3& p) { pos = p; }
        void AddOffset(const QEVector3& d) {
            pos = pos + d;
            prevPos = prevPos + d;
        }
        // One Verlet step under force plus acceleration a.
        void Update(float step, const QEVector3& a);
        const QEVector3& GetPos() const { return pos; }
    };
    struct Link {
        Point* pStart;
        Point* pEnd;
        f32 restLengthSq;

        // One length correction; with a plane normal, both ends then onto
        // the plane p . x = offset.
        void Update(const QEVector3* plane, float offset);
        Point* GetStartPoint() const { return pStart; }
        Point* GetEndPoint() const { return pEnd; }
    };

    // start, end and matrix may be null until the first Reset, Update or
    // Draw, when the owner sets pStart, pEnd and pMatrix itself.
    bool Init(QEVector3* start, QEVector3* end, Matrix* matrix, float length, int links, Material* material,
              float radius, int sides, int iterations, float timeStep, float g);
    void Deinit();
    // Every point at *pStart, at rest.
    void Reset();
    void Update(bool inPlane);
    void Draw();
    // Each link's rest length becomes length / (links + 1).
    void SetMaxLength(float length);
    // Moves every point without giving it speed; nothing with the rope off
    // (timeStep 0 or less).
    void Teleport(const QEVector3& offset);
    // Point 0 on *pEnd, the last point on *pStart.
    void UpdateEndPositions();

    int NumLinks() const { return numLinks; }
    Point* GetPoint(int i) const { return points.Begin()[i]; }
    Link* GetLink(int j) const { return links.Begin()[j]; }

    QEVector3 gravity = {};
    QEVector3 extraForce = {};
    PtrListDL<Point> points = {};
    PtrListDL<Link> links = {};
    f32 timeStep = 0.0f;
    f32 timeAccumulator = 0.0f;
    s32 iterations = 0;
    QEVector3* pStart = nullptr;
    QEVector3* pEnd = nullptr;
    Matrix* pMatrix = nullptr;
    QESplineTube tube = {};

private:
    s32 numLinks = 0;
};
