#pragma once

#include <QPixmap>

#include "core/foto_url.h"  // kPlaceholderPictureAsset

// The shipped asset (beside the program, else in the resources), as it is; without it a
// neutral square of `side` px with the picture symbol. Callers fit it to their frame.
QPixmap placeholderPicture(int side);
