#pragma once

// The record kit's detail view: one screen class that every read-only view of a record
// configures.
//
// How a member configures it (see the activities and deductions for examples; its
// record's noun gives the texts, `rutaLista` and its family's header, record_familias.h):
// - `obtener` gives the reply; the record is under `envoltorio` when that is there and
//   not null, else the reply itself (record_replies::registro); a failed read toasts
//   `errorCargar` + the error and shows `noEncontrado`.
// - `cabecera`: TitleBar (a back arrow and `titulo` above the card, "Volver" under it)
//   or Cerrar (no title bar: a bold heading row with a close button "Cerrar").
// - `encabezado` + the id: the record's `id` ("Actividad #14"), or with
//   `encabezadoDeRuta` the route's id ("Deducción #5").
// - `filas`: label and value of each line. `filasEnNegrita` draws them as a
//   DetailCard (the label bold, "-" as the member's value gives it); otherwise as plain
//   "Label: value" lines.
// - `extra`: blocks added under the rows (the activity's "Descripción"); `debajo`:
//   blocks under the record's card (a card of lines of its own).
// - `accionesTitulo`: buttons at the right of the title bar (TitleBar), each called
//   with the view's id.
// - The back arrow, "Volver" and "Cerrar" go to `rutaLista`, or with `volverAtras` one
//   step back (to `rutaLista` when there is none).
// - the accounting frame's options: `anchoEtiqueta` (the labels' column, 140 or 180 px),
//   `dosPuntos` (off: the label without its colon), `sinEncabezado` (no heading line),
//   `registroDe` (how the record is taken from the reply), `volverSiFallaCarga` (a failed read toasts and goes to
//   `rutaLista`), `cargaPantallaCompleta` (while loading, the busy page stands in place
//   of the title bar too), `estiloVolver` ("outlined", or "primary": filled with a
//   back-arrow icon; empty: the plain button).
// - the human-resources options: `encabezadoDe` words the heading from the record (an
//   empty one hides it); `sinVolver` leaves out "Volver"; `anchoTarjeta` the card's
//   greatest width, centred.
// - A failed read shows its error in place of the record, with "Reintentar" (unless
//   `volverSiFallaCarga`); `textoFallo`: that page says it first ("No se pudo cargar el
//   CAI"), the error under it.

#include <functional>
#include <string>

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

struct RecordViewConfig {
    enum class Cabecera { TitleBar, Cerrar };
    struct Fila {
        QString etiqueta;
        std::function<QString(const Json&)> valor;
    };
    Cabecera cabecera = Cabecera::TitleBar;
    QString titulo;       // "Detalle de Actividad"
    QString encabezado;   // "Actividad #"
    double encabezadoPuntos = 0;  // the heading's size in points (22); 0: the kit's own
    bool encabezadoDeRuta = false;
    QString noEncontrado;
    QString errorCargar = QStringLiteral("Error al cargar: ");
    QString rutaLista;
    bool volverAtras = false;
    std::string envoltorio;
    QList<Fila> filas;
    bool filasEnNegrita = true;
    // Adds blocks to `column` (children of `owner`) for the record.
    std::function<void(QWidget* owner, QVBoxLayout* column, const Json& record)> extra;
    std::function<void(QWidget* owner, QVBoxLayout* column, const Json& record)> debajo;
    struct AccionTitulo {
        QString icono;   // "print"
        QString nombre;  // its tooltip and accessible name
        std::function<void(qint64 id)> accion;
    };
    QList<AccionTitulo> accionesTitulo;
    std::function<QCoro::Task<Json>(qint64 id)> obtener;

    int anchoEtiqueta = 0;
    bool dosPuntos = true;
    bool sinEncabezado = false;
    std::function<Json(const Json& reply)> registroDe;
    bool volverSiFallaCarga = false;
    bool cargaPantallaCompleta = false;
    QString estiloVolver;
    std::function<QString(const Json&)> encabezadoDe;
    bool sinVolver = false;
    int anchoTarjeta = 0;
    QString textoFallo;
    // No card of rows (no `filas`, no `extra`, `sinEncabezado`): only the blocks of `debajo`.
    bool sinTarjeta = false;
};

// Rows most views share.
namespace record_rows {
// The text at a dotted path ("cliente.nombre"), "-" for null or missing.
RecordViewConfig::Fila ruta(const QString& label, const char* path);
// The key's text form as received, empty for null or missing.
RecordViewConfig::Fila texto(const QString& label, const char* key);
// "Sí" or "No" by the active rule (record_values::activo) of the record's `key`.
RecordViewConfig::Fila siNo(const QString& label = QStringLiteral("Activo"), const char* key = "activo");
// The key's text form, "-" when missing, null or empty.
RecordViewConfig::Fila textoOGuion(const QString& label, const char* key);
}  // namespace record_rows

// Parts a member's own widgets below the rows (`debajo`) are built from.
namespace record_view_parts {
// A selectable value, named for the accessibility interface, its text also its description.
QLabel* valor(const QString& text, const QString& name, QWidget* parent);
// A bold caption ("Descripción", "Notas") and the text under it: a selectable `valor`
// named by the caption, wrapped, its object name `objeto`.
void parrafo(QWidget* owner, QVBoxLayout* column, const QString& titulo, const QString& texto, const QString& objeto);
// One line of a record's lines card, as shown: the product, "x3", the price and the amount.
struct LineaVista {
    QString producto, cantidad, precio, subtotal;
};
// The card of a record's lines ("detalles", at most 900 px wide): `heading` first, then
// "Sin detalles" or one row per line, the product taking three shares of the width.
void tarjetaLineas(QWidget* owner, QVBoxLayout* column, QLabel* heading, const QList<LineaVista>& lineas);
}  // namespace record_view_parts

class RecordViewScreen : public QWidget {
    Q_OBJECT
public:
    RecordViewScreen(RecordViewConfig config, qint64 id, QWidget* parent = nullptr);
    ~RecordViewScreen() override;

    bool isLoading() const { return loading_; }
    bool hasRecord() const { return !record_.is_null(); }
    const Json& record() const { return record_; }
    QString heading() const;
    // "Label: value" of each row, in order.
    QStringList lines() const;
    RecordPages* pages() const { return pages_; }
    QLabel* notFoundLabel() const;
    QToolButton* backButton() const { return back_; }    // TitleBar: the arrow; Cerrar: the close button
    QPushButton* volverButton() const { return volver_; }  // TitleBar only
    // The failed read's page and its button.
    QLabel* loadErrorLabel() const { return loadError_; }
    QPushButton* retryButton() const { return retry_; }
    const QList<QToolButton*>& titleActions() const { return titleActions_; }
    QWidget* errorPage() const { return errorPage_; }
    // The heading, and the value label of the row at `index` of `filas`.
    QLabel* headingLabel() const { return heading_; }
    QLabel* valueLabel(int index) const { return values_.value(index).second; }

private:
    QCoro::Task<void> cargar();
    void showRecord(const Json& record);
    void leave();
    void applyAccountingLayout();
    void showTitleBar(bool shown);

    RecordViewConfig config_;
    QLabel* titleLabel_ = nullptr;
    QWidget* errorPage_ = nullptr;
    QLabel* loadError_ = nullptr;
    QPushButton* retry_ = nullptr;
    void makeRetryPage();
    QList<QLabel*> labels_;
    qint64 id_;
    bool loading_ = true;
    Json record_;
    RecordPages* pages_;
    QWidget* recordPage_ = nullptr;
    QLabel* heading_ = nullptr;
    QList<QPair<QString, QLabel*>> values_;
    QWidget* extraHost_ = nullptr;
    QWidget* belowHost_ = nullptr;
    QList<QToolButton*> titleActions_;
    QToolButton* back_ = nullptr;
    QPushButton* volver_ = nullptr;
};
