#pragma once

#include "widgets/detail_card_screen.h"

class ProveedoresService;
class SessionView;

// One supplier read-only: the name and its five fields ("-" for what is missing, null or
// empty; blanks shown as they are), with "Editar" for users who may edit
// ("proveedores.editar").
class VerProveedorScreen : public DetailCardScreen {
    Q_OBJECT
public:
    VerProveedorScreen(ProveedoresService& service, const SessionView& session, qint64 id, QWidget* parent = nullptr);
    ~VerProveedorScreen() override;
};
