#pragma once

#include "widgets/ending_dialog.h"

class QProgressBar;
class QPushButton;

// "Anular devolución #<id>": asks before a return is voided. "Anular" hands the request to
// the screen, which marks the dialog busy while it runs (both buttons off, a small
// progress bar in place of the word) and closes it when the void succeeds.
class AnularDevolucionDialog : public EndingDialog {
    Q_OBJECT
public:
    AnularDevolucionDialog(qint64 id, QWidget* parent = nullptr);
    ~AnularDevolucionDialog() override;

    qint64 devolucionId() const { return id_; }
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* anularButton() const { return anular_; }
    QProgressBar* busyBar() const { return bar_; }

    // A request in flight is not abandoned: while busy the dialog does not close.
    void reject() override;

signals:
    void confirmed();

private:
    qint64 id_;
    bool busy_ = false;
    QPushButton* cancel_;
    QPushButton* anular_;
    QProgressBar* bar_;
};
