#pragma once

// Public face of the stock screens: the product and ingredient movements screens derive from it.
// The stock history of one product or ingredient: every movement, newest first, with
// the stock each one left at its branch; the stock per branch above them, and the entry
// to a manual stock adjustment. Each screen says where its reply comes from, what its
// header shows and which adjustment dialog it opens.

#include <functional>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/failed_page.h"
#include "widgets/widgets_fwd.h"

class MovimientosTableModel;

class MovimientosScreenBase : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool loading = false;
        Json entidad;                        // null until the product or ingredient was loaded
        Json resumen = Json::object();
        Json movimientos = Json::array();    // as received, newest first
        Json stocks = Json::array();         // the stock rows inside `entidad`
        QString vista = QStringLiteral("auto");  // "auto", "tabla" or "movil"
        QString error;                       // the last read's failure, empty once one succeeds
    };

    struct Config {
        QString title;         // the app bar's text
        QString entidadKey;    // the reply's key of the product or ingredient
        QString stocksKey;     // its key of the stock rows
        QString nombrePrefix;  // the title without a name: prefix and id
        QString emptyText;     // shown without movements
        QString backRoute;     // "Volver" without history
        QString movilLabel;    // the cards' segment
        std::function<QCoro::Task<Json>()> fetch;  // reads the movements' reply
    };
    using OnSaved = std::function<QCoro::Task<void>()>;

    ~MovimientosScreenBase() override;

    // Reads the movements again. A failure is toasted and told in place with "Reintentar":
    // over what was shown when an earlier read succeeded, else instead of the page.
    QCoro::Task<void> load();
    // Opens the stock adjustment dialog; the screen reloads after a saved adjustment.
    QCoro::Task<void> registrarAjuste();
    void setVista(const QString& vista);

    const State& state() const { return state_; }
    bool showingTable() const;
    bool showingCards() const;
    bool showingEmpty() const;
    bool headerNarrow() const { return headerNarrow_; }
    QString headerInfoText() const;  // the wrapping line under the name
    QStringList chipTexts() const;   // the per-branch chips, or the text shown without any

    QLabel* titleLabel() const { return title_; }
    QLabel* nombreLabel() const { return nombre_; }
    QPushButton* registrarButton() const { return registrar_; }
    QPushButton* refrescarButton() const { return refrescar_; }
    QPushButton* volverButton() const { return volver_; }
    QLabel* entradasValue() const { return entradas_; }
    QLabel* salidasValue() const { return salidas_; }
    QToolButton* vistaButton(const QString& vista) const;
    QTableView* table() const { return table_; }
    QListView* cards() const { return cards_; }
    MovimientosTableModel* model() const { return model_; }
    QWidget* listArea() const;
    QWidget* failedPage() const { return failed_.page; }
    RetryBar* reloadBar() const { return reloadBar_; }

protected:
    // Whether the user may record a stock adjustment here; "Registrar ajuste" is offered
    // only then.
    virtual bool puedeAjustar() const { return true; }

    MovimientosScreenBase(Config config, qint64 id, QWidget* parent);
    qint64 entityId() const { return id_; }
    // The first draw and load; the derived screen calls it once it is built.
    void start();

    // The header's facts before "Movimientos: ".
    virtual QStringList headerFacts() const = 0;
    // Copies of the movement rows with their `stock_resultante`.
    virtual Json prepareRows(const Json& movimientos, const Json& stocks) const = 0;
    // Opens the adjustment dialog; completes when it closes.
    virtual QCoro::Task<void> openAjuste(QString nombre, OnSaved onSaved) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString displayName() const;
    void buildUi();
    void render();
    void renderHeader();
    void renderChips();
    void refreshListArea();
    void chooseListView();
    void updateHeaderDirection();

    Config config_;
    qint64 id_;
    State state_;
    bool headerNarrow_ = false;
    bool ajusteAbierto_ = false;

    QLabel* title_ = nullptr;
    QStackedWidget* bodyStack_ = nullptr;
    QFrame* headerCard_ = nullptr;
    QBoxLayout* headerLayout_ = nullptr;
    QLabel* nombre_ = nullptr;
    QWidget* infoBox_ = nullptr;
    QPushButton* registrar_ = nullptr;
    QPushButton* refrescar_ = nullptr;
    QPushButton* volver_ = nullptr;
    QLabel* entradas_ = nullptr;
    QLabel* salidas_ = nullptr;
    QList<QToolButton*> vistaButtons_;
    QWidget* chipsBox_ = nullptr;
    TableCardsView* view_ = nullptr;
    QTableView* table_ = nullptr;
    QListView* cards_ = nullptr;
    MovimientosTableModel* model_ = nullptr;
    RetryBar* reloadBar_ = nullptr;
    FailedPage failed_;
};
