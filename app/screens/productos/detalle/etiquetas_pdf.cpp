/*
 * Turns a product record into a PDF of repeated labels in three steps. prepararEtiqueta makes the
 * pictures and the barcode, distribuir places those present in millimetres, and the synchronous
 * buildEtiquetaPdf converts the places to pixels and paints the same page as often as asked. The
 * coroutine of the same name first obtains the logo, through a cache shared by the whole process,
 * and then runs these steps. An item that could not be made stays an empty optional, and the later
 * steps pass over it.
 */
#include "screens/productos/detalle/etiquetas_pdf.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include "printing/pdf_page_size.h"
#include "utils/logo_download.h"

namespace etiquetas {

namespace {

// The resolution the label is painted at: QPdfWriter's own.
constexpr int kEtiquetaDpi = 1200;

// A missing field and a JSON null both read as empty text. A float without point or exponent gets
// ".0", so 12.0 reads "12.0" while the integer 12 reads "12"; arrays and objects come out as their
// JSON text.
QString texto(const Json* v) {
    if (!v || v->is_null()) return QString();
    if (v->is_string()) return QString::fromStdString(v->get<std::string>());
    if (v->is_number_integer()) return QString::number(v->get<long long>());
    if (v->is_number_float()) {
        const double d = v->get<double>();
        QString t = QString::number(d, 'g', 17);
        if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e'))) t += QStringLiteral(".0");
        return t;
    }
    if (v->is_boolean()) return v->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromStdString(v->dump());
}

// Gives null for a missing key as well as for a value that is no object, which texto() accepts, so
// calls can be nested unchecked. The pointer looks into `obj` and lasts no longer than it does.
const Json* campoEtiqueta(const Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Sized in pixels, so the wrapping widths, also in pixels, do not depend on the screen's
// resolution. Qt refuses a pixel size of 0 or less, hence the minimum of 1.
QFont fuente(double px) {
    QFont f = QGuiApplication::font();
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setBold(true);
    return f;
}

// A raster picture of the laid-out lines, made a PNG and decoded again: the document
// embeds exactly what the encoder produced, and a failed encoding gives no picture.
std::optional<QImage> pintar(const QStringList& lineas, const QFont& font) {
    const QFontMetricsF fm(font);
    double ancho = 0;
    for (const QString& l : lineas) ancho = std::max(ancho, fm.horizontalAdvance(l));
    const double alto = fm.height() * lineas.size();
    // Lines that are all empty have no width, and an image without width could not be painted on.
    if (ancho <= 0 || alto <= 0) return std::nullopt;
    QImage lienzo(int(std::ceil(ancho)), int(std::ceil(alto)), QImage::Format_ARGB32_Premultiplied);
    lienzo.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter p(&lienzo);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(Qt::black);
        p.setFont(font);
        // drawText places the baseline at y, so the first line starts one ascent down; starting at
        // 0 would cut off its upper part.
        double y = fm.ascent();
        for (const QString& l : lineas) {
            p.drawText(QPointF(0, y), l);
            y += fm.height();
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !lienzo.save(&buffer, "PNG")) return std::nullopt;
    QImage decodificada;
    if (!decodificada.loadFromData(png, "PNG")) return std::nullopt;
    return decodificada;
}

// An inch is 25.4 mm: at 1200 dpi the 38 mm page is about 1795.3 px wide.
double mmAPx(double mm, int dpi) { return mm * dpi / 25.4; }

// The picture scaled to fit the box (keeping its aspect ratio), placed by `align`.
QRectF ajustar(const QSizeF& imagen, const QRectF& caja, Qt::Alignment align) {
    if (imagen.isEmpty()) return {};
    // The smaller ratio wins, so neither side leaves the box: a 100 x 20 picture in a 34.5 x 2.5
    // box has ratios 0.345 and 0.125 and becomes 12.5 x 2.5. `align` acts only sideways;
    // vertically the picture is centred.
    const double escala = std::min(caja.width() / imagen.width(), caja.height() / imagen.height());
    const QSizeF s(imagen.width() * escala, imagen.height() * escala);
    double x = caja.left();
    if (align & Qt::AlignHCenter) x = caja.left() + (caja.width() - s.width()) / 2;
    else if (align & Qt::AlignRight) x = caja.right() - s.width();
    const double y = caja.top() + (caja.height() - s.height()) / 2;
    return QRectF(QPointF(x, y), s);
}

QHash<QString, QByteArray>& logoCache() {
    static QHash<QString, QByteArray> cache;
    return cache;
}

}  // namespace

QSizeF paginaPuntos() { return QSizeF(kPaginaAnchoMm * kPointsPerMm, kPaginaAltoMm * kPointsPerMm); }

int cantidadEtiquetas(const QString& t) {
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    if (!ok || n < 1) {
        // A huge number that overflows int is still "more than 500".
        bool okLong = false;
        // Zero, negative and non-numeric texts reach this point too, but are not above the maximum
        // and end as 1.
        const qlonglong big = t.trimmed().toLongLong(&okLong);
        if (okLong && big > kMaxEtiquetas) return kMaxEtiquetas;
        return 1;
    }
    return std::min(n, kMaxEtiquetas);
}

QString datosCodigoBarras(const Json& codigoBarra) {
    static const QRegularExpression espacios(QStringLiteral("\\s+"));
    QString t = texto(&codigoBarra);
    t.remove(espacios);
    return t;
}

// Neither trims nor wraps, so the code under the bars stays whole on one line.
std::optional<QImage> renderTextImage(const QString& t, double tamanoPx) {
    if (t.isEmpty()) return std::nullopt;
    return pintar({t}, fuente(tamanoPx));
}

std::optional<TextoImagen> renderTextImageWrapped(const QString& original, int maxLineas, double tamanoPx,
                                                  double anchoMaximo) {
    QString t = original.trimmed();
    if (t.isEmpty() || maxLineas < 1) return std::nullopt;
    t.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
    // QTextLayout breaks at a line separator, not at a newline character.
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFont font = fuente(tamanoPx);
    const QFontMetricsF fm(font);

    QTextLayout layout(t, font);
    QTextOption opcion;
    // Breaks between words where it can, and inside a word too long for a line.
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcion);
    QStringList lineas;
    // Where the last line starts and ends in `t`: the end tells whether text was left over, the
    // start where the shortened line begins.
    int finUltima = 0;
    int inicioUltima = 0;
    layout.beginLayout();
    while (lineas.size() < maxLineas) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width must be set before the line is asked for its start and length, because setting
        // it is what lays the line out.
        line.setLineWidth(anchoMaximo);
        inicioUltima = line.textStart();
        finUltima = line.textStart() + line.textLength();
        QString texto = t.mid(line.textStart(), line.textLength());
        texto.remove(QChar::LineSeparator);
        lineas.append(texto.trimmed());
    }
    layout.endLayout();
    if (lineas.isEmpty()) return std::nullopt;

    // What did not fit is cut at the last line with an ellipsis.
    if (finUltima < t.size()) {
        // Takes the text from the start of the last line to the very end, so the ellipsis falls as
        // late as the width allows. Separators become blanks to keep words of different lines
        // apart.
        QString resto = t.mid(inicioUltima);
        resto.replace(QChar::LineSeparator, QLatin1Char(' '));
        QString cortada = fm.elidedText(resto, Qt::ElideRight, anchoMaximo);
        // Happens after a forced break: with one line allowed, "Azul" and "Rojo" on separate lines
        // join to "Azul Rojo", which may fit uncut. The result is then "Azul…", shortened further
        // if the ellipsis does not fit.
        if (!cortada.endsWith(QChar(0x2026))) {
            // The last line itself fitted: the cut falls after it.
            cortada = lineas.last();
            while (!cortada.isEmpty() && fm.horizontalAdvance(cortada + QChar(0x2026)) > anchoMaximo) cortada.chop(1);
            cortada += QChar(0x2026);
        }
        lineas.last() = cortada;
    } else {
        for (QString& l : lineas) {
            // The layout chose the breaks, but `fm` measures the finished line, so a line it finds
            // too wide is still shortened.
            if (fm.horizontalAdvance(l) > anchoMaximo) l = fm.elidedText(l, Qt::ElideRight, anchoMaximo);
        }
    }
    auto imagen = pintar(lineas, font);
    if (!imagen) return std::nullopt;
    return TextoImagen{*imagen, int(lineas.size())};
}

Etiqueta prepararEtiqueta(const Json& producto, const QByteArray& logo) {
    Etiqueta e;
    if (!logo.isEmpty()) {
        QImage img;
        if (img.loadFromData(logo) && !img.isNull()) e.logo = img;
    }
    const Json* codigo = campoEtiqueta(producto, "codigo_barra");
    e.codigo = codigo ? datosCodigoBarras(*codigo) : QString();
    // The last two numbers are the font size and the wrapping width in pixels. They settle where
    // lines break; the printed size comes from distribuir(), which scales the picture into its
    // box.
    e.nombre = renderTextImageWrapped(texto(campoEtiqueta(producto, "nombre")), 2, 16, 552);
    if (auto d = renderTextImageWrapped(texto(campoEtiqueta(producto, "descripcion")), 1, 14, 276)) e.descripcion = d->imagen;
    const Json* marca = campoEtiqueta(producto, "marca");
    if (marca && marca->is_object()) {
        if (auto m = renderTextImageWrapped(texto(campoEtiqueta(*marca, "nombre")), 1, 14, 276)) e.marca = m->imagen;
    }
    // Without a code there are no bars, no digits and no error. With a code that cannot be encoded
    // the digits are still made, and errorBarras says why the bars are missing.
    if (!e.codigo.isEmpty()) {
        e.digitos = renderTextImage(e.codigo, 14);
        QString error;
        e.barras = encodeCode128(e.codigo, &error);
        if (!e.barras) e.errorBarras = error;
    }
    return e;
}

// `y` moves down by the height of each row present, so a missing item lets those below move up.
// The fullest label ends at 2 + 4.5 + 6 + 2.5 + 6 + 2.5 = 23.5 mm, within the 24.5 mm that the
// bottom margin leaves; a taller row must keep to that.
Distribucion distribuir(const Etiqueta& e) {
    Distribucion d;
    const double x0 = kMargenIzquierdoMm;
    const double w = kContenidoAnchoMm;
    double y = kMargenSuperiorMm;

    if (e.logo || e.marca) {
        const double altoFila = e.logo ? 4.5 : 4.0;
        double anchoLogo = 0;
        if (e.logo) {
            const QSizeF s = e.logo->size();
            // The width the logo has at 4.5 mm high, at most half the row: 200 x 100 px gives 9
            // mm. The lower bound of 1 avoids a division by zero.
            anchoLogo = std::min(w / 2, 4.5 * s.width() / std::max(1.0, double(s.height())));
            d.logo = ajustar(s, QRectF(x0, y, anchoLogo, altoFila), Qt::AlignLeft);
        }
        if (e.marca) {
            // The brand gets what the logo leaves, less a 1 mm gap: beside a 9 mm logo, 34.5 - 10
            // = 24.5 mm, starting at x = 13.
            const double libre = w - (anchoLogo > 0 ? anchoLogo + 1.0 : 0);
            const QRectF caja(x0 + w - libre, y + (altoFila - 4.0) / 2, libre, 4.0);
            d.marca = ajustar(e.marca->size(), caja, Qt::AlignRight);
        }
        y += altoFila;
    }
    if (e.nombre) {
        const double alto = e.nombre->lineas >= 2 ? 6.0 : 4.0;
        d.nombre = ajustar(e.nombre->imagen.size(), QRectF(x0, y, w, alto), Qt::AlignLeft);
        y += alto;
    }
    if (e.descripcion) {
        d.descripcion = ajustar(e.descripcion->size(), QRectF(x0, y, w, 2.5), Qt::AlignLeft);
        y += 2.5;
    }
    if (!e.codigo.isEmpty()) {
        if (e.barras) d.barras = QRectF(x0, y, w, 6.0);
        // Advances even without a symbol, so the digits keep their place.
        y += 6.0;
        if (e.digitos) d.digitos = ajustar(e.digitos->size(), QRectF(x0, y, w, 2.5), Qt::AlignHCenter);
    }
    return d;
}

QByteArray buildEtiquetaPdf(const Etiqueta& e, int cantidad) {
    cantidad = std::clamp(cantidad, 1, kMaxEtiquetas);
    ExactPagesPdf pdf(kEtiquetaDpi);
    const Distribucion d = distribuir(e);
    auto px = [](const QRectF& mm) {
        return QRectF(mmAPx(mm.left(), kEtiquetaDpi), mmAPx(mm.top(), kEtiquetaDpi), mmAPx(mm.width(), kEtiquetaDpi),
                      mmAPx(mm.height(), kEtiquetaDpi));
    };
    for (int i = 0; i < cantidad; ++i) {
        // A page that cannot be started gives up the whole document: the caller gets empty bytes,
        // not a shorter PDF.
        if (!pdf.beginPage(paginaPuntos())) return QByteArray();
        QPainter& p = pdf.painter();
        // Paired with restore() below, so the shift and the render hint do not carry over to the
        // next page.
        p.save();
        p.translate(0, pdf.topShift());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The same QImage objects on every page: the writer stores each picture once.
        if (d.logo) p.drawImage(px(*d.logo), *e.logo);
        if (d.marca) p.drawImage(px(*d.marca), *e.marca);
        if (d.nombre) p.drawImage(px(*d.nombre), e.nombre->imagen);
        if (d.descripcion) p.drawImage(px(*d.descripcion), *e.descripcion);
        if (d.barras) {
            const QRectF caja = px(*d.barras);
            const QSizeF s = e.barras->size;
            // The symbol is stretched to fill its box, each direction with its own factor. All
            // bars share `sx`, so their widths keep their proportions, which is what a scanner
            // reads.
            const double sx = caja.width() / s.width();
            const double sy = caja.height() / s.height();
            for (const QRectF& bar : e.barras->bars)
                p.fillRect(QRectF(caja.left() + bar.left() * sx, caja.top() + bar.top() * sy, bar.width() * sx,
                                  bar.height() * sy),
                           Qt::black);
        }
        if (d.digitos) p.drawImage(px(*d.digitos), *e.digitos);
        p.restore();
    }
    return pdf.finish();
}

// `url` is taken by value because the coroutine still needs it after the download, when a caller's
// string might be gone.
QCoro::Task<QByteArray> descargarLogo(QString url) {
    auto cached = logoCache().constFind(url);
    if (cached != logoCache().constEnd()) co_return *cached;
    const QByteArray logo = co_await logo_download::descargarLogo(url);
    // Only a successful download is kept, so a failed one is tried again at the next call. The
    // cache is looked up afresh here, as it may have changed while this coroutine was suspended.
    if (!logo.isEmpty()) logoCache().insert(url, logo);
    co_return logo;
}

// An empty logo does not stop the document; the label is then laid out without it.
QCoro::Task<QByteArray> buildEtiquetaPdf(Json producto, QString logoUrl, int cantidad) {
    const QByteArray logo = co_await descargarLogo(logoUrl);
    co_return buildEtiquetaPdf(prepararEtiqueta(producto, logo), cantidad);
}

}  // namespace etiquetas
