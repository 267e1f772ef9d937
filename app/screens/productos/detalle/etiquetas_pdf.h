#pragma once

// Adhesive product labels: one 38 x 25 mm PDF page per label, each with the company's
// ticket logo, the brand, the name, the description and a Code128 symbol of the
// product code with the code under it. Every text is drawn as a picture (the pages
// hold no PDF text), and the pictures are made once per document and shared by all
// its pages.

#include <optional>

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <qcoro/qcorotask.h>

#include "printing/code128.h"
#include "core/json.h"

namespace etiquetas {

// Page format, in millimetres.
inline constexpr double kPaginaAnchoMm = 38.0;
inline constexpr double kPaginaAltoMm = 25.0;
inline constexpr double kMargenSuperiorMm = 2.0;
inline constexpr double kMargenInferiorMm = 0.5;
inline constexpr double kMargenIzquierdoMm = 3.0;
inline constexpr double kMargenDerechoMm = 0.5;
inline constexpr double kContenidoAnchoMm = kPaginaAnchoMm - kMargenIzquierdoMm - kMargenDerechoMm;  // 34.5
inline constexpr int kMaxEtiquetas = 500;

// The page size in PDF points (107.7165 x 70.8661).
QSizeF paginaPuntos();

// The label count typed by the user: trimmed and read as an integer; 1 when it is not
// one or is below 1, at most 500.
int cantidadEtiquetas(const QString& texto);

// The product code as the barcode carries it: the value's text with every run of white
// space (blanks, tabs, line breaks) removed; empty for null.
QString datosCodigoBarras(const Json& codigoBarra);

// A text drawn black on transparent, one pixel per logical pixel, in the default
// font's bold face. None for empty text or a zero-size layout.
struct TextoImagen {
    QImage imagen;
    int lineas = 0;
};
std::optional<QImage> renderTextImage(const QString& texto, double tamanoPx = 14);
// Trims first; at most `maxLineas` lines wrapped at `anchoMaximo` px; a cut text ends
// with "…".
std::optional<TextoImagen> renderTextImageWrapped(const QString& texto, int maxLineas, double tamanoPx,
                                                  double anchoMaximo);

// The items shared by all pages of one document.
struct Etiqueta {
    QString codigo;                       // barcode data
    std::optional<QImage> logo;
    std::optional<QImage> marca;
    std::optional<TextoImagen> nombre;
    std::optional<QImage> descripcion;
    std::optional<QImage> digitos;        // the code under the symbol
    std::optional<Code128Symbol> barras;  // none for an empty or unencodable code
    QString errorBarras;                  // why a non-empty code has no symbol
};

// Prepares the label of a product record (`codigo_barra`, `nombre`, `descripcion`,
// `nombre` of `marca`) with the logo's bytes (empty or undecodable: no logo).
Etiqueta prepararEtiqueta(const Json& producto, const QByteArray& logo = {});

// Where each item of a page goes, in millimetres from the page's top left corner.
struct Distribucion {
    std::optional<QRectF> logo, marca, nombre, descripcion, barras, digitos;
};
Distribucion distribuir(const Etiqueta& etiqueta);

// The document: `cantidad` identical pages (clamped to 1..500).
QByteArray buildEtiquetaPdf(const Etiqueta& etiqueta, int cantidad);

// The logo at `url` through a plain GET without the session's headers, kept for the
// rest of the run; empty when the URL does not begin with "http" or on any failure.
QCoro::Task<QByteArray> descargarLogo(QString url);

// Downloads the logo (when any), prepares the label and builds the document.
QCoro::Task<QByteArray> buildEtiquetaPdf(Json producto, QString logoUrl, int cantidad);

}  // namespace etiquetas
