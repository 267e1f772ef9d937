#pragma once

#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class ProveedoresService;
class SessionView;

// One supplier read-only: the name and its five fields ("-" for what is missing, null or
// empty; blanks shown as they are), with "Editar" for users who may edit.
class VerProveedorScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        Json proveedor;  // null until a supplier has loaded
        bool cargando = true;
        QString error;  // the failed read's text, shown with "Reintentar"
    };

    VerProveedorScreen(ProveedoresService& service, const SessionView& session, qint64 id, QWidget* parent = nullptr);
    ~VerProveedorScreen() override;

    QCoro::Task<void> _cargar();

    // A value as the detail shows it: its text form, "-" when missing, null or empty.
    static QString _valor(const Json& proveedor, const char* key);

    const State& state() const { return state_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* editarButton() const { return editar_; }  // null without "proveedores.editar"
    QWidget* currentPage() const;
    QLabel* notFoundLabel() const;
    QLabel* nombreLabel() const;
    QStringList lineas() const;  // "Categoría: Productos", …

private:
    void refresh();

    ProveedoresService& service_;
    qint64 id_;
    State state_;
    QToolButton* back_;
    QToolButton* editar_ = nullptr;
    RecordPages* pages_;
    DetailCard* card_;
};
