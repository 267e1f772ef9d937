#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "documents/document_print_options.h"
#include "documents/factura_documento.h"
#include "widgets/bottom_sheet.h"
#include "widgets/widgets_fwd.h"

class AuthService;
class QButtonGroup;
class QRadioButton;
class VentasService;

// Public face: one stored sale as its documents ("/ventas/factura/:id"): the print
// preview and the 75 mm receipt side by side, and every action that prints, shares or
// corrects them (route sheet, letter quotation and invoice, POS and kitchen tickets,
// ESC/POS, the print options sheet, payment adjustment and, for administrators, the
// sale's reversal).
class FacturaScreen : public QWidget {
    Q_OBJECT
public:
    FacturaScreen(qint64 id, VentasService& ventas, AuthService& auth, QWidget* parent = nullptr);
    ~FacturaScreen() override;

    struct State {
        Json venta;    // null until loaded
        Json empresa;  // null without one
        bool loading = true;
        bool loadFailed = false;
        DocumentPrintOptions options;
    };
    const State& state() const { return state_; }

    struct Action {
        QString label;
        QString icon;
        std::function<void()> onPressed;
    };
    QList<Action> actions() const;

    // "Factura #12" for a "Factura", "Comprobante #12" otherwise.
    QString title() const;
    bool isDesktop() const;
    int previewHeight() const;
    // Where the two preview cards stand in a panel `width` wide.
    static QList<QRect> previewRects(int width, bool desktop, int cardHeight);
    static QString ticketTemplateLabel(int plantilla);

    QCoro::Task<void> loadFactura();
    QCoro::Task<void> sharePdf();
    QCoro::Task<void> openAjustePagosDialog();
    QCoro::Task<void> revertirVenta();
    void openPrintOptionsSheet();
    // Applies the given options at once (previews rebuilt) and saves all six.
    struct Cambio {
        std::optional<bool> showCodigoBarra, showDescripcion, printLogo, autoPrintKitchenTicket, mostrarPreciosConIsv;
        std::optional<int> ticketTemplate;
    };
    void applyOptions(const Cambio& cambio);
    // The 75 mm receipt of the current state.
    QCoro::Task<QByteArray> buildPdf();

    // Widgets, for tests.
    QLabel* titleLabel() const { return title_; }
    QPushButton* retryButton() const;
    QLabel* failedLabel() const;
    QWidget* actionColumn() const { return actionColumn_; }
    QToolButton* actionMenuButton() const { return menuButton_; }
    QList<QPushButton*> actionButtons() const { return actionButtons_; }
    PdfPreviewWidget* printPreview() const { return printPreview_; }
    PdfPreviewWidget* receiptPreview() const { return receiptPreview_; }
    QWidget* previewsPanel() const { return panel_; }
    BottomSheet* optionsSheet() const { return sheet_; }
    bool loadedShown() const;

signals:
    void loadEnded();
    void previewsBuilt();
    void actionEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FacturaDocumento documento() const;
    void loadPrintOptions();
    void refreshView();
    void rebuildActions();
    void rebuildPreviews();
    void placePreviews();
    void refreshSheet();
    QCoro::Task<void> rebuildReceipt(quint64 seq);
    QCoro::Task<void> printRuta();
    QCoro::Task<void> imprimirRuta();
    QCoro::Task<void> compartirPdf();
    // Runs an action's job with its button and menu entry disabled until it ends.
    QCoro::Task<void> runBusy(QString label, std::function<QCoro::Task<void>()> job);
    void setBusyAction(const QString& label, bool busy);

    const qint64 id_;
    VentasService& ventas_;
    AuthService& auth_;
    State state_;
    quint64 receiptSeq_ = 0;
    bool ajustando_ = false;
    bool revirtiendo_ = false;
    bool lastDesktop_ = false;
    bool actionsBuilt_ = false;
    QSet<QString> busyActions_;  // the labels of the actions whose job runs

    RecordPages* pages_ = nullptr;
    QWidget* header_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* actionColumn_ = nullptr;
    QVBoxLayout* actionColumnLayout_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QList<QPushButton*> actionButtons_;
    QWidget* panel_ = nullptr;
    QWidget* cards_[2] = {nullptr, nullptr};
    PdfPreviewWidget* printPreview_ = nullptr;
    PdfPreviewWidget* receiptPreview_ = nullptr;
    QPointer<BottomSheet> sheet_;
    QLabel* sheetSubtitle_ = nullptr;
    QList<QCheckBox*> sheetSwitches_;
    QList<QRadioButton*> sheetRadios_;
};
