#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"
#include "widgets/widgets_fwd.h"

class ComprasService;

// "Buscar Producto" / "Buscar Ingrediente": a request per change of the text, the list
// showing the reply to the latest text only. A pick closes the dialog.
class BuscarItemCompraDialog : public EndingDialog {
    Q_OBJECT
public:
    BuscarItemCompraDialog(ComprasService& service, QString tipo, qint64 sucursalId, QWidget* parent = nullptr);
    ~BuscarItemCompraDialog() override;

    QCoro::Task<void> buscar(QString texto);
    void pickRow(int row);

    QString pickedId() const { return pickedId_; }
    QString pickedNombre() const { return pickedNombre_; }
    QLineEdit* searchEdit() const { return search_; }
    QListWidget* list() const { return list_; }
    QPushButton* cerrarButton() const { return cerrar_; }

    // What an entry shows: `nombre`, else `descripcion`, else "Item".
    static QString nombreDe(const Json& entry);

private:
    ComprasService& service_;
    const QString tipo_;
    const qint64 sucursalId_;
    int generation_ = 0;
    Json entries_ = Json::array();
    QString pickedId_;
    QString pickedNombre_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    RetryBar* fallo_ = nullptr;
    QPushButton* cerrar_ = nullptr;
};
