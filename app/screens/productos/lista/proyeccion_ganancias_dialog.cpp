/*
 * Adds up what the stock of the filtered products costs, sells for and earns, and shows it in a
 * dialog that opens while the pages are still being read. show() drives it all: it starts
 * calcularProyeccion(), opens the dialog, passes the sums to showResult() or a failure to
 * showError(), then waits for the dialog to end. The dialog can be closed or destroyed during the
 * reading, so it is held by a QPointer and checked after each wait. The three pages of stack_
 * stand for waiting, error and result, and their indexes are shared by several methods.
 */
#include "screens/productos/lista/proyeccion_ganancias_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "services/productos_service.h"
#include "widgets/dialog_end_relay.h"
#include "core/formatters.h"

namespace {

// An integer, or a text that reads as one; otherwise `fallback`.
long long readProyeccionInt(const Json& v, long long fallback) {
    // A JSON number written as a decimal, such as 3.0, does not count as an integer and gives the
    // fallback.
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_string()) {
        bool ok = false;
        const long long n = QString::fromStdString(v.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return fallback;
}

// A decimal read from the value's text form; 0 when missing or unreadable.
double readDouble(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(v.get<std::string>()).trimmed().toDouble(&ok);
        if (ok) return d;
    }
    return 0.0;
}

}  // namespace

// The filters and `alive` are taken by value because the coroutine goes on after the call returns.
// `service` is only referenced and must outlive the task.
QCoro::Task<GananciaProyeccion> GananciaProyeccionDialog::calcularProyeccion(ProductosService& service,
                                                                             QString busqueda, QString categoria,
                                                                             QString marca, QString orden,
                                                                             QString sucursal,
                                                                             std::function<bool()> alive) {
    GananciaProyeccion p;
    double margen = 0;
    int page = 1;
    long long last = 1;
    while (page <= last) {
        // The first page is requested without asking `alive`. A stop here returns the sums of the
        // pages read so far, not an error.
        if (page > 1 && alive && !alive()) break;
        const Json reply = co_await service.obtenerProductos(categoria, orden, page, sucursal, busqueda, marca);
        const Json rows = reply.is_object() && reply.contains("data") && reply["data"].is_array() ? reply["data"]
                                                                                                  : Json::array();
        const Json meta = reply.is_object() && reply.contains("meta") && reply["meta"].is_object() ? reply["meta"]
                                                                                                   : Json::object();
        // Read again from each reply, so the loop follows a list that grows or shrinks meanwhile.
        // A missing last_page counts as 1, which ends the loop after this page.
        last = readProyeccionInt(meta.contains("last_page") ? meta["last_page"] : Json(), 1);
        // The count comes from the reply, so it can include services and products without stock,
        // which the sums below leave out.
        p.productos = readProyeccionInt(meta.contains("total") ? meta["total"] : Json(), 0);
        for (const Json& row : rows) {
            if (!row.is_object()) continue;
            const Json tipo = row.contains("tipo") ? row["tipo"] : Json();
            const bool servicio = tipo.is_string() && tipo.get<std::string>() == "Servicio";
            const double stock = readDouble(row.contains("existencias") ? row["existencias"] : Json());
            // Written as a negation so that a NaN stock is skipped too, along with zero and
            // negative ones; one NaN would spoil every sum.
            if (servicio || !(stock > 0)) continue;
            const double precio = readDouble(row.contains("precio") ? row["precio"] : Json());
            const double compra = readDouble(row.contains("precio_compra") ? row["precio_compra"] : Json());
            p.unidades += stock;
            // Weighted by stock. With 10 units bought at 30 and sold at 50, and 5 units bought at
            // 15 and sold at 20, margen is 200 + 25 = 225, totalVenta 600 and totalCompra 375.
            margen += (precio - compra) * stock;
            p.totalVenta += precio * stock;
            p.totalCompra += compra * stock;
            p.ganancia += precio * stock - compra * stock;
        }
        ++page;
    }
    // In that example 225 / 15 units gives 15 per unit, where a plain mean of the two margins
    // would give 12.5. Without units the result is 0, which avoids dividing by zero.
    p.margenPromedio = p.unidades > 0 ? margen / p.unidades : 0;
    co_return p;
}

QStringList GananciaProyeccionDialog::resultLines(const GananciaProyeccion& p) {
    using F = Formatters;
    // showResult() picks these eight lines by index: 0 to 4 are the figures, 5 and 6 the formula,
    // 7 the profit alone. Adding or moving a line means changing it there as well.
    return {QStringLiteral("Productos (total): ") + QString::number(p.productos),
            QStringLiteral("Unidades con stock: ") + F::formatQty(p.unidades),
            QStringLiteral("Total compra (compra × existencias): L. ") + F::formatMoney(p.totalCompra),
            QStringLiteral("Total venta (precio × existencias): L. ") + F::formatMoney(p.totalVenta),
            QStringLiteral("Margen promedio por unidad: L. ") + F::formatMoney(p.margenPromedio),
            QStringLiteral("Ganancia estimada (precio - compra) × existencias:"),
            QStringLiteral("L. ") + F::formatMoney(p.totalVenta) + QStringLiteral(" - L. ") +
                F::formatMoney(p.totalCompra) + QStringLiteral(" = L. ") + F::formatMoney(p.ganancia),
            QStringLiteral("L. ") + F::formatMoney(p.ganancia)};
}

GananciaProyeccionDialog::GananciaProyeccionDialog(QWidget* parent) : EndingDialog(parent) {
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Proyección de ganancia"));

    // The order in which pages are added fixes their indexes: 0 waiting, 1 error, 2 result.
    // showResult(), showError() and bodyText() depend on it.
    stack_ = new QStackedWidget(this);
    stack_->setFixedWidth(420);
    auto* waiting = new QWidget(stack_);
    auto* wl = new QVBoxLayout(waiting);
    auto* bar = new QProgressBar(waiting);
    // An empty range makes the bar show activity without a percentage, as the number of pages is
    // unknown at this point.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    wl->addWidget(bar);
    wl->addWidget(new QLabel(QStringLiteral("Calculando…"), waiting), 0, Qt::AlignCenter);
    stack_->addWidget(waiting);

    error_ = new QLabel(stack_);
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #c62828;"));
    stack_->addWidget(error_);

    auto* done = new QWidget(stack_);
    auto* dl = new QVBoxLayout(done);
    result_ = new QLabel(done);
    result_->setTextFormat(Qt::RichText);  // lines escaped, joined with breaks and a divider
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    profit_ = new QLabel(done);
    QFont pf = profit_->font();
    pf.setBold(true);
    pf.setPointSizeF(pf.pointSizeF() * 1.8);
    profit_->setFont(pf);
    profit_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dl->addWidget(result_);
    dl->addWidget(profit_);
    stack_->addWidget(done);
    col->addWidget(stack_);

    addCloseRow(col);
}

GananciaProyeccionDialog::~GananciaProyeccionDialog() { end(); }

void GananciaProyeccionDialog::showResult(const GananciaProyeccion& p) {
    const QStringList lines = resultLines(p);
    // Lines 1–5, a divider, the formula; the profit itself in large type.
    QString html;
    // Each line is escaped on its own before the tags are added, so only the breaks and the
    // divider act as markup.
    for (int i = 0; i < 5; ++i) html += lines[i].toHtmlEscaped() + QStringLiteral("<br>");
    html += QStringLiteral("<hr>") + lines[5].toHtmlEscaped() + QStringLiteral("<br>") + lines[6].toHtmlEscaped();
    result_->setText(html);
    profit_->setText(lines[7]);
    stack_->setCurrentIndex(2);
}

void GananciaProyeccionDialog::showError(const QString& message) {
    error_->setText(QStringLiteral("Error calculando proyección: ") + message);
    stack_->setCurrentIndex(1);
}

QString GananciaProyeccionDialog::bodyText() const {
    switch (stack_->currentIndex()) {
        case 0: return QStringLiteral("Calculando…");
        case 1: return error_->text();
        default: {
            // The label holds HTML, so a text document turns the breaks into line ends and the
            // escapes back into characters.
            QTextDocument doc;
            doc.setHtml(result_->text());
            return doc.toPlainText() + QLatin1Char('\n') + profit_->text();
        }
    }
}

QCoro::Task<void> GananciaProyeccionDialog::show(QWidget* parent, ProductosService& service, QString busqueda,
                                                 QString categoria, QString marca, QString orden, QString sucursal) {
    QPointer<GananciaProyeccionDialog> dialog = new GananciaProyeccionDialog(parent);
    // The task runs at once, up to its first wait, so the first request goes out before the dialog
    // opens. An exception raised that early is kept in the task and thrown at the co_await inside
    // the try.
    auto task = calcularProyeccion(service, busqueda, categoria, marca, orden, sucursal,
                                   [dialog] { return !dialog.isNull(); });
    dialog->open();
    try {
        const GananciaProyeccion p = co_await std::move(task);
        // The user may have closed the dialog, or its parent may have destroyed it, while the
        // pages were read; the result is then dropped.
        if (dialog && !dialog->isEnded()) dialog->showResult(p);
    } catch (const std::exception& e) {
        if (dialog && !dialog->isEnded()) dialog->showError(QString::fromUtf8(e.what()));
    }
    if (!dialog) co_return;
    // A dialog that ended during the reading is not waited for, since its end has already passed.
    if (!dialog->isEnded()) co_await DialogEndRelay::wait(dialog.data());
    if (dialog) dialog->deleteLater();
}

#include "moc_proyeccion_ganancias_dialog.cpp"
