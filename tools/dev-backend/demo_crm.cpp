// The demo shop's CRM orders and opportunities (fixtures/pedidos.json and
// fixtures/oportunidades.json): paged with their page numbers beside `data`, one record
// at the top level of its reply, saves through the resource's "/store" and "/update/:id".
#include "demo_business.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

void registerDemoCrm(test::FakeBackend& backend) {
    for (const char* name : {"pedidos", "oportunidades"}) {
        auto& res = backend.resource(QString::fromLatin1(name));
        res.wrapSingleInData = false;
        res.paging = test::FakeResource::Paging::TopLevel;
    }
}

}  // namespace vok::devbackend
