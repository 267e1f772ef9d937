#pragma once

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"

class AuthService;
class PlanesTab;
class QTabWidget;
class SuscripcionesClientesService;
class SuscripcionesTab;

// "Suscripciones de Clientes": the plans the business sells to its own customers and
// the customers' subscriptions, in two tabs ("Planes", "Suscripciones"). The frame holds
// what both share: the service, the session, the customers and taxes of the lookup.
class SuscripcionesClientesScreen : public QWidget {
    Q_OBJECT
public:
    SuscripcionesClientesScreen(SuscripcionesClientesService& service, AuthService& auth, int primeraPestana,
                                QWidget* parent = nullptr);
    ~SuscripcionesClientesScreen() override;

    SuscripcionesClientesService& service() const { return service_; }
    AuthService& auth() const { return auth_; }

    // True when the user holds at least one of the keys.
    bool canAny(const QStringList& keys) const;

    const Json& clientes() const { return clientes_; }
    const Json& impuestos() const { return impuestos_; }
    bool foraneasLoading() const { return foraneasLoading_; }

    // The customers and taxes of the lookup; a failure keeps the previous lists.
    QCoro::Task<void> cargarForaneas();
    // The lookup, the plans' page and the subscriptions' page, one after another.
    QCoro::Task<void> actualizar();

    PlanesTab* planesTab() const { return planes_; }
    SuscripcionesTab* suscripcionesTab() const { return suscripciones_; }
    QTabWidget* tabs() const { return tabs_; }
    QToolButton* actualizarButton() const { return actualizar_; }
    QToolButton* nubrapayButton() const { return nubrapay_; }  // null without "nubrapay_cobros.ver"

signals:
    void foraneasChanged();  // the lists or their loading flag changed
    void actualizado();      // after each "Actualizar" run

private:
    SuscripcionesClientesService& service_;
    AuthService& auth_;
    Json clientes_ = Json::array();
    Json impuestos_ = Json::array();
    bool foraneasLoading_ = false;

    QTabWidget* tabs_ = nullptr;
    PlanesTab* planes_ = nullptr;
    SuscripcionesTab* suscripciones_ = nullptr;
    QToolButton* actualizar_ = nullptr;
    QToolButton* nubrapay_ = nullptr;
};
