#pragma once

#include <optional>

#include <QString>
#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// "Impresora térmica (IP:Puerto)": asks for the network thermal printer of one print.
// The port is a text field; what it holds is read when the print starts.
class ImpresoraTermicaDialog : public EndingDialog {
    Q_OBJECT
public:
    ImpresoraTermicaDialog(int puerto, QWidget* parent = nullptr);
    ~ImpresoraTermicaDialog() override;

    struct Respuesta {
        QString ip;      // as typed
        QString puerto;  // as typed
    };
    // Completes with the fields when "Imprimir" was chosen, none otherwise.
    static QCoro::Task<std::optional<Respuesta>> ask(QWidget* parent, int puerto);

    std::optional<Respuesta> result() const { return result_; }
    QLineEdit* ipField() const { return ip_; }
    QLineEdit* puertoField() const { return puerto_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    QPushButton* imprimirButton() const { return imprimir_; }

private:
    QLineEdit* ip_;
    QLineEdit* puerto_;
    QPushButton* cancelar_;
    QPushButton* imprimir_;
    std::optional<Respuesta> result_;
};
