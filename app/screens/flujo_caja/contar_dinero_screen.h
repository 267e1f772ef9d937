#pragma once

#include <QWidget>

#include "core/qt_fwd.h"
#include "utils/conteo_dinero.h"

class AuthService;
class ConteoDenominaciones;

// The money count as a full screen: the counts by denomination and an optional typed
// total that, when not blank, replaces the counted one everywhere.
class ContarDineroScreen : public QWidget {
    Q_OBJECT
public:
    explicit ContarDineroScreen(AuthService& session, QWidget* parent = nullptr);

    // The typed total read leniently when not blank, else the counted total.
    double totalUsado() const;
    ContarDineroResult resultadoActual() const;

    ConteoDenominaciones* conteo() const { return conteo_; }
    QLabel* totalLabel() const { return total_; }
    QLineEdit* totalManual() const { return manual_; }
    QAction* limpiarManualAction() const { return limpiarManual_; }
    QToolButton* limpiarManualButton() const { return limpiarManualButton_; }
    QToolButton* imprimirButton() const { return imprimir_; }
    QPushButton* limpiarButton() const { return limpiar_; }
    QPushButton* volverButton() const { return volver_; }
    QPushButton* usarButton() const { return usar_; }

signals:
    // "Usar total": the count the screen closes with.
    void usado(const ContarDineroResult& resultado);

private:
    void redibujar();

    AuthService* session_;  // for the count receipt
    QToolButton* imprimir_;
    ConteoDenominaciones* conteo_;
    QLabel* total_;
    QLineEdit* manual_;
    QAction* limpiarManual_;
    QToolButton* limpiarManualButton_;
    QPushButton* limpiar_;
    QPushButton* volver_;
    QPushButton* usar_;
};
