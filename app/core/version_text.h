#pragma once

#include <QString>

// Compares two version texts part by part ("+" read as "."; a part that is no whole
// number counts as 0; missing parts as 0): 1.6.5+58 equals 1.6.5.58, 1.10 is above 1.9.
// Negative, 0 or positive as `a` is older, the same or newer than `b`.
int compareVersionTexts(const QString& a, const QString& b);
