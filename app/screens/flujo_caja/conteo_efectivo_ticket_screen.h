#pragma once

#include <QStringList>

#include "screens/flujo_caja/flujo_caja_ticket_lineas.h"
#include "screens/flujo_caja/ticket_pdf_screen.h"
#include "utils/conteo_dinero.h"

class AuthService;

// The receipt of a money count, written from the count handed over (the user's name from
// the session, the time of each writing).
class ConteoEfectivoTicketScreen : public TicketPdfScreen {
    Q_OBJECT
public:
    ConteoEfectivoTicketScreen(const QString& title, ContarDineroResult result, const AuthService& session,
                               flujo_caja_ticket::Reloj reloj = flujo_caja_ticket::relojDelSistema(),
                               QWidget* parent = nullptr);

    const ContarDineroResult& result() const { return result_; }

private:
    ContarDineroResult result_;
};

// The opening ticket previewed as the plain text lines the opening screen wrote.
class TicketPreviewScreen : public TicketPdfScreen {
    Q_OBJECT
public:
    TicketPreviewScreen(const QString& title, QStringList lines, QWidget* parent = nullptr);

    const QStringList& lines() const { return lines_; }
    // One text line each, sans-serif; the lines equal to the first in bold.
    static QByteArray pdfDeLineas(const QStringList& lines);

private:
    QStringList lines_;
};
