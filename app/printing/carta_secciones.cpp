/*
 * Writes the sections that letter-size sale documents share into a QTextDocument through a
 * BlockWriter. cabeceraYDetalle sets the top of the page: it opens two columns, fills the left one
 * through leftBlock and the right one through the caller's `derecha`, then goes back to the full
 * width for `detalle`. The caller adds its own totals after that and finishes with closing. No
 * state is kept here between calls; each one writes on from where its writer stands, so the order
 * of calls is the order on paper. Amounts are printed as they are passed, so the caller converts
 * the currency first.
 */
#include "printing/carta_secciones.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>

#include "documents/document_values.h"
#include "documents/factura_documento.h"
#include "documents/numero_letras.h"

namespace carta_secciones {

using carta_pdf::BlockWriter;
using carta_pdf::Style;
using docval::at;
using docval::textOf;

namespace {

// Map parts of an address give their `name`, `nombre` or `direccion`, the first with text.
QString fcPick(const Json& value) {
    // An empty text is passed over like a missing one: {"name": "", "nombre": "Tela"} gives
    // "Tela". Text made only of blanks does count here and is dropped later by direccionCliente.
    if (value.is_null()) return QString();
    if (!value.is_object()) return textOf(value);
    for (const char* k : {"name", "nombre", "direccion"}) {
        const QString t = textOf(at(value, k));
        if (!t.isEmpty()) return t;
    }
    return QString();
}

}  // namespace

Style fcStyle(double size, bool bold, Qt::Alignment align, int maxLines) {
    Style s;
    s.size = size;
    s.bold = bold;
    s.align = align;
    s.maxLines = maxLines;
    return s;
}

// The line code: the line's own `codigo_barra`, else its product's.
QString codigoDetalle(const Json& detalle) {
    // Trimmed before the test, so a code of blanks on the line gives way to the product's.
    const QString own = textOf(at(detalle, "codigo_barra")).trimmed();
    if (!own.isEmpty()) return own;
    const Json& producto = at(detalle, "producto");
    if (producto.is_object()) return textOf(at(producto, "codigo_barra")).trimmed();
    return QString();
}


void logo(BlockWriter& w, QTextDocument& doc, const QByteArray& bytes, double width) {
    if (bytes.isEmpty()) return;
    // QImage finds the format from the bytes themselves and gives a null image when it cannot read
    // them. The width test also protects the division below.
    const QImage image = QImage::fromData(bytes);
    if (image.isNull() || image.width() <= 0) return;
    // The text refers to the picture by this name only, so the resource has to be in the same
    // document. The name is fixed: a second logo in one document would replace the first under it.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("carta-logo")), image);
    // The height follows from the proportions: 400 x 100 pixels at width 120 gives 120 * 100 / 400
    // = 30. `width` is a double, so the division keeps its fraction.
    w.image(QStringLiteral("carta-logo"), width, width * image.height() / image.width(), Qt::AlignLeft);
    w.gap(width > 120 ? 8 : 2);
}

void leftBlock(BlockWriter& w, QTextDocument& doc, const FacturaDocumento& fd, const QByteArray& logo, bool companyContact) {
    const Json& empresa = fd.empresa();
    const Json& venta = fd.venta();
    // The namespace is spelled out because the parameter `logo` hides the function of that name.
    if (fd.hasEmpresa()) carta_secciones::logo(w, doc, logo);
    const QString razon = textOf(at(empresa, "razon_social"));
    if (!razon.isEmpty()) w.line(razon, fcStyle(12, true));
    const QString rtn = textOf(at(empresa, "rtn"));
    if (!rtn.isEmpty()) w.line(QStringLiteral("RTN: ") + rtn, fcStyle(10));
    if (companyContact) {
        const QString dir = textOf(at(empresa, "direccion")).trimmed();
        if (!dir.isEmpty()) w.line(dir, fcStyle(10, false, Qt::AlignLeft, 3));
        const QString tel = textOf(at(empresa, "telefono")).trimmed();
        if (!tel.isEmpty()) w.line(QStringLiteral("Tel.: ") + tel, fcStyle(10));
    }
    const Json& sucursal = at(venta, "sucursal");
    // Both conditions must hold: the print options ask for the branch and the sale carries one.
    // Inside, each empty field drops its line together with its label.
    if (fd._showSucursalDatosEnTicket() && !sucursal.is_null()) {
        const QString nombre = textOf(at(sucursal, "nombre"));
        if (!nombre.isEmpty()) w.line(QStringLiteral("Sucursal: ") + nombre, fcStyle(10));
        const QString sdir = textOf(at(sucursal, "direccion"));
        if (!sdir.isEmpty()) w.line(sdir, fcStyle(10, false, Qt::AlignLeft, 3));
        const QString stel = textOf(at(sucursal, "telefono"));
        if (!stel.isEmpty()) w.line(QStringLiteral("Tel.: ") + stel, fcStyle(10));
    }
    w.gap(5);
    const Json& cliente = at(venta, "cliente");
    w.line(QStringLiteral("Datos del cliente"), fcStyle(12, true));
    // Unlike the company's fields, these three labels are printed even without a value, so the
    // block keeps its shape; only the address line goes away when empty.
    w.line(QStringLiteral("Nombre: ") + textOf(at(cliente, "nombre")), fcStyle(10));
    w.line(QStringLiteral("RTN: ") + textOf(at(cliente, "rtn")), fcStyle(10));
    w.line(QStringLiteral("Teléfono: ") + textOf(at(cliente, "telefono")), fcStyle(10));
    const QString cdir = direccionCliente(cliente);
    if (!cdir.isEmpty()) w.line(QStringLiteral("Dirección: ") + cdir, fcStyle(10, false, Qt::AlignLeft, 2));
}

QString direccionCliente(const Json& cliente) {
    if (!cliente.is_object()) return QString();
    const Json& list = at(cliente, "direcciones");
    // Points into `cliente`, so no entry is copied; it is used only within this call.
    const Json* entry = nullptr;
    if (list.is_array() && !list.empty()) {
        for (const Json& d : list) {
            if (!d.is_object()) continue;
            const Json& flag = at(d, "predeterminada");
            // The default flag may come as a JSON true or as a value whose text is "1". The first
            // entry flagged either way wins, and later ones are not looked at.
            if ((flag.is_boolean() && flag.get<bool>()) || textOf(flag) == QLatin1String("1")) {
                entry = &d;
                break;
            }
        }
        // With no flagged entry the first one stands in, provided it is an object; otherwise
        // `entry` stays null and the customer's own `direccion` is used.
        if (!entry && list.front().is_object()) entry = &list.front();
    }
    if (entry) {
        QStringList parts;
        for (const char* k : {"direccion", "ciudad", "departamento", "pais"}) {
            // Each part may be plain text or a map, which fcPick resolves. `direccion` "Col.
            // Centro", `ciudad` {"nombre": "La Ceiba"} and no other parts give "Col. Centro, La
            // Ceiba".
            const QString p = fcPick(at(*entry, k));
            if (!p.trimmed().isEmpty()) parts << p;
        }
        // An entry whose parts are all blank does not end the search: control falls through to the
        // customer's `direccion`.
        if (!parts.isEmpty()) return parts.join(QStringLiteral(", ")).trimmed();
    }
    return textOf(at(cliente, "direccion")).trimmed();
}

void vendedorCajero(BlockWriter& w, const Json& venta) {
    const Json& vendedor = at(venta, "vendedor");
    const Json& usuario = at(venta, "usuario");
    // One gap serves both lines, and a sale with neither person leaves no blank space.
    if (!vendedor.is_null() || !usuario.is_null()) w.gap(5);
    if (!vendedor.is_null())
        w.line(QStringLiteral("Vendedor: ") + textOf(at(vendedor, "name")), fcStyle(10, false, Qt::AlignRight, 1));
    if (!usuario.is_null())
        w.line(QStringLiteral("Cajero: ") + textOf(at(usuario, "name")), fcStyle(10, false, Qt::AlignRight, 1));
}

// No currency factor is applied to this sum; buildPdf of the letter quotation multiplies it before
// handing it to closing.
double ahorroProductos(const FacturaDocumento& fd) {
    double s = 0;
    for (const Json& d : fd.detalles())
        if (!FacturaDocumento::isEnvioLocal(d)) s += FacturaDocumento::_ahorroLinea(d);
    return s;
}

void closing(BlockWriter& w, double total, const moneda_carta::Terminos& t, double ahorro) {
    w.gap(5);
    w.line(QStringLiteral("Total en letras:"), fcStyle(carta_pdf::kDefaultSize));
    Style words = fcStyle(carta_pdf::kDefaultSize);
    words.italic = true;
    w.line(NumeroALetras::numeroALetras(total, t.plural, t.singular), words);
    // The threshold keeps a tiny remainder of floating-point sums, such as 0.0004, and zero or
    // negative savings from printing a line.
    if (ahorro > 0.001) {
        w.gap(4);
        w.line(QStringLiteral("SU AHORRO: ") + t.money(ahorro),
               fcStyle(14, true));
    }
}

void cabeceraYDetalle(BlockWriter& w, QTextDocument& doc, const FacturaDocumento& fd, const QByteArray& logoBytes,
                      bool companyContact, const std::function<void(BlockWriter&)>& derecha,
                      const std::function<void(BlockWriter&)>& detalle) {
    // The two columns and the 10 points between them add up to the content width: for 500 they are
    // 300 + 10 + 190. A wider gap has to come off one of the columns.
    const double leftWidth = carta_pdf::kContentWidth * 0.6;
    const double rightWidth = carta_pdf::kContentWidth * 0.4 - 10;
    auto [left, right] = carta_pdf::insertColumns(w, leftWidth, 10, rightWidth);
    // Each column gets a writer of its own with that column's width, while the family is taken
    // from `w` so the whole page uses one face. `w` itself then carries on at full width.
    BlockWriter lw(left, leftWidth, w.family());
    leftBlock(lw, doc, fd, logoBytes, companyContact);
    BlockWriter rw(right, rightWidth, w.family());
    derecha(rw);

    w.gap(10);
    w.line(QStringLiteral("Detalle de productos"), fcStyle(12, true));
    w.gap(3);
    detalle(w);
    w.gap(10);
}

std::vector<carta_pdf::Column> columnasDetalle(bool codigo, bool titulosAlCentro) {
    auto titulo = [titulosAlCentro](Qt::Alignment a) { return titulosAlCentro ? Qt::AlignHCenter : a; };
    // 185 is the sum of the fixed columns below, 40 + 70 + 75, and 50 is the code column. For a
    // content width of 500 the product gets 315, or 265 with codes. Changing a fixed width means
    // changing this sum too, or the table no longer fills the line exactly.
    const double productoWidth = carta_pdf::kContentWidth - 185 - (codigo ? 50 : 0);
    std::vector<carta_pdf::Column> cols;
    // Callers build their rows in this same order, so the code comes first when shown and moves
    // "Producto" from index 0 to index 1.
    if (codigo) cols.push_back({QStringLiteral("Código"), 50, Qt::AlignLeft, titulo(Qt::AlignLeft)});
    cols.push_back({QStringLiteral("Producto"), productoWidth, Qt::AlignLeft, titulo(Qt::AlignLeft)});
    cols.push_back({QStringLiteral("Cant"), 40, Qt::AlignHCenter, Qt::AlignHCenter});
    cols.push_back({QStringLiteral("Precio"), 70, Qt::AlignRight, titulo(Qt::AlignRight)});
    cols.push_back({QStringLiteral("Total"), 75, Qt::AlignRight, titulo(Qt::AlignRight)});
    return cols;
}

}  // namespace carta_secciones
