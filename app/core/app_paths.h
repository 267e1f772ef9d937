#pragma once

#include <QString>

// Where the application library was loaded from. The program keeps the library and its
// assets together in one `data` folder (data/app.so, data/assets/...), so the assets are
// found from the library's own place, never from the working folder.
namespace AppPaths {

// The folder holding the loaded app.so (the `data` folder), without a trailing slash.
QString dataDir();

// data/assets/<relative>; `relative` is written like "fonts/Inter-Regular.otf".
QString assetPath(const QString& relative);

}  // namespace AppPaths
