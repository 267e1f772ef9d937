/*
 * Turns a currency map into its symbol, its labels and the terms for writing amounts in it. The
 * label functions build on the name and add the code or symbol, plus a mark for the default
 * currency. terminos gathers the symbol, exchange factor and lower-case singular and plural,
 * deriving the plural by Spanish rules when none is stored.
 */
#include "documents/moneda_carta.h"

#include <cmath>

#include "core/record_values.h"
#include "documents/document_values.h"
#include "documents/factura_documento.h"

namespace moneda_carta {

bool esPredeterminada(const Json& moneda) {
    return record_values::banderaPredeterminada(docval::at(moneda, "es_predeterminada"));
}

// A missing rate or unreadable text gives the neutral rate 1, and the text "24.5" gives 24.5. A
// stored number passes unchanged, 0 included.
double parseTasa(const Json& tasa) {
    if (tasa.is_null()) return 1;
    if (tasa.is_number()) return tasa.get<double>();
    bool ok = false;
    const double v = docval::textOf(tasa).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 1;
}

QString simbolo(const Json& moneda) {
    const QString s = moneda.is_object() ? docval::textOf(docval::at(moneda, "simbolo")) : QString();
    return s.isEmpty() ? QStringLiteral("L.") : s;
}

// Gives "Dólar (USD)", or just the name without a code. A null name becomes "-", but an empty one
// stays empty.
QString etiquetaPdf(const Json& moneda) {
    if (!moneda.is_object()) return QStringLiteral("-");
    const Json& nombre = docval::at(moneda, "nombre");
    QString label = nombre.is_null() ? QStringLiteral("-") : docval::textOf(nombre);
    const QString codigo = docval::textOf(docval::at(moneda, "codigo"));
    if (!codigo.isEmpty()) label += QStringLiteral(" (") + codigo + QLatin1Char(')');
    return label;
}

QString etiquetaVista(const Json& moneda) {
    QString label = etiquetaPdf(moneda);
    if (moneda.is_object() && esPredeterminada(moneda)) label += QStringLiteral(" — Predeterminada");
    return label;
}

// Shows the symbol instead of the code, as in "Dólar ($)", and gives an empty text rather than "-"
// when there is no map.
QString etiquetaEditor(const Json& moneda) {
    if (!moneda.is_object()) return QString();
    QString label = docval::textOf(docval::at(moneda, "nombre"));
    const QString s = docval::textOf(docval::at(moneda, "simbolo"));
    if (!s.isEmpty()) label += QStringLiteral(" (") + s + QLatin1Char(')');
    if (esPredeterminada(moneda)) label += QStringLiteral(" — Predeterminada");
    return label;
}

namespace {

bool monedaEsVocal(QChar c) { return QStringLiteral("aeiouáéíóú").contains(c.toLower()); }

// A Spanish noun's plural: a vowel takes "s" ("lempira", "euro"), "z" becomes "ces", any
// other consonant takes "es" ("dólar" → "dólares"), dropping the stress mark a final
// "-ón"/"-én" no longer needs ("colón" → "colones").
QString monedaPlural(const QString& singular) {
    if (singular.isEmpty()) return singular;
    const QChar last = singular.back();
    if (monedaEsVocal(last)) return singular + QLatin1Char('s');
    if (last == QLatin1Char('z')) return singular.chopped(1) + QStringLiteral("ces");
    QString stem = singular;
    if (stem.size() >= 2 && (last == QLatin1Char('n') || last == QLatin1Char('s'))) {
        // Both strings list the vowels in the same order, so the index found in one picks the
        // unstressed letter in the other.
        static const QString acentos = QStringLiteral("áéíóú"), llanas = QStringLiteral("aeiou");
        const qsizetype k = acentos.indexOf(stem[stem.size() - 2]);
        if (k >= 0) stem[stem.size() - 2] = llanas[k];
    }
    return stem + QStringLiteral("es");
}

// The singular of a name given in the plural ("Dólares" → "dólar", "Lempiras" →
// "lempira", "Colones" → "colón"); a singular name stays as it is.
QString monedaSingular(const QString& nombre) {
    // Expects lower case, as terminos passes it. The longer endings must be tested before "es" and
    // "s": otherwise "colones" would lose only "es" and become "colon" without its accent. The
    // size checks keep a bare ending from being cut to nothing.
    const QString n = nombre;
    if (n.endsWith(QLatin1String("ces")) && n.size() > 3) return n.chopped(3) + QLatin1Char('z');
    if (n.endsWith(QLatin1String("ones")) && n.size() > 4) return n.chopped(4) + QStringLiteral("ón");
    if (n.endsWith(QLatin1String("es")) && n.size() > 2 && !monedaEsVocal(n[n.size() - 3])) return n.chopped(2);
    if (n.endsWith(QLatin1Char('s')) && n.size() > 1) return n.chopped(1);
    return n;
}

}  // namespace

// Prints the amount as given; `factor` is not applied here.
QString Terminos::money(double amount) const {
    return simbolo + QLatin1Char(' ') + FacturaDocumento::_fmtMoney(amount);
}

Terminos terminos(const Json& moneda, double tasaBase) {
    Terminos t;
    if (!moneda.is_object()) return t;
    const QString simbolo = docval::textOf(docval::at(moneda, "simbolo"));
    if (!simbolo.isEmpty()) t.simbolo = simbolo;
    const double tasa = parseTasa(docval::at(moneda, "tasa_cambio"));
    // A rate of 25 over a base of 1 gives 25, and 1 over 25 gives 0.04. A zero base would divide
    // by zero, so it gives 1.
    t.factor = tasaBase == 0 ? 1 : tasa / tasaBase;
    const QString nombre = docval::textOf(docval::at(moneda, "nombre"));
    const QString plural = docval::textOf(docval::at(moneda, "nombre_plural"));
    // The words run inside a sentence: "un dólar", "dos dólares", "veintiún lempiras".
    if (!nombre.isEmpty()) t.singular = monedaSingular(nombre.trimmed().toLower());
    // A stored plural wins. Otherwise it is built from the singular, not from the raw name,
    // because "dólares" pluralised again would give "dólareses".
    if (!plural.isEmpty()) t.plural = plural.trimmed().toLower();
    else if (!nombre.isEmpty()) t.plural = monedaPlural(t.singular);
    const QString codigo = docval::textOf(docval::at(moneda, "codigo"));
    t.etiqueta = (nombre.isEmpty() ? QStringLiteral("Lempira") : nombre) + QStringLiteral(" (") +
                 (codigo.isEmpty() ? QStringLiteral("HNL") : codigo) + QLatin1Char(')');
    return t;
}

}  // namespace moneda_carta
