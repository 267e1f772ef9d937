#pragma once

#include <QString>

// The text a quantity is sent as in the ingredient requests: the shortest decimal digits
// that read back as the same double, always with a decimal part (5 -> "5.0", 2.5 -> "2.5"),
// in exponent form only below 1e-6 or from 1e21 up ("1e-7", "1e+21"). A value that is
// not finite has no such text and is sent as "0.0".
QString numberText(double value);
