#include "resgard/firebird/ServicoFirebird.h"

#include "common/firebird/ClienteFirebird.h"
#include "resgard/firebird/GbakLinhas.h"
#include "resgard/firebird/LocalBase.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace Firebird;

namespace {

// The answer to isc_info_svc_svr_db_info: a cluster of the number of attachments, the number of databases and
// each database's name (a 2-byte length and the text), up to isc_info_flag_end.
std::vector<std::string> LerBases(const unsigned char* _AResposta, size_t _ATamanho) {
    std::vector<std::string> bases;
    const unsigned char* p = _AResposta;
    const unsigned char* fim = _AResposta + _ATamanho;
    if (p >= fim || *p++ != isc_info_svc_svr_db_info)
        return bases;
    while (p < fim && *p != isc_info_flag_end) {
        const unsigned char marca = *p++;
        if (marca == isc_spb_num_att || marca == isc_spb_num_db) {
            p += 4;
        } else if (marca == isc_spb_dbname && p + 2 <= fim) {
            const size_t tamanho = static_cast<size_t>(p[0]) | (static_cast<size_t>(p[1]) << 8);
            p += 2;
            if (p + tamanho > fim)
                break;
            bases.emplace_back(reinterpret_cast<const char*>(p), tamanho);
            p += tamanho;
        } else {
            break;
        }
    }
    return bases;
}

} // namespace

std::optional<std::vector<std::string>> BasesAbertasNoServidor(const TLocalBase& _ALocal, const TfraFbBase& _AEntrada) {
    TClienteFirebird cliente;
    try {
        ThrowStatusWrapper* st = cliente.St();
        TFb<IXpbBuilder> spb(cliente.Util()->getXpbBuilder(st, IXpbBuilder::SPB_ATTACH, nullptr, 0));
        spb->insertString(st, isc_spb_user_name, UsuarioFirebird(_AEntrada).c_str());
        spb->insertString(st, isc_spb_password, SenhaFirebird(_AEntrada).c_str());
        TFb<IProvider> provedor(cliente.Master()->getDispatcher());
        TFb<IService> servico(provedor->attachServiceManager(st, ConexaoServicoFirebird(_ALocal).c_str(),
                                                             spb->getBufferLength(st), spb->getBuffer(st)));
        const unsigned char pedido[] = {isc_info_svc_svr_db_info};
        std::vector<unsigned char> resposta(64 * 1024);
        servico->query(st, 0, nullptr, sizeof pedido, pedido, static_cast<unsigned>(resposta.size()), resposta.data());
        servico->detach(st);
        servico.Soltar();
        return LerBases(resposta.data(), resposta.size());
    } catch (const FbException&) {
        return std::nullopt;
    }
}

bool AguardarArquivoFechadoNoServidor(const TLocalBase& _ALocal, const TfraFbBase& _AEntrada,
                                      const std::string& _AArquivo, int _ASegundos) {
    if (_ALocal.Servidor.empty())
        return true;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(_ASegundos);
    for (;;) {
        const auto bases = BasesAbertasNoServidor(_ALocal, _AEntrada);
        // The server names a file by its full path, links resolved.
        std::error_code erro;
        const std::string real = std::filesystem::weakly_canonical(_AArquivo, erro).string();
        if (!bases || std::none_of(bases->begin(), bases->end(),
                                   [&](const std::string& b) { return b == _AArquivo || b == real; }))
            return true;
        if (std::chrono::steady_clock::now() >= limite)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}
