#pragma once

#include <QString>

// An amount written with two decimals by the one cents rule (2.675 gives "2.68", as the
// sale documents round it). An amount whose cents do not fit 64 bits is written as it
// is rather than as "0.00": a huge figure is visibly wrong, a zero looks plausible.
namespace cents {

QString twoDecimals(double amount);

}  // namespace cents
