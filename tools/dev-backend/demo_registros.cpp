#include "demo_business.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

void registerDemoRegistros(test::FakeBackend& backend) {
    // One record comes at the top level of its reply; the activities page with their
    // page numbers beside `data`, the deductions and benefits come as a whole list.
    backend.resource(QStringLiteral("actividades")).wrapSingleInData = false;
    backend.resource(QStringLiteral("actividades")).paging = test::FakeResource::Paging::TopLevel;
    for (const char* name : {"deducciones", "beneficios"}) {
        auto& res = backend.resource(QString::fromLatin1(name));
        res.wrapSingleInData = false;
        res.paging = test::FakeResource::Paging::BareList;
    }
}

}  // namespace vok::devbackend
