#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class FormFieldRow;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class RetryBar;
class SucursalesService;

// The branch form, to create a branch or to change one: name, address, phone, e-mail.
// Checked on save only; two columns when the form is more than 900 px wide.
class SucursalFormScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDosColumnas = 900;  // form width above which the fields take two columns

    struct State {
        bool saving = false;
        bool loading = false;
        // Edit: the record as read (what a cleared field held); none until read.
        std::optional<Json> cargado;
    };

    // `id` none: the create form.
    SucursalFormScreen(SucursalesService& service, std::optional<qint64> id, QWidget* parent = nullptr);

    bool isEdit() const { return id_.has_value(); }
    QCoro::Task<void> _cargar();
    QCoro::Task<void> _guardar();

    const State& state() const { return state_; }
    QLineEdit* nombreField() const { return nombre_; }
    QPlainTextEdit* direccionField() const { return direccion_; }
    QLineEdit* telefonoField() const { return telefono_; }
    QLineEdit* emailField() const { return email_; }
    FormFieldRow* direccionRow() const { return direccionRow_; }
    FormFieldRow* telefonoRow() const { return telefonoRow_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* volverButton() const { return volver_; }
    RetryBar* retryBar() const { return retry_; }
    QWidget* formArea() const { return area_; }
    bool dosColumnas() const { return dosColumnas_; }
    bool isFormShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeRows();
    void refresh();

    SucursalesService& service_;
    std::optional<qint64> id_;
    State state_;
    bool dosColumnas_ = false;
    QStackedWidget* stack_;
    QWidget* loadingPage_;
    QWidget* formPage_;
    QWidget* area_;
    QGridLayout* grid_;
    RetryBar* retry_;
    QLineEdit* nombre_;
    QPlainTextEdit* direccion_;
    QLineEdit* telefono_;
    QLineEdit* email_;
    FormFieldRow* nombreRow_;
    FormFieldRow* direccionRow_;
    FormFieldRow* telefonoRow_;
    FormFieldRow* emailRow_;
    QPushButton* guardar_;
    QPushButton* volver_;
};

class CrearSucursalScreen : public SucursalFormScreen {
    Q_OBJECT
public:
    explicit CrearSucursalScreen(SucursalesService& service, QWidget* parent = nullptr)
        : SucursalFormScreen(service, std::nullopt, parent) {}
};

class EditarSucursalScreen : public SucursalFormScreen {
    Q_OBJECT
public:
    EditarSucursalScreen(SucursalesService& service, qint64 id, QWidget* parent = nullptr)
        : SucursalFormScreen(service, id, parent) {}
};
