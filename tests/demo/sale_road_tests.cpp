#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "documents/factura_documento.h"
#include "documents/factura_totals.h"
#include "documents/numero_letras.h"
#include "documents/pos_totales.h"
#include "screens/ventas/documentos/factura_screen.h"
#include "screens/ventas/editor/pos_editar_screen.h"
#include "screens/ventas/lista/ventas_screen.h"
#include "screens/ventas/lista/ventas_table_model.h"
#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/pos_dialogs.h"
#include "screens/ventas/pos/pos_screen.h"
#include "screens/ventas/pos/totales_block.h"
#include "support/demo_run.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "support/wait_task.h"
#include "widgets/confirm_dialog.h"

using demotest::DemoRun;

namespace {

// The open, not yet answered dialog of type T anywhere in the program's windows.
template <typename T>
T* saleRoadDialog(int timeoutMs = 3000) {
    QElapsedTimer t;
    t.start();
    do {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible() && !d->isEnded()) return d;
        QTest::qWait(10);
    } while (t.elapsed() < timeoutMs);
    return nullptr;
}

template <typename T>
T* saleRoadScreen(DemoRun& run, const QString& path) {
    QWidget* page = run.open(path);
    if (!page) return nullptr;
    auto* screen = qobject_cast<T*>(page);
    if (!screen) screen = page->findChild<T*>();
    run.settle();
    return screen;
}

}  // namespace

// The demo shop as a new user meets it: a sale made at the point of sale, with 10 % off,
// is found in "Ventas", charged in cash for what the cart says, invoiced, and its ticket
// prints that same total.
class SaleRoadTest : public QObject {
    Q_OBJECT
private slots:
    void aDiscountedCashSaleKeepsOneTotalFromCartToTicket() {
        DemoRun run;
        QVERIFY2(run.loadError.isEmpty(), qPrintable(run.loadError));
        QVERIFY2(run.loginError.isEmpty(), qPrintable(run.loginError));
        vok::test::ToastLog toasts(run.toasts);

        // Two products at the point of sale, 10 % off, stored as a pending sale.
        auto* pos = saleRoadScreen<PosScreen>(run, QStringLiteral("/ventas/pos"));
        QVERIFY(pos);
        // The products of the "Desayuno catracho" combo (coffee, two beans, eggs) and an
        // exempt one outside it.
        QTRY_VERIFY(pos->state().productos.size() >= 2);
        const auto producto = [pos](qint64 id) {
            for (const auto& p : pos->state().productos)
                if (p.id == id) return p;
            return productos_model::Producto{};
        };
        for (qint64 id : {1, 3, 3, 17}) {
            QVERIFY(producto(id).id == id);
            pos->addToCart(producto(id));
        }
        QCOMPARE(pos->state().items.size(), size_t(3));
        QTest::mouseClick(pos->cart()->totales()->descuentoRow()->button(), Qt::LeftButton);
        auto* descuento = saleRoadDialog<DescuentoDialog>();
        QVERIFY(descuento);
        descuento->field()->setText(QStringLiteral("10"));
        QTest::mouseClick(descuento->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(pos->state().descuentoGlobal, 0.1);
        run.settle(300);  // the combo check of the lowered lines has answered
        const QString total = pos_totales::moneyCents(pos->totales().total);
        QVERIFY(pos->totales().descuentoTotal > 0);
        QVERIFY(pos->totales().combos > 0);  // the demo's combo takes its part too
        QCOMPARE(pos->state().combosAplicados.size(), size_t(1));
        // What the point of sale shows for this cart as an invoice: its tax.
        pos_totales::Entrada comoFactura = pos->state().entrada();
        comoFactura.tipoDocumento = QStringLiteral("Factura");
        const QString impuesto = pos_totales::moneyCents(pos_totales::calcular(comoFactura).impuesto);
        const QString combos = pos_totales::moneyCents(pos->totales().combos);
        run.backend.clearRequests();
        QTest::mouseClick(pos->cart()->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(run.router()->currentLocation(), QStringLiteral("/ventas"));
        QCOMPARE(run.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/ventas/store")).size(), 1);

        // The sales list shows it, with the cart's total; its id is the newest.
        auto* lista = run.router()->currentPage()->findChild<VentasScreen*>();
        QVERIFY(lista);
        run.settle();
        QTRY_VERIFY(lista->model()->rowCount() > 0);
        int fila = 0;
        for (int r = 1; r < lista->model()->rowCount(); ++r)
            if (lista->model()->rowAt(r).id > lista->model()->rowAt(fila).id) fila = r;
        const qint64 id = lista->model()->rowAt(fila).id;
        QCOMPARE(QStringLiteral("L. ") +
                     lista->model()->index(fila, VentasTableModel::Total).data(VentasTableModel::AmountRole).toString(),
                 total);

        // The editor charges it in cash for that total and invoices it.
        auto* editor = saleRoadScreen<PosEditarScreen>(run, QStringLiteral("/ventas/pos/editar/") + QString::number(id));
        QVERIFY(editor);
        QTRY_COMPARE(editor->state().items.size(), size_t(3));
        // The editor asks for the combo discount again; under load its answer comes later.
        QTRY_COMPARE(pos_totales::moneyCents(editor->totales().totalCobro), total);
        pagos_model::Pago efectivo;
        efectivo.metodo = QStringLiteral("Efectivo");
        efectivo.monto = double(editor->totales().totalCobro) / 100.0;
        efectivo.montoEntregado = efectivo.monto;
        editor->agregarPago(efectivo, std::nullopt, std::nullopt);
        QTRY_VERIFY(editor->cart()->facturarButton()->isEnabled());
        QTest::mouseClick(editor->cart()->facturarButton(), Qt::LeftButton);
        auto* pregunta = saleRoadDialog<ConfirmDialog>();
        QVERIFY(pregunta);
        QTest::mouseClick(pregunta->confirmButton(), Qt::LeftButton);
        const QString documento = QStringLiteral("/ventas/factura/") + QString::number(id);
        QTRY_COMPARE_WITH_TIMEOUT(run.router()->currentLocation(), documento, 5000);
        for (const auto& e : toasts.seen) QVERIFY2(e.kind != ToastHost::Kind::Error, qPrintable(e.text));

        // The invoice page and its ticket show the same total; the ticket is an invoice
        // now, with its CAI.
        auto* factura = run.router()->currentPage()->findChild<FacturaScreen*>();
        QVERIFY(factura);
        QTRY_VERIFY(factura->loadedShown());
        QVERIFY(!factura->state().loadFailed);
        const QByteArray pdf = vok::test::wait(factura->buildPdf());
        vok::test::PdfReader ticket(pdf);
        QVERIFY(ticket.pageCount() >= 1);
        QString texto;
        for (int p = 0; p < ticket.pageCount(); ++p) texto += ticket.text(p);
        QVERIFY2(texto.contains(total.mid(3)), qPrintable(total + QStringLiteral(" not in:\n") + texto));
        QVERIFY2(texto.contains(QStringLiteral("CAI")), qPrintable(texto));
        // The combo discount on its own line, the tax and the words of that same total.
        const FacturaDocumento impreso(Json{{"venta", factura->state().venta}, {"empresa", factura->state().empresa}},
                                       factura->state().options);
        const FacturaTotals impresos = impreso._facturaTotals();
        QCOMPARE(pos_totales::money(impresos.total), total);
        QCOMPARE(pos_totales::money(impresos.descuento), combos);
        QCOMPARE(pos_totales::money(impresos.isv), impuesto);
        QVERIFY2(texto.contains(QStringLiteral("Combos/Promos")), qPrintable(texto));
        QVERIFY2(texto.contains(impuesto.mid(3)), qPrintable(impuesto + QStringLiteral(" not in:\n") + texto));
        const QString palabras = NumeroALetras::numeroALetras(impresos.total + impreso.propina());
        QVERIFY2(texto.simplified().contains(palabras, Qt::CaseInsensitive),
                 qPrintable(palabras + QStringLiteral(" not in:\n") + texto));
    }
};

VOK_TEST(SaleRoadTest)
#include "sale_road_tests.moc"
