#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class TransferenciaInventarioService;

// One transfer batch as a Letter sheet in a preview with print and share: loading, the
// sheet, or the failed view with "Reintentar".
class TransferenciaInventarioPdfScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool loading = true;
        bool failed = false;
        Json lote;     // null until loaded
        Json empresa;  // null until loaded
        std::optional<QString> logoUrl;
    };

    TransferenciaInventarioPdfScreen(TransferenciaInventarioService& service, QString loteId, QWidget* parent = nullptr);
    ~TransferenciaInventarioPdfScreen() override;

    QCoro::Task<void> _load();
    // The document of the stored state with the logo bytes fetched for it.
    QByteArray _buildPdf(const QByteArray& logo) const;
    // The logo's file name of a company record: `logo`, else `logo_light` when `logo` is
    // absent or null; trimmed.
    static QString logoName(const Json& empresa);

    const State& state() const { return state_; }
    QString loteId() const { return loteId_; }
    QString titleText() const;
    PdfPreviewWidget* preview() const { return preview_; }
    QPushButton* retryButton() const { return retry_; }
    QLabel* failedText() const { return failedText_; }
    bool showsLoading() const;
    bool showsFailed() const;
    bool showsSheet() const;

signals:
    void loadEnded();
    void sheetBuilt(bool ok);

private:
    QCoro::Task<void> construirVista();
    void refresh();

    TransferenciaInventarioService& service_;
    const QString loteId_;
    State state_;
    unsigned buildSeq_ = 0;

    QStackedWidget* stack_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QWidget* sheetPage_ = nullptr;
    QWidget* failedPage_ = nullptr;
    QLabel* sheetTitle_ = nullptr;
    PdfPreviewWidget* preview_ = nullptr;
    QLabel* failedText_ = nullptr;
    QPushButton* retry_ = nullptr;
};
