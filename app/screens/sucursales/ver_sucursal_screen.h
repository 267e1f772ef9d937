#pragma once

// "Detalle de Sucursal": a record-kit view of one branch in six cards (id, name, address,
// phone, e-mail and its CAI summary with "Ver CAI"), two per row above 800 px, and its
// edit form ("sucursales.editar") from the title bar.

#include <QList>

#include "core/qt_fwd.h"
#include "widgets/records/record_view_screen.h"

class DetalleCaiDialog;
class SessionView;
class SucursalesService;

class VerSucursalScreen : public RecordViewScreen {
    Q_OBJECT
public:
    static constexpr int kDosPorFila = 800;  // width above which the cards go two per row

    VerSucursalScreen(SucursalesService& service, const SessionView& session, qint64 id, QWidget* parent = nullptr);

    DetalleCaiDialog* verCai();

    // The value of a card by its label ("ID", …, "CAI").
    QString valor(const QString& label) const;
    QList<QFrame*> tarjetas() const { return cards_; }
    bool dosPorFila() const { return dosPorFila_; }
    QToolButton* editarButton() const { return titleActions().first(); }
    QPushButton* verCaiButton() const { return verCai_; }
    QWidget* currentPage() const;
    QWidget* failedPage() const { return errorPage(); }
    QWidget* recordPage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static RecordViewConfig vista(SucursalesService& service, const SessionView& session);
    void placeCards();
    // Puts the cards under the kit's page (once) and fills them from the branch read.
    void mostrar(QWidget* owner, QVBoxLayout* column, const Json& sucursal);

    QWidget* content_;
    QGridLayout* grid_;
    QList<QFrame*> cards_;
    QList<QLabel*> values_;
    QPushButton* verCai_;
    bool dosPorFila_ = false;
    Json sucursal_;  // the branch as read (null until then)
};
