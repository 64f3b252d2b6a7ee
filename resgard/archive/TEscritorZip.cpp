#include "resgard/archive/TEscritorZip.h"

#include "common/EErro.h"
#include "platform/ErroSistema.h"
#include "resgard/archive/RegistrosZip.h"
#include "resgard/archive/TCompressorDeflate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr size_t cBlocoLeitura = size_t{1} << 18;
constexpr size_t cBlocoComprimido = size_t{1} << 18;

// The most bytes that Deflate can make of n bytes (zlib's compressBound).
uint64_t LimiteComprimido(uint64_t n) {
    return n + (n >> 12) + (n >> 14) + (n >> 25) + 13;
}

class TArquivoLido {
public:
    explicit TArquivoLido(const std::string& caminho)
        // O_NONBLOCK: opening a FIFO that slipped in must not wait for a writer.
        : FDescritor(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {
        if (FDescritor < 0)
            throw EErroFonteZip("Não foi possível abrir o arquivo \"" + caminho +
                                "\": " + plataforma::TextoErro(errno));
    }
    ~TArquivoLido() { ::close(FDescritor); }
    TArquivoLido(const TArquivoLido&) = delete;
    TArquivoLido& operator=(const TArquivoLido&) = delete;
    int Descritor() const { return FDescritor; }

private:
    int FDescritor;
};

} // namespace

TEscritorZip::TEscritorZip(TProgressoZip _AProgresso)
    : FProgresso(std::move(_AProgresso)), FDeflate(std::make_unique<TCompressorDeflate>()), FLido(cBlocoLeitura),
      FComprimido(cBlocoComprimido) {}

TEscritorZip::~TEscritorZip() {
    try {
        Fechar();
    } catch (...) {
    }
}

void TEscritorZip::Abrir(const std::string& _AArquivo) {
    Fechar();
    FSaida.Abrir(_AArquivo);
}

void TEscritorZip::Fechar() {
    if (!FSaida.Aberta())
        return;
    std::string central;
    central.swap(FCentral);
    const uint64_t entradas = FEntradas;
    FEntradas = 0;
    try {
        const uint64_t inicio = FSaida.Posicao();
        FSaida.Gravar(central.data(), central.size());
        const std::string fim = FimDoArquivo(entradas, inicio, central.size());
        FSaida.Gravar(fim.data(), fim.size());
        FSaida.Fechar();
    } catch (...) {
        FSaida.Abandonar();
        throw;
    }
}

void TEscritorZip::Abandonar() noexcept {
    FSaida.Abandonar();
    FCentral.clear();
    FEntradas = 0;
}

bool TEscritorZip::Adicionar(const std::string& _ACaminho, const std::string& _ANome) {
    if (!FSaida.Aberta())
        throw EErro("Nenhum arquivo ZIP aberto para receber \"" + _ACaminho + "\".");
    if (_ANome.empty() || _ANome.size() > 0xFFFF)
        throw EErro("Nome inválido para a entrada do arquivo ZIP: \"" + _ANome + "\".");
    TArquivoLido arquivo(_ACaminho);
    struct stat info {};
    if (::fstat(arquivo.Descritor(), &info) != 0)
        throw EErroFonteZip("Não foi possível ler o arquivo \"" + _ACaminho + "\": " + plataforma::TextoErro(errno));
    if (!S_ISREG(info.st_mode))
        throw EErroFonteZip("\"" + _ACaminho + "\" não é um arquivo comum.");
    if (FSaida.MesmoArquivo(info))
        return false;
    if (FProgresso)
        FProgresso(_ACaminho);
    ::posix_fadvise(arquivo.Descritor(), 0, 0, POSIX_FADV_SEQUENTIAL);

    TEntradaZip entrada;
    entrada.Nome = _ANome;
    entrada.Modificacao = info.st_mtime;
    entrada.AtributosExternos = AtributosZip(info.st_mode);
    entrada.Deslocamento = FSaida.Posicao();
    const uint64_t tamanho = static_cast<uint64_t>(info.st_size);
    entrada.TamanhosZip64 = LimiteComprimido(tamanho) >= cLimite32;
    try {
        // A file that grew past what its classic header can hold is written again with ZIP64 sizes.
        if (!GravarEntrada(arquivo.Descritor(), _ACaminho, entrada)) {
            FSaida.Truncar(entrada.Deslocamento);
            entrada.TamanhosZip64 = true;
            GravarEntrada(arquivo.Descritor(), _ACaminho, entrada);
        }
    } catch (...) {
        try {
            FSaida.Truncar(entrada.Deslocamento);
        } catch (...) {
            Abandonar(); // the archive cannot be mended; the first error is the one to report
        }
        throw;
    }
    AcrescentarRegistroCentral(FCentral, entrada);
    ++FEntradas;
    return true;
}

// Writes the local header, the compressed data and then the header again with the sizes. False when
// the sizes turned out too big for a header without ZIP64 sizes.
bool TEscritorZip::GravarEntrada(int _AArquivo, const std::string& _ACaminho, TEntradaZip& _AEntrada) {
    _AEntrada.Crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
    _AEntrada.Original = _AEntrada.Comprimido = 0;
    const std::string cabecalho = CabecalhoLocal(_AEntrada);
    FSaida.Gravar(cabecalho.data(), cabecalho.size());
    FDeflate->Reiniciar();
    for (;;) {
        const ssize_t n = ::pread(_AArquivo, FLido.data(), FLido.size(), static_cast<off_t>(_AEntrada.Original));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EErroFonteZip("Erro ao ler o arquivo \"" + _ACaminho + "\": " + plataforma::TextoErro(errno));
        _AEntrada.Crc = static_cast<uint32_t>(crc32_z(_AEntrada.Crc, FLido.data(), static_cast<size_t>(n)));
        _AEntrada.Original += static_cast<uint64_t>(n);
        Comprimir(FLido.data(), static_cast<size_t>(n), n == 0, _AEntrada);
        if (n == 0)
            break;
    }
    if (!_AEntrada.TamanhosZip64 && (_AEntrada.Original >= cLimite32 || _AEntrada.Comprimido >= cLimite32))
        return false;
    FSaida.Sobrescrever(_AEntrada.Deslocamento, CabecalhoLocal(_AEntrada));
    return true;
}

void TEscritorZip::Comprimir(const unsigned char* _ADados, size_t _ATamanho, bool _AFim, TEntradaZip& _AEntrada) {
    z_stream& fluxo = FDeflate->Fluxo();
    fluxo.next_in = const_cast<Bytef*>(_ADados);
    fluxo.avail_in = static_cast<uInt>(_ATamanho);
    int resultado;
    do {
        fluxo.next_out = FComprimido.data();
        fluxo.avail_out = static_cast<uInt>(FComprimido.size());
        resultado = deflate(&fluxo, _AFim ? Z_FINISH : Z_NO_FLUSH);
        const size_t feito = FComprimido.size() - fluxo.avail_out;
        FSaida.Gravar(FComprimido.data(), feito);
        _AEntrada.Comprimido += feito;
    } while (fluxo.avail_out == 0 && resultado != Z_STREAM_END);
    if (resultado == Z_STREAM_ERROR || (_AFim && resultado != Z_STREAM_END))
        throw EErro("Erro interno na compressão do arquivo ZIP.");
}
