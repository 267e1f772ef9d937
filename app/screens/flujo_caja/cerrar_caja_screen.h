#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/write_guard.h"

class AuthService;
class FlujoCajaService;

// Closes one open cash flow with the final balance as typed (or counted). Nothing is
// read or checked here: the backend decides. The closing ticket can be previewed with
// the typed balance, and the count of the flow opened above this screen.
class CerrarCajaScreen : public QWidget {
    Q_OBJECT
public:
    CerrarCajaScreen(FlujoCajaService& service, qint64 flujoId, AuthService& auth, QWidget* parent = nullptr);

    QCoro::Task<void> _guardar();
    QCoro::Task<void> _contarDinero();
    void _previewCierre();

    bool saving() const { return saving_; }
    QLineEdit* saldoField() const { return saldo_; }
    QAction* contarAction() const { return contar_; }
    QPushButton* cerrarButton() const { return cerrar_; }
    QPushButton* volverButton() const { return volver_; }
    QToolButton* imprimirButton() const { return imprimir_; }
    QToolButton* conteoButton() const { return conteo_; }

private:
    FlujoCajaService& service_;
    qint64 flujoId_;
    AuthService& auth_;
    bool saving_ = false;
    WriteGuard guard_{QStringLiteral("la lista de flujos de caja")};
    QToolButton* imprimir_;
    QToolButton* conteo_;
    QLineEdit* saldo_;
    QAction* contar_;
    QPushButton* cerrar_;
    QPushButton* volver_;
};
