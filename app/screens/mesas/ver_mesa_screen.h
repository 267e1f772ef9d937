#pragma once

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class MesasService;
class SessionView;

// One table read-only: its name, capacity, state and comments ("-" for what is absent
// or empty), with the edit action for users who may edit.
class VerMesaScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        Json mesa;  // null until a table has loaded
        bool cargando = true;
        QString error;  // the failed read's text (a missing table is "not found" instead)
    };

    VerMesaScreen(MesasService& service, const SessionView& session, qint64 id, QWidget* parent = nullptr);
    ~VerMesaScreen() override;

    QCoro::Task<void> _cargarMesa();

    const State& state() const { return state_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* editarButton() const { return editar_; }  // null without "mesas.editar"
    QWidget* currentPage() const;
    QWidget* loadingPage() const;
    QLabel* notFoundLabel() const;
    QLabel* nombreLabel() const;
    // "Capacidad: 4", "Estado: -", "Comentarios: …" as shown.
    QStringList lineas() const;

private:
    void refresh();

    MesasService& service_;
    qint64 id_;
    State state_;
    QToolButton* back_;
    QToolButton* editar_ = nullptr;
    RecordPages* pages_;
    DetailCard* card_;
};
