#pragma once

#include <optional>

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class UnidadesService;

// One unit of measure, read-only: name, id and symbol, and the way back to the list.
// A unit the backend says is missing shows "No se encontró la unidad"; any other failed
// load its error with "Reintentar". No toast.
class VerUnidadScreen : public QWidget {
    Q_OBJECT
public:
    VerUnidadScreen(UnidadesService& service, qint64 id, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    const std::optional<Json>& unidad() const { return unidad_; }
    QLabel* nombreLabel() const { return nombre_; }
    QLabel* idLabel() const { return id_; }
    QLabel* simboloLabel() const { return simbolo_; }
    QLabel* notFoundLabel() const;
    QWidget* failedPage() const;
    QLabel* failedLabel() const;
    QWidget* currentPage() const;
    QPushButton* volverButton() const { return volver_; }
    QToolButton* backButton() const { return back_; }

private:
    QCoro::Task<void> cargar();
    void refresh();

    UnidadesService& service_;
    qint64 unidadId_;
    bool loading_ = true;
    std::optional<Json> unidad_;
    QString error_;
    QToolButton* back_;
    RecordPages* pages_;
    QWidget* card_;
    QLabel* nombre_;
    QLabel* id_;
    QLabel* simbolo_;
    QPushButton* volver_;
};
