#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"

class AuthService;
class PuntosService;

// "Puntos de Recompensas" ("/configuracion/puntos"): the two numbers of the loyalty
// points (points per lempira bought, lempiras per point redeemed), with a worked
// example that follows every keystroke.
class PuntosScreen : public QWidget {
    Q_OBJECT
public:
    PuntosScreen(PuntosService& service, AuthService& auth, QWidget* parent = nullptr);
    ~PuntosScreen() override;

    struct State {
        bool loading = false;
        qint64 configuracionId = 0;
        // Why the last read failed; empty after a good one. A form that was never read
        // does not save: it would post blanks to "/puntos/update/0".
        QString loadError;
        bool cargado = false;
    };
    const State& state() const { return state_; }

    // The settings object of a reply: an object itself, the first element of a
    // non-empty list, an empty object for null; anything else throws.
    static Json settingsFrom(const Json& reply);
    // The record id: a whole number, or a text holding one; else 0.
    static qint64 idFrom(const Json& settings);
    // Told instead of saving when the read gave no record id.
    static inline const QString kSinRegistro =
        QStringLiteral("No hay una configuración de puntos guardada para actualizar.");
    // A field read as a number: trimmed, every "," as ".", 0 when it does not read.
    static double leerNumero(const QString& text);
    // The calculation box text for an amount, a factor and a point value.
    static QString calculoTexto(double monto, double factor, double valorPunto);

    QCoro::Task<void> loadConfiguracion();
    QCoro::Task<void> updateConfiguracion();

    QLineEdit* valorPuntoField() const { return valorPunto_; }
    QLineEdit* factorField() const { return factor_; }
    QLineEdit* montoField() const { return monto_; }
    QPushButton* guardarButton() const { return guardar_; }  // null without the edit key
    QPushButton* cancelarButton() const { return cancelar_; }
    QLabel* loadErrorLabel() const { return loadError_; }
    QPushButton* retryButton() const { return retry_; }
    QToolButton* recargarButton() const { return recargar_; }
    QLabel* idLabel() const { return idLabel_; }
    bool ejemploShown() const;  // the worked example, not the notice
    QLabel* puntosLabel() const { return puntos_; }
    QLabel* descuentoLabel() const { return descuento_; }
    QLabel* calculoLabel() const { return calculo_; }
    QLabel* avisoLabel() const { return aviso_; }
    QLabel* factorRow() const { return factorRow_; }
    QLabel* valorRow() const { return valorRow_; }
    QLabel* montoRow() const { return montoRow_; }
    bool loadingShown() const;

signals:
    void loadFinished();
    void saveFinished();

private:
    void buildUi();
    void refreshView();
    void refreshEjemplo();

    PuntosService& service_;
    AuthService& auth_;
    State state_;

    QStackedWidget* stack_ = nullptr;
    QToolButton* recargar_ = nullptr;
    QLineEdit* valorPunto_ = nullptr;
    QLineEdit* factor_ = nullptr;
    QLineEdit* monto_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QLabel* idLabel_ = nullptr;
    QLabel* loadError_ = nullptr;
    QPushButton* retry_ = nullptr;
    QStackedWidget* ejemploStack_ = nullptr;
    QLabel* factorRow_ = nullptr;
    QLabel* valorRow_ = nullptr;
    QLabel* montoRow_ = nullptr;
    QLabel* puntos_ = nullptr;
    QLabel* descuento_ = nullptr;
    QLabel* calculo_ = nullptr;
    QLabel* aviso_ = nullptr;
};
