// Json as a Qt Test data column type, declared once for every test (the tests of a folder
// compile as one unit, where a second declaration would be a redefinition).
#pragma once

#include <QMetaType>
#include <nlohmann/json.hpp>

Q_DECLARE_METATYPE(nlohmann::ordered_json)
