#pragma once

#include <QPointer>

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

    // Opens `dialog` in place of the one `slot` holds (which closes), window-modal and
    // deleted once closed; each confirmation hands it to `onConfirmed` while `context` lives.
    template <class Dialog, class OnConfirmed>
    static void openIn(QPointer<Dialog>& slot, Dialog* dialog, QObject* context, OnConfirmed onConfirmed) {
        if (slot) slot->close();
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        slot = dialog;
        QObject::connect(dialog, &BusyConfirmDialog::confirmed, context,
                         [dialog, onConfirmed] { onConfirmed(QPointer<Dialog>(dialog)); });
        dialog->open();
    }

    bool isBusy() const { return busy_; }
    // Both buttons off while busy; a dialog adds its own busy look.
    virtual void setBusy(bool busy);
    // The screen's request went through: the dialog leaves its busy state and closes, accepted.
    void succeed();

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
