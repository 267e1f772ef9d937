#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class SessionView;

// One record read-only, on a DetailCard: the back arrow to the list and the title, with
// "Editar" for users who may edit, shown once the record has loaded; under them the card
// (the record's `nombre`, then one line per field, "-" for what is missing, null or empty,
// blanks as they came), "not found" when the backend says the record is missing, or the
// failed read's error with "Reintentar". A failed read is told in a toast as well. A
// module's view is a subclass that names its texts, fields and read.
class DetailCardScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        Json record;  // null until a record has loaded
        bool cargando = true;
        QString error;  // the failed read's text (a missing record is "not found" instead)
    };

    ~DetailCardScreen() override;

    const State& state() const { return state_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* editarButton() const { return editar_; }  // null without the edit permission
    QWidget* currentPage() const;
    QWidget* loadingPage() const;
    QLabel* notFoundLabel() const;
    QLabel* nombreLabel() const;
    QStringList lineas() const;  // "Capacidad: 4", … as shown

protected:
    struct Field {
        QString label;    // "Capacidad"
        const char* key;  // "capacidad"
    };
    struct Setup {
        QString title;           // "Detalle de Mesa"
        QString listPath;        // where the back arrow leads: "/mesas"
        QString editPermission;  // "mesas.editar"
        QString editPath;        // "/mesas/editar/", followed by the record's id
        QString notFound;        // "No se encontró la mesa"
        QString errorPrefix;     // "Error cargando mesa: ", before the error's text
        std::vector<Field> fields;
        std::function<QCoro::Task<Json>(qint64)> read;  // the record by its id
    };
    // Builds the view and starts the read of record `id`.
    DetailCardScreen(Setup setup, const SessionView& session, qint64 id, QWidget* parent);

private:
    QCoro::Task<void> cargar();
    void refresh();

    const Setup setup_;
    const qint64 id_;
    State state_;
    QToolButton* back_;
    QToolButton* editar_ = nullptr;
    RecordPages* pages_;
    DetailCard* card_;
};
