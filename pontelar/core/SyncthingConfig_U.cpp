/*
 * Adds the remote server to the local Syncthing, registers this install with the cloud and creates
 * the shared folder. Free functions build the pieces: percent-encoding, the JSON bodies, the
 * registration URL and the left-padded folder ID. TSyncthingConfig::Execute checks the code and ID
 * again, sets up the members IdHTTP1 and LHandler, then runs three steps in a fixed order, each
 * posting through PostarTexto. Each step retries, sharing the counter ACount and, in the first
 * two, the last message AErro. A step rethrows after more than cMaximoFalhas failures, and
 * rethrows EAbortSilencioso at once.
 */
#include "pontelar/core/SyncthingConfig_U.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "platform/Utf8.h"
#include "pontelar/core/ConferirConfiguracoes.h"
#include "pontelar/core/Segredo.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace {

using TJson = nlohmann::ordered_json;

constexpr const char* cHexa = "0123456789ABCDEF";

// Two upper-case hex digits per byte: a space (0x20) becomes "%20" and "/" (0x2F) becomes "%2F".
void AcrescentarPorcento(std::string& _ASaida, unsigned char _AByte) {
    _ASaida += '%';
    _ASaida += cHexa[_AByte >> 4];
    _ASaida += cHexa[_AByte & 0x0F];
}

// The unreserved characters of RFC 3986, which never need encoding.
bool EhNaoReservado(unsigned char _AByte) {
    return (_AByte >= 'A' && _AByte <= 'Z') || (_AByte >= 'a' && _AByte <= 'z') || (_AByte >= '0' && _AByte <= '9') ||
           _AByte == '-' || _AByte == '.' || _AByte == '_' || _AByte == '~';
}

std::string Json(const TJson& _AJson) {
    // Compact output, non-ASCII kept as UTF-8; invalid UTF-8 is replaced with U+FFFD instead of
    // throwing.
    return _AJson.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

} // namespace

// Widths are counted in UTF-8 characters. A negative width returns the value as it is. A longer
// value keeps only its last characters, so "ABCDEFGHIJKLM" at width 11 gives "CDEFGHIJKLM". A
// shorter one is prefixed with copies of the fill's first character: "0", "123", 11 gives
// "00000000123".
std::string CompletarEsquerda(const std::string& _APreenchimento, const std::string& _AValor, int _ALargura) {
    if (_ALargura < 0)
        return _AValor;
    const size_t largura = static_cast<size_t>(_ALargura);
    const size_t caracteres = ContarCaracteres(_AValor);
    if (caracteres > largura)
        return UltimosCaracteres(_AValor, largura);
    if (_APreenchimento.empty())
        return _AValor;
    // The first character of the fill text, with all of its UTF-8 bytes.
    const size_t fimPrimeiro = plataforma::LerSequenciaUtf8(_APreenchimento).Tamanho;
    std::string resultado;
    for (size_t i = caracteres; i < largura; ++i)
        resultado.append(_APreenchimento, 0, fimPrimeiro);
    return resultado + _AValor;
}

// Used for query values: everything outside the unreserved set is encoded, including "&", "=" and
// "/" and each byte of a multi-byte character, so "São" becomes "S%C3%A3o".
std::string CodificarValorUrl(std::string_view _AValor) {
    std::string saida;
    for (const char c : _AValor) {
        const auto byte = static_cast<unsigned char>(c);
        if (EhNaoReservado(byte))
            saida += c;
        else
            AcrescentarPorcento(saida, byte);
    }
    return saida;
}

// Used on a whole URL: only control bytes, space, non-ASCII bytes and the listed characters are
// encoded. ":", "/", "?", "&", "=" and "%" pass, so the URL keeps its structure and the escapes
// already in its query are not encoded twice.
std::string CodificarUrl(std::string_view _AUrl) {
    std::string saida;
    for (const char c : _AUrl) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte >= 0x7F || std::string_view("\"<>\\^`{|}").find(c) != std::string_view::npos)
            AcrescentarPorcento(saida, byte);
        else
            saida += c;
    }
    return saida;
}

// The remote server as a device with dynamic addresses that accepts shared folders on its own.
// ordered_json keeps the keys in insertion order.
std::string CorpoDispositivo(const TSyncthingVars& _AVars) {
    TJson corpo;
    corpo["deviceID"] = _AVars.IDServer;
    corpo["name"] = "integração Cloud";
    corpo["addresses"] = TJson::array({"dynamic"});
    corpo["compression"] = "always";
    corpo["autoAcceptFolders"] = true;
    corpo["numConnections"] = 10;
    return Json(corpo);
}

// The folder path is PastaCompartilhada, which ends in a separator, followed by CodigoCliente,
// which ConferirCodigoCliente limits to letters, digits and "-".
std::string CorpoPasta(const TSyncthingVars& _AVars, const std::string& _AIDPasta,
                       const std::string& _APastaCompartilhada) {
    TJson dispositivo;
    dispositivo["deviceID"] = _AVars.IDServer;
    dispositivo["introducedBy"] = "";
    dispositivo["encryptionPassword"] = "";
    TJson corpo;
    corpo["id"] = _AIDPasta;
    corpo["label"] = _AVars.NomeCliente + " " + _AVars.CodigoCliente;
    corpo["filesystemType"] = "basic";
    corpo["path"] = _APastaCompartilhada + _AVars.CodigoCliente;
    corpo["type"] = "sendreceive";
    corpo["devices"] = TJson::array({dispositivo});
    return Json(corpo);
}

std::string UrlRegistro(const TSyncthingVars& _AVars, const std::string& _ADominio, bool _AOcultarChave) {
    ConferirServidorCloud(_AVars.ServidorCloud);
    // The asterisks that stand for the key need no encoding.
    const std::string chave =
        _AOcultarChave ? OcultarSegredo(_AVars.ChaveServer) : CodificarValorUrl(_AVars.ChaveServer);
    return "https://" + _AVars.ServidorCloud + _ADominio + "/home/RegistrarSyncthing?" +
           "_AServidor=" + CodificarValorUrl(_AVars.ServidorDados) + "&_AChaveServer=" + chave +
           "&_AIDCliente=" + CodificarValorUrl(_AVars.IDLocal) +
           "&_ANomeCliente=" + CodificarValorUrl(_AVars.NomeCliente) +
           "&_ACodigoCliente=" + CodificarValorUrl(_AVars.CodigoCliente) +
           "&_AUsuario=" + CodificarValorUrl(_AVars.NomeUsuario);
}

std::string TSyncthingConfig::PostarTexto(const std::string& _AUrl, const std::string& _ACorpo,
                                          const std::string& _ATipoConteudo) {
    // The content type is assigned only when it differs from the current one.
    if (IdHTTP1->ContentType != _ATipoConteudo)
        IdHTTP1->ContentType = _ATipoConteudo;
    // The body is UTF-8 in memory already, and goes without a byte-order mark.
    return IdHTTP1->Postar(CodificarUrl(_AUrl), _ACorpo, *LHandler);
}

TSyncthingConfig& TSyncthingConfig::Execute() {
    const TConfiguracaoSyncthing& config = FContexto.Config;
    // The worker checked them already; they decide what is shared with whom, so nothing goes out without them.
    ConferirCodigoCliente(FContexto.Vars.CodigoCliente);
    ConferirIdServer(FContexto.Vars.IDServer);
    IdHTTP1 = std::make_unique<TClienteHttp>(FContexto.Parada);
    IdHTTP1->ChaveApi = FContexto.Vars.ChaveAPILocal;
    IdHTTP1->TempoConexao = config.TempoConexao;
    IdHTTP1->TempoSemProgresso = config.TempoSemProgresso;
    LHandler = std::make_unique<TManipuladorTls>(config.EnderecoSyncthing, config.ArquivoCertificadoSyncthing(),
                                                 config.ArquivoCA);
    // The order is fixed: device, then cloud registration, then folder; an exception from one step
    // skips the later ones.
    CriarDispositivo();
    RegistrarCloud();
    CriarPasta();
    // Returns the object itself so that a call can follow Execute.
    return *this;
}

void TSyncthingConfig::CriarDispositivo() {
    FContexto.AdicionarLog("Criando DEVICE local..");
    // ACount is shared by all three steps, so each resets it.
    ACount = 0;
    const std::string corpo = CorpoDispositivo(FContexto.Vars);
    for (;;) {
        // Waits before every attempt, the first one too; PausaTentativaMs of 0 sets no wait.
        FContexto.Parada.Pausar(std::chrono::milliseconds(FContexto.Config.PausaTentativaMs));
        try {
            PostarTexto(FContexto.Config.EnderecoSyncthing + "/rest/config/devices", corpo, cTipoConteudoJson);
            return;
        } catch (const EAbortSilencioso&) {
            throw;
        } catch (const std::exception& e) {
            ++ACount;
            AErro = e.what();
            FContexto.AdicionarLog("Tentativa " + std::to_string(ACount) + " " + AErro);
            // The limit allows cMaximoFalhas + 1 attempts before the last exception reaches the
            // caller.
            if (ACount > cMaximoFalhas) {
                FContexto.AdicionarLog("Falha ao registrar localmente: " + AErro);
                FContexto.AdicionarLog("O aplicativo Syncthing foi instalado, mas não foi possível conectar ao "
                                       "mesmo. Contate o suporte.");
                throw;
            }
        }
    }
}

void TSyncthingConfig::RegistrarCloud() {
    const TSyncthingVars& vars = FContexto.Vars;
    // AUrl holds the real key; the log line below shows it as asterisks.
    AUrl = UrlRegistro(vars, FContexto.Config.DominioRegistro, false);
    // The registration key is the cloud's secret: the log shows the URL without it.
    FContexto.AdicionarLog("Registrando: " + UrlRegistro(vars, FContexto.Config.DominioRegistro, true));
    ACount = 0;
    // Unlike CriarDispositivo, this loop retries without a wait.
    for (;;) {
        try {
            // The reply is kept in AResult and logged as the folder ID.
            AResult = PostarTexto(AUrl, "{}", cTipoConteudoJson);
            FContexto.AdicionarLog("ID pasta: " + AResult);
            return;
        } catch (const EAbortSilencioso&) {
            throw;
        } catch (const std::exception& e) {
            AErro = e.what();
            FContexto.AdicionarLog("Falha ao registrar no cloud, Servidor: \"" + vars.ServidorCloud +
                                   "\". Tentando novamente: " + AErro);
            ++ACount;
            if (ACount > cMaximoFalhas) {
                FContexto.AdicionarLog("Falha ao registrar no Servidor \"" + vars.ServidorCloud +
                                       "\" remoto: " + AErro);
                FContexto.AdicionarLog("Não foi possível conectar ao servidor do cloud, contate o suporte.");
                throw;
            }
        }
    }
}

void TSyncthingConfig::CriarPasta() {
    // The folder ID is the customer's code padded with "0" to 11 characters, or its last 11
    // characters when longer.
    IDPasta = CompletarEsquerda("0", FContexto.Vars.CodigoCliente, 11);
    ACount = 0;
    const std::string corpo = CorpoPasta(FContexto.Vars, IDPasta, FContexto.Config.PastaCompartilhada);
    for (;;) {
        try {
            PostarTexto(FContexto.Config.EnderecoSyncthing + "/rest/config/folders", corpo, cTipoConteudoJson);
            return;
        } catch (const EAbortSilencioso&) {
            throw;
        } catch (const std::exception&) {
            ++ACount;
            if (ACount > cMaximoFalhas)
                throw;
        }
    }
}
