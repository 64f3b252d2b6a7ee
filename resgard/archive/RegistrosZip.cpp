#include "resgard/archive/RegistrosZip.h"

#include "platform/HoraLocal.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

constexpr uint16_t cFeitoPorUnix = (3 << 8) | 63; // Unix, application note 6.3 (UTF-8 names)
constexpr uint16_t cVersaoClassica = 20;
constexpr uint16_t cVersaoZip64 = 45;
constexpr uint16_t cVersaoAes = 51; // what readers of WinZip's AES form ask for
constexpr uint16_t cFlagCifrada = 1 << 0;
constexpr uint16_t cFlagUtf8 = 1 << 11;
constexpr uint16_t cMetodoDeflate = 8;
constexpr uint16_t cMetodoAes = 99;
constexpr uint16_t cCampoZip64 = 0x0001;
constexpr uint16_t cCampoAes = 0x9901;
constexpr uint16_t cCampoHorario = 0x5455; // extended timestamp: modification time in Unix seconds

void Acrescentar16(std::string& s, uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    s.append(b, 2);
}

void Acrescentar32(std::string& s, uint32_t v) {
    Acrescentar16(s, static_cast<uint16_t>(v));
    Acrescentar16(s, static_cast<uint16_t>(v >> 16));
}

void Acrescentar64(std::string& s, uint64_t v) {
    Acrescentar32(s, static_cast<uint32_t>(v));
    Acrescentar32(s, static_cast<uint32_t>(v >> 32));
}

uint32_t Limitado32(uint64_t v) {
    return v >= cLimite32 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

// DOS time keeps local time in two-second steps from 1980 to 2107; times outside are clamped.
void DataHoraDos(std::time_t momento, uint16_t& data, uint16_t& hora) {
    const plataforma::THoraLocal t = plataforma::HoraLocal(momento);
    if (t.Ano < 1980) {
        data = (1 << 5) | 1;
        hora = 0;
        return;
    }
    if (t.Ano > 2107) {
        data = (127 << 9) | (12 << 5) | 31;
        hora = (23 << 11) | (59 << 5) | 29;
        return;
    }
    data = static_cast<uint16_t>(((t.Ano - 1980) << 9) | (t.Mes << 5) | t.Dia);
    hora = static_cast<uint16_t>((t.Hora << 11) | (t.Minuto << 5) | (t.Segundo / 2));
}

bool CabeHorarioUnix(std::time_t momento) {
    return momento >= 0 && momento <= std::numeric_limits<int32_t>::max();
}

void AcrescentarHorario(std::string& s, std::time_t momento) {
    if (!CabeHorarioUnix(momento))
        return;
    Acrescentar16(s, cCampoHorario);
    Acrescentar16(s, 5);
    s.push_back(1); // only the modification time follows
    Acrescentar32(s, static_cast<uint32_t>(momento));
}

// Only a valid UTF-8 name is flagged as one: readers refuse (or garble) a flagged name that is not. Other
// names (a Latin-1 name from an old copy) are stored byte for byte, unflagged, and extract to the same bytes.
uint16_t Flags(const TEntradaZip& e) {
    return static_cast<uint16_t>((plataforma::Utf8Valido(e.Nome) ? cFlagUtf8 : 0) | (e.CifradaAes ? cFlagCifrada : 0));
}

uint16_t VersaoNecessaria(const TEntradaZip& e) {
    if (e.CifradaAes)
        return cVersaoAes;
    return e.TamanhosZip64 || e.Deslocamento >= cLimite32 ? cVersaoZip64 : cVersaoClassica;
}

// WinZip's AES field: vendor version 2 (AE-2), vendor "AE", strength 3 (256 bits), the real method.
void AcrescentarAes(std::string& s, const TEntradaZip& e) {
    if (!e.CifradaAes)
        return;
    Acrescentar16(s, cCampoAes);
    Acrescentar16(s, 7);
    Acrescentar16(s, 2);
    s += "AE";
    s.push_back(3);
    Acrescentar16(s, cMetodoDeflate);
}

// The fields common to both headers, from "version needed" to the uncompressed size.
void AcrescentarComum(std::string& s, const TEntradaZip& e) {
    uint16_t data, hora;
    DataHoraDos(e.Modificacao, data, hora);
    Acrescentar16(s, VersaoNecessaria(e));
    Acrescentar16(s, Flags(e));
    Acrescentar16(s, e.CifradaAes ? cMetodoAes : cMetodoDeflate);
    Acrescentar16(s, hora);
    Acrescentar16(s, data);
    Acrescentar32(s, e.CifradaAes ? 0 : e.Crc); // AE-2: a CRC of the plain data would tell about them
    Acrescentar32(s, e.TamanhosZip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(e.Comprimido));
    Acrescentar32(s, e.TamanhosZip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(e.Original));
}

} // namespace

uint32_t AtributosZip(uint32_t _AModoUnix) {
    return (_AModoUnix & 0xFFFFu) << 16 | ((_AModoUnix & 0200u) ? 0u : 1u); // the owner's write bit
}

std::string CabecalhoLocal(const TEntradaZip& _AEntrada) {
    std::string extra;
    if (_AEntrada.TamanhosZip64) {
        Acrescentar16(extra, cCampoZip64);
        Acrescentar16(extra, 16);
        Acrescentar64(extra, _AEntrada.Original);
        Acrescentar64(extra, _AEntrada.Comprimido);
    }
    AcrescentarAes(extra, _AEntrada);
    AcrescentarHorario(extra, _AEntrada.Modificacao);

    std::string s;
    s.reserve(30 + _AEntrada.Nome.size() + extra.size());
    Acrescentar32(s, 0x04034b50);
    AcrescentarComum(s, _AEntrada);
    Acrescentar16(s, static_cast<uint16_t>(_AEntrada.Nome.size()));
    Acrescentar16(s, static_cast<uint16_t>(extra.size()));
    s += _AEntrada.Nome;
    s += extra;
    return s;
}

void AcrescentarRegistroCentral(std::string& _ADestino, const TEntradaZip& _AEntrada) {
    // Only the values that do not fit their classic field go into the ZIP64 field, in this order.
    std::string zip64;
    if (_AEntrada.TamanhosZip64) {
        Acrescentar64(zip64, _AEntrada.Original);
        Acrescentar64(zip64, _AEntrada.Comprimido);
    }
    if (_AEntrada.Deslocamento >= cLimite32)
        Acrescentar64(zip64, _AEntrada.Deslocamento);
    std::string extra;
    if (!zip64.empty()) {
        Acrescentar16(extra, cCampoZip64);
        Acrescentar16(extra, static_cast<uint16_t>(zip64.size()));
        extra += zip64;
    }
    AcrescentarAes(extra, _AEntrada);
    AcrescentarHorario(extra, _AEntrada.Modificacao);

    std::string& s = _ADestino;
    Acrescentar32(s, 0x02014b50);
    Acrescentar16(s, cFeitoPorUnix);
    AcrescentarComum(s, _AEntrada);
    Acrescentar16(s, static_cast<uint16_t>(_AEntrada.Nome.size()));
    Acrescentar16(s, static_cast<uint16_t>(extra.size()));
    Acrescentar16(s, 0); // comment
    Acrescentar16(s, 0); // disk
    Acrescentar16(s, 0); // internal attributes
    Acrescentar32(s, _AEntrada.AtributosExternos);
    Acrescentar32(s, Limitado32(_AEntrada.Deslocamento));
    s += _AEntrada.Nome;
    s += extra;
}

std::string FimDoArquivo(uint64_t _AEntradas, uint64_t _AInicioDiretorio, uint64_t _ATamanhoDiretorio) {
    std::string s;
    if (_AEntradas >= cLimiteEntradas || _AInicioDiretorio >= cLimite32 || _ATamanhoDiretorio >= cLimite32) {
        const uint64_t inicioRegistro64 = _AInicioDiretorio + _ATamanhoDiretorio;
        Acrescentar32(s, 0x06064b50);
        Acrescentar64(s, 44); // size of the rest of this record
        Acrescentar16(s, cFeitoPorUnix);
        Acrescentar16(s, cVersaoZip64);
        Acrescentar32(s, 0);
        Acrescentar32(s, 0);
        Acrescentar64(s, _AEntradas);
        Acrescentar64(s, _AEntradas);
        Acrescentar64(s, _ATamanhoDiretorio);
        Acrescentar64(s, _AInicioDiretorio);
        Acrescentar32(s, 0x07064b50);
        Acrescentar32(s, 0);
        Acrescentar64(s, inicioRegistro64);
        Acrescentar32(s, 1);
    }
    const uint16_t entradas = static_cast<uint16_t>(std::min(_AEntradas, cLimiteEntradas));
    Acrescentar32(s, 0x06054b50);
    Acrescentar16(s, 0);
    Acrescentar16(s, 0);
    Acrescentar16(s, entradas);
    Acrescentar16(s, entradas);
    Acrescentar32(s, Limitado32(_ATamanhoDiretorio));
    Acrescentar32(s, Limitado32(_AInicioDiretorio));
    Acrescentar16(s, 0); // comment
    return s;
}
