#pragma once

// A return screen against the fake backend (paths without the "/api" prefix), inside a
// window with a toast host and a navigator that records where the screen goes.

#include <memory>

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "core/http_client.h"
#include "router/fake_session.h"
#include "core/navigator.h"
#include "screens/devoluciones/detalle_row.h"
#include "screens/devoluciones/devolucion_form_screen.h"
#include "screens/devoluciones/seleccionar_cliente_dialog.h"
#include "screens/devoluciones/seleccionar_venta_dialog.h"
#include "services/clientes_service.h"
#include "services/devoluciones_service.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "support/toast_recorder.h"
#include "shell/toast_host.h"

namespace devoluciones_test {

inline const QString kGet = QStringLiteral("GET");
inline const QString kPost = QStringLiteral("POST");

inline Json sucursales() { return Json::parse(R"([{"id":1,"nombre":"Centro"},{"id":2,"nombre":"Norte"}])"); }

inline Json clientes() {
    return Json::parse(R"([
      {"id":7,"nombre":"Ferretería López","rtn":"08011999000123","telefono":"9988-7766"},
      {"id":8,"nombre":"ana maría","rtn":"","telefono":"3311-2233"},
      {"id":9,"nombre":"CARLOS Mejía","rtn":"0501","telefono":null},
      "no es un cliente",
      {"id":10,"rtn":"0801-1999"}
    ])");
}

// Sale 10 of customer 7: a line of 3 at 150, one with a comma price, one without product.
// Sale 11: a line without price or quantity, and one whose product id is no integer.
inline Json ventas() {
    return Json::parse(R"([
      {"id":10,"numero_factura":"000-001-01-00000010","fecha":"2026-12-01T10:00:00","total":"474.50","detalles":[
        {"producto_id":4,"producto":{"nombre":"Taladro"},"cantidad":3,"precio":150},
        {"producto_id":5,"producto":{"nombre":"Broca"},"cantidad":"2","precio":"12,25"},
        {"producto":{"nombre":"Bolsa"},"cantidad":1,"precio":10}]},
      {"id":11,"numero_factura":"","detalles":[
        {"producto_id":6,"producto":{"nombre":"Martillo"}},
        {"producto_id":4.5,"producto":{"nombre":"Clavo"},"cantidad":0,"precio":"abc"}]}
    ])");
}

struct Fixture {
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<DevolucionesService> service;
    std::unique_ptr<ClientesService> clientesService;
    FakeSession session;
    vok::test::RecordingNavigator nav;
    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
    ToastHost* toasts = nullptr;
    std::unique_ptr<vok::test::ToastLog> log;

    Fixture() {
        backend.start();
        backend.setApiPrefix(QString());
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<DevolucionesService>(*http);
        clientesService = std::make_unique<ClientesService>(*http);
        Navigator::setInstance(&nav);
        window = std::make_unique<QWidget>();
        layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        toasts = new ToastHost(window.get());
        log = std::make_unique<vok::test::ToastLog>(toasts);
    }
    ~Fixture() {
        log.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        Navigator::setInstance(nullptr);
    }
    // The lookups a form reads, answered with the demo lists.
    void lookups() {
        backend.onJson(kGet, QStringLiteral("/productos/foraneas"), {{"sucursales", sucursales()}, {"marcas", Json::array()}});
        backend.onJson(kGet, QStringLiteral("/clientes/clientesPOS"), {{"clientes", clientes()}});
        backend.onJson(kGet, QStringLiteral("/devoluciones/ventas"), ventas());
    }
    template <class Screen>
    Screen* show(Screen* screen, int width = 1100, int height = 700) {
        layout->addWidget(screen);
        window->resize(width, height);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        return screen;
    }
    QStringList toastTexts() const { return log->texts(); }
    QList<vok::test::RecordedRequest> posts() const {
        QList<vok::test::RecordedRequest> out;
        for (const auto& r : backend.requests())
            if (r.method == kPost) out << r;
        return out;
    }
};

// Opens the customer picker, types `query` and taps the first matching row.
inline void elegirCliente(DevolucionFormScreen* screen, const QString& query) {
    QTRY_VERIFY_WITH_TIMEOUT(!screen->state().clientes.empty(), 3000);
    screen->clienteButton()->click();
    SeleccionarClienteDialog* d = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((d = screen->findChild<SeleccionarClienteDialog*>()) && d->isVisible(), 3000);
    QTest::keyClicks(d->searchField(), query);
    QListView* list = d->list();
    QVERIFY(list->model()->rowCount() > 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    // The form takes the choice once the dialog has ended and gone.
    QPointer<SeleccionarClienteDialog> gone(d);
    QTRY_VERIFY_WITH_TIMEOUT(!gone, 3000);
}

// Opens the sale-line picker of `row` once its sales have come.
inline SeleccionarVentaDialog* abrirVentas(DevolucionFormScreen* screen, DetalleRow* row) {
    row->productoButton()->click();
    SeleccionarVentaDialog* d = nullptr;
    [&] { QTRY_VERIFY_WITH_TIMEOUT((d = screen->ventaDialog()) && d->isVisible() && !d->isLoading() &&
                                       d->tree()->topLevelItemCount() > 0,
                                   3000); }();
    return d;
}

// Taps line `linea` of sale `venta` in an open picker.
inline void tocarLinea(SeleccionarVentaDialog* d, int venta, int linea) {
    QTreeWidget* tree = d->tree();
    QTreeWidgetItem* top = tree->topLevelItem(venta);
    tree->expandItem(top);
    QTreeWidgetItem* item = top->child(linea);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Selects the whole quantity and types `text` (empty: erases it), as a user would.
inline void teclear(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
    else QTest::keyClicks(edit, text);
}

}  // namespace devoluciones_test
