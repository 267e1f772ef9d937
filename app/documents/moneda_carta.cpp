#include "documents/moneda_carta.h"

#include <cmath>

#include "documents/document_values.h"
#include "documents/factura_documento.h"

namespace moneda_carta {

bool esPredeterminada(const Json& moneda) {
    const Json& v = docval::at(moneda, "es_predeterminada");
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    return docval::textOf(v) == QLatin1String("1");
}

double parseTasa(const Json& tasa) {
    if (tasa.is_null()) return 1;
    if (tasa.is_number()) return tasa.get<double>();
    bool ok = false;
    const double v = docval::textOf(tasa).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 1;
}

QString Terminos::money(double amount) const {
    return simbolo + QLatin1Char(' ') + FacturaDocumento::_fmtMoney(amount);
}

Terminos terminos(const Json& moneda, double tasaBase) {
    Terminos t;
    if (!moneda.is_object()) return t;
    const QString simbolo = docval::textOf(docval::at(moneda, "simbolo"));
    if (!simbolo.isEmpty()) t.simbolo = simbolo;
    const double tasa = parseTasa(docval::at(moneda, "tasa_cambio"));
    t.factor = tasaBase == 0 ? 1 : tasa / tasaBase;
    const QString nombre = docval::textOf(docval::at(moneda, "nombre"));
    const QString plural = docval::textOf(docval::at(moneda, "nombre_plural"));
    if (!nombre.isEmpty()) {
        t.singular = nombre.endsWith(QLatin1Char('s'), Qt::CaseInsensitive) ? nombre.chopped(1) : nombre;
    }
    if (!plural.isEmpty()) {
        t.plural = plural.toLower();
    } else if (!nombre.isEmpty()) {
        t.plural = nombre.toLower();
    }
    const QString codigo = docval::textOf(docval::at(moneda, "codigo"));
    t.etiqueta = (nombre.isEmpty() ? QStringLiteral("Lempira") : nombre) + QStringLiteral(" (") +
                 (codigo.isEmpty() ? QStringLiteral("HNL") : codigo) + QLatin1Char(')');
    return t;
}

}  // namespace moneda_carta
