#pragma once

// Shared pieces of the payment-on-account tests: a window with a message bar, a sales
// client on the fake backend, a file picker that answers a chosen path, and a helper
// that composes one payment through the real add-payment dialog.

#include <memory>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "engine/plugin_registry.h"
#include "screens/ventas_registro/abonar_venta_dialog.h"
#include "screens/ventas_registro/agregar_pago_dialog.h"
#include "core/http_client.h"
#include "services/ventas_service.h"
#include "support/backend/fake_backend.h"
#include "shell/toast_host.h"

namespace abono_test {

class FakeFileSelector : public vok::engine::FileSelectorPlugin {
public:
    QString path;
    int calls = 0;
    QString openFile(const QString&, const QList<TypeGroup>&) override {
        ++calls;
        return path;
    }
    QStringList openFiles(const QString&, const QList<TypeGroup>&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QList<TypeGroup>&) override { return {}; }
    QString directory(const QString&) override { return {}; }
};

// What the add-payment dialog is given; empty texts are left untouched.
struct NuevoPago {
    QString metodo;
    QString monto;
    QString entregado;
    QString referencia;
    QString archivo;  // a path the fake picker answers
    NuevoPago(QString metodo_ = QStringLiteral("Efectivo"), QString monto_ = {}, QString entregado_ = {},
              QString referencia_ = {}, QString archivo_ = {})
        : metodo(std::move(metodo_)), monto(std::move(monto_)), entregado(std::move(entregado_)),
          referencia(std::move(referencia_)), archivo(std::move(archivo_)) {}
};

struct Window {
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<VentasService> service;
    std::unique_ptr<QWidget> window;
    QWidget* host = nullptr;  // what the dialogs are opened over
    ToastHost* toasts = nullptr;
    FakeFileSelector* files = nullptr;

    Window() {
        backend.start();
        backend.setApiPrefix(QString());
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<VentasService>(*http);
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        auto* layout = new QVBoxLayout(window.get());
        host = new QWidget(window.get());
        layout->addWidget(host);
        toasts = new ToastHost(window.get());
        auto picker = std::make_unique<FakeFileSelector>();
        files = picker.get();
        vok::engine::PluginRegistry::instance().add(std::move(picker));
        window->show();
    }
    ~Window() {
        window.reset();
        vok::engine::PluginRegistry::instance().clear();
    }
    QString toast() const { return toasts->isShowingMessage() ? toasts->currentText() : QString(); }
    ToastHost::Kind toastKind() const { return toasts->currentKind(); }
    void venta(const Json& venta, int id = 4) {
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/ventas/") + QString::number(id), venta);
    }
    QList<vok::test::RecordedRequest> abonos(int id = 4) const {
        return backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/ventas/") + QString::number(id) +
                                                              QStringLiteral("/abonar"));
    }
};

// Opens "Agregar pago" from the dialog, fills it and presses "Agregar". Returns
// false when the add-payment dialog did not open or "Agregar" was not enabled.
inline bool agregar(AbonarVentaDialog* d, Window& w, const NuevoPago& p) {
    d->agregarPagoButton()->click();
    AgregarPagoDialog* a = d->agregarPagoDialog();
    if (!a) return false;
    a->metodoCombo()->setCurrentIndex(a->metodoCombo()->findData(p.metodo));
    if (!p.referencia.isEmpty()) a->referenciaEdit()->setText(p.referencia);
    if (!p.archivo.isEmpty()) {
        w.files->path = p.archivo;
        a->adjuntarButton()->click();
    }
    if (!p.entregado.isEmpty()) a->entregadoEdit()->setText(p.entregado);
    if (!p.monto.isEmpty()) a->montoEdit()->setText(p.monto);
    if (!a->agregarButton()->isEnabled()) {
        a->cancelarButton()->click();
        return false;
    }
    const size_t before = d->state().nuevosPagos.size();
    a->agregarButton()->click();
    return QTest::qWaitFor([&] { return d->state().nuevosPagos.size() == before + 1; });
}

}  // namespace abono_test
