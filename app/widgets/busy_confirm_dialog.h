#pragma once

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// A dialog that hands its confirmation to the screen (`confirmed`), which marks it busy
// while its request runs and closes it when the request succeeds. While busy a second
// confirmation is ignored and Esc or the window's close are refused: the dialog is the
// only sign that the request runs, and closing it would offer the request again.
class BusyConfirmDialog : public EndingDialog {
    Q_OBJECT
public:
    explicit BusyConfirmDialog(QWidget* parent = nullptr);
    ~BusyConfirmDialog() override;

    bool isBusy() const { return busy_; }
    // Both buttons off while busy; a dialog adds its own busy look.
    virtual void setBusy(bool busy);

    void reject() override;

signals:
    void confirmed();

protected:
    // The buttons: `cancel` rejects, `confirm` confirms.
    void setButtons(QPushButton* cancel, QPushButton* confirm);

private:
    bool busy_ = false;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
};
