#pragma once

namespace vok::test { class FakeBackend; }

namespace vok::devbackend {

// The catalogue's demo behaviour on top of its fixtures: records read at the top level
// of the reply, and a small sales-by-attribute report.
void registerCatalogoDemo(test::FakeBackend& backend);

}  // namespace vok::devbackend
