#pragma once

#include <optional>

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/label_value_rows.h"
#include "widgets/widgets_fwd.h"

class ClientesService;
class SessionView;

// "Detalle del Cliente": one customer read-only, with the photo, the data rows and the
// default address; the balance history, the photo viewer and the edit form from it.
class VerClienteScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFotoLado = 160;
    static constexpr int kCabeceraEnFila = 600;  // card width from which title and "Ver foto" share a line

    VerClienteScreen(ClientesService& service, const SessionView& session, qint64 id, QWidget* parent = nullptr);
    ~VerClienteScreen() override;

    struct State {
        bool busy = false;
        std::optional<Json> cliente;
        QString error;  // the failed read's text, shown with "Reintentar"
    };
    const State& state() const { return state_; }

    QCoro::Task<void> cargar();
    QCoro::Task<void> abrirHistorial();
    QCoro::Task<void> verFoto();
    void editar();
    void volver();

    // The value shown beside a label ("Nombre", "Saldo a favor", "País"…), empty when absent.
    QString valor(const QString& label) const;
    QString fotoUrl() const;
    bool muestraPlaceholder() const;

    QLabel* titleLabel() const { return title_; }
    QLabel* headerLabel() const;
    QLabel* notFoundLabel() const;
    QToolButton* historialButton() const { return historial_; }
    QToolButton* editarButton() const { return editar_; }
    QToolButton* backButton() const { return back_; }
    QPushButton* verFotoButton() const { return verFoto_; }
    QPushButton* volverButton() const { return volver_; }
    QLabel* fotoLabel() const;
    QProgressBar* fotoProgress() const;
    QFrame* card() const { return card_; }
    QWidget* currentBody() const;
    bool cabeceraEnFila() const;

signals:
    void loaded();
    void fotoMostrada();

private:
    void refresh();

    ClientesService& service_;
    const SessionView& session_;
    const qint64 id_;
    State state_;
    LabelValueRows rows_;

    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* historial_ = nullptr;
    QToolButton* editar_ = nullptr;
    RecordPages* pages_ = nullptr;
    QWidget* content_ = nullptr;
    QFrame* card_ = nullptr;
    RemotePhoto* foto_ = nullptr;
    CardHeading* heading_ = nullptr;
    QPushButton* verFoto_ = nullptr;
    QPushButton* volver_ = nullptr;
};
