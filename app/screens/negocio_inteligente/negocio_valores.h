#pragma once

// What the goals screen and the growth assistant share: who may do what, the traffic-light
// colour of a goal, its plain numbers and its progress bar.

#include <QColor>
#include <QProgressBar>
#include <QString>

#include "core/json.h"

class AuthService;

namespace negocio_valores {

bool canCreate(const AuthService& auth);
bool canEdit(const AuthService& auth);
bool canDelete(const AuthService& auth);
bool canGenerate(const AuthService& auth);

// "verde" green, "amarillo" orange, "rojo" red, in any case; anything else blue-grey.
QColor estadoColor(const Json& value);
// Two decimals, a point, no grouping: 1234.5 -> "1234.50".
QString plano(double value);
// One decimal: 150 -> "150.0".
QString unDecimal(double value);

}  // namespace negocio_valores

// A goal's progress: filled to `fraction` (held in 0..1) in the goal's colour.
class MetaProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit MetaProgressBar(QWidget* parent = nullptr);
    void mostrar(double fraction, const QColor& color);
    double fraction() const { return value() / 1000.0; }
    QColor color() const { return color_; }

private:
    QColor color_;
};
