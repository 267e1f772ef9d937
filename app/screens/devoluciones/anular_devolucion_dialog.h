#pragma once

#include "core/qt_fwd.h"
#include "widgets/busy_confirm_dialog.h"

// "Anular devolución #<id>": asks before a return is voided. "Anular" hands the request to
// the screen, which marks the dialog busy while it runs (both buttons off, a small
// progress bar in place of the word) and closes it when the void succeeds.
class AnularDevolucionDialog : public BusyConfirmDialog {
    Q_OBJECT
public:
    AnularDevolucionDialog(qint64 id, QWidget* parent = nullptr);
    ~AnularDevolucionDialog() override;

    qint64 devolucionId() const { return id_; }
    // The small progress bar in place of "Anular" while busy.
    void setBusy(bool busy) override;
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* anularButton() const { return anular_; }
    QProgressBar* busyBar() const { return bar_; }

private:
    qint64 id_;
    QPushButton* cancel_;
    QPushButton* anular_;
    QProgressBar* bar_;
};
