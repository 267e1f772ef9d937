#pragma once

#include "widgets/detail_card_screen.h"

class MesasService;
class SessionView;

// One table read-only: its name, capacity, state and comments ("-" for what is absent
// or empty), with the edit action for users who may edit ("mesas.editar").
class VerMesaScreen : public DetailCardScreen {
    Q_OBJECT
public:
    VerMesaScreen(MesasService& service, const SessionView& session, qint64 id, QWidget* parent = nullptr);
    ~VerMesaScreen() override;
};
