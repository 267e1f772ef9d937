/*
 * Maps permissions, state words and numbers to what the goal widgets show. The permission
 * functions share one check, and MetaProgressBar stores its fraction as a whole step of
 * QProgressBar, so it reads back rounded.
 */
#include "screens/negocio_inteligente/negocio_valores.h"

#include <algorithm>

#include "core/auth_service.h"
#include "core/formatters.h"
#include "models/json_readers.h"

namespace negocio_valores {

namespace {
// Either key is enough: the action's own one, or negocio_inteligente.ver, which therefore grants
// all four actions below.
bool negocioAnyOf(const AuthService& auth, const char* key) {
    return auth.hasPermission(QString::fromLatin1(key)) || auth.hasPermission(QStringLiteral("negocio_inteligente.ver"));
}
}  // namespace

bool canCreate(const AuthService& auth) { return negocioAnyOf(auth, "negocio_inteligente.metas.crear"); }
bool canEdit(const AuthService& auth) { return negocioAnyOf(auth, "negocio_inteligente.metas.editar"); }
bool canDelete(const AuthService& auth) { return negocioAnyOf(auth, "negocio_inteligente.metas.eliminar"); }
bool canGenerate(const AuthService& auth) { return negocioAnyOf(auth, "negocio_inteligente.reporte.generar"); }

QColor estadoColor(const Json& value) {
    // Null becomes an empty string, matches no word and ends in the blue-grey.
    const QString c = value.is_null() ? QString() : json_readers::textForm(value).toLower();
    if (c == QLatin1String("verde")) return QColor(0x2E, 0x7D, 0x32);
    if (c == QLatin1String("amarillo")) return QColor(0xEF, 0x6C, 0x00);
    if (c == QLatin1String("rojo")) return QColor(0xC6, 0x28, 0x28);
    return QColor(0x60, 0x7D, 0x8B);
}

QString plano(double value) { return Formatters::formatNumber(value, QStringLiteral("0.00")); }

QString unDecimal(double value) { return QString::number(value, 'f', 1); }

}  // namespace negocio_valores

MetaProgressBar::MetaProgressBar(QWidget* parent) : QProgressBar(parent) {
    // A thousand steps give tenths of a percent; fraction() divides by the same 1000, so the two
    // must change together.
    setRange(0, 1000);
    setTextVisible(false);
    setFixedHeight(8);
    setAccessibleName(QStringLiteral("Progreso"));
}

void MetaProgressBar::mostrar(double fraction, const QColor& color) {
    color_ = color;
    // Clamping first keeps the cast within 0..1000, and adding 0.5 rounds: 0.4567 becomes 457.2,
    // is stored as 457 and reads back as 0.457.
    setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000 + 0.5));
    setStyleSheet(QStringLiteral("QProgressBar { background: #ECEFF1; border: none; border-radius: 4px; }"
                                 " QProgressBar::chunk { background: %1; border-radius: 4px; }")
                      .arg(color.name()));
}
