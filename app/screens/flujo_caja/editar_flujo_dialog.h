#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// "Editar flujo #…": the two balances as typed and the state. "Guardar" ends it with the
// input; "Cancelar", Esc or closing the window end it without any.
class EditarFlujoDialog : public EndingDialog {
    Q_OBJECT
public:
    struct Entrada {
        QString saldoInicial;
        QString saldoFinal;
        QString estado;
    };

    EditarFlujoDialog(qint64 id, const Json& flujo, QWidget* parent = nullptr);
    ~EditarFlujoDialog() override;

    static QCoro::Task<std::optional<Entrada>> show(QWidget* parent, qint64 id, Json flujo);

    QLineEdit* saldoInicialField() const { return inicial_; }
    QLineEdit* saldoFinalField() const { return final_; }
    QComboBox* estadoCombo() const { return estado_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    std::optional<Entrada> entrada() const { return entrada_; }

    void done(int result) override;

private:
    QLineEdit* inicial_;
    QLineEdit* final_;
    QComboBox* estado_;
    QPushButton* cancelar_;
    QPushButton* guardar_;
    std::optional<Entrada> entrada_;
};
