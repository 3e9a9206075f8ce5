#pragma once

#include "core/DateTime.h"

namespace zentrix {

// ΔT = TT − UT in seconds at a decimal year (year + (month − 0.5) / 12), from the Espenak–Meeus
// polynomials (-1999 to +3000, and their long-term parabola beyond).
double DeltaTSeconds(double decimalYear);

// The engine computes in dynamical time; these are the one place where its instants meet
// universal time (day numbers in, day numbers out).
TDateTime UniversalToDynamical(TDateTime universal);
TDateTime DynamicalToUniversal(TDateTime dynamical);

}  // namespace zentrix
