#pragma once

#include <QPixmap>

// The picture shown where a product's or a customer's photo is missing or unreadable.
inline constexpr char kPlaceholderPictureAsset[] = "assets/images/imagen-01.png";

// The shipped asset (beside the program, else in the resources), as it is; without it a
// neutral square of `side` px with the picture symbol. Callers fit it to their frame.
QPixmap placeholderPicture(int side);
