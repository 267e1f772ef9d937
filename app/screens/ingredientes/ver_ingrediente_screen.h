#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class IngredientesService;
class ProductosService;
class SessionView;

// One ingredient read-only: name, id, unit and type; its stock at every branch, each
// with "Transferir"; the components of a composite ingredient. A reload (after a
// transfer) keeps the content on screen until its reply has come.
class VerIngredienteScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool loading = true;
        Json ingrediente;  // null until a record has loaded
        Json stocks = Json::array();
        Json sucursales = Json::array();
        QString loadError;  // a failed read of the record (not a missing one): told with "Reintentar"
    };

    // "Transferir" on a stock row is offered only with "transferencias.crear", as on the list.
    VerIngredienteScreen(IngredientesService& service, ProductosService& productos, qint64 id, const SessionView& session,
                         QWidget* parent = nullptr);
    ~VerIngredienteScreen() override;

    QCoro::Task<void> _cargar();

    const State& state() const { return state_; }
    QToolButton* volverButton() const { return back_; }
    QPushButton* duplicarButton() const { return duplicar_; }
    QWidget* currentPage() const;
    QWidget* loadingPage() const;
    QLabel* notFoundLabel() const;
    QWidget* failedPage() const;
    QLabel* failedLabel() const;
    QWidget* content() const { return content_; }
    // The texts of the stock lines ("<branch>|<stock>") and component lines ("<name>|<quantity>").
    QStringList stockLines() const;
    QStringList componentLines() const;
    bool showsComponents() const { return componentes_ != nullptr; }
    QList<QPushButton*> transferButtons() const { return transferir_; }
    QPushButton* movimientosButton() const { return movimientos_; }
    QPushButton* volverBottomButton() const { return volverBottom_; }

private:
    void refresh();
    QWidget* buildContent();
    QCoro::Task<void> transferir(int index);

    IngredientesService& service_;
    ProductosService& productos_;
    const SessionView& session_;
    qint64 id_;
    State state_;
    QToolButton* back_;
    QPushButton* duplicar_;
    RecordPages* pages_;
    QScrollArea* scroll_;
    QWidget* content_ = nullptr;
    QWidget* componentes_ = nullptr;
    QPushButton* movimientos_ = nullptr;
    QPushButton* volverBottom_ = nullptr;
    QList<QPushButton*> transferir_;
    QList<QPair<QLabel*, QLabel*>> stockLines_;
    QList<QPair<QLabel*, QLabel*>> componentLines_;
};
