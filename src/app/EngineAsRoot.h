#pragma once
// The web engine's sandbox refuses to start as root (sudo orvane, a
// container's shell): there the engine runs without it.

namespace orvane {

// Turns the sandbox off when the program runs as root and nobody has said
// otherwise. True when it did.
bool letEngineRunAsRoot();

} // namespace orvane
