#include "platform/SinaisPreservados.h"

#include "platform/windows/TerminoWindows.h"

namespace plataforma {

// The console calls the handlers last registered first, and the first that takes an event ends the search: a
// library that registers its own during the call would be asked before ours. Windows has no way to read the
// list back, so at the end ours is put at its head again (when it was installed at all).
struct TSinaisPreservados::TEstado {};

TSinaisPreservados::TSinaisPreservados() : FEstado(std::make_unique<TEstado>()) {}

TSinaisPreservados::~TSinaisPreservados() {
    windows::ReafirmarTratadorConsole();
}

} // namespace plataforma
