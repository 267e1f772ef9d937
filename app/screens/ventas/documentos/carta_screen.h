#pragma once

#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"

#include "core/qt_fwd.h"
#include "widgets/bottom_sheet.h"
#include "widgets/widgets_fwd.h"
class MonedasService;
class VentasService;

// A letter document of one sale in a preview: the currency every amount is shown in,
// the document options shared on this PC (stored at once), printing through the
// system dialog and the preview's own print and share. Every change builds the
// document again from the backend; only the reply of the latest build is shown.
class CartaScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool loading = true;
        bool showCodigoBarra = true;
        bool showDescripcion = false;
        bool mostrarPreciosConIsv = false;
        Json monedas = Json::array();
        std::optional<QString> monedaId;
        double tasaBase = 1.0;
    };

    ~CartaScreen() override;

    const State& state() const { return state_; }
    qint64 ventaId() const { return ventaId_; }

    // A copy of the first map of the list whose `id`, as text, is the chosen one; null
    // when none is chosen or none matches.
    Json monedaActual() const;
    // The drop-down's handler: another currency of the list rebuilds the document.
    void cambiarMoneda(const std::optional<QString>& id);
    void openOptionsSheet();
    // Builds the document from the current state and opens the system print dialog
    // (job "Document"); a document that cannot be built prints nothing, silently.
    QCoro::Task<void> imprimir();

    QComboBox* monedaCombo() const { return combo_; }
    QWidget* monedaRow() const { return monedaRow_; }
    QToolButton* optionsButton() const { return options_; }
    QToolButton* printButton() const { return print_; }
    PdfPreviewWidget* preview() const { return preview_; }
    BottomSheet* optionsSheet() const { return sheet_; }
    QLabel* titleLabel() const { return title_; }
    bool isLoading() const { return state_.loading; }

signals:
    void loadEnded();
    void documentBuilt(bool ok);
    void printEnded(bool printed);

protected:
    struct Config {
        QString titlePrefix;    // followed by the sale id
        QString fileStem;       // "<stem><id>.pdf" for the preview's print and share
        QString sheetSubtitle;
        bool preciosConIsv = false;  // the third switch and its option
        bool fillHeight = true;      // else the preview is the window's height less 180
    };
    CartaScreen(qint64 ventaId, VentasService& ventas, MonedasService* monedas, Config config, QWidget* parent);
    // Each subclass calls it once at the end of its constructor.
    void start();
    // The document for `state` and `moneda` (null: none chosen).
    virtual QCoro::Task<QByteArray> construirDocumento(State state, Json moneda) = 0;

    VentasService& ventas() const { return ventas_; }

    bool event(QEvent* event) override;

private:
    QCoro::Task<void> loadOptions();
    QCoro::Task<void> reconstruir();
    void saveOptions();
    void refreshView();
    void fillCombo();
    void fitPreview();
    void toggle(bool State::*option, bool value);

    const qint64 ventaId_;
    VentasService& ventas_;
    MonedasService* monedas_;
    const Config config_;
    State state_;
    quint64 buildSeq_ = 0;
    bool printing_ = false;

    QLabel* title_ = nullptr;
    QToolButton* options_ = nullptr;
    QToolButton* print_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* monedaRow_ = nullptr;
    QComboBox* combo_ = nullptr;
    PdfPreviewWidget* preview_ = nullptr;
    QWidget* column_ = nullptr;
    QWidget* card_ = nullptr;
    QPointer<BottomSheet> sheet_;
};
