#include "engine/core/math/QETrig.h"

#include <cmath>

namespace {

// The table is built at compile time so that it is ready before any static
// initialiser needs a rotation. A Taylor series over the first quarter turn is
// exact to double precision there, which is far below the float rounding.
constexpr double SinQuarterTurn(double x) {
    double term = x;
    double sum = x;
    double x2 = x * x;
    for (int k = 1; k < 20; k++) {
        term = -term * x2 / (double)((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

constexpr std::array<f32, 1025> MakeSinTable() {
    constexpr double kPi = 3.14159265358979323846;
    std::array<f32, 1025> table{};
    for (int n = 0; n <= 1024; n++) {
        // sin is symmetric about a quarter turn; this also makes entry 1024
        // exactly 0 and entry 512 exactly 1.
        int m = n <= 512 ? n : 1024 - n;
        table[n] = (f32)SinQuarterTurn((double)m * (kPi / 1024.0));
    }
    return table;
}

} // namespace

constexpr std::array<f32, 1025> _sinTable = MakeSinTable();

static_assert(_sinTable[0] == 0.0f && _sinTable[512] == 1.0f && _sinTable[1024] == 0.0f);

f32 NormaliseAngle(f32 a) {
    // std::trunc equals the truncation to a 32-bit integer wherever that is
    // defined, and keeps larger angles defined too.
    if (a >= QE_TWO_PI) {
        f32 n = std::trunc(a * QE_INV_TWO_PI);
        return a - QE_TWO_PI * n;
    }
    if (a < 0.0f) {
        f32 n = std::trunc(a * QE_INV_TWO_PI - 1.0f);
        a = a - QE_TWO_PI * n;
        if (a == QE_TWO_PI) {
            return 0.0f;
        }
        return a;
    }
    return a;
}

f32 GetAngleDifference(f32 from, f32 to) {
    f32 d = NormaliseAngle(to) - NormaliseAngle(from);
    if (d > QE_PI) {
        d -= QE_TWO_PI;
    } else if (d < -QE_PI) {
        d += QE_TWO_PI;
    }
    return d;
}
