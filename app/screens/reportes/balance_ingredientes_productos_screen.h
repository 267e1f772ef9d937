#pragma once

#include <functional>

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class DateField;
class ReportesService;

// For a date range and one branch or all: the ingredients consumed against their stock,
// those that fall short for tomorrow, and the products sold. The backend computes every
// figure; every date pick and branch choice reloads at once, and only the newest load
// is shown.
class BalanceIngredientesProductosScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        QDate desde;
        QDate hasta;
        QString sucursal = QStringLiteral("all");
        Json sucursales = Json::array();  // the branches of the last reply to arrive
        bool loading = false;
        QString error;  // the newest load's failure; empty otherwise
    };

    // `today` gives today's date (injectable for tests); empty: Honduras's, from HondurasClock.
    explicit BalanceIngredientesProductosScreen(ReportesService& reportes, std::function<QDate()> today = {},
                                                QWidget* parent = nullptr);
    ~BalanceIngredientesProductosScreen() override;

    const State& state() const { return state_; }

    // A new load replaces the one pending: its outcome is the only one the body shows.
    void _refresh();
    QCoro::Task<void> _pickDesde();
    QCoro::Task<void> _pickHasta();
    // Picks the branch by its id text ("all" for every one) and reloads, as the menu does.
    void selectSucursal(const QString& id);
    // Lays a reply out as the newest load's outcome, what a load does when its reply
    // arrives; a load still under way is dropped.
    void showReply(const Json& reply);

    // The readers of the reply's figures.
    static double _decimal(const Json& value);     // number, or text read as a decimal; else 0
    static qint64 _whole(const Json& value);       // number truncated, or text of a whole number; else 0
    static QString _cantidad(const Json& value);   // "4.00"
    static QString _dinero(const Json& value);     // "L. 1,234.50"
    static QString _cobertura(const Json* value);  // "N/D" when absent, else "2.5 días"
    // The ingredients flagged with `bajo_stock` exactly true, in order, at most 12.
    static Json _buildAlertas(const Json& ingredientes);

    DateField* desdeField() const { return desdeField_; }
    DateField* hastaField() const { return hastaField_; }
    QComboBox* sucursalCombo() const { return sucursal_; }
    QPushButton* actualizarButton() const { return actualizar_; }
    QWidget* filterCard() const { return filtros_; }
    // The body's pages: loading, the failed load, the report.
    QStackedWidget* body() const { return body_; }
    QWidget* loadingPage() const { return loadingPage_; }
    QWidget* errorPage() const { return errorPage_; }
    QWidget* contentPage() const { return contentPage_; }
    QLabel* errorLabel() const { return errorLabel_; }
    QPushButton* retryButton() const { return retry_; }
    // Caption and value of each summary card, in order.
    QList<QPair<QString, QString>> summary() const;
    QLabel* sinAlertasLabel() const { return sinAlertas_; }
    // The alert boxes shown, each as its three lines.
    QList<QStringList> alertas() const;
    RowsTableModel* ingredientesModel() const { return ingredientes_; }
    RowsTableModel* productosModel() const { return productos_; }
    TableCardsView* ingredientesView() const { return ingredientesView_; }
    TableCardsView* productosView() const { return productosView_; }

signals:
    void loadEnded();

private:
    QCoro::Task<void> pickEnd(bool start);
    QCoro::Task<void> load(unsigned seq, QString desde, QString hasta, QString sucursal);
    void fillBody(const Json& reply);
    void fillSucursales();
    void showBody();
    void setRange(QDate desde, QDate hasta);

    ReportesService& reportes_;
    std::function<QDate()> today_;
    State state_;
    unsigned loadSeq_ = 0;

    QWidget* filtros_;
    DateField* desdeField_;
    DateField* hastaField_;
    QComboBox* sucursal_;
    QPushButton* actualizar_;
    QStackedWidget* body_;
    QWidget* loadingPage_;
    QWidget* errorPage_;
    QLabel* errorLabel_;
    QPushButton* retry_;
    QWidget* contentPage_;
    QList<QPair<QLabel*, QLabel*>> summary_;  // caption, value
    QList<QWidget*> cards_;
    QLabel* alertasTitle_;
    QLabel* sinAlertas_;
    QWidget* alertasBox_;
    QVBoxLayout* alertasLayout_;
    QList<QStringList> alertas_;
    RowsTableModel* ingredientes_;
    RowsTableModel* productos_;
    TableCardsView* ingredientesView_;
    TableCardsView* productosView_;
};
