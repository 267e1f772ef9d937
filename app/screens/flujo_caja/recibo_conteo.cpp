/*
 * Turns a money count into the lines of a cash receipt and the lines into PDF bytes. The check for
 * printable amounts and the line builder walk the same denomination list and take the same counts
 * above zero, so what is checked is what gets printed. The total comes from the count itself, not
 * from adding up the lines.
 */
#include "screens/flujo_caja/recibo_conteo.h"

#include <QLocale>

#include "core/formatters.h"
#include "documents/cents.h"

bool agregarLineasDenominacion(std::vector<ticket_caja::Linea>& out,
                               const std::vector<std::pair<QString, qint64>>& cantidades, bool billetes) {
    // Wrapped in a result only to use its lookup by denomination key; the 0.0 total is not read
    // here.
    const ContarDineroResult conteo{0.0, cantidades};
    bool alguno = false;
    // Walking the denominations, not the counts, fixes the printed order, and a count whose key is
    // not listed prints nothing.
    for (const Denominacion& d : denominaciones()) {
        if (d.billete != billetes) continue;
        const qint64 n = conteo.cantidad(d.clave);
        if (n <= 0) continue;
        out.push_back(ticket_caja::Linea::kv(
            QStringLiteral("L. %1 x %2:").arg(d.clave).arg(n),
            QStringLiteral("L. ") + Formatters::formatMoney(d.valor * static_cast<double>(n))));
        alguno = true;
    }
    return alguno;
}

QString reciboConteoInimprimible(const ContarDineroResult& resultado) {
    bool imprimible = cents::toCents(resultado.total).has_value();
    for (const Denominacion& d : denominaciones()) {
        // Each product is checked apart from the total, since both are printed and either may be
        // out of range.
        const qint64 n = resultado.cantidad(d.clave);
        if (n > 0) imprimible = imprimible && cents::toCents(d.valor * static_cast<double>(n)).has_value();
    }
    if (imprimible) return {};
    return QStringLiteral("El conteo tiene un monto fuera de rango; no se puede imprimir el recibo");
}

std::vector<ticket_caja::Linea> lineasReciboConteo(const ContarDineroResult& resultado, const QString& usuario,
                                                   const QDateTime& ahora) {
    using ticket_caja::Linea;
    std::vector<Linea> out;
    out.push_back(Linea::text(QStringLiteral("CONTEO DE EFECTIVO"), true));
    if (!usuario.trimmed().isEmpty()) out.push_back(Linea::text(QStringLiteral("Usuario: ") + usuario.trimmed()));
    // The C locale keeps the digits and the AM/PM mark the same whatever the system language:
    // seven past three in the afternoon ends in "03:07 PM".
    out.push_back(Linea::text(QLocale::c().toString(ahora, QStringLiteral("dd/MM/yyyy hh:mm AP"))));
    out.push_back(Linea::divider());
    out.push_back(Linea::text(QStringLiteral("BILLETES"), true));
    // The false return tells an empty section apart, so its heading never stands alone.
    if (!agregarLineasDenominacion(out, resultado.cantidades, true)) out.push_back(Linea::text(QStringLiteral("Billetes: (sin conteo)")));
    out.push_back(Linea::divider());
    out.push_back(Linea::text(QStringLiteral("MONEDAS"), true));
    if (!agregarLineasDenominacion(out, resultado.cantidades, false)) out.push_back(Linea::text(QStringLiteral("Monedas: (sin conteo)")));
    out.push_back(Linea::divider());
    out.push_back(Linea::kv(QStringLiteral("TOTAL:"), QStringLiteral("L. ") + Formatters::formatMoney(resultado.total)));
    out.push_back(Linea::spacer());
    return out;
}

QByteArray pdfReciboConteo(const std::vector<ticket_caja::Linea>& lineas) {
    ticket_caja::Opciones o;
    o.valoresNegrita = true;
    o.textoRecortado = true;
    return ticket_caja::escribirPdf(lineas, o);
}
