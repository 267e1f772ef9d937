#pragma once

// Public face of the customers: the sale screens create a quick customer through it.

// "Nuevo cliente": the quick customer of the sale screens. A short form (name, document,
// phone, e-mail, tax id, customer type, wholesale) sent as POST "/clientes/store"; the
// created customer, read back from the reply, is handed to the caller.

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "models/clientes_model.h"
#include "widgets/ending_dialog.h"
#include "widgets/widgets_fwd.h"

class ClientesService;

class CrearClienteRapidoForm : public EndingDialog {
    Q_OBJECT
public:
    CrearClienteRapidoForm(ClientesService& clientes, QWidget* parent);
    ~CrearClienteRapidoForm() override;

    // "Guardar": validates, sends the form and closes with the customer of the reply.
    QCoro::Task<void> guardar();

    // The customer a reply holds: its `cliente`, else its `data`, else the reply itself,
    // when that is an object a customer can be read from; none otherwise.
    static std::optional<clientes_model::Cliente> clienteDeRespuesta(const Json& reply);

    QLineEdit* nombreField() const { return nombre_; }
    FormFieldRow* nombreRow() const { return nombreRow_; }
    QComboBox* tipoDniMenu() const { return tipoDni_; }
    QLineEdit* dniField() const { return dni_; }
    QLineEdit* telefonoField() const { return telefono_; }
    QLineEdit* emailField() const { return email_; }
    QLineEdit* rtnField() const { return rtn_; }
    QComboBox* tipoClienteMenu() const { return tipoCliente_; }
    QCheckBox* mayoristaSwitch() const { return mayorista_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    bool guardando() const { return guardando_; }
    std::optional<clientes_model::Cliente> result() const { return result_; }

private:
    void setGuardando(bool on);

    ClientesService& clientes_;
    QString tipoDniValor_ = QStringLiteral("DNI");
    QString tipoClienteValor_ = QStringLiteral("Persona");
    QLineEdit* nombre_;
    FormFieldRow* nombreRow_;
    QComboBox* tipoDni_;
    QLineEdit* dni_;
    QLineEdit* telefono_;
    QLineEdit* email_;
    QLineEdit* rtn_;
    QComboBox* tipoCliente_;
    QCheckBox* mayorista_;
    QPushButton* cancelar_;
    QPushButton* guardar_;
    QWidget* spinner_ = nullptr;
    bool guardando_ = false;
    std::optional<clientes_model::Cliente> result_;
};

class CrearClienteRapidoDialog {
public:
    CrearClienteRapidoDialog() = delete;
    // Opens the form window-modal over `context`; gives the created customer, or none when
    // it was cancelled or dismissed or the reply held no readable customer.
    static QCoro::Task<std::optional<clientes_model::Cliente>> show(ClientesService& clientes, QWidget* context);
};
