#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "engine/host_context.h"

// The application's entry, called by the host with the content view to build in.
extern "C" __attribute__((visibility("default"))) int vok_app_main(vok::engine::HostContext* context) {
    if (!context || !context->view) return 2;
    auto* layout = new QVBoxLayout(context->view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* root = new QWidget(context->view);
    root->setObjectName(QStringLiteral("appRoot"));
    layout->addWidget(root);
    return 0;
}
