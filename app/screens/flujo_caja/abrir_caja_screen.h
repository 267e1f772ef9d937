#pragma once

#include <optional>

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/flujo_caja/flujo_caja_ticket_lineas.h"
#include "widgets/write_guard.h"

class AuthService;
class CajasService;
class FlujoCajaService;

// Opens a cash flow on one register with an opening balance sent as typed. An
// administrator chooses the register (the one the home dashboard left pending comes
// first); anyone else opens the register he or she operates. A register chosen for the
// user is first checked for an open flow. The opening summary previews as a ticket.
class AbrirCajaScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char kPendingKey[] = "pending_open_caja_id";

    struct State {
        Json cajas = Json::array();
        std::optional<QString> seleccion;
        bool saving = false;
        // Why the registers could not be read; empty after a good read. An outage is not
        // "No tienes una caja asignada".
        QString errorLectura;
    };

    AbrirCajaScreen(FlujoCajaService& flujos, CajasService& cajas, AuthService& auth,
                    flujo_caja_ticket::Reloj reloj = flujo_caja_ticket::relojDelSistema(), QWidget* parent = nullptr);

    QCoro::Task<void> _cargarCajas();
    QCoro::Task<void> _guardar();
    QCoro::Task<void> _contarDinero();
    void _previewApertura();
    QStringList _buildAperturaTicket() const;
    QString _cajaNombreSeleccionada() const;
    // "L. " and the amount typed (a comma read as the point) with two decimals; 0 when it
    // does not read.
    static QString _money(const QString& text);

    const State& state() const { return state_; }
    bool loaded() const { return loaded_; }
    QComboBox* cajaCombo() const { return caja_; }
    QLineEdit* saldoField() const { return saldo_; }
    QAction* contarAction() const { return contar_; }
    QPushButton* abrirButton() const { return abrir_; }
    QPushButton* volverButton() const { return volver_; }
    QToolButton* imprimirButton() const { return imprimir_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* reintentarButton() const { return reintentar_; }

    // The opening form: hidden while a failed read is told.
    QWidget* formulario() const { return campos_; }

private:
    void fillCajas();
    // A failed read told in place with "Reintentar"; the form goes and nothing opens.
    void mostrarFallo(const QString& texto);

    FlujoCajaService& flujos_;
    CajasService& cajas_;
    AuthService& auth_;
    flujo_caja_ticket::Reloj reloj_;
    State state_;
    WriteGuard guard_{QStringLiteral("la lista de flujos de caja")};
    bool loaded_ = false;
    // The register the home dashboard left, once taken from the preferences.
    std::optional<QString> pendiente_;
    QToolButton* imprimir_;
    QWidget* campos_;
    QLabel* error_;
    QPushButton* reintentar_;
    QComboBox* caja_;
    QLineEdit* saldo_;
    QAction* contar_;
    QPushButton* abrir_;
    QPushButton* volver_;
};
