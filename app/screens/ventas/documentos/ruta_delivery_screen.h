#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class VentasService;

// Public face: the delivery route sheet of one sale ("/ventas/factura/ruta/:id"): the
// company, branch, date and the customer's name, telephone and main address on a card,
// printed as the letter route PDF and shared as a PNG of the card.
class RutaDeliveryScreen : public QWidget {
    Q_OBJECT
public:
    RutaDeliveryScreen(qint64 ventaId, VentasService& ventasService, QWidget* parent = nullptr);

    struct State {
        bool loading = true;
        bool error = false;
        Json venta;    // null until loaded
        Json empresa;  // null without one
        QString logoUrl;
    };
    const State& state() const { return state_; }

    QCoro::Task<void> loadVenta();
    // The route PDF from the loaded record (the same page the sale id's builder gives).
    QCoro::Task<QByteArray> buildPdfCarta();
    QCoro::Task<void> imprimir();
    // The card as a PNG at three device pixels per logical pixel, to the share facility.
    void shareImage();
    // The card's content as that PNG (what shareImage hands over).
    QByteArray cardPng() const;

    // `updated_at` as "dd/MM/yyyy hh:mm AM" as written, unchanged when it is no date-time.
    static QString formatDate(const Json& value);

    QWidget* card() const { return card_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* errorLabel() const;
    QPushButton* retryButton() const;
    QToolButton* printButton() const { return print_; }
    QToolButton* shareButton() const { return share_; }
    QLabel* logoLabel() const { return logo_; }
    QLabel* addressLabel() const { return direccion_; }
    bool sheetShown() const;

signals:
    void loadEnded();
    void logoEnded();
    void printEnded(bool printed);

private:
    void refreshView();
    void fillCard();
    QCoro::Task<void> loadLogo(QString url);

    const qint64 ventaId_;
    VentasService& ventas_;
    State state_;
    QByteArray logoBytes_;
    bool printing_ = false;

    RecordPages* pages_ = nullptr;
    QWidget* header_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* print_ = nullptr;
    QToolButton* share_ = nullptr;
    QWidget* card_ = nullptr;
    QLabel* logo_ = nullptr;
    QLabel* empresa_ = nullptr;
    QLabel* sucursal_ = nullptr;
    QLabel* fecha_ = nullptr;
    QLabel* nombre_ = nullptr;
    QLabel* telefono_ = nullptr;
    QLabel* direccion_ = nullptr;
};
