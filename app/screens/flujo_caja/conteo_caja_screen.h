#pragma once

#include <optional>

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "utils/conteo_dinero.h"

class AuthService;
class FlujoCajaService;

// The count of an open flow: what the drawer must hold, the cash counted (typed or by
// denomination), the difference as it is typed, and the count ticket. Administrators also
// see the flow's collections, sales and outflows. Nothing is written.
class ConteoCajaScreen : public QWidget {
    Q_OBJECT
public:
    ConteoCajaScreen(FlujoCajaService& service, qint64 flujoId, AuthService& auth, QWidget* parent = nullptr);

    QCoro::Task<void> _load();
    QCoro::Task<void> _contarDinero();
    void _imprimir();

    double esperado() const;
    double contado() const;
    double diferencia() const { return contado() - esperado(); }

    bool loading() const { return loading_; }
    const std::optional<Json>& datos() const { return datos_; }
    const std::optional<ContarDineroResult>& ultimoConteo() const { return ultimo_; }
    QLineEdit* contadoField() const { return contadoField_; }
    QAction* contarAction() const { return contar_; }
    QLabel* diferenciaLabel() const { return diferencia_; }
    QLabel* failedLabel() const { return failed_; }
    QPushButton* reintentarButton() const { return reintentar_; }
    QPushButton* imprimirButton() const { return imprimirCard_; }
    QToolButton* imprimirBarButton() const { return imprimir_; }
    QToolButton* refrescarButton() const { return refrescar_; }
    bool isContentShown() const;
    bool isFailedShown() const;
    // "label: value" of every amount row of the summary card, in order.
    QStringList filasResumen() const;
    QString nota() const;

private:
    void refresh();
    void fillResumen();
    void redibujarDiferencia();

    FlujoCajaService& service_;
    qint64 flujoId_;
    AuthService& auth_;
    bool loading_ = true;
    bool error_ = false;
    std::optional<Json> datos_;
    std::optional<ContarDineroResult> ultimo_;

    QToolButton* imprimir_;
    QToolButton* refrescar_;
    QStackedWidget* stack_;
    QWidget* loadingPage_;
    QWidget* failedPage_;
    QLabel* failed_;
    QPushButton* reintentar_;
    QWidget* contentPage_;
    QVBoxLayout* resumen_;
    QLineEdit* contadoField_;
    QAction* contar_;
    QLabel* diferencia_;
    QPushButton* imprimirCard_;
    QLabel* nota_;
};
