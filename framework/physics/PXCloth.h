// Ini tuning of a model's engine cloth objects (QECloth.h): gravity,
// friction, solver iterations, light mode, and a wind force taken from the
// engine wind field every frame. "*PXCloth = name" with its keys as
// sub-lines in a property prop's descriptor section. Main thread only.
#pragma once

#include "framework/PXCommonProperties.h"
#include "framework/PXProperty.h"

class Model;
struct QEIniLine;

enum {
    PXCLOTH_ALL_SUBOBJECTS = -1,
    // A "clothSubObject" the model lacks: nothing is tuned.
    PXCLOTH_UNKNOWN_SUBOBJECT = -2,
};

// Embedded in the cloth property; no base class.
class PXClothDescriptor {
public:
    void Init();
    bool LoadLine(QEIniLine* line);
    // The index of the named cloth sub-object (none named: every cloth
    // object); a name the model lacks, or no model to look in, is warned
    // about and tunes nothing. The name is not kept.
    void Resolve(Model* model);
    // Gravity (force slot 0), friction, iterations and light mode; once per
    // prop.
    void Apply(Model* model) const;
    // The wind at the model's position into force slot 1 as an air
    // velocity; every frame.
    void Update(Model* model) const;

    f32 gravity = 980.0f;
    f32 friction = 1.0f;
    f32 windMultiplier = 1.0f;
    s32 iterations = 3;
    s32 lit = -1; // 1 lit, 0 unlit, -1 as the model says
    const char* clothSubObjectName = nullptr; // into the ini, until Resolve
    s32 clothSubObject = PXCLOTH_ALL_SUBOBJECTS;

private:
    // The cloth objects to tune: the chosen one, or all of them.
    int Range(Model* model, int* first) const;
};

// "PXCloth": tunes the cloth of a model property's model ("model", default
// "defaultModel") per prop, and keeps its wind force current.
class PXClothProperty : public PXProperty {
public:
    void Init(const char* name) override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    void LoadDoneInstance() override;
    void Update() override;

    static PXPropertyClassInfo classInfo;
    const char* modelName = nullptr; // into the ini, until Resolve
    PXModelProperty* model = nullptr;
    PXClothDescriptor descriptor;

private:
    Model* CurrentModel() const { return model ? model->GetModel() : nullptr; }
};
