/*
 * Builds the profit report from a JSON reply: gananciasCards turns the reply's figures into cards,
 * and buildGananciasPdf writes the title, the date range, those cards, two bulleted notes and a
 * footer into the document that carta_pdf::render supplies. The profit is printed as received. The
 * formula in the notes is fixed text, not a calculation made here, so it has to be kept in step
 * with how the reply's figure is produced.
 */
#include "printing/reportes/ganancias_pdf.h"
#include "core/honduras_clock.h"

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include "core/formatters.h"
#include "printing/carta_pdf.h"
#include "printing/print_pdf_smart.h"

namespace reportes_pdf {

namespace {

// Missing keys and replies that are no object yield the same static null, so the caller always has
// a value to convert. A found value is referenced inside `reply`, not copied.
const Json& ganAt(const Json& reply, const char* key) {
    static const Json none;
    if (!reply.is_object()) return none;
    const auto it = reply.find(key);
    return it == reply.end() ? none : *it;
}

// A line of 12-point text after a black round bullet.
void ganBullet(carta_pdf::BlockWriter& w, const QString& text) {
    PaintedObjects& objects = PaintedObjects::of(*w.cursor().document());
    const QFont font = reportFont(w.family(), 12);
    const double width = carta_pdf::kContentWidth;
    // Wraps to 16 points less than the full width, the indent at which the lines are painted
    // below. The object's height follows from the number of lines, so a longer note pushes down
    // what comes after it.
    const QStringList lines = wrapLines(text, font, objects.device(), width - 16, 4);
    const double lh = lineHeight(font, objects.device());
    objects.add(w, QSizeF(width, lines.size() * lh), [font, lines, lh](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // Centred on the first line, not on the whole block, so the bullet stays beside the start
        // of a wrapped note.
        p.drawEllipse(QPointF(r.left() + 5, r.top() + lh / 2), 2.5, 2.5);
        for (int i = 0; i < lines.size(); ++i) drawLine(p, font, Qt::black, r.left() + 16, r.top() + i * lh, lines[i]);
    });
}

}  // namespace

std::vector<Card> gananciasCards(const Json& reply, const QColor& accent) {
    auto money = [&](const char* key) { return Formatters::formatMoney(_toDouble(ganAt(reply, key))); };
    // Kept as a number because its sign chooses the colour: below zero is red, while a profit of
    // exactly zero is green.
    const double ganancia = _toDouble(ganAt(reply, "ganancia"));
    return {
        {QStringLiteral("Cantidad de ventas"), QString::number(_toInt(ganAt(reply, "cantidad_ventas"))), accent},
        {QStringLiteral("Total ventas (L.)"), money("total_ventas"), accent},
        {QStringLiteral("Ingresos (L.)"), money("ingresos_sin_saldo"), accent},
        {QStringLiteral("Pagos saldo excluidos (L.)"), money("pagos_saldo_excluidos"), kLabelGrey},
        {QStringLiteral("Total gastos (L.)"), money("total_gastos"), kGananciaRed},
        {QStringLiteral("Total compras (L.)"), money("total_compras"), kGananciaRed},
        {QStringLiteral("Total egresos (L.)"), money("total_egresos"), kGananciaRed},
        {QStringLiteral("Ganancia (L.)"), Formatters::formatMoney(ganancia), ganancia < 0 ? kGananciaRed : kGananciaGreen},
    };
}

QByteArray buildGananciasPdf(const Json& reply, const QDate& desde, const QDate& hasta, const Clock& now) {
    const QColor accent = loadSecondaryPdfColor();
    const std::vector<Card> list = gananciasCards(reply, accent);
    const QString family = reportFamily();
    const QDateTime generado = now ? now() : HondurasClock::nowUtc();
    return carta_pdf::render(
        [&](QTextDocument& doc) {
            const double width = carta_pdf::kContentWidth;
            carta_pdf::BlockWriter w(QTextCursor(&doc), width, family);
            w.line(QStringLiteral("Reporte: Ganancias"), reportStyle(16, true, accent));
            w.gap(4);
            w.line(QStringLiteral("Rango: ") + desde.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                       hasta.toString(QStringLiteral("dd/MM/yyyy")),
                   reportStyle(12));
            w.gap(10);
            cards(w, list, 170, 10, width);
            w.gap(14);
            sectionTitle(w, QStringLiteral("Cálculo"), accent);
            w.gap(6);
            ganBullet(w, QStringLiteral("Ganancia = Ingresos - (Gastos + Compras)."));
            ganBullet(w, QStringLiteral("Ingresos sin saldo excluye pagos cuyo método sea \"saldo\"."));
            pieGenerado(w, width, generado, desde, hasta);
        },
        family, carta_pdf::kMargin);
}

}  // namespace reportes_pdf
