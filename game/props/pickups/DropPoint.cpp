/*
 * Keeps the drop points in one global linked list and lets a group pick the first instance of its
 * named type that carries the group's id. Init puts a point at the head of the list and Deinit
 * takes it out, so being in the list is what proves that a prop may be cast to DropPoint. A group
 * searches in Resolve, so the points need their dropPointGroupID loaded by then.
 */
#include "game/props/pickups/DropPoint.h"

#include <stdio.h>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"

DropPoint* DropPoint::pFirstDropPoint = nullptr;

void DropPoint::Init() {
    QEProp::Init();
    matrix.SetIdentity();
    dropPointGroupID = -1;
    pNextDropPoint = pFirstDropPoint;
    pFirstDropPoint = this;
}

bool DropPoint::LoadLine(QEIniLine* line) {
    return QEProp::LoadLine(line) || line->LoadInt("dropPointGroupID", &dropPointGroupID);
}

void DropPoint::LoadDone() {
    QEProp::LoadDone();
    matrix = loadInfo.matrix;
    pLocalToWorld = &matrix;
}

void DropPoint::Deinit() {
    // Walks the links themselves, so the head needs no special case. A point left in the list
    // would dangle.
    for (DropPoint** p = &pFirstDropPoint; *p; p = &(*p)->pNextDropPoint) {
        if (*p == this) {
            *p = pNextDropPoint;
            break;
        }
    }
    pNextDropPoint = nullptr;
    QEProp::Deinit();
}

bool DropPoint::IsDropPoint(const QEProp* prop) {
    for (const DropPoint* p = pFirstDropPoint; p; p = p->pNextDropPoint) {
        if (p == prop) {
            return true;
        }
    }
    return false;
}

void DropPointGroupDescriptor::Init() {
    QEPropDescriptor::Init();
    dropPointTypeName[0] = '\0';
}

bool DropPointGroupDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    const char* name = nullptr;
    if (!line->LoadString("dropPointTypeName", &name)) {
        return false;
    }
    // A name over 31 characters is cut to fit.
    snprintf(dropPointTypeName, sizeof dropPointTypeName, "%s", name ? name : "");
    return true;
}

void DropPointGroup::Init() {
    QEProp::Init();
    pDropPoint = nullptr;
}

void DropPointGroup::Resolve() {
    QEProp::Resolve();
    pDropPoint = nullptr;
    const DropPointGroupDescriptor* d = static_cast<const DropPointGroupDescriptor*>(pDescriptor);
    ResolveFrom(d && d->dropPointTypeName[0] ? gQE.FindDescriptor(d->dropPointTypeName) : nullptr);
}

void DropPointGroup::ResolveFrom(QEPropDescriptor* type) {
    pDropPoint = nullptr;
    for (QEProp* p = type ? type->pFirstInstance : nullptr; p; p = p->pNextInstance) {
        // The list test must come first: the type may name other props, for which the cast would
        // be invalid.
        if (DropPoint::IsDropPoint(p) && static_cast<DropPoint*>(p)->dropPointGroupID == id) {
            pDropPoint = static_cast<DropPoint*>(p);
            return;
        }
    }
}

QEPropDescriptor* DropPointGroupDescriptor_Create() { return QE_NEW DropPointGroupDescriptor; }
QEProp* DropPoint_Create(QEPropDescriptor*) { return QE_NEW DropPoint; }
QEProp* DropPointGroup_Create(QEPropDescriptor*) { return QE_NEW DropPointGroup; }
