// Precompiled for the application library and the tests.
#pragma once

#ifdef __cplusplus
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <QtNetwork>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
#endif
