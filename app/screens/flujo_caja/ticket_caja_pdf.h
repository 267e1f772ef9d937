#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

// The 75 mm cash ticket: one PDF page of typed lines in a monospaced face, its height
// estimated from the number of lines.
namespace ticket_caja {

enum class TipoLinea { text, kv, divider, spacer };

struct Linea {
    TipoLinea tipo = TipoLinea::text;
    QString texto;     // text lines
    QString etiqueta;  // kv lines
    QString valor;     // kv lines
    bool negrita = false;

    static Linea text(const QString& texto, bool negrita = false) { return {TipoLinea::text, texto, {}, {}, negrita}; }
    static Linea kv(const QString& etiqueta, const QString& valor) { return {TipoLinea::kv, {}, etiqueta, valor, false}; }
    static Linea divider() { return {TipoLinea::divider, {}, {}, {}, false}; }
    static Linea spacer() { return {TipoLinea::spacer, {}, {}, {}, false}; }
};

// The variants of one layout: the count receipt sets its values in bold and trims its
// text lines; the opening
// preview sets every line as sans-serif text, the lines equal to the first one in bold.
// (The blank after the last line needs no drawing: the page height is estimated.)
struct Opciones {
    bool valoresNegrita = false;
    bool textoRecortado = false;
    bool textoSans = false;
};

inline constexpr double kAnchoPt = 212.598;  // 75 mm
inline constexpr double kMargenPt = 11.339;  // 4 mm
inline constexpr double kColumnaValorPt = 73.701;  // 26 mm

// 18 pt a line plus 360, kept within [520, 1400].
double alturaEstimadaPt(int lineas);

// The whole document; empty bytes only when the PDF could not be painted.
QByteArray escribirPdf(const std::vector<Linea>& lineas, const Opciones& opciones = {});

}  // namespace ticket_caja
