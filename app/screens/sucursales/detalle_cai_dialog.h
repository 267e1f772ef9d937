#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "core/json.h"
#include "widgets/ending_dialog.h"
#include "widgets/label_value_rows.h"

// A branch's fiscal print authorisation as the branch screens read it: the backend sends
// one CAI object, a list of them or nothing; values are shown as sent, never parsed.
namespace sucursal_cai {

// The CAI object of a branch's `cai`: the object itself, or the first entry of a list
// when that entry is an object; none for anything else (null, [], "x", [3]).
std::optional<Json> elegir(const Json& cai);
// A value of a CAI object as text, empty when missing or null.
QString texto(const Json& cai, const char* key);
// The authorisation code: `cai`, else `codigo`.
QString codigo(const Json& cai);
// The detail card's summary: the code and "Límite: " with the deadline, each when not
// empty, joined by "  •  "; for a list whose first entry has neither, "(n) registros".
// Empty when there is nothing to summarise (and for a `cai` that offers no object).
QString resumen(const Json& cai);

}  // namespace sucursal_cai

// "Detalle CAI": the seven lines of one CAI object ("—" for an empty value) and
// "Cerrar". It only shows data.
class DetalleCaiDialog : public EndingDialog {
    Q_OBJECT
public:
    static const QStringList& etiquetas();

    explicit DetalleCaiDialog(const Json& cai, QWidget* parent = nullptr);
    ~DetalleCaiDialog() override;

    // Opens the dialog (deleted when closed) for a branch's `cai` value; none when that
    // value holds no CAI object, and then nothing opens.
    static DetalleCaiDialog* mostrar(QWidget* parent, const Json& cai);

    QString valor(const QString& etiqueta) const;

private:
    LabelValueRows rows_;
};
