/*
 * Records how SIGTERM, SIGHUP and SIGINT were handled when the object is built and puts those
 * actions back when it is destroyed, so handlers installed in between last only for the object's
 * life.
 */
#include "platform/SinaisPreservados.h"

#include <iterator>

#include <signal.h>

namespace plataforma {

namespace {
constexpr int cSinais[] = {SIGTERM, SIGHUP, SIGINT};
}

struct TSinaisPreservados::TEstado {
    struct sigaction Anteriores[std::size(cSinais)];
};

TSinaisPreservados::TSinaisPreservados() : FEstado(std::make_unique<TEstado>()) {
    for (size_t i = 0; i < std::size(cSinais); ++i)
        ::sigaction(cSinais[i], nullptr, &FEstado->Anteriores[i]);
}

TSinaisPreservados::~TSinaisPreservados() {
    for (size_t i = 0; i < std::size(cSinais); ++i)
        ::sigaction(cSinais[i], &FEstado->Anteriores[i], nullptr);
}

} // namespace plataforma
