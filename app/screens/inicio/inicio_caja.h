#pragma once

// What the home page tells an administrator of today's cash register: the register the
// user operates and the open cash flow, found in the register and flow lists, and the
// card that shows them with the buttons to open, count and close.

#include <optional>

#include <QFrame>
#include <QString>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

struct User;

namespace inicio_caja {

// The record's `id` as text: a text as written, a number its digits; empty without one.
QString idTexto(const Json& record);

// The register of the user in a "/cajas" reply: the first entry the operator rule
// accepts; else, for an administrator, the only register of the list. A `data` that is
// present but no list, or an entry that is no object, is a failed read (JsonReadError
// json_readers::kInvalidReply): no register is not what the backend said.
std::optional<Json> cajaAsignada(const User& user, bool admin, const Json& reply);

// The user's own open flow in a "/flujo-caja" reply (its object entries, in order): the
// first whose register is `caja` (by `caja_id`, else its `caja`'s `id`) or whose `caja`
// the user operates. A colleague's open flow is not the user's, whatever the branch: it
// neither shows on the card nor keeps the user from opening their own register. A `data`
// that is present but no list is a failed read (JsonReadError).
std::optional<Json> flujoPropio(const User& user, const std::optional<Json>& caja, const Json& reply);

// What the card and the hero's context panel show.
struct Vista {
    std::optional<Json> caja;    // assigned register
    std::optional<Json> actual;  // the user's current flow
};
QString cajaAsignadaTexto(const Vista& v);  // "-" without one
QString responsableTexto(const Vista& v);   // "-" without one
QString estadoTexto(const Vista& v);        // "Cerrada" without a current flow
bool abierta(const Vista& v);               // the current flow is "Abierta"
// "Abrir caja": the user has no current flow, and is an administrator or the register's
// operator.
bool puedeAbrir(const Vista& v, const User* user, bool admin);
// "Cerrar caja": the current flow is open (and has an id to close).
bool puedeCerrar(const Vista& v);
// "Contar / Cuadrar": the count of the current flow, else the money count.
QString rutaContar(const Vista& v);
QString rutaCerrar(const Vista& v);

}  // namespace inicio_caja

// The card "Flujo de caja de hoy".
class InicioCajaCard : public QFrame {
    Q_OBJECT
public:
    explicit InicioCajaCard(QWidget* parent = nullptr);

    // `userName` is empty without a user; `admin` and `user` decide "Abrir caja". With an
    // `error` the card tells the failed read with "Reintentar" instead of a register's
    // state, and offers none of its actions.
    void mostrar(const inicio_caja::Vista& vista, bool cargando, const QString& userName, const User* user, bool admin,
                 const QString& error = {});
    void setCompact(bool compact, int titleSize);

    QLabel* usuarioLine() const { return usuario_; }
    QLabel* cajaLine() const { return caja_; }
    QLabel* responsableLine() const { return responsable_; }
    QLabel* estadoLine() const { return estado_; }
    QPushButton* abrirButton() const { return abrir_; }
    QPushButton* contarButton() const { return contar_; }
    QPushButton* cerrarButton() const { return cerrar_; }
    QProgressBar* busy() const { return busy_; }
    RetryBar* retryBar() const { return retry_; }

signals:
    void abrirPressed();
    void contarPressed();
    void cerrarPressed();
    void reintentarPressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* icon_;
    QLabel* title_;
    QProgressBar* busy_;
    QLabel* usuario_;
    QLabel* caja_;
    QLabel* responsable_;
    QLabel* estado_;
    QPushButton* abrir_;
    QPushButton* contar_;
    QPushButton* cerrar_;
    RetryBar* retry_;
};
