/*
 * Adds and removes payments in the sale editor and checks the amounts, the receipts and the rows
 * that show them. Most tests set up the sale, open it, and either work through the payment dialog
 * or hand a payment straight to the screen. Each payment keeps what it settles apart from what was
 * handed over, and the receipts lie in lists that share its index. Expected amounts follow from
 * what is due, 100 in the fixture's sale unless a test replaces the lines.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "screens/ventas/editor/pago_card.h"
#include "screens/ventas/editor/pago_editor_dialog.h"
#include "screens/ventas/editor/pos_editar_logic.h"
#include "support/test_registry.h"
#include "tests/pos_editar/editor_fixture.h"

using namespace editortest;

namespace {
// Goes through the card's own button instead of building a dialog, so that the dialog gets the
// amount due and the customer from the screen.
PagoEditorDialog* abrirPago(EditorFixture& f) {
    QTest::mouseClick(f.screen->pagoCard()->agregarPagoButton(), Qt::LeftButton);
    return f.dialog<PagoEditorDialog>();
}
// Finds the method by its stored data, not by the text shown. Changing the index from code does
// not emit activated, which Qt reserves for a choice by the user, so the signal is emitted by
// hand.
void elegir(PagoEditorDialog* d, const char* metodo) {
    const int i = d->metodoCombo()->findData(QString::fromLatin1(metodo));
    d->metodoCombo()->setCurrentIndex(i);
    emit d->metodoCombo()->activated(i);
}
}  // namespace

class PosEditarPagosTest : public QObject {
    Q_OBJECT
private slots:
    // 150 handed over on 100 due: with a customer the change is told before the payment is
    // added; nothing offers to keep it as a balance that no request would store.
    void cashAboveWhatIsDueAsksAboutTheChange_data() {
        // The answer column holds the text of the button to press, and the last column tells
        // whether a payment exists afterwards.
        QTest::addColumn<QString>("actividad");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("agregado");
        QTest::newRow("give it back") << "Comercio" << "Devolver al cliente" << true;
        QTest::newRow("go back to the payment") << "Comercio" << "Cancelar" << false;
        // The leading space checks that the activity is still recognised with blanks around it.
        QTest::newRow("restaurant notice") << " Restaurante" << "Entendido" << true;
    }
    void cashAboveWhatIsDueAsksAboutTheChange() {
        QFETCH(QString, actividad);
        QFETCH(QString, answer);
        QFETCH(bool, agregado);
        EditorFixture f;
        f.empresa = {{"actividad_economica", actividad.toStdString()}};
        f.open(42);
        auto* d = abrirPago(f);
        QVERIFY(d);
        // Change is the amount handed over minus the amount due: 0 - 100 gives -100.00 before
        // anything is typed, and 150 - 100 gives 50.00.
        QCOMPARE(d->cambioLabel()->text(), QStringLiteral("Cambio: L. -100.00"));
        QTest::keyClicks(d->entregadoEdit(), QStringLiteral("150"));
        QCOMPARE(d->cambioLabel()->text(), QStringLiteral("Cambio: L. 50.00"));
        QTest::mouseClick(d->agregarButton(), Qt::LeftButton);
        ConfirmDialog* q = nullptr;
        // The assignment inside the macro repeats the search on every try until the question has
        // appeared; the extra parentheses mark it as intended.
        QTRY_VERIFY((q = f.dialog<ConfirmDialog>()));
        QCOMPARE(q->windowTitle(), actividad == "Comercio" ? QStringLiteral("Cambio") : QStringLiteral("Excedente detectado"));
        QVERIFY(q->findChild<QLabel*>(QStringLiteral("ConfirmText"))->text().contains(QStringLiteral("L. 50.00")));
        QVERIFY(q->confirmButton()->text() != QStringLiteral("Guardar como saldo a favor"));
        // Only the row answering "Cancelar" matches the cancel button; the other two press the
        // confirm button.
        QTest::mouseClick(answer == q->cancelButton()->text() ? q->cancelButton() : q->confirmButton(), Qt::LeftButton);
        if (agregado) {
            QTRY_COMPARE(f.screen->state().pagos.size(), size_t(1));
            const auto& p = f.screen->state().pagos.front();
            QCOMPARE(p.metodo, QStringLiteral("Efectivo"));
            // The payment settles the 100 due, not the 150 received. The amount handed over is
            // kept beside it, so the change does not inflate the total paid.
            QCOMPARE(p.monto, 100.0);
            QCOMPARE(p.montoEntregado, 150.0);
        } else {
            QTRY_VERIFY(!f.dialog<ConfirmDialog>());
            QVERIFY(f.screen->state().pagos.empty());
            QVERIFY(!d->isEnded());  // back in the payment, to correct it
        }
        for (const QString& t : f.toastTexts()) QVERIFY(!t.contains(QStringLiteral("Saldo a favor")));
    }

    // With nobody to attribute it to, an excess is not even asked about: "Agregar" stays disabled
    // for 150 on 100 due, and paying by balance shows a notice that a customer is needed.
    void withoutACustomerNoMoreThanWhatIsDue() {
        EditorFixture f;
        // Both sources of a customer have to go, the list and the sale, because an entry in the
        // list could otherwise be selected.
        f.clientesReply = Json::array();
        f.venta.erase("cliente");
        f.open(42);
        auto* d = abrirPago(f);
        QVERIFY(d);
        QTest::keyClicks(d->entregadoEdit(), QStringLiteral("150"));
        QVERIFY(!d->agregarButton()->isEnabled());
        elegir(d, "Saldo");
        QVERIFY(d->clienteAviso()->isVisible());
        QVERIFY(!d->agregarButton()->isEnabled());
        // A comma amount reads 0 and Esc is "Cancelar".
        elegir(d, "Efectivo");
        QTest::keyClicks(d->entregadoEdit(), QStringLiteral("80,5"));
        QVERIFY(!d->agregarButton()->isEnabled());
        QTest::keyClick(d, Qt::Key_Escape);
        QTRY_VERIFY(d->isEnded());
        QVERIFY(f.screen->state().pagos.empty());
        // Enter adds while "Agregar" is enabled.
        d = abrirPago(f);
        QTest::keyClicks(d->entregadoEdit(), QStringLiteral("80"));
        QTest::keyClick(d->entregadoEdit(), Qt::Key_Return);
        QTRY_COMPARE(f.screen->state().pagos.size(), size_t(1));
        // Less than the 100 due is accepted as a partial payment; nothing is left over, so both
        // amounts are 80.
        QCOMPARE(f.screen->state().pagos.front().monto, 80.0);
        QCOMPARE(f.screen->state().pagos.front().montoEntregado, 80.0);
    }

    // A point is worth 0.50, so the 10.00 due would take 20 points. The customer has 15, so the
    // dialog proposes those and pays 15 x 0.50 = 7.50.
    void pointsAtHalfALempira() {
        EditorFixture f;
        f.venta["detalles"] = Json::array({linea(7, "Café", 1, 10.0)});
        f.open(42);
        auto* d = abrirPago(f);
        QVERIFY(d);
        elegir(d, "Puntos");
        QCOMPARE(d->puntosEdit()->text(), QStringLiteral("15.00"));  // 20 would be needed
        QCOMPARE(d->equivalenteLabel()->text(), QStringLiteral("Equivalente: L. 7.50 (1 punto = L. 0.50)"));
        QTest::mouseClick(d->agregarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.screen->state().pagos.size(), size_t(1));
        QCOMPARE(f.screen->state().pagos.front().monto, 7.5);
        QCOMPARE(f.screen->state().pagos.front().puntos, std::optional<double>(15.0));
        QCOMPARE(f.screen->pagoCard()->filasPago().front().titulo->text(), QStringLiteral("Puntos — 15.00 pts • L. 7.50"));
        // Points used in a payment not yet saved already count as spent, so a second payment
        // cannot use them again.
        QCOMPARE(f.screen->puntosDisponibles(), 0.0);
    }

    // A long base name is cut to its first four characters and four dots, followed by the
    // extension if there is one.
    void receiptNamesAreShortened_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("long base") << "comprobante_transferencia.pdf" << "comp.....pdf";  // four dots, then the extension's
        QTest::newRow("short") << "recibo.jpg" << "recibo.jpg";
        // A dot at the very start does not begin an extension; it counts as one of the four
        // characters kept.
        QTest::newRow("leading dot") << ".comprobante_largo" << ".com....";
        // Nothing follows the last dot, so there is no extension to add and the result ends in the
        // four dots.
        QTest::newRow("trailing dot") << "comprobante_largo." << "comp....";
    }
    void receiptNamesAreShortened() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(pos_editar::shortenFilename(name), shown);
    }

    // A refresh (each lock renewal makes one) updates the payment rows in place: the row
    // under the keyboard focus keeps it.
    void paymentRowsAreUpdatedInPlace() {
        EditorFixture f;
        f.open(42);
        pagos_model::Pago a;
        a.metodo = QStringLiteral("Efectivo");
        a.monto = 40;
        f.screen->agregarPago(a, std::nullopt, std::nullopt);
        // Kept to compare addresses later: the same pointer after the refresh means that the row
        // was not rebuilt.
        QToolButton* del = f.screen->pagoCard()->filasPago().front().eliminar;
        del->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(del));
        a.metodo = QStringLiteral("Tarjeta");
        a.monto = 20;
        f.screen->agregarPago(a, std::nullopt, std::nullopt);
        // Waits for a full lock renewal, so its refresh has taken place before the rows are
        // checked. Rebuilding them would have destroyed the focused button and lost the focus.
        vok::test::wait(f.screen->lock()->heartbeat());
        QCOMPARE(f.screen->pagoCard()->filasPago().size(), size_t(2));
        QCOMPARE(f.screen->pagoCard()->filasPago().front().eliminar, del);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(del));
        QCOMPARE(f.screen->pagoCard()->filasPago()[1].titulo->text(), QStringLiteral("Tarjeta — L. 20.00"));
    }

    // Names and bytes of receipts sit in lists parallel to the payments. Removing index 1 has to
    // remove it from all of them, so that the third payment's receipt moves to index 1 together
    // with its payment.
    void removingAPaymentKeepsTheOthersReceipts() {
        EditorFixture f;
        f.venta["pagos"] = Json::array({{{"metodo", "Tarjeta"}, {"monto", 10}, {"recibo", "pagos/guardado.png"}}});
        f.open(42);
        pagos_model::Pago p;
        p.metodo = QStringLiteral("Transferencia");
        p.monto = 20;
        p.referencia = QStringLiteral("TR-1");
        // The two added payments differ only in amount and receipt, so a receipt left behind at
        // the wrong index would show up below.
        f.screen->agregarPago(p, QByteArray("a"), QStringLiteral("primero.png"));
        p.monto = 30;
        f.screen->agregarPago(p, QByteArray("b"), QStringLiteral("comprobante_transferencia.pdf"));
        const auto& rows = f.screen->pagoCard()->filasPago();
        QCOMPARE(rows.size(), size_t(3));
        QVERIFY(rows[0].subtitulo->text().isEmpty());  // a stored receipt shows no name
        // No question is asked here, unlike the removal of a supply: the click alone takes the
        // payment out.
        QTest::mouseClick(rows[1].eliminar, Qt::LeftButton);
        QTRY_COMPARE(f.screen->state().pagos.size(), size_t(2));
        const auto& s = f.screen->state();
        QCOMPARE(s.comprobantesNombres[1], std::optional<QString>(QStringLiteral("comprobante_transferencia.pdf")));
        QCOMPARE(s.comprobantesBytes[1], std::optional<QByteArray>(QByteArray("b")));
        QCOMPARE(f.screen->pagoCard()->filasPago()[1].subtitulo->text(), QStringLiteral("Ref: TR-1 · Comp: comp.....pdf"));
        // The stored 10 and the remaining 30 make 40; the removed 20 no longer counts.
        QCOMPARE(f.screen->pagoCard()->totalPagadoLabel()->text(), QStringLiteral("Total pagado: L. 40.00"));
    }
};

VOK_TEST(PosEditarPagosTest)
#include "pos_editar_pagos_tests.moc"
