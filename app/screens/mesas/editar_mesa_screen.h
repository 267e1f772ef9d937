#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "screens/mesas/mesa_form.h"
#include "widgets/widgets_fwd.h"

class MesaCampos;
class MesasService;

// One table's name, capacity, state and comments, loaded when the screen opens and
// saved with "Guardar". "Guardar" stays off until a table has loaded; a capacity or
// comment the user empties is sent empty so that the backend clears it.
class EditarMesaScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool cargando = true;  // while loading and while saving
        bool cargada = false;  // the backend answered with a table
        mesa_form::Valores cargados;
        QString error;         // the failed load's text, shown with "Reintentar"
    };

    EditarMesaScreen(MesasService& service, qint64 id, QWidget* parent = nullptr);
    ~EditarMesaScreen() override;

    QCoro::Task<void> _cargarMesa();
    QCoro::Task<void> _guardar();

    const State& state() const { return state_; }
    MesaCampos* campos() const { return campos_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* volverButton() const { return volver_; }
    QToolButton* backButton() const { return back_; }
    QWidget* loadingPage() const;
    QWidget* failedPage() const;
    QWidget* currentPage() const;

private:
    void refresh();

    MesasService& service_;
    qint64 id_;
    State state_;
    QToolButton* back_;
    RecordPages* pages_;
    MesaCampos* campos_;
    QPushButton* guardar_;
    QPushButton* volver_;
};
