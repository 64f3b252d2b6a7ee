/*
 * Asks the system session manager over the system D-Bus whether hibernation is allowed and
 * requests it. Each call opens its own bus connection, flushed and released by TBarramento when
 * the call returns. A failed connection makes HibernacaoPermitida answer false and Hibernar do
 * nothing.
 */
#include "platform/Energia.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <memory>

namespace plataforma {
namespace {

using TBarramento = std::unique_ptr<sd_bus, decltype(&sd_bus_flush_close_unref)>;
using TMensagem = std::unique_ptr<sd_bus_message, decltype(&sd_bus_message_unref)>;

constexpr const char* cServico = "org.freedesktop.login1";
constexpr const char* cObjeto = "/org/freedesktop/login1";
constexpr const char* cInterface = "org.freedesktop.login1.Manager";

TBarramento AbrirBarramento() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_system(&bus) < 0)
        bus = nullptr;
    return TBarramento(bus, &sd_bus_flush_close_unref);
}

// The session manager (logind) answers the questions and takes the request.
class TEnergiaLogind : public TEnergia {
public:
    bool HibernacaoPermitida() override {
        TBarramento bus = AbrirBarramento();
        if (!bus)
            return false;
        sd_bus_message* resposta = nullptr;
        sd_bus_error erro = SD_BUS_ERROR_NULL;
        // CanHibernate answers with a string; only "yes" counts as allowed, and any other answer,
        // an error or an unreadable reply gives false.
        const int r =
            sd_bus_call_method(bus.get(), cServico, cObjeto, cInterface, "CanHibernate", &erro, &resposta, "");
        sd_bus_error_free(&erro);
        // The reply is owned before it is read, so it is released on every return; texto points
        // into it and is valid only while dono lives.
        TMensagem dono(resposta, &sd_bus_message_unref);
        const char* texto = nullptr;
        if (r < 0 || sd_bus_message_read(resposta, "s", &texto) < 0 || texto == nullptr)
            return false;
        return std::strcmp(texto, "yes") == 0;
    }

    void Hibernar() override {
        TBarramento bus = AbrirBarramento();
        if (!bus)
            return;
        sd_bus_error erro = SD_BUS_ERROR_NULL;
        // false: never ask the user for authentication; a refusal stays silent.
        sd_bus_call_method(bus.get(), cServico, cObjeto, cInterface, "Hibernate", &erro, nullptr, "b", 0);
        sd_bus_error_free(&erro);
    }
};

} // namespace

TEnergia& EnergiaDoSistema() {
    static TEnergiaLogind energia;
    return energia;
}

} // namespace plataforma
