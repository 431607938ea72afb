// The text source form of models (tools/README.md, mkmdl).
#include <cmath>
#include <cstdlib>

#include "tools/common/Text.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// Parses a model line by line, with sub, part and strip as the current context from outer to
// inner. They point into vectors owned by the model, which may move their elements when they grow,
// so each pointer is set again right after its push_back. While a strip is open, Line accepts
// vertices and 'end' alone, so nothing can move the strip that is being filled.
struct Parser {
    std::string file;
    int line = 0;
    std::string* error = nullptr;
    MdlModel* m = nullptr;
    MdlSubObject* sub = nullptr;
    MdlPart* part = nullptr;
    std::vector<MdlVertex>* strip = nullptr;
    // RagDoll creates records for all nodes at once, so the records themselves cannot tell which
    // nodes had a line; this can.
    std::vector<bool> ragDollGiven; // by node

    bool Fail(const std::string& what) {
        *error = file + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    // The whole word has to be a finite number: "1.5x", "inf" and "nan" are refused. out is
    // written even when the result is false.
    static bool Number(const std::string& w, float* out) {
        char* end = nullptr;
        *out = strtof(w.c_str(), &end);
        return !w.empty() && end && *end == 0 && std::isfinite(*out);
    }
    // Base 0 also takes hexadecimal and octal, so 0x10 is 16 and 010 is 8. The range of 2^30
    // either way makes the cast to int exact.
    static bool Integer(const std::string& w, int* out) {
        char* end = nullptr;
        long v = strtol(w.c_str(), &end, 0);
        *out = (int)v;
        return !w.empty() && end && *end == 0 && v >= -(1L << 30) && v <= (1L << 30);
    }

    // Numbers w[at .. at + n).
    bool Floats(const std::vector<std::string>& w, size_t at, int n, float* out, const char* what) {
        // A line that is too short and a malformed number give the same message. The length is
        // tested first, because it guards the access to w. After a failure out may be partly
        // filled.
        for (int i = 0; i < n; i++) {
            if (at + i >= w.size() || !Number(w[at + i], &out[i])) {
                return Fail(std::string("expected ") + std::to_string(n) + " numbers for " + what);
            }
        }
        return true;
    }
    bool Ints(const std::vector<std::string>& w, size_t at, int n, int* out, const char* what) {
        for (int i = 0; i < n; i++) {
            if (at + i >= w.size() || !Integer(w[at + i], &out[i])) {
                return Fail(std::string("expected ") + std::to_string(n) + " integers for " + what);
            }
        }
        return true;
    }

    // Options "at X Y Z" and "colour R G B A" after the shape's numbers.
    bool ShapeOptions(const std::vector<std::string>& w, size_t i, float at[3], uint8_t colour[4]) {
        // i moves past a keyword and its values together. In "box 1 1 1 at 0 2 0 colour 255 0 0
        // 255" it goes from 4 to 8 to 13, the end of the line. The options may come in any order,
        // and one that is not given leaves the caller's default in place.
        while (i < w.size()) {
            if (w[i] == "at") {
                if (!Floats(w, i + 1, 3, at, "at")) {
                    return false;
                }
                i += 4;
            } else if (w[i] == "colour") {
                int c[4];
                if (!Ints(w, i + 1, 4, c, "colour")) {
                    return false;
                }
                for (int k = 0; k < 4; k++) {
                    if (c[k] < 0 || c[k] > 255) {
                        return Fail("colour values are 0 to 255");
                    }
                    colour[k] = (uint8_t)c[k];
                }
                i += 5;
            } else {
                return Fail("unknown option '" + w[i] + "'");
            }
        }
        return true;
    }

    // Exact match, first hit wins; -1 when the name has not been declared.
    int MaterialIndex(const std::string& name) {
        for (size_t i = 0; i < m->materials.size(); i++) {
            if (m->materials[i] == name) {
                return (int)i;
            }
        }
        return -1;
    }

    // Words 1 to 3 are the position, 4 to 6 the normal, 7 and 8 the texture coordinates; options
    // start at word 9. The caller makes sure that strip is set. The vertex is added once the whole
    // line has been read, so a faulty line adds none.
    bool Vertex(const std::vector<std::string>& w) {
        MdlVertex v;
        if (!Floats(w, 1, 3, v.pos, "a vertex position") || !Floats(w, 4, 3, v.normal, "a vertex normal") ||
            !Floats(w, 7, 2, v.uv, "vertex texture coordinates")) {
            return false;
        }
        for (size_t i = 9; i < w.size();) {
            if (w[i] == "colour") {
                int c[4];
                if (!Ints(w, i + 1, 4, c, "colour")) {
                    return false;
                }
                for (int k = 0; k < 4; k++) {
                    // Out-of-range vertex colours are clamped, 300 to 255 and -5 to 0, whereas
                    // ShapeOptions refuses them.
                    v.colour[k] = (uint8_t)(c[k] < 0 ? 0 : (c[k] > 255 ? 255 : c[k]));
                }
                i += 5;
            } else if (w[i] == "nodes") {
                if (!Ints(w, i + 1, 2, v.node, "nodes") || !Floats(w, i + 3, 1, &v.weight, "the weight")) {
                    return false;
                }
                // The keyword, two nodes and one weight.
                i += 4;
            } else {
                return Fail("unknown vertex option '" + w[i] + "'");
            }
        }
        strip->push_back(v);
        return true;
    }

    bool NeedPart(const char* what) {
        if (!part) {
            return Fail(std::string(what) + " needs a 'part' line first");
        }
        return true;
    }

    // Handles the lines that Line does not know at model level and needs an open sub-object. The
    // checks are chained so that the first failure stops the line and its message stays in error.
    bool SubObjectLine(const std::vector<std::string>& w) {
        const std::string& k = w[0];
        float at[3] = {0, 0, 0};
        uint8_t colour[4] = {255, 255, 255, 255};
        if (k == "part") {
            if (w.size() < 2) {
                return Fail("expected a material name after 'part'");
            }
            // The part stores the position in the material list, so a material has to be declared
            // before the parts that use it.
            int mat = MaterialIndex(w[1]);
            if (mat < 0) {
                return Fail("unknown material '" + w[1] + "' (declare it with 'material')");
            }
            // Growing the list may move the earlier parts, so part has to be taken again from the
            // new last element.
            sub->parts.push_back(MdlPart());
            part = &sub->parts.back();
            part->material = mat;
            if (w.size() >= 4 && w[2] == "chunkstrips") {
                return Ints(w, 3, 1, &part->stripsPerChunk, "chunkstrips");
            }
            return w.size() == 2 || Fail("expected 'chunkstrips N' after the material");
        }
        if (k == "box") {
            float size[3];
            // The comma expression makes the call the last link of the chain: the box is added
            // when every check before it has passed.
            return NeedPart("box") && Floats(w, 1, 3, size, "the box size") && ShapeOptions(w, 4, at, colour) &&
                   (Mdl_AddBox(part, size, at, colour), true);
        }
        if (k == "sphere") {
            float r;
            int n[2];
            if (!NeedPart("sphere") || !Floats(w, 1, 1, &r, "the radius") || !Ints(w, 2, 2, n, "rings and segments") ||
                !ShapeOptions(w, 4, at, colour)) {
                return false;
            }
            // Checked before any geometry is made, so a typing error cannot ask for a huge mesh.
            if (n[0] < 2 || n[1] < 3 || n[0] > 256 || n[1] > 256) {
                return Fail("a sphere needs 2 to 256 rings and 3 to 256 segments");
            }
            Mdl_AddSphere(part, r, n[0], n[1], at, colour);
            return true;
        }
        if (k == "grid") {
            int n[2], repeat;
            // Cell size, amplitude and frequency, in the order of the source line.
            float f[3];
            if (!NeedPart("grid") || !Ints(w, 1, 2, n, "columns and rows") ||
                !Floats(w, 3, 3, f, "cell, amplitude and frequency") || !Ints(w, 6, 1, &repeat, "the uv repeat") ||
                !ShapeOptions(w, 7, at, colour)) {
                return false;
            }
            if (n[0] < 1 || n[1] < 1 || n[0] > 1024 || n[1] > 1024) {
                return Fail("a grid needs 1 to 1024 columns and rows");
            }
            Mdl_AddGrid(part, n[0], n[1], f[0], f[1], f[2], repeat, at, colour);
            return true;
        }
        if (k == "weights") {
            int n[2];
            float y[2];
            if (!NeedPart("weights") || !Ints(w, 1, 2, n, "two nodes") || !Floats(w, 3, 2, y, "two heights")) {
                return false;
            }
            Mdl_SetWeightsByHeight(part, n[0], n[1], y[0], y[1]);
            return true;
        }
        if (k == "strip") {
            if (!NeedPart("strip")) {
                return false;
            }
            // From here on Line sends its words to Vertex, until 'end' clears strip.
            part->strips.push_back({});
            strip = &part->strips.back();
            return true;
        }
        return Fail("unknown line '" + k + "' in a sub-object");
    }

    bool RefPoint(const std::vector<std::string>& w) {
        MdlRefPoint r;
        if (w.size() < 5) {
            return Fail("expected a name and a position after 'refpoint'");
        }
        r.name = w[1];
        if (!Floats(w, 2, 3, r.origin, "the position")) {
            return false;
        }
        // Most options are a keyword and one value, hence the step of 2; longer ones add the
        // difference themselves. Fields without an option keep the defaults of MdlRefPoint.
        for (size_t i = 5; i < w.size(); i += 2) {
            const std::string& k = w[i];
            if (k == "rotate") {
                if (!Rotation(w, i + 1, r.matrix, "rotate")) {
                    return false;
                }
                // A keyword and three angles are 4 words: 2 here and 2 from the loop, which
                // continue still runs.
                i += 2;
                continue;
            }
            float f;
            int n;
            // The branches below read w[i + 1] directly, so it has to exist. 'rotate' is handled
            // above because Floats does its own length check.
            if (i + 1 >= w.size()) {
                return Fail("expected a value after '" + k + "'");
            }
            if (k == "sizes") {
                if (!Floats(w, i + 1, 2, r.sizes, "sizes")) {
                    return false;
                }
                // 'sizes' takes two values, 3 words in all with the step of the loop.
                i += 1;
            } else if (k == "radius" || k == "size") {
                if (!Number(w[i + 1], &f)) {
                    return Fail("expected a number after '" + k + "'");
                }
                (k == "radius" ? r.radius : r.particleSize) = f;
            } else if (k == "node" || k == "second" || k == "type" || k == "material") {
                // The four integer options share this parse; the name then picks the field that
                // gets the value.
                if (!Integer(w[i + 1], &n)) {
                    return Fail("expected an integer after '" + k + "'");
                }
                (k == "node" ? r.node : k == "second" ? r.second : k == "type" ? r.type : r.material) = n;
            } else {
                return Fail("unknown reference point option '" + k + "'");
            }
        }
        m->refPoints.push_back(r);
        return true;
    }

    // shadow NAME box SX SY SZ | sphere R RINGS SEGMENTS, then [at X Y Z] [node N].
    bool Shadow(const std::vector<std::string>& w) {
        if (w.size() < 3) {
            return Fail("expected a name and 'box' or 'sphere' after 'shadow'");
        }
        MdlShadow sh;
        sh.name = w[1];
        float size[3] = {0, 0, 0}, at[3] = {0, 0, 0}, radius = 0;
        // A node of -1 is passed on when the line has no 'node' option.
        int n[2] = {0, 0}, node = -1;
        size_t i;
        if (w[2] == "box") {
            if (!Floats(w, 3, 3, size, "the box size")) {
                return false;
            }
            // Both shapes take three numbers, SX SY SZ or R RINGS SEGMENTS, so the options start
            // at word 6 either way.
            i = 6;
        } else if (w[2] == "sphere") {
            if (!Floats(w, 3, 1, &radius, "the radius") || !Ints(w, 4, 2, n, "rings and segments")) {
                return false;
            }
            if (n[0] < 2 || n[1] < 3 || n[0] > 64 || n[1] > 64) {
                return Fail("a shadow sphere needs 2 to 64 rings and 3 to 64 segments");
            }
            i = 6;
        } else {
            return Fail("expected 'box' or 'sphere' after the shadow's name");
        }
        while (i < w.size()) {
            if (w[i] == "at") {
                if (!Floats(w, i + 1, 3, at, "at")) {
                    return false;
                }
                i += 4;
            } else if (w[i] == "node") {
                if (!Ints(w, i + 1, 1, &node, "node")) {
                    return false;
                }
                i += 2;
            } else {
                return Fail("unknown shadow option '" + w[i] + "'");
            }
        }
        // Built after the option loop, because position and node come later in the line than the
        // shape.
        if (w[2] == "box") {
            Mdl_MakeShadowBox(&sh, size, at, node);
        } else {
            Mdl_MakeShadowSphere(&sh, radius, n[0], n[1], at, node);
        }
        m->shadows.push_back(sh);
        return true;
    }

    // Three angles PITCH YAW ROLL at w[at ..] into the rotation rows of
    // matrix: pitch, then yaw, then roll, on row vectors.
    bool Rotation(const std::vector<std::string>& w, size_t at, float matrix[16], const char* what) {
        // The angles go straight to cos and sin, so they are in radians.
        float pyr[3];
        if (!Floats(w, at, 3, pyr, what)) {
            return false;
        }
        float cp = std::cos(pyr[0]), sp = std::sin(pyr[0]), cy = std::cos(pyr[1]), sy = std::sin(pyr[1]),
              cr = std::cos(pyr[2]), sr = std::sin(pyr[2]);
        // 3 x 3 matrices stored row by row. With row vectors the leftmost factor acts first, so P
        // * Y * R gives pitch, yaw, roll. A yaw of a quarter turn alone makes the first row (0, 0,
        // 1): the X axis turns to +Z.
        float P[9] = {1, 0, 0, 0, cp, -sp, 0, sp, cp}, Y[9] = {cy, 0, sy, 0, 1, 0, -sy, 0, cy},
              R[9] = {cr, -sr, 0, sr, cr, 0, 0, 0, 1}, PY[9], PYR[9];
        // o must not be a or b, since its elements are written while the inputs are still being
        // read; hence the separate PY and PYR.
        auto mul = [](const float* a, const float* b, float* o) {
            for (int r0 = 0; r0 < 3; r0++) {
                for (int c = 0; c < 3; c++) {
                    o[3 * r0 + c] = a[3 * r0] * b[c] + a[3 * r0 + 1] * b[3 + c] + a[3 * r0 + 2] * b[6 + c];
                }
            }
        };
        mul(P, Y, PY);
        mul(PY, R, PYR);
        for (int r0 = 0; r0 < 3; r0++) {
            for (int c = 0; c < 3; c++) {
                // The target has four values per row. Elements 12 to 14, which 'at' and 'shapeat'
                // fill, are not touched, so position and rotation may be given in either order.
                matrix[4 * r0 + c] = PYR[3 * r0 + c];
            }
        }
        return true;
    }

    // The model's one entry of a type, made when missing.
    MdlCustom* Entry(int type) {
        // The search also finds an entry that a 'custom' line made with the same type. The pointer
        // returned goes into m->custom and is good until that list grows again, so callers use it
        // at once and do not keep it.
        for (MdlCustom& c : m->custom) {
            if (c.type == type) {
                return &c;
            }
        }
        m->custom.push_back({});
        m->custom.back().type = type;
        return &m->custom.back();
    }

    // wobble NODE LENGTH STIFFNESS DAMPING [at X Y Z] [rotate P Y R] [drift X Y Z]
    bool Wobble(const std::vector<std::string>& w) {
        MdlWobbleBone b;
        if (!Ints(w, 1, 1, &b.node, "the node") || !Floats(w, 2, 1, &b.length, "the length") ||
            !Floats(w, 3, 1, &b.stiffness, "the stiffness") || !Floats(w, 4, 1, &b.damping, "the damping")) {
            return false;
        }
        if (b.node < 0 || b.node >= (int)m->nodeOrigins.size()) {
            return Fail("wobble bone on node " + std::to_string(b.node) + ": no such node (node lines come first)");
        }
        // Each option is a keyword and three numbers, hence the fixed step of 4. Fail returns
        // false, so an unknown keyword ends the line like a bad number does. Index 12 is where the
        // translation row of the matrix starts.
        for (size_t i = 5; i < w.size(); i += 4) {
            bool ok = w[i] == "at"       ? Floats(w, i + 1, 3, &b.matrix[12], "at")
                      : w[i] == "drift"  ? Floats(w, i + 1, 3, b.drift, "drift")
                      : w[i] == "rotate" ? Rotation(w, i + 1, b.matrix, "rotate")
                                         : Fail("unknown wobble bone option '" + w[i] + "'");
            if (!ok) {
                return false;
            }
        }
        // The entry is fetched last, so a faulty line neither creates it nor adds a bone to it.
        Entry(7)->wobbleBones.push_back(b);
        return true;
    }

    // ragdoll NODE [limits MINX MINY MINZ MAXX MAXY MAXZ] [radii X Y Z]
    //   [shapeat X Y Z] [shaperotate P Y R] [centre X Y Z] [size S] [joint P Y R]
    bool RagDoll(const std::vector<std::string>& w) {
        int node;
        if (!Ints(w, 1, 1, &node, "the node")) {
            return false;
        }
        if (node < 0 || node >= (int)m->nodeOrigins.size()) {
            return Fail("rag-doll bone on node " + std::to_string(node) + ": no such node (node lines come first)");
        }
        MdlCustom* e = Entry(9);
        // Records are indexed by node. With five nodes, a single "ragdoll 2" line makes five
        // records, of which number 2 is filled and the others keep their defaults. When more nodes
        // were declared since the last such line, both lists grow and what they already hold is
        // kept.
        if (e->ragDollBones.size() < m->nodeOrigins.size()) {
            e->ragDollBones.resize(m->nodeOrigins.size());
            ragDollGiven.resize(m->nodeOrigins.size(), false);
        }
        if (ragDollGiven[node]) {
            return Fail("rag-doll bone on node " + std::to_string(node) + " given twice");
        }
        ragDollGiven[node] = true;
        // The reference stays valid through the loop, as nothing below resizes the list. Options
        // are written straight into the record, so a line that fails halfway leaves it partly set.
        MdlRagDollBone& b = e->ragDollBones[node];
        for (size_t i = 2; i < w.size();) {
            const std::string& k = w[i];
            bool ok;
            // Number of words the option takes with its keyword: 4 for three values, 7 for limits,
            // 2 for size.
            size_t n = 4;
            if (k == "limits") {
                float f[6];
                ok = Floats(w, i + 1, 6, f, "limits");
                // f is copied only after a full read, because Floats may stop with some of its
                // values unset.
                for (int j = 0; ok && j < 3; j++) {
                    b.minAngles[j] = f[j];
                    b.maxAngles[j] = f[3 + j];
                }
                n = 7;
            } else if (k == "size") {
                ok = Floats(w, i + 1, 1, &b.size, "size");
                n = 2;
            } else {
                ok = k == "radii"         ? Floats(w, i + 1, 3, b.radii, "radii")
                     : k == "shapeat"     ? Floats(w, i + 1, 3, &b.shapeMatrix[12], "shapeat")
                     : k == "shaperotate" ? Rotation(w, i + 1, b.shapeMatrix, "shaperotate")
                     : k == "centre"      ? Floats(w, i + 1, 3, b.centreOffset, "centre")
                     : k == "joint"       ? Rotation(w, i + 1, b.jointMatrix, "joint")
                                          : Fail("unknown rag-doll bone option '" + k + "'");
            }
            if (!ok) {
                return false;
            }
            i += n;
        }
        return true;
    }

    // Dispatches one line, which must have at least one word. An open strip takes everything; next
    // come the model keywords, which are recognised inside a sub-object as well; what is left goes
    // to the open sub-object, if there is one.
    bool Line(const std::vector<std::string>& w) {
        const std::string& k = w[0];
        if (strip) {
            if (k == "v") {
                return Vertex(w);
            }
            if (k == "end") {
                // Closes the strip alone; the sub-object needs an 'end' of its own.
                strip = nullptr;
                return true;
            }
            return Fail("expected 'v' or 'end' inside a strip");
        }
        if (k == "material") {
            if (w.size() != 2) {
                return Fail("expected one material name");
            }
            m->materials.push_back(w[1]);
            return true;
        }
        if (k == "node") {
            std::array<float, 4> o = {0, 0, 0, 0};
            if (!Floats(w, 1, 3, o.data(), "the node origin")) {
                return false;
            }
            // Nodes are numbered by their order in the source, from 0. Wobble and rag-doll lines
            // check their node against the count so far, so they have to follow the node they
            // name. The fourth value stays 0.
            m->nodeOrigins.push_back(o);
            return true;
        }
        if (k == "subobject") {
            if (w.size() < 2) {
                return Fail("expected a name after 'subobject'");
            }
            m->subObjects.push_back(MdlSubObject());
            sub = &m->subObjects.back();
            // Without this reset a shape before the first 'part' line would go into a part of the
            // previous sub-object.
            part = nullptr;
            sub->name = w[1];
            for (size_t i = 2; i < w.size(); i++) {
                if (w[i] == "weighted") {
                    sub->bWeighted = true;
                } else if (w[i] == "node") {
                    if (!Ints(w, i + 1, 1, &sub->node, "node")) {
                        return false;
                    }
                    // Skips the value; the loop steps over the keyword. 'origin' below skips three
                    // in the same way.
                    i++;
                } else if (w[i] == "origin") {
                    if (!Floats(w, i + 1, 3, sub->origin, "origin")) {
                        return false;
                    }
                    i += 3;
                } else {
                    return Fail("unknown sub-object option '" + w[i] + "'");
                }
            }
            return true;
        }
        if (k == "end") {
            if (!sub) {
                return Fail("'end' without a sub-object");
            }
            sub = nullptr;
            part = nullptr;
            return true;
        }
        if (k == "refpoint") {
            return RefPoint(w);
        }
        if (k == "shadow") {
            return Shadow(w);
        }
        if (k == "wobble") {
            return Wobble(w);
        }
        if (k == "ragdoll") {
            return RagDoll(w);
        }
        if (k == "explore") {
            return Ints(w, 1, 3, m->explore, "explore");
        }
        if (k == "cloth") {
            // cloth NAME COLS ROWS SPACING X Y Z MATERIAL [pin BONE]
            int cols, rows, material, bone = -1;
            float spacing, at[3];
            bool bPin = false;
            if (w.size() < 2 || !Ints(w, 2, 1, &cols, "the columns") || !Ints(w, 3, 1, &rows, "the rows") ||
                !Floats(w, 4, 1, &spacing, "the spacing") || !Floats(w, 5, 3, at, "the top corner") ||
                !Ints(w, 8, 1, &material, "the material slot")) {
                return false;
            }
            // The required words are 0 to 8, so anything more has to be exactly "pin NODE", 11
            // words in all. A bad node number also ends with the message given here, which
            // replaces the one from Ints.
            if (w.size() > 9) {
                if (w[9] != "pin" || !Ints(w, 10, 1, &bone, "the pinning node") || w.size() > 11) {
                    return Fail("expected 'pin NODE' after a cloth's material");
                }
                bPin = true;
            }
            if (cols < 2 || rows < 2 || cols * rows > 65536) {
                return Fail("a cloth grid needs 2 to 65536 nodes a side and in all");
            }
            Entry(2)->cloths.push_back(Mdl_GridCloth(w[1], cols, rows, spacing, at, material, bPin, bone));
            return true;
        }
        if (k == "custom") {
            // Unlike Entry, this appends an entry each time, even when the type is already
            // present.
            MdlCustom c;
            if (!Ints(w, 1, 1, &c.type, "the type") || !Ints(w, 2, 1, &c.count, "the count") ||
                !Ints(w, 3, 1, &c.word, "the word")) {
                return false;
            }
            for (size_t i = 4; i < w.size(); i++) {
                int b;
                // Integer reads the bytes, so they may be written in hexadecimal, such as 0xFF.
                if (!Integer(w[i], &b) || b < 0 || b > 255) {
                    return Fail("custom data bytes are 0 to 255");
                }
                c.raw.push_back((uint8_t)b);
            }
            m->custom.push_back(c);
            return true;
        }
        if (sub) {
            return SubObjectLine(w);
        }
        return Fail("unknown line '" + k + "'");
    }
};

} // namespace

// Fills model in place and stops at the first error, so after a failure model holds what the lines
// before it gave. Lines without words are counted for the messages but not parsed.
bool Mdl_ParseSource(const std::string& text, const std::string& fileName, MdlModel* model, std::string* error) {
    Parser p;
    p.file = fileName;
    p.error = error;
    p.m = model;
    for (const std::string& raw : Tools_Lines(text)) {
        p.line++;
        std::vector<std::string> words = Tools_Words(raw);
        if (!words.empty() && !p.Line(words)) {
            return false;
        }
    }
    // Checked after the last line, since an open strip would otherwise end unnoticed with the
    // text.
    if (p.strip) {
        return p.Fail("a strip is not closed with 'end'");
    }
    // One rag-doll record per node, also for nodes declared after the last
    // rag-doll line.
    for (MdlCustom& c : model->custom) {
        // RagDoll sizes the list by the nodes known at that point. A rag-doll line after three
        // nodes, followed by two more nodes, leaves three records; this makes them five, the new
        // ones with default values.
        if (c.type == 9 && c.ragDollBones.size() < model->nodeOrigins.size()) {
            c.ragDollBones.resize(model->nodeOrigins.size());
        }
    }
    return true;
}
