#pragma once

#include <optional>

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "models/gastos_model.h"
#include "widgets/label_value_rows.h"
#include "widgets/widgets_fwd.h"

class GastosService;
class SessionView;

// "Detalle del Gasto": one expense read-only, with its stored receipt file and the edit
// form ("gastos.editar") from it.
class VerGastoScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCabeceraEnFila = 600;  // card width from which title and button share a line

    VerGastoScreen(GastosService& service, const SessionView& session, qint64 id, QWidget* parent = nullptr);
    ~VerGastoScreen() override;

    struct State {
        bool loading = false;
        std::optional<gastos_model::Gastos> gasto;
        QString error;  // the failed read's text, shown with "Reintentar"
    };
    const State& state() const { return state_; }

    QCoro::Task<void> _load();
    QCoro::Task<void> verComprobante();
    void editar();
    void volver();

    // The value beside a row's label ("Fecha", "Monto"…), empty for an unknown label.
    QString valor(const QString& label) const;
    QLabel* headerLabel() const;
    QLabel* notFoundLabel() const;
    QToolButton* backButton() const { return back_; }
    QToolButton* editarButton() const { return editar_; }
    QPushButton* comprobanteButton() const { return comprobante_; }
    QPushButton* volverButton() const { return volver_; }
    QFrame* card() const { return card_; }
    QWidget* currentBody() const;
    bool cabeceraEnFila() const;

signals:
    void loaded();

private:
    void refresh();

    GastosService& service_;
    const SessionView& session_;
    const qint64 id_;
    State state_;

    QToolButton* back_;
    QToolButton* editar_;
    RecordPages* pages_;
    QFrame* card_;
    CardHeading* heading_;
    QPushButton* comprobante_;
    LabelValueRows rows_;
    QPushButton* volver_;
};
