/*
 * Opens the mass transfer screen over a fake backend and offers the steps a user takes on it. The
 * constructor registers the replies, builds the screen with a fixed clock, shows it and returns
 * once its context has loaded or five seconds have passed. A test then normally chooses the
 * branches, opens the line dialog, fills it and saves; the branches come first because adding a
 * line needs an origin and changing the origin empties the lines. A reply to the transfer may be
 * replaced after construction, but a failing company read must be asked for in the constructor,
 * since it happens during opening.
 */
#pragma once

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "screens/transferencias/transfer_detalle_dialog.h"
#include "screens/transferencias/transferencia_inventario_masiva_screen.h"
#include "transferencias/transferencias_fixture.h"

// The mass transfer screen over the fake backend: two branches (and two entries it must
// not offer), the company, the product and ingredient searches and the transfer itself.
// The screen's clock reads 20 May 2026.
struct MasivaForm {
    // Holds the backend, the service and the window. The screen works on the service by reference,
    // and once `window` is reset the `screen` pointer must not be used.
    TransferenciasFixture f;
    TransferenciaInventarioMasivaScreen* screen = nullptr;

    static Json sucursalesDemo() {
        return Json::parse(R"([{"id":1,"nombre":"Matriz"},{"id":"2","nombre":"Norte"},{"id":"x","nombre":"Mala"},{"id":2.5}])");
    }
    // "ca" gives two entries of which only the first has an integer id, so one result is to be
    // expected. Other texts give Azúcar, with its id and its stock as text.
    static Json productosDemo(const QString& q) {
        if (q == QLatin1String("ca"))
            return Json::parse(R"([{"id":15,"nombre":"Café","existencias":10,"unidad":"lb","tipo":"Producto"},
                                   {"id":"x9","nombre":"Sin id entero","existencias":3}])");
        return Json::parse(R"([{"id":"16","nombre":"Azúcar","existencias":"4.5"}])");
    }

    explicit MasivaForm(const QString& actividad = QStringLiteral("Comercio"), int width = 1200, int empresaStatus = 200) {
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/foraneas"), {{"sucursales", sucursalesDemo()}});
        Json empresa = {{"data", {{"actividad_economica", actividad.toStdString()}}}};
        // A status other than 200 also swaps the body for a failure message, the text the screen
        // is expected to show.
        if (empresaStatus != 200) empresa = {{"message", "Fallo al leer la empresa"}};
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/empresa"), empresa, empresaStatus);
        f.backend.on(QStringLiteral("GET"), QStringLiteral("/api/compras/productos"), [](const vok::test::RecordedRequest& r) {
            const QString q = r.queryValue(QStringLiteral("q"));
            auto reply = vok::test::FakeResponse::json(productosDemo(q));
            if (q == QLatin1String("lento")) reply.delayMs = 500;  // answers after a newer search
            return reply;
        });
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/compras/ingredientes"),
                         Json::parse(R"([{"id":4,"nombre":"Harina","existencias":-1,"unidad":"kg"}])"));
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/transferencias-inventario/masiva"),
                         {{"message", "Transferencia registrada: lote L-9"}}, 201);
        screen = new TransferenciaInventarioMasivaScreen(*f.service, nullptr,
                                                         [] { return QDateTime(QDate(2026, 5, 20), QTime(9, 30), Qt::UTC); });
        // The spy is set before the screen opens, because the signal may already come during
        // f.open(). The wait is then skipped: it would look for a second signal and run its full
        // five seconds.
        QSignalSpy loaded(screen, &TransferenciaInventarioMasivaScreen::contextoLoaded);
        f.open(screen, width);
        if (loaded.isEmpty()) loaded.wait(5000);
    }

    // Chooses an entry by its stored id, not by its text. Returns false if the id is not offered.
    static bool choose(QComboBox* combo, const QString& value) {
        const int i = combo->findData(value);
        if (i < 0) return false;
        combo->setCurrentIndex(i);
        // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so
        // it is sent by hand.
        emit combo->activated(i);
        return true;
    }
    // A failed QVERIFY leaves only this helper; the test is marked as failed but runs on.
    void branches(const QString& origen, const QString& destino) {
        QVERIFY(choose(screen->origenCombo(), origen));
        QVERIFY(choose(screen->destinoCombo(), destino));
    }
    TransferDetalleDialog* dialog() const { return stock_test::openDialog<TransferDetalleDialog>(screen); }
    // Searches `q` in the open dialog, picks the first result and confirms `cantidad`.
    static bool fill(TransferDetalleDialog* d, const QString& q, const QString& cantidad, const QString& tipo = {}) {
        if (!d) return false;
        if (!tipo.isEmpty()) {
            // Where the type is fixed there is no combo, and asking for a type then fails.
            if (!d->tipoCombo()) return false;
            d->tipoCombo()->setCurrentIndex(d->tipoCombo()->findText(tipo));
            emit d->tipoCombo()->activated(d->tipoCombo()->currentIndex());
        }
        d->searchEdit()->setText(q);
        QTest::keyClick(d->searchEdit(), Qt::Key_Return);
        // Both conditions are needed: the list may still hold earlier results during a search, and
        // an ended search may have found nothing.
        if (!QTest::qWaitFor([d] { return !d->buscando() && d->resultadosList()->count() > 0; })) return false;
        QListWidget* list = d->resultadosList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        d->cantidadEdit()->setText(cantidad);
        // True means only that the button was clicked. Callers wait for the line to show up in the
        // screen's state.
        d->confirmarButton()->click();
        return true;
    }
    // Counts each transfer the backend received, also those it refused or left unanswered.
    QList<vok::test::RecordedRequest> transfers() const {
        return f.posts(QStringLiteral("/api/transferencias-inventario/masiva"));
    }
    void save() {
        // A save stopped by a rule can end within the click itself, so the spy must exist before
        // it, and the wait is only for saves that go on.
        QSignalSpy ended(screen, &TransferenciaInventarioMasivaScreen::saveEnded);
        screen->transferirButton()->click();
        if (ended.isEmpty()) QVERIFY(ended.wait(5000));
    }
};
