#pragma once

#include "engine/plugins.h"

namespace vok::host {

// Plugins the application registers for parity but never calls.
class InertFirebaseAuthPlugin final : public engine::FirebaseAuthPlugin {};
class InertBluetoothLePlugin final : public engine::BluetoothLePlugin {};
class InertTextToSpeechPlugin final : public engine::TextToSpeechPlugin {};
class InertSpeechToTextPlugin final : public engine::SpeechToTextPlugin {};

}  // namespace vok::host
