/*
 * Shows a sale's payments and supplies from a PagoCardVista and turns presses into signals,
 * holding no payment data of its own. The constructor builds the fixed widgets and wires them;
 * mostrar() then writes a whole view into them, using actualizarFilas() to fit both row lists to
 * the data. A delete press leaves the rows as they are until mostrar() is called with a new list.
 * The row signals carry a position, so a receiver must read it against the vectors last handed to
 * mostrar().
 */
#include "screens/ventas/editor/pago_card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/ventas_registro/pago_partes.h"
#include "utils/theme_style.h"
#include "widgets/material_icons.h"
#include "widgets/styled_frame.h"


// Leaves both row boxes empty and the date button and sums without text; they get their content
// from the first mostrar().
PagoCard::PagoCard(QWidget* parent) : QFrame(parent) {
    setFrameLook(this, QStringLiteral("PagoCard"), outlinedLook(10, QStringLiteral("#E0E0E0")));
    auto* col = new QVBoxLayout(this);

    auto* condRow = new QHBoxLayout();
    auto* condLabel = pago_partes::etiqueta(QStringLiteral("Condición de pago"), this);
    condRow->addWidget(condLabel, 1);
    condicion_ = new QComboBox(this);
    condicion_->setAccessibleName(QStringLiteral("Condición de pago"));
    condicion_->setFixedWidth(200);
    condicion_->addItem(QStringLiteral("Contado"), QStringLiteral("Contado"));
    // The shown text has an accent and the item data has none. The data is what condicionElegida()
    // sends and mostrar() compares with, so keep it unaccented. The order counts too: mostrar()
    // selects Contado as index 0 and Crédito as index 1.
    condicion_->addItem(QStringLiteral("Crédito"), QStringLiteral("Credito"));
    condLabel->setBuddy(condicion_);
    condRow->addWidget(condicion_);
    col->addLayout(condRow);

    // A widget of its own, not a bare layout, so that mostrar() can hide both date buttons with
    // one call.
    fechaRow_ = new QWidget(this);
    auto* fr = new QHBoxLayout(fechaRow_);
    fr->setContentsMargins(0, 0, 0, 0);
    fecha_ = new QPushButton(MaterialIcons::icon(QStringLiteral("calendar_today"), themeIconColor()), QString(), fechaRow_);
    // Inside a QDialog a push button is auto-default, and Enter in a field could press it. The
    // card's other push buttons turn this off as well.
    fecha_->setAutoDefault(false);
    quitarFecha_ = new QToolButton(fechaRow_);
    quitarFecha_->setIcon(MaterialIcons::icon(QStringLiteral("close"), themeIconColor()));
    quitarFecha_->setToolTip(QStringLiteral("Quitar vencimiento"));
    quitarFecha_->setAccessibleName(QStringLiteral("Quitar vencimiento"));
    fr->addWidget(fecha_, 1);
    fr->addWidget(quitarFecha_);
    col->addWidget(fechaRow_);

    auto* pagosRow = new QHBoxLayout();
    pagosRow->addWidget(pago_partes::etiqueta(QStringLiteral("Pagos"), this), 1);
    agregarPago_ = new QPushButton(QStringLiteral("Agregar forma de pago"), this);
    agregarPago_->setAccessibleName(QStringLiteral("Agregar forma de pago"));
    agregarPago_->setFlat(true);
    agregarPago_->setAutoDefault(false);
    pagosRow->addWidget(agregarPago_);
    col->addLayout(pagosRow);
    sinPagos_ = new QLabel(QStringLiteral("Sin pagos registrados"), this);
    sinPagos_->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    col->addWidget(sinPagos_);
    pagosBox_ = new QVBoxLayout();
    col->addLayout(pagosBox_);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    col->addWidget(line);
    auto* sums = new QHBoxLayout();
    totalPagado_ = new QLabel(this);
    faltante_ = new QLabel(this);
    faltante_->setStyleSheet(QStringLiteral("color: #C62828;"));
    sums->addWidget(totalPagado_);
    sums->addStretch();
    sums->addWidget(faltante_);
    col->addLayout(sums);

    agregarInsumos_ = new QPushButton(MaterialIcons::icon(QStringLiteral("local_grocery_store"), QColor(Qt::white)),
                                      QStringLiteral("Agregar Insumos a la Venta"), this);
    agregarInsumos_->setAccessibleName(QStringLiteral("Agregar Insumos a la Venta"));
    agregarInsumos_->setAutoDefault(false);
    agregarInsumos_->setMinimumHeight(36);
    agregarInsumos_->setStyleSheet(QStringLiteral("QPushButton { background: #00897B; color: white; border-radius: 8px; }"));
    col->addWidget(agregarInsumos_);
    insumosHeading_ = pago_partes::etiqueta(QStringLiteral("Insumos entregados"), this);
    col->addWidget(insumosHeading_);
    insumosBox_ = new QVBoxLayout();
    col->addLayout(insumosBox_);

    // activated fires on a user's choice, not on setCurrentIndex(). Choosing the second entry
    // sends "Credito"; an index below 0 or an entry without data falls back to "Contado".
    connect(condicion_, &QComboBox::activated, this, [this](int i) {
        if (syncing_) return;
        const QString v = i >= 0 ? condicion_->itemData(i).toString() : QString();
        emit condicionElegida(v.isEmpty() ? QStringLiteral("Contado") : v);
    });
    connect(fecha_, &QPushButton::clicked, this, &PagoCard::elegirFecha);
    connect(quitarFecha_, &QToolButton::clicked, this, &PagoCard::quitarFecha);
    connect(agregarPago_, &QPushButton::clicked, this, &PagoCard::agregarPago);
    connect(agregarInsumos_, &QPushButton::clicked, this, &PagoCard::agregarInsumos);
}

// Works in three passes: drop surplus rows from the end, build the lacking ones, then write texts
// into all. With rows A, B, C and new data B, C, the third row goes and the first two are retitled
// B and C.
void PagoCard::actualizarFilas(QVBoxLayout* box, const std::vector<PagoCardVista::Fila>& filas, bool check,
                               std::vector<FilaWidgets>& rows, bool pago) {
    while (rows.size() > filas.size()) {
        // FilaWidgets doesn't hold the row widget, so it is reached through the title label, which
        // must stay a direct child of it. Hiding comes first because deleteLater() only acts once
        // control is back in the event loop.
        QWidget* row = rows.back().titulo->parentWidget();
        row->hide();
        row->deleteLater();  // the click may come from this row
        rows.pop_back();
    }
    for (size_t i = rows.size(); i < filas.size(); ++i) {
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        if (check) {
            auto* icon = new QLabel(row);
            icon->setPixmap(MaterialIcons::icon(QStringLiteral("check_circle"), QColor(0x2E, 0x7D, 0x32)).pixmap(18, 18));
            h->addWidget(icon);
        }
        auto* texts = new QVBoxLayout();
        auto* title = new QLabel(row);
        auto* subtitle = new QLabel(row);
        subtitle->setStyleSheet(QStringLiteral("color: #757575; font-size: 11px;"));
        texts->addWidget(title);
        texts->addWidget(subtitle);
        h->addLayout(texts, 1);
        auto* del = new QToolButton(row);
        del->setIcon(MaterialIcons::icon(QStringLiteral("delete"), QColor(0xC6, 0x28, 0x28)));
        h->addWidget(del);
        box->addWidget(row);
        // The position can be fixed for the row's whole life because rows come and go only at the
        // end, so row i shows filas[i].
        const int index = int(i);
        connect(del, &QToolButton::clicked, this, [this, index, pago] {
            if (pago) emit eliminarPago(index);
            else emit eliminarInsumo(index);
        });
        rows.push_back({title, subtitle, del});
    }
    for (size_t i = 0; i < filas.size(); ++i) {
        FilaWidgets& w = rows[i];
        if (w.titulo->text() != filas[i].titulo) w.titulo->setText(filas[i].titulo);
        if (w.subtitulo->text() != filas[i].subtitulo) w.subtitulo->setText(filas[i].subtitulo);
        // Hidden when empty, so a row without details takes no blank second line.
        w.subtitulo->setVisible(!filas[i].subtitulo.isEmpty());
        w.eliminar->setAccessibleName(QStringLiteral("Eliminar: ") + filas[i].titulo);
    }
}

// Replaces the whole display: an absent due date brings back the optional-date text and hides the
// button that clears it.
void PagoCard::mostrar(const PagoCardVista& v) {
    syncing_ = true;
    // Any value other than exactly "Credito" selects Contado. syncing_ makes the combo's handler
    // ignore whatever happens during this change.
    condicion_->setCurrentIndex(v.condicionPago == QStringLiteral("Credito") ? 1 : 0);
    syncing_ = false;
    const bool credito = v.condicionPago == QStringLiteral("Credito");
    fechaRow_->setVisible(credito);
    fecha_->setText(v.fechaVencimiento ? QStringLiteral("Vence: ") + v.fechaVencimiento->toString(QStringLiteral("yyyy-MM-dd"))
                                       : QStringLiteral("Fecha vencimiento (opcional)"));
    fecha_->setAccessibleName(fecha_->text());
    quitarFecha_->setVisible(v.fechaVencimiento.has_value());
    agregarPago_->setEnabled(v.agregarPagoHabilitado);
    sinPagos_->setVisible(v.pagos.empty());
    actualizarFilas(pagosBox_, v.pagos, false, filasPago_, true);
    totalPagado_->setText(QStringLiteral("Total pagado: ") + v.totalPagado);
    faltante_->setText(QStringLiteral("Faltante por cobrar: ") + v.faltante);
    insumosHeading_->setVisible(!v.insumos.empty());
    actualizarFilas(insumosBox_, v.insumos, true, filasInsumo_, false);
    // A second press while the request runs would send it twice.
    agregarInsumos_->setEnabled(!v.insumosOcupado);
    // Has to follow actualizarFilas(), so that rows made in this same call are disabled too.
    for (const FilaWidgets& w : filasInsumo_) w.eliminar->setEnabled(!v.insumosOcupado);
}

#include "moc_pago_card.cpp"
