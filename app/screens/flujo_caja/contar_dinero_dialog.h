#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "utils/conteo_dinero.h"
#include "widgets/ending_dialog.h"

class ConteoDenominaciones;

// "Contar dinero": a money count by denomination in a modal dialog. "Usar total" ends it
// with the count; "Cancelar", Esc or closing the window end it without one.
class ContarDineroDialog : public EndingDialog {
    Q_OBJECT
public:
    explicit ContarDineroDialog(const std::optional<ContarDineroResult>& initial, QWidget* parent = nullptr);
    ~ContarDineroDialog() override;

    // Opens the dialog over `parent` and completes with the count, none when it was
    // dismissed (also when the parent goes away meanwhile).
    static QCoro::Task<std::optional<ContarDineroResult>> show(QWidget* parent,
                                                               std::optional<ContarDineroResult> initial = std::nullopt);

    ContarDineroResult resultadoActual() const;
    std::optional<ContarDineroResult> resultado() const { return resultado_; }

    ConteoDenominaciones* conteo() const { return conteo_; }
    QLabel* totalLabel() const { return total_; }
    QPushButton* usarButton() const { return usar_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    QPushButton* limpiarButton() const { return limpiar_; }

    void done(int result) override;

private:
    void redibujar();

    ConteoDenominaciones* conteo_;
    QLabel* total_;
    QPushButton* limpiar_;
    QPushButton* cancelar_;
    QPushButton* usar_;
    std::optional<ContarDineroResult> resultado_;
};
