#include "widgets/cliente_picker_dialog.h"

// The picker sits on the point of sale's customer search dialog; until that dialog is
// part of the build the expense forms get no customer from it (their block stays as it is).
QCoro::Task<std::optional<Json>> showClientePickerDialog(ClientesService&, QWidget*) { co_return std::nullopt; }
